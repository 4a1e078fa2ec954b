/*
 * Writes small PDFs into a temporary folder and checks the sizes and pictures PdfFacts gives for
 * them. Pages are filled with flat colour, so a few pixels are enough to judge a drawing. A file
 * without a readable page, a page number out of range or a zero scale must give an empty result.
 */
#include "MediaFixtures.h"
#include "PdfFixture.h"
#include "support/TestSupport.h"

#include "platform/media/PdfFacts.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

using platform::media::PdfFacts;

namespace {

class PdfFactsTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return QDir(folder).filePath(name); }

    QString folder = testsupport::temporaryFolder();
};

TEST_F(PdfFactsTest, PageSizeIsInPoints)
{
    mediafixtures::writePdf(path("two.pdf"), QSizeF(200, 100), 2);
    const std::optional<QSizeF> first = PdfFacts::pageSize(path("two.pdf"));
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->width(), 200.0, 0.01);
    EXPECT_NEAR(first->height(), 100.0, 0.01);
    // Pages count from 0, so 1 is the last of the two; 2 and -1 lie just outside.
    EXPECT_TRUE(PdfFacts::pageSize(path("two.pdf"), 1));
    EXPECT_FALSE(PdfFacts::pageSize(path("two.pdf"), 2));
    EXPECT_FALSE(PdfFacts::pageSize(path("two.pdf"), -1));
}

TEST_F(PdfFactsTest, PageIsDrawnAtTheScaleCutToWholePixels)
{
    mediafixtures::writePdf(path("page.pdf"), QSizeF(200, 100));
    const std::optional<QImage> image = PdfFacts::renderPage(path("page.pdf"), 0, 2.5);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(500, 250));
    EXPECT_EQ(image->format(), QImage::Format_RGBA8888_Premultiplied);
    const QColor middle = image->pixelColor(250, 125);
    EXPECT_GT(middle.red(), 240);
    EXPECT_LT(middle.green(), 15);
    EXPECT_EQ(middle.alpha(), 255);

    const std::optional<QImage> odd = PdfFacts::renderPage(path("page.pdf"), 0, 1.333);
    ASSERT_TRUE(odd);
    // 200 x 1.333 is 266.6 and 100 x 1.333 is 133.3: the fractions are dropped, where rounding
    // would give a width of 267.
    EXPECT_EQ(odd->size(), QSize(266, 133));
}

// What a page leaves unpainted stays transparent: a route head's shape or a logo shows on the stage as it is
// drawn, not on a square of paper.
TEST_F(PdfFactsTest, WhatThePageLeavesUnpaintedIsTransparent)
{
    {
        // The inner scope ends the painter and then the writer, so that the PDF is complete before
        // it is read.
        QPdfWriter writer(path("shape.pdf"));
        writer.setPageSize(QPageSize(QSizeF(100, 100), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter(&writer);
        painter.fillRect(QRect(writer.width() / 4, writer.height() / 4, writer.width() / 2, writer.height() / 2),
                         Qt::blue);
    }
    // The square spans points 25 to 75, which is pixels 50 to 150 at scale 2: (5, 5) lies outside
    // it, (100, 100) at its centre.
    const std::optional<QImage> image = PdfFacts::renderPage(path("shape.pdf"), 0, 2.0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelColor(5, 5).alpha(), 0) << "the corner is paper";
    const QColor middle = image->pixelColor(100, 100);
    EXPECT_EQ(middle.alpha(), 255);
    EXPECT_GT(middle.blue(), 240);
}

TEST_F(PdfFactsTest, AnythingButAReadablePageGivesNone)
{
    mediafixtures::writePdf(path("page.pdf"), QSizeF(200, 100));
    // A header and an end marker with no page between them; photo.pdf is a JPEG under a PDF's
    // name, and gone.pdf is not written.
    mediafixtures::writeFile(path("broken.pdf"), QByteArray("%PDF-1.4\n%%EOF\n"));
    mediafixtures::writeFile(path("photo.pdf"), mediafixtures::jpegWithOrientation(8, 8, 0));
    for (const QString &name :
         {QStringLiteral("broken.pdf"), QStringLiteral("photo.pdf"), QStringLiteral("gone.pdf")}) {
        EXPECT_FALSE(PdfFacts::pageSize(path(name))) << name.toStdString();
        EXPECT_FALSE(PdfFacts::renderPage(path(name), 0, 2.5)) << name.toStdString();
    }
    // This file is readable, so the page number and then the zero scale must be what gives none.
    EXPECT_FALSE(PdfFacts::renderPage(path("page.pdf"), 1, 2.5));
    EXPECT_FALSE(PdfFacts::renderPage(path("page.pdf"), 0, 0.0));
}

TEST_F(PdfFactsTest, AScaleBeyondThePixelCapIsLowered)
{
    mediafixtures::writePdf(path("page.pdf"), QSizeF(200, 100));
    const std::optional<QImage> image = PdfFacts::renderPage(path("page.pdf"), 0, 1e9);
    ASSERT_TRUE(image);
    // Both sides are lowered to the same scale, 28.96, so the page keeps its 2 to 1 shape.
    EXPECT_EQ(image->size(), QSize(5792, 2896));
}

} // namespace
