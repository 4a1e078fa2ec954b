// A layer thumbnail of a 24-megapixel photo through the image layer (the decoder scales while it decodes)
// against decoding the whole photo and then scaling it down.
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString &photoPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = QDir(folder.path()).filePath(QStringLiteral("photo.jpg"));
        QImage photo(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0.0, Qt::darkBlue);
        gradient.setColorAt(0.5, Qt::yellow);
        gradient.setColorAt(1.0, Qt::darkGreen);
        painter.fillRect(photo.rect(), gradient);
        for (int line = 0; line < 4000; line += 40)
            painter.drawLine(0, line, 6000, 4000 - line);
        painter.end();
        photo.save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

void fullDecodeThenScale(benchmark::State &state)
{
    const QString &path = photoPath();
    for (auto _ : state) {
        const QImage thumbnail = QImage(path).scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
}
BENCHMARK(fullDecodeThenScale)->Unit(benchmark::kMillisecond);

void layerThumbnail(benchmark::State &state)
{
    const auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    layer->setWorkingFileRef(
        SVModelObject::make<SVMediaFileRef>(SVMediaFileRef::Values{QUrl::fromLocalFile(photoPath()), {}, {}}));
    for (auto _ : state) {
        const std::optional<QImage> thumbnail = layer->createThumbnail();
        if (!thumbnail) {
            state.SkipWithError("no thumbnail");
            break;
        }
        benchmark::DoNotOptimize(thumbnail->constBits());
    }
}
BENCHMARK(layerThumbnail)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
