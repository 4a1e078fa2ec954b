/*
 * Pins the document module's error values, its type identifier checks and its public names to
 * literal strings. The two tests share no state and touch no file, so a failure here means that a
 * spelling or a comparison rule has changed.
 */
#include "document/SVDocumentConstants.h"
#include "document/SVDocumentError.h"

#include <gtest/gtest.h>

TEST(DocumentErrorTest, casesCompareByCaseAndNameThemselves)
{
    const SVDocumentException unknown(SVDocumentError::unknownFileFormat, QStringLiteral("public.folder"));
    const SVDocumentException corrupted(SVDocumentError::corruptedFileFormat);
    EXPECT_EQ(unknown.error(), SVDocumentError::unknownFileFormat);
    EXPECT_NE(unknown.error(), corrupted.error());
    EXPECT_EQ(toString(corrupted.error()), QStringLiteral("corruptedFileFormat"));
    // what() is the case name, a colon and a space, then the detail given to the constructor.
    EXPECT_STREQ(unknown.what(), "unknownFileFormat: public.folder");
}

TEST(DocumentErrorTest, typeIdentifiersCompareExactly)
{
    struct Case {
        QString identifier;
        bool document;
        bool player;
    };
    // Near misses belong to neither type: one capital letter, all capitals, a trailing space and a
    // null string, so the comparison may neither fold case nor trim.
    const Case cases[] = {
        {QStringLiteral("com.halvorn.slidovia.file.svs"), true, false},
        {QStringLiteral("com.halvorn.slidovia.file.app"), false, true},
        {QStringLiteral("com.halvorn.Slidovia.file.svs"), false, false},
        {QStringLiteral("COM.HALVORN.SLIDOVIA.FILE.APP"), false, false},
        {QStringLiteral("com.halvorn.slidovia.file.svs "), false, false},
        {QString(), false, false},
    };
    for (const Case &entry : cases) {
        EXPECT_EQ(isDocumentUTI(entry.identifier), entry.document) << entry.identifier.toStdString();
        EXPECT_EQ(isPlayerUTI(entry.identifier), entry.player) << entry.identifier.toStdString();
    }
    EXPECT_EQ(SVDocumentPathExtendedAttributeName, QStringLiteral("com.halvorn.slidovia.document-path"));
    EXPECT_EQ(SVDocumentDidOpenNotification, QStringLiteral("SVDocumentDidOpen"));
    EXPECT_EQ(SVDocumentDidSaveNotification, QStringLiteral("SVDocumentDidSave"));
}
