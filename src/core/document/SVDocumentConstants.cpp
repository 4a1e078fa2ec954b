/*
 * Defines each identifier string once and compares whole strings, so a longer or differently cased
 * identifier matches neither question. The header must stay included: its extern declarations give
 * these constants external linkage, which const objects otherwise lack.
 */
#include "SVDocumentConstants.h"

const QString SVDocumentFileUTI = QStringLiteral("com.halvorn.slidovia.file.svs");
const QString SVDocumentPlayerUTI = QStringLiteral("com.halvorn.slidovia.file.app");
const QString SVDocumentPathExtendedAttributeName = QStringLiteral("com.halvorn.slidovia.document-path");
const QString SVDocumentDidOpenNotification = QStringLiteral("SVDocumentDidOpen");
const QString SVDocumentDidSaveNotification = QStringLiteral("SVDocumentDidSave");

bool isDocumentUTI(const QString &typeIdentifier)
{
    return typeIdentifier == SVDocumentFileUTI;
}

bool isPlayerUTI(const QString &typeIdentifier)
{
    return typeIdentifier == SVDocumentPlayerUTI;
}
