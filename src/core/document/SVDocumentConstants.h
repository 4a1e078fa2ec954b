#pragma once

#include <QString>

// The names a slideshow package is known by: its two type identifiers, the extended attribute that ties a
// working directory to its package, and the two document notifications.
extern const QString SVDocumentFileUTI;
extern const QString SVDocumentPlayerUTI;
extern const QString SVDocumentPathExtendedAttributeName;
extern const QString SVDocumentDidOpenNotification;
extern const QString SVDocumentDidSaveNotification;

// Exact, case-sensitive comparisons.
bool isDocumentUTI(const QString &typeIdentifier);
bool isPlayerUTI(const QString &typeIdentifier);
