// Text layers drawn through their own render: tokens replaced before layout, shapes and text colour where
// they belong, and titles whose font is not installed.
#include "TokenTestSupport.h"

#include "effects/SVBackgroundEffectObject.h"
#include "model/SVColor.h"
#include "model/SVPoint.h"
#include "text/SVTextBackgroundShapes.h"
#include "text/SVTextBitmap.h"

using namespace tokentest;
using texttest::countNear;
using texttest::near;
using texttest::shapePixel;

// Gives each test a document 1000 wide with one slide, and two ways to an image: through the
// layer's own render, and through a bitmap built directly from a text whose tokens are already
// replaced. Comparing the two pixel by pixel shows whether the layer replaced its tokens before
// measuring and drawing.
class RenderedTitles : public TokenTest {
protected:
    void SetUp() override
    {
        TokenTest::SetUp();
        document->settings()->setWidth(1000);
        appendSlides(1);
    }

    void setShape(SVTextObject &layer, SVBackgroundShape shape, const QColor &color)
    {
        // Starts from the layer's current values, so settings not named here keep what they had.
        // Jitter is zero to give the spikes a fixed length, which lets two separate drawings of a
        // star be compared.
        SVBackgroundEffectObject::Values values = layer.effectBackground()->values();
        values.enabled = true;
        values.shape = shape;
        values.color = std::make_shared<SVColor>(color);
        values.padding = std::make_shared<SVPoint>(10.0, 10.0);
        values.cornerRadius = 20.0;
        values.arrowVector = std::make_shared<SVPoint>(0.0, -30.0);
        values.arrowWidth = 20.0;
        values.spikeLength = 20.0;
        values.spikeJitter = 0.0;
        layer.effectBackground()->setValues(values);
    }

    // What the layer draws, rendered at once.
    static QImage rendered(SVTextObject &layer)
    {
        // The image is read from the layer after rendering; if there is none, a null image is
        // returned for the caller to check.
        layer.render(false);
        const std::optional<QImage> image = layer.storedBitmapImage();
        return image ? *image : QImage();
    }

    // The bitmap the layer's geometry gives for the characters it should show.
    static QImage reference(SVTextObject &layer, const SVAttributedString &text)
    {
        // Widths, inset and zoom come from the layer, but the text comes from the caller, so no
        // token replacement takes part here.
        const SVTextShapeStyle style = layer.shapeStyle();
        const SVTextBitmap bitmap(text, layer.width(), layer.autoWrapWidth(), style.effectiveTextInset(),
                                  layer.maxZoom(), SVTextBackgroundShapes::drawBackgroundHandler(style), 1.0);
        return bitmap.bitmapImage().value_or(QImage());
    }
};

TEST_F(RenderedTitles, TokensAreReplacedBeforeLayoutForEveryShape)
{
    document->settings()->setTitle(QStringLiteral("Summer in the mountains"));
    // Has the same size and colour as the layer's text below; any difference would show up in the
    // pixel comparison.
    const SVAttributedString expected = texttest::title(QStringLiteral("Summer in the mountains"), 40.0, Qt::black);
    struct Case {
        std::optional<SVBackgroundShape> shape;
        QColor color;
    };
    const Case cases[] = {{std::nullopt, Qt::transparent},
                          {SVBackgroundShape::speechBubble, Qt::red},
                          {SVBackgroundShape::thoughtBubble, Qt::yellow},
                          {SVBackgroundShape::actionBubble, Qt::cyan}};
    for (const Case &c : cases) {
        const auto layer = addText(0, texttest::title(QStringLiteral("<SLIDESHOW-TITLE>"), 40.0, Qt::black));
        if (c.shape)
            setShape(*layer, *c.shape, c.color);
        const QImage image = rendered(*layer);
        const QImage wanted = reference(*layer, expected);
        ASSERT_FALSE(image.isNull());
        // A token measured before its replacement would give a bitmap of another size, so the size
        // is compared ahead of the pixels.
        EXPECT_EQ(image.size(), wanted.size()) << (c.shape ? int(*c.shape) : -1);
        EXPECT_EQ(image, wanted) << "drawn exactly as the replaced text";
        EXPECT_GT(countNear(image, Qt::black, 12), 200) << "the text colour";
        if (!c.shape)
            continue;
        const QRectF inner = layer->shapeStyle().textBoundsRect(QRectF(0, 0, image.width(), image.height()), 1.0);
        EXPECT_EQ(qAlpha(shapePixel(image, 1, 1)), 0) << "a corner lies outside the shape";
        EXPECT_EQ(qAlpha(shapePixel(image, image.width() - 2, image.height() - 2)), 0);
        // Three units left of the text area is still within the padding of 10, where the fill
        // shows and no letter is drawn.
        EXPECT_TRUE(near(shapePixel(image, inner.x() - 3, inner.center().y()), c.color)) << "inside, beside the text";
    }
}

TEST_F(RenderedTitles, ALongValueWrapsAtTheStageWrapWidth)
{
    document->settings()->setSubtitle(
        QStringLiteral("A subtitle that is far too long to stand on one line of a stage a thousand points wide"));
    const auto layer = addText(0, texttest::title(QStringLiteral("<SLIDESHOW-SUBTITLE>"), 40.0));
    const QImage image = rendered(*layer);
    // On a stage 1000 wide the text wraps at 900, and the image may not be wider than that.
    EXPECT_EQ(layer->autoWrapWidth(), 900.0);
    EXPECT_LE(image.width(), 900);
    // A single letter at the same size serves as the measure of one line's height.
    const SVTextBitmap oneLine(texttest::title(QStringLiteral("x"), 40.0), 0.0, std::nullopt, QSizeF(), 1.0);
    EXPECT_GE(image.height(), 2 * oneLine.bitmapImage()->height()) << "at least two lines";
    EXPECT_EQ(image, reference(*layer, texttest::title(document->settings()->subtitle(), 40.0)));
}

TEST_F(RenderedTitles, AFontThatIsNotInstalledStillDrawsTheText)
{
    SVAttributedString text(QStringLiteral("Fallback <SLIDE-NUMBER>"));
    SVTextAttributes attributes;
    // No installed font has this family name, so a substitute must be used. Its letter shapes are
    // unknown, which is why a count of blue pixels is checked and not an exact image.
    attributes.font = SVTextFont{QStringLiteral("No Such Family Anywhere"), 40.0, false, false};
    attributes.foregroundColor = QColor(Qt::blue);
    text.setAttributes(attributes);
    const auto layer = addText(0, text);
    const QImage image = rendered(*layer);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(countNear(image, Qt::blue, 12), 100);
    // Rendering replaces tokens in what is drawn; the stored text keeps its token, so a later
    // change of the value can still show.
    EXPECT_EQ(layer->text()->string(), QStringLiteral("Fallback <SLIDE-NUMBER>"));
}
