// The first open of a show whose package came without its rendered titles, as a user meets it: the real
// program opens the package on a desktop of its own, and the processor time it takes from the moment its
// document window is there until it comes to rest is measured, against the same package with its titles
// (the baseline), once in a home that has been through the onboarding and once in a new home, where the
// downloads page comes up over the window. The show has a picture and a title on each of its slides
// (SLIDOVIA_BENCH_SLIDES, 300 by default); a title is drawn once something shows it, so the two opens should
// cost about the same. The times are of the program's processor, all its threads; each open is one iteration,
// so run it with --benchmark_repetitions=3 (or more on a busy machine): the medians then make the ratios.
#include "BenchShows.h"
#include "RatioReporter.h"

#include "BenchProgram.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"
#include "document/SVDocumentConstants.h"
#include "import/SVMediaImporter.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVAttributedString.h"

#include "platform/foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;

QTemporaryDir &work()
{
    static QTemporaryDir folder;
    return folder;
}

// The show made through the authoring document as the program makes it: its pictures imported, a title
// of white DejaVu Sans on each slide, saved with its titles into "Titles.svs"; "Untitled titles.svs" is the
// same package without them. Answers the two paths, empty when the show could not be made.
std::pair<QString, QString> packages()
{
    static const std::pair<QString, QString> made = [] {
        const QDir folder(work().path());
        const int count = benchshows::slideCount(300);
        QList<QUrl> pictures;
        folder.mkpath(QStringLiteral("pictures"));
        for (int index = 0; index < count; ++index) {
            QImage picture(1600, 900, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(index * 37 % 360, 120, 200));
            QPainter painter(&picture);
            painter.fillRect(100, 100, 300, 200, QColor::fromHsv(index * 91 % 360, 200, 120));
            painter.end();
            const QString path = folder.filePath(QStringLiteral("pictures/%1.jpg").arg(index, 4, 10, QChar(u'0')));
            picture.save(path, "JPEG", 85);
            pictures << QUrl::fromLocalFile(path);
        }
        const auto document = SVMacDocument::create<SVAuthoringDocument>();
        document->setAllowSaving(true);
        document->didOpen(nullptr);
        benchshows::runTurns();
        benchshows::importFiles(document, pictures);
        const auto controller = document->authoringController();
        const auto slides = document->slideObjects();
        for (std::size_t index = 0; index < slides.size(); ++index) {
            SVTextAttributes attributes;
            attributes.font = SVTextFont{QStringLiteral("DejaVu Sans"), 72.0, true, false};
            attributes.foregroundColor = QColor(Qt::white);
            auto title = SVModelObject::make<SVTextObject>(nullptr, nullptr);
            title->setText(SVAttributedString(
                QStringLiteral("Day %1 on the road: from the harbour to the hills").arg(index + 1), attributes));
            controller->insert(title, slides[index], slides[index]->countOfVisualObjects());
        }
        const QString cached = folder.filePath(QStringLiteral("Titles.svs"));
        benchshows::saveAndClose(document, cached);
        const QString bare = folder.filePath(QStringLiteral("Untitled titles.svs"));
        QDir().mkpath(bare);
        for (const QString &part : {QStringLiteral("Files"), QStringLiteral("Cache"), QStringLiteral("QuickLook")})
            QDir(bare).mkpath(part);
        int titles = 0;
        QDirIterator walk(cached, QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString file = walk.next();
            const QString relative = QDir(cached).relativeFilePath(file);
            if (QFileInfo(file).fileName().startsWith(QStringLiteral("title-"))) {
                ++titles;
                continue;
            }
            QFile::copy(file, QDir(bare).filePath(relative));
        }
        if (slides.size() != std::size_t(count) || titles != count)
            return std::pair<QString, QString>();
        return std::pair(cached, bare);
    }();
    return made;
}

journey::Desktop &desktop()
{
    static journey::Desktop shared(work().filePath(QStringLiteral("desktop")));
    return shared;
}

// The program's processor seconds from its document window's showing until it has rested for two seconds
// (under 3 % of a core); none when the window does not come.
std::optional<double> busyAfterTheWindow(const QString &package, bool newHome)
{
    const QTemporaryDir home(QDir::tempPath() + QStringLiteral("/title-open-home-XXXXXX"));
    if (!newHome)
        journey::writeReturningHome(home.path(), QStringLiteral(SLIDOVIA_PROGRAM));
    static int started = 0;
    journey::Program program(desktop(), QStringLiteral(SLIDOVIA_PROGRAM), {package}, home.path(),
                             QStringLiteral("program-%1").arg(++started));
    const auto window = desktop().waitForWindow(
        [](const journey::TopLevel &w) { return w.frame != w.geometry && w.geometry.width() >= 1200; }, 60s);
    if (!window)
        return std::nullopt;
    const std::optional<benchshows::Rest> rest = benchshows::waitForRest(program);
    if (!rest)
        return std::nullopt;
    return rest->busySeconds;
}

void open(benchmark::State &state, bool withTitles, bool newHome)
{
    const auto [cached, bare] = packages();
    if (cached.isEmpty()) {
        state.SkipWithError("the show could not be made");
        return;
    }
    if (!desktop().ready()) {
        state.SkipWithError("the desktop did not start");
        return;
    }
    for (auto _ : state) {
        const std::optional<double> busy = busyAfterTheWindow(withTitles ? cached : bare, newHome);
        if (!busy) {
            state.SkipWithError("the document window did not come");
            return;
        }
        state.SetIterationTime(*busy);
    }
}

void BM_OpenWithTitles(benchmark::State &state)
{
    open(state, true, false);
}
void BM_OpenWithoutTitles(benchmark::State &state)
{
    open(state, false, false);
}
void BM_NewHomeOpenWithTitles(benchmark::State &state)
{
    open(state, true, true);
}
void BM_NewHomeOpenWithoutTitles(benchmark::State &state)
{
    open(state, false, true);
}

} // namespace

BENCHMARK(BM_OpenWithTitles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenWithoutTitles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NewHomeOpenWithTitles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NewHomeOpenWithoutTitles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // The show is made here without a display; the program opens it on the desktop the benchmark starts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(RatioReporter::Clock::real);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("%d slides, each with a title; times are the program's processor after its window shows\n",
                benchshows::slideCount(300));
    const auto ratio = [&reporter](const char *what, const char *run, const char *baseline) {
        if (const double base = reporter.time(baseline); base > 0)
            RatioReporter::printRatio(what, reporter.time(run) / base, RatioReporter::Aim::atMost(1.5),
                                      RatioReporter::format("%.1f s against %.1f s", reporter.time(run), base));
    };
    ratio("open without titles / with them", "BM_OpenWithoutTitles", "BM_OpenWithTitles");
    ratio("in a new home, without titles / with them", "BM_NewHomeOpenWithoutTitles", "BM_NewHomeOpenWithTitles");
    benchmark::Shutdown();
    return 0;
}
