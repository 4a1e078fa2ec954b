// Point-of-interest analysis of a 24-megapixel photo with a face (faces, salient objects and attention, on the
// analyzer's reduced copy), against OpenCV's bare face detection on the same file at full size (decode, grey,
// cascade). The figure printed last is the ratio of the analysis to the bare detection.
#include "analysis/SVImageAIPointOfInterestAnalyzer.h"

#include "RatioReporter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

namespace {

// The public-domain portrait of the analysis tests (python3-skimage's sample data), set into a 6000 × 4000
// photo; without it, a photo without a face.
const QString &photoPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = QDir(folder.path()).filePath(QStringLiteral("portrait.jpg"));
        QImage photo(6000, 4000, QImage::Format_RGB32);
        photo.fill(QColor(90, 100, 110));
        const QImage portrait(QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png"));
        if (!portrait.isNull()) {
            QPainter painter(&photo);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(1000, 0, 4000, 4000), portrait);
        }
        photo.save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

void bareFaceDetection(benchmark::State &state)
{
    cv::CascadeClassifier cascade("/usr/share/opencv4/haarcascades/haarcascade_frontalface_alt2.xml");
    const std::string path = QFile::encodeName(photoPath()).toStdString();
    for (auto _ : state) {
        const cv::Mat image = cv::imread(path, cv::IMREAD_COLOR);
        cv::Mat gray;
        cv::cvtColor(image, gray, cv::COLOR_BGR2GRAY);
        std::vector<cv::Rect> faces;
        // The same smallest face, relative to the picture, as the analysis looks for.
        const int smallest = std::min(gray.cols, gray.rows) / 20;
        cascade.detectMultiScale(gray, faces, 1.1, 5, 0, cv::Size(smallest, smallest));
        benchmark::DoNotOptimize(faces.data());
    }
}
BENCHMARK(bareFaceDetection)->Unit(benchmark::kMillisecond);

void pointOfInterestAnalysis(benchmark::State &state)
{
    const QUrl url = QUrl::fromLocalFile(photoPath());
    SVImageAI::PointOfInterestAnalyzer::Options all;
    for (auto _ : state) {
        SVImageAI::PointOfInterestAnalyzer analyzer(url);
        const auto result = SVImageAI::PointOfInterestAnalyzer::analyze(url, analyzer.imageSize(), all);
        benchmark::DoNotOptimize(result.pointOfInterest);
    }
}
BENCHMARK(pointOfInterestAnalysis)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.time("bareFaceDetection");
    if (baseline > 0)
        RatioReporter::printRatio("point-of-interest analysis / bare face detection",
                                  reporter.time("pointOfInterestAnalysis") / baseline, RatioReporter::noAim);
    benchmark::Shutdown();
    return 0;
}
