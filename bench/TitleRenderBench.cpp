// A 1080p title in a speech bubble, the same title made of tokens on a text layer, and a 200-word title,
// against QPainter drawing the same plain text into a bitmap of the same size with no layout work of ours.
// The figures printed last are the ratios to that baseline.
#include "RatioReporter.h"

#include "controllers/SVSlideshowController.h"
#include "document/SVDocument.h"
#include "effects/SVBackgroundEffectObject.h"
#include "layers/SVTextObject.h"
#include "model/SVPoint.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVTextBackgroundShapes.h"
#include "text/SVTextBitmap.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr double stageWrapWidth = 1920.0 * 0.9;

SVAttributedString titleText(const QString &text, double size)
{
    SVTextAttributes attributes;
    attributes.font = SVTextFont{QStringLiteral("DejaVu Sans"), size, true, false};
    attributes.foregroundColor = QColor(Qt::black);
    return SVAttributedString(text, attributes);
}

SVTextShapeStyle bubble()
{
    SVTextShapeStyle style;
    style.backgroundEnabled = true;
    style.shape = SVBackgroundShape::speechBubble;
    style.padding = QPointF(30.0, 20.0);
    return style;
}

QString words(int count)
{
    QStringList list;
    for (int index = 0; index < count; ++index)
        list << QStringLiteral("word%1").arg(index % 17);
    return list.join(QLatin1Char(' '));
}

const QString shortTitle = QStringLiteral("Summer in the mountains");

// QPainter drawing the plain characters into a bitmap of the size the bubble title has, no layout work.
void drawPlainText(benchmark::State &state, const QString &text)
{
    const SVTextShapeStyle style = bubble();
    const SVTextBitmap reference(titleText(text, 120.0), 0.0, stageWrapWidth, style.effectiveTextInset(), 1.0);
    const QSize size = reference.bitmapImage()->size();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(120);
    font.setBold(true);
    for (auto _ : state) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font);
        painter.drawText(QPointF(10.0, 130.0), text);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void plainQPainterBaseline(benchmark::State &state)
{
    drawPlainText(state, shortTitle);
}
BENCHMARK(plainQPainterBaseline)->Unit(benchmark::kMillisecond);

void bubbleTitle1080p(benchmark::State &state)
{
    const SVTextShapeStyle style = bubble();
    const SVAttributedString text = titleText(shortTitle, 120.0);
    for (auto _ : state) {
        const SVTextBitmap bitmap(text, 0.0, stageWrapWidth, style.effectiveTextInset(), 1.0,
                                  SVTextBackgroundShapes::drawBackgroundHandler(style));
        benchmark::DoNotOptimize(bitmap.bitmapImage());
    }
}
BENCHMARK(bubbleTitle1080p)->Unit(benchmark::kMillisecond);

// A title layer on the third of five slides of a 1080p slideshow whose text is made of tokens: the
// slideshow title, the slide number and the slide count, drawn in a speech bubble. Each run does what a
// render of the layer does: the text with its tokens replaced and localized, then the bitmap.
void tokenBubbleTitle1080p(benchmark::State &state)
{
    const auto document = std::make_shared<SVDocument>();
    document->settings()->setWidth(1920);
    document->settings()->setHeight(1080);
    document->settings()->setTitle(QStringLiteral("Summer in the mountains"));
    const auto controller = std::make_shared<SVSlideshowController>(document);
    document->addController(controller);
    for (int index = 0; index < 5; ++index)
        controller->insertObject(SVModelObject::make<SVSlideObject>(nullptr, nullptr), index);
    const auto layer = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    layer->setTextValues(
        {titleText(QStringLiteral("<SLIDESHOW-TITLE> <SLIDE-NUMBER>/<SLIDE-COUNT>"), 120.0), std::nullopt});
    SVBackgroundEffectObject::Values background = layer->effectBackground()->values();
    background.enabled = true;
    background.shape = SVBackgroundShape::speechBubble;
    background.padding = std::make_shared<SVPoint>(30.0, 20.0);
    layer->effectBackground()->setValues(background);
    controller->objectInSlideObjectsAtIndex(2)->insertObjectInVisualObjects(layer, 0);
    if (!layer->textForRendering() || layer->textForRendering()->string() != shortTitle + QStringLiteral(" 3/5")) {
        state.SkipWithError("the tokens were not replaced");
        return;
    }
    for (auto _ : state) {
        const std::optional<SVAttributedString> text = layer->textForRendering();
        const SVTextShapeStyle style = layer->shapeStyle();
        const SVTextBitmap bitmap(*text, layer->width(), stageWrapWidth, style.effectiveTextInset(), layer->maxZoom(),
                                  SVTextBackgroundShapes::drawBackgroundHandler(style));
        benchmark::DoNotOptimize(bitmap.bitmapImage());
    }
    layer->documentWillClose();
}
BENCHMARK(tokenBubbleTitle1080p)->Unit(benchmark::kMillisecond);

// The baseline of the token title: QPainter drawing its replaced characters, no layout work.
void plainQPainterTokenBaseline(benchmark::State &state)
{
    drawPlainText(state, shortTitle + QStringLiteral(" 3/5"));
}
BENCHMARK(plainQPainterTokenBaseline)->Unit(benchmark::kMillisecond);

void twoHundredWordTitle1080p(benchmark::State &state)
{
    const SVAttributedString text = titleText(words(200), 36.0);
    for (auto _ : state) {
        const SVTextBitmap bitmap(text, 0.0, stageWrapWidth, QSizeF(10.0, 10.0), 1.0);
        benchmark::DoNotOptimize(bitmap.bitmapImage());
    }
}
BENCHMARK(twoHundredWordTitle1080p)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.time("plainQPainterBaseline");
    const double tokenBaseline = reporter.time("plainQPainterTokenBaseline");
    if (baseline > 0)
        RatioReporter::printRatio("bubble title / plain QPainter text", reporter.time("bubbleTitle1080p") / baseline,
                                  RatioReporter::noAim);
    if (tokenBaseline > 0)
        RatioReporter::printRatio("bubble title with tokens / plain QPainter text",
                                  reporter.time("tokenBubbleTitle1080p") / tokenBaseline, RatioReporter::noAim);
    benchmark::Shutdown();
    return 0;
}
