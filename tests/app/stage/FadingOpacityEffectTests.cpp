#include "stage/SVFadingOpacityEffect.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A bar of one colour on a panel of another, like the stage's control bar on its host; it counts how often
// it is drawn.
class Bar : public QWidget {
public:
    explicit Bar(QWidget *parent) : QWidget(parent) {}
    int paints = 0;
    void setColour(const QColor &colour)
    {
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), m_colour);
    }

private:
    QColor m_colour = Qt::white;
};

struct Panel {
    QWidget host;
    Bar *bar = new Bar(&host);
    SVFadingOpacityEffect *effect = new SVFadingOpacityEffect(bar);

    Panel()
    {
        host.resize(60, 20);
        host.setAutoFillBackground(true);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, Qt::black);
        host.setPalette(palette);
        bar->setGeometry(10, 5, 40, 10);
        bar->setGraphicsEffect(effect);
        // Shown, as a change to what the bar shows reaches the effect only through a shown window.
        host.show();
    }
    // The bar's middle as the panel shows it, drawn as the window draws it.
    QColor seen()
    {
        QImage image(host.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        host.render(&image);
        return image.pixelColor(30, 10);
    }
};

TEST(FadingOpacityEffect, EachStepShowsTheBarBlendedOverItsPanelAtThatStepsOpacity)
{
    struct Case {
        double opacity;
        int grey;
    };
    // White over black: the grey level is the opacity's share of 255, within a level of rounding.
    for (const Case step : {Case{1.0, 255}, Case{0.75, 191}, Case{0.5, 128}, Case{0.25, 64}, Case{0.0, 0}}) {
        Panel panel;
        panel.effect->setOpacity(step.opacity);
        const QColor seen = panel.seen();
        EXPECT_NEAR(seen.red(), step.grey, 1) << "at opacity " << step.opacity;
        EXPECT_EQ(seen.red(), seen.green());
        EXPECT_EQ(seen.red(), seen.blue());
    }
    // The same fading out, one step after another.
    Panel panel;
    for (const Case step : {Case{0.75, 191}, Case{0.5, 128}, Case{0.25, 64}, Case{0.0, 0}}) {
        panel.effect->setOpacity(step.opacity);
        EXPECT_NEAR(panel.seen().red(), step.grey, 1) << "fading out, at opacity " << step.opacity;
    }
}

TEST(FadingOpacityEffect, FadingOutTheBarIsDrawnOnceAndFadingInAtEveryStep)
{
    Panel panel;
    panel.seen();
    int before = panel.bar->paints;
    for (const double opacity : {0.9, 0.7, 0.5, 0.3, 0.1}) {
        panel.effect->setOpacity(opacity);
        panel.seen();
    }
    EXPECT_EQ(panel.bar->paints - before, 1) << "its look as the fade out began serves every step";

    // Fading in, what the bar shows may still be taking its values: each step draws it as it is.
    before = panel.bar->paints;
    panel.bar->setColour(Qt::red);
    for (const double opacity : {0.3, 0.6, 0.9}) {
        panel.effect->setOpacity(opacity);
        EXPECT_GT(panel.seen().red(), panel.seen().green()) << "at opacity " << opacity;
    }
    EXPECT_GE(panel.bar->paints - before, 3);

    // Opaque again, the bar is drawn as it is, and the next fade out starts from that look.
    panel.effect->setOpacity(1.0);
    panel.bar->setColour(Qt::blue);
    EXPECT_EQ(panel.seen(), QColor(Qt::blue));
    panel.effect->setOpacity(0.5);
    const QColor half = panel.seen();
    EXPECT_NEAR(half.blue(), 128, 1);
    EXPECT_EQ(half.red(), 0);
}

} // namespace
