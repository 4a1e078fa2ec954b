// A 1080p title in a speech bubble and a 200-word title, against QPainter drawing the same plain text
// into a bitmap of the same size with no layout work of ours.
#include "text/SVTextBackgroundShapes.h"
#include "text/SVTextBitmap.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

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

void plainQPainterBaseline(benchmark::State &state)
{
    const SVTextShapeStyle style = bubble();
    const SVTextBitmap reference(titleText(shortTitle, 120.0), 0.0, stageWrapWidth, style.effectiveTextInset(), 1.0);
    const QSize size = reference.bitmapImage()->size();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(120);
    font.setBold(true);
    for (auto _ : state) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font);
        painter.drawText(QPointF(10.0, 130.0), shortTitle);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
