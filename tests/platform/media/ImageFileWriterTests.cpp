#include "support/TestSupport.h"

#include "platform/media/ImageFileWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using platform::media::writeImageFile;

namespace {

QImage filled(const QColor &color)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace

TEST(ImageFileWriterTest, aWriteReplacesTheFileAndAFailedOneLeavesItAsItWas)
{
    const QDir folder(testsupport::temporaryFolder());
    const QString path = folder.filePath(QStringLiteral("thumbnail.png"));

    ASSERT_TRUE(writeImageFile(filled(Qt::red), path, "PNG", 80));
    ASSERT_TRUE(writeImageFile(filled(Qt::blue), path, "PNG", 80));
    EXPECT_EQ(QImage(path).pixelColor(0, 0), QColor(Qt::blue));

    QFile stored(path);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray before = stored.readAll();
    stored.close();
    EXPECT_FALSE(writeImageFile(filled(Qt::green), path, "no such format", 80));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), before);
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{QStringLiteral("thumbnail.png")}) << "no temporary file left";
    EXPECT_FALSE(writeImageFile(filled(Qt::green), folder.filePath(QStringLiteral("missing/t.png")), "PNG", 80));
}
