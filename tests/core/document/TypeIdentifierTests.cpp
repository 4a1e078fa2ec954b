/*
 * Checks SVTypeIdentifier's lookups between extensions, type identifiers and MIME types, its
 * conformance test, and its recognition of real files and folders. Where there is no answer, the
 * lookups are expected to return nullopt and not a default.
 */
#include "document/SVDocumentConstants.h"
#include "document/SVTypeIdentifier.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

TEST(TypeIdentifierTest, extensionsMapToIdentifiersWithoutRegardToCase)
{
    EXPECT_EQ(SVTypeIdentifier::forExtension(QStringLiteral("JPG")), QStringLiteral("public.jpeg"));
    EXPECT_EQ(SVTypeIdentifier::forExtension(QStringLiteral("svs")), SVDocumentFileUTI);
    EXPECT_EQ(SVTypeIdentifier::forExtension(QStringLiteral("mov")), QStringLiteral("com.apple.quicktime-movie"));
    EXPECT_EQ(SVTypeIdentifier::forExtension(QStringLiteral("xyz")), std::nullopt);
    EXPECT_EQ(SVTypeIdentifier::forExtension(QString()), std::nullopt);
    EXPECT_EQ(SVTypeIdentifier::preferredExtension(QStringLiteral("public.jpeg")), QStringLiteral("jpg"));
    EXPECT_EQ(SVTypeIdentifier::preferredMimeType(QStringLiteral("public.mp3")), QStringLiteral("audio/mpeg"));
    // A general type covers many formats, so it has no single extension to prefer.
    EXPECT_EQ(SVTypeIdentifier::preferredExtension(QStringLiteral("public.image")), std::nullopt);
}

TEST(TypeIdentifierTest, conformanceFollowsTheParents)
{
    EXPECT_TRUE(SVTypeIdentifier::conforms(QStringLiteral("public.png"), SVTypeIdentifier::image));
    EXPECT_TRUE(SVTypeIdentifier::conforms(QStringLiteral("public.mpeg-4"), SVTypeIdentifier::movie));
    // Conformance is not limited to media kinds: the same identifier passes for public.data and
    // fails for movie below.
    EXPECT_TRUE(SVTypeIdentifier::conforms(QStringLiteral("public.mp3"), QStringLiteral("public.data")));
    EXPECT_FALSE(SVTypeIdentifier::conforms(QStringLiteral("public.mp3"), SVTypeIdentifier::movie));
    EXPECT_FALSE(SVTypeIdentifier::conforms(QStringLiteral("unknown.type"), SVTypeIdentifier::image));
    // A type conforms to itself even when it is not known, while the line above shows that it
    // conforms to nothing else by default.
    EXPECT_TRUE(SVTypeIdentifier::conforms(QStringLiteral("unknown.type"), QStringLiteral("unknown.type")));
}

TEST(TypeIdentifierTest, filesAreKnownByNameThenByContents)
{
    const QDir folder(testsupport::temporaryFolder());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The format is given explicitly because the name has no extension for QImage to go by; for
    // the same reason forFile() has to recognise this file by its contents.
    ASSERT_TRUE(image.save(folder.filePath("picture"), "PNG"));
    ASSERT_TRUE(image.save(folder.filePath("photo.JPEG"), "JPEG"));
    // A folder, not a file: its extension makes it a document, while the folder without one is
    // reported as a plain directory.
    ASSERT_TRUE(folder.mkpath("Show.svs"));
    ASSERT_TRUE(folder.mkpath("plain"));

    EXPECT_EQ(SVTypeIdentifier::forFile(folder.filePath("picture")), QStringLiteral("public.png"));
    EXPECT_EQ(SVTypeIdentifier::forFile(folder.filePath("photo.JPEG")), QStringLiteral("public.jpeg"));
    EXPECT_EQ(SVTypeIdentifier::forFile(folder.filePath("Show.svs")), SVDocumentFileUTI);
    EXPECT_EQ(SVTypeIdentifier::forFile(folder.filePath("plain")), QStringLiteral("public.directory"));
    // Nothing was created under this name.
    EXPECT_EQ(SVTypeIdentifier::forFile(folder.filePath("missing.bin")), std::nullopt);
}
