// A bullet line on a real display: the bullet drawn small about its centre, the text beside it as given.

#include "storyboard/SVMacBulletText.h"

#include "support/TestSupport.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>

namespace {

// The box of dark pixels within the columns [left, right) of the image; none when there is no ink.
std::optional<QRect> inkBox(const QImage &image, int left, int right)
{
    std::optional<QRect> box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = std::max(0, left); x < std::min(image.width(), right); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                box = box ? box->united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
        }
    }
    return box;
}

struct ShownLine {
    SVMacBulletText line;
    QFont font;
    std::optional<QRect> bullet, text;

    explicit ShownLine(const QString &given) : line(given)
    {
        font = line.font();
        font.setPixelSize(48);
        line.setFont(font);
        QPalette palette = line.palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        line.setPalette(palette);
        line.setAutoFillBackground(true);
        line.resize(line.sizeHint() + QSize(40, 0));
        line.show();
    }

    QFontMetrics metrics() const { return QFontMetrics(font); }
    int bulletAdvance() const { return metrics().horizontalAdvance(QStringLiteral("\u25CF")); }
    // Where the text starts: after the bullet's cell and the spacing.
    int textX() const { return SVMacBulletText::leadingPadding + bulletAdvance() + SVMacBulletText::spacing; }

    // Waits until the screen shows the line's bullet, and ink beside it exactly when a text is expected;
    // then bullet and text hold their ink boxes.
    bool waitForInk(bool withText)
    {
        if (!testsupport::spinUntil([&] { return line.windowHandle() && line.windowHandle()->isExposed(); },
                                    std::chrono::seconds(10)))
            return false;
        return testsupport::spinUntil([&] {
            const QPoint origin = line.mapToGlobal(QPoint(0, 0));
            const QImage shot =
                line.screen()->grabWindow(0, origin.x(), origin.y(), line.width(), line.height()).toImage();
            bullet = inkBox(shot, 0, textX());
            text = inkBox(shot, textX(), shot.width());
            return bullet.has_value() && text.has_value() == withText;
        });
    }

    // Where the bullet would be drawn at full size in the line's own coordinates.
    QRect fullSizeBullet() const
    {
        QImage image(bulletAdvance(), metrics().height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(0.0, metrics().ascent()), QStringLiteral("\u25CF"));
        painter.end();
        return inkBox(image, 0, image.width()).value_or(QRect()).translated(SVMacBulletText::leadingPadding, 0);
    }
};

TEST(BulletTextDisplay, TheBulletIsDrawnAtThreeQuartersAboutItsCentreBesideTheText)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "display tests need an X server";
    ShownLine shown(QStringLiteral("Tax"));
    ASSERT_TRUE(shown.waitForInk(true));

    // The full-size glyph's box, scaled by 0.75 about the centre of the bullet's cell.
    const QRect full = shown.fullSizeBullet();
    ASSERT_FALSE(full.isEmpty());
    const QPointF cellCentre(SVMacBulletText::leadingPadding + shown.bulletAdvance() / 2.0,
                             shown.metrics().height() / 2.0);
    const QPointF expectedCentre = cellCentre + (QRectF(full).center() - cellCentre) * 0.75;
    EXPECT_NEAR(shown.bullet->width(), full.width() * 0.75, 2.5);
    EXPECT_NEAR(shown.bullet->height(), full.height() * 0.75, 2.5);
    EXPECT_NEAR(QRectF(*shown.bullet).center().x(), expectedCentre.x(), 1.5);
    EXPECT_NEAR(QRectF(*shown.bullet).center().y(), expectedCentre.y(), 1.5);

    // The text starts 4 points after the bullet's cell, on the same baseline: a capital's foot lies on it.
    EXPECT_GE(shown.text->left(), shown.textX());
    EXPECT_LE(shown.text->left(), shown.textX() + shown.metrics().horizontalAdvance(QLatin1Char('T')));
    EXPECT_NEAR(shown.text->bottom() + 1, shown.metrics().ascent(), 2);
}

TEST(BulletTextDisplay, AnEmptyTextShowsTheBulletAloneAndATextLikeMarkupOrAKeyIsShownUnchanged)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "display tests need an X server";
    for (const QString &given : {QString(), QStringLiteral("<b>x</b> %1 &Save"), QStringLiteral("\u25CF")}) {
        SCOPED_TRACE(given.toStdString());
        ShownLine shown(given);
        EXPECT_EQ(shown.line.text(), given);
        ASSERT_TRUE(shown.waitForInk(!given.isEmpty())) << "text ink " << shown.text.has_value();
        if (!given.isEmpty()) {
            // The literal characters, markup and ampersand included, take their full width.
            const int advance = shown.metrics().horizontalAdvance(given);
            EXPECT_GT(shown.text->width(), advance - shown.metrics().averageCharWidth() * 2);
            EXPECT_LE(shown.text->width(), advance + 2);
        }
    }
}

} // namespace
