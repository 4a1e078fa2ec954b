// A large show in the program's window, as a user has it: the real program opens a package of 10,000 slides
// (picture, title and map on each, audio on every tenth, every title and thumbnail in place) on a desktop of
// its own, the prompts that come up are closed, the first slide's title is clicked in the storyboard and
// deleted with the Delete key, and Ctrl+S saves. The program's resident peak over its whole life is set
// against libplist's parse of the same file (aim: under 3 GiB), its processor time for the delete against
// what it takes at rest over as long (aim: under 50 ms), and its save against libplist's write of the same
// tree. The same steps in a show of 100 slides are the baseline of the main thread's work for the delete,
// which is not to grow with the show's length (aim: the large show's at most 1.5 times the small one's).
// Under CTest (SLIDOVIA_BENCH_SLIDES set) the large show has that many slides.
#include "BenchLargeShow.h"
#include "RatioReporter.h"

#include "BenchProgram.h"

#include "SVAutosaveRecovery.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

namespace {

using namespace std::chrono_literals;

int slides()
{
    return benchshows::slideCount(10000);
}

QTemporaryDir &work()
{
    static QTemporaryDir folder;
    return folder;
}

// The slides of the show the main thread's work for the delete is set against.
constexpr int baselineSlides = 100;

QString packagePath(int slides)
{
    return work().filePath(QStringLiteral("Show-%1.svs").arg(slides));
}

QString plistPath(int slides)
{
    return packagePath(slides) + QStringLiteral("/Slideshow.plist");
}

// Whether the program came to rest (under 3 % of a core for two seconds) within five minutes.
bool rest(journey::Program &program)
{
    const std::optional<benchshows::Rest> rest = benchshows::waitForRest(program);
    return rest && rest->rested;
}

std::optional<journey::TopLevel> window(const journey::Desktop &desktop, unsigned long id)
{
    for (const auto &found : desktop.topLevels()) {
        if (found.id == id)
            return found;
    }
    return std::nullopt;
}

// Waits up to five minutes for the window's title to say (with `edited`) or no longer say that the show has
// changes that are not saved; answers false at once when the window is gone.
bool waitForTitle(const journey::Desktop &desktop, unsigned long id, bool edited)
{
    std::optional<journey::TopLevel> found;
    journey::waitUntil(
        [&] {
            found = window(desktop, id);
            return !found || found->title.contains(u'*') == edited;
        },
        300s, 100ms);
    return found && found->title.contains(u'*') == edited;
}

struct Figures {
    double windowSeconds = 0;
    double deleteSeconds = 0;
    double restingSeconds = 0;
    // The same of the main thread alone.
    double mainDeleteSeconds = 0;
    double mainRestingSeconds = 0;
    double saveSeconds = 0;
    double peak = 0;
    bool deleted = false;
    bool saved = false;
    bool quit = false;
};

std::optional<Figures> openEditAndSave(int slides)
{
    journey::Desktop desktop(work().filePath(QStringLiteral("desktop-%1").arg(slides)));
    if (!desktop.ready())
        return std::nullopt;
    const QTemporaryDir home(QDir::tempPath() + QStringLiteral("/large-show-home-XXXXXX"));
    journey::writeReturningHome(home.path(), QStringLiteral(SLIDOVIA_PROGRAM));
    journey::Program program(desktop, QStringLiteral(SLIDOVIA_PROGRAM), {packagePath(slides)}, home.path());
    Figures figures;
    const auto opening = std::chrono::steady_clock::now();
    const auto shown = desktop.waitForWindow(
        [](const journey::TopLevel &w) { return w.frame != w.geometry && w.geometry.width() >= 1200; }, 300s);
    if (!shown)
        return std::nullopt;
    figures.windowSeconds = benchshows::secondsSince(opening);
    // The show's pictures are not on this machine: the prompt about them is cancelled, and so is any other
    // window that comes up over the show's.
    for (int prompt = 0;; ++prompt) {
        if (!rest(program))
            return std::nullopt;
        const auto windows = desktop.topLevels();
        const auto over =
            std::find_if(windows.begin(), windows.end(), [&](const journey::TopLevel &w) { return w.id != shown->id; });
        if (over == windows.end())
            break;
        // It has the keys, as a user who looks at it first gives it them.
        if (prompt == 3 || !desktop.focus(*over))
            return std::nullopt;
        desktop.key(QStringLiteral("Escape"));
    }
    const auto opened = window(desktop, shown->id);
    if (!opened || !desktop.focus(*opened))
        return std::nullopt;

    // What the program takes at rest, over the time the delete is given.
    const auto restingFrom = program.processorSeconds();
    const auto mainRestingFrom = program.mainThreadProcessorSeconds();
    journey::pause(2s);
    const auto restingTo = program.processorSeconds();
    const auto mainRestingTo = program.mainThreadProcessorSeconds();
    // The first slide's title, in the storyboard's first cell under its picture.
    desktop.click(QPoint(opened->geometry.left() + 70, opened->geometry.bottom() - 60));
    if (!rest(program))
        return std::nullopt;
    const auto deleteFrom = program.processorSeconds();
    const auto mainDeleteFrom = program.mainThreadProcessorSeconds();
    const auto deleting = std::chrono::steady_clock::now();
    desktop.key(QStringLiteral("Delete"));
    figures.deleted = waitForTitle(desktop, shown->id, true);
    while (benchshows::secondsSince(deleting) < 2.0)
        journey::pause(50ms);
    const auto deleteTo = program.processorSeconds();
    const auto mainDeleteTo = program.mainThreadProcessorSeconds();
    if (!restingFrom || !restingTo || !deleteFrom || !deleteTo || !mainRestingFrom || !mainRestingTo ||
        !mainDeleteFrom || !mainDeleteTo)
        return std::nullopt;
    figures.restingSeconds = *restingTo - *restingFrom;
    figures.deleteSeconds = *deleteTo - *deleteFrom;
    figures.mainRestingSeconds = *mainRestingTo - *mainRestingFrom;
    figures.mainDeleteSeconds = *mainDeleteTo - *mainDeleteFrom;

    const QDateTime before = QFileInfo(plistPath(slides)).lastModified();
    const auto saving = std::chrono::steady_clock::now();
    desktop.key(QStringLiteral("ctrl+s"));
    figures.saved = figures.deleted && waitForTitle(desktop, shown->id, false);
    figures.saveSeconds = benchshows::secondsSince(saving);
    figures.saved = figures.saved && QFileInfo(plistPath(slides)).lastModified() != before;
    if (!rest(program))
        return std::nullopt;
    figures.peak = program.residentPeak().value_or(0);

    desktop.key(QStringLiteral("ctrl+q"));
    const auto ending = program.waitForExit(120s);
    figures.quit = ending && !ending->crashed && ending->status == 0;
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    // The shows are made here without a display; the program opens them on the desktops the benchmark starts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SVAutosaveRecovery::setFolder(work().filePath(QStringLiteral("Recovery")));
    const auto building = std::chrono::steady_clock::now();
    benchshows::writeTravelPackage(QUrl::fromLocalFile(packagePath(slides())), slides());
    benchshows::writeTravelPackage(QUrl::fromLocalFile(packagePath(baselineSlides)), baselineSlides);
    platform::returnFreedMemoryToSystem();
    std::printf("show: %d slides, %lld bytes of XML, written with its titles and thumbnails (and the show of %d) "
                "in %.1f s\n",
                slides(), static_cast<long long>(QFileInfo(plistPath(slides())).size()), baselineSlides,
                benchshows::secondsSince(building));
    const benchshows::LibplistFigures baseline =
        benchshows::libplistFigures(plistPath(slides()), work().filePath(QStringLiteral("copy.plist")));
    std::printf("libplist's parse of the file: peak %.0f MiB; its write of the tree: %.2f s\n", baseline.parsePeak,
                baseline.writeSeconds);

    const std::optional<Figures> small = openEditAndSave(baselineSlides);
    const std::optional<Figures> figures = small ? openEditAndSave(slides()) : std::nullopt;
    if (!figures) {
        std::printf("the program's window did not come, or the program did not rest or ended\n");
        return 1;
    }
    std::printf("window after %.1f s; the title deleted: %s; saved: %s; quit cleanly: %s\n", figures->windowSeconds,
                figures->deleted ? "yes" : "NO", figures->saved ? "yes" : "NO", figures->quit ? "yes" : "NO");
    std::printf("the program's resident peak over open, delete and save: %.0f MiB (aim: under 3072 MiB)\n",
                figures->peak);
    if (baseline.parsePeak > 0)
        RatioReporter::printRatio("its peak / libplist's parse peak", figures->peak / baseline.parsePeak,
                                  RatioReporter::noAim);
    std::printf("delete one layer: %.0f ms of the program's processor over 2 s, %.0f ms at rest over as long "
                "(aim: under 50 ms more)\n",
                figures->deleteSeconds * 1e3, figures->restingSeconds * 1e3);
    // What the main thread does for the delete beyond what it does at rest.
    const double mainLarge = std::max(0.0, figures->mainDeleteSeconds - figures->mainRestingSeconds);
    const double mainSmall = std::max(0.0, small->mainDeleteSeconds - small->mainRestingSeconds);
    if (mainSmall > 0)
        RatioReporter::printRatio(
            RatioReporter::format("the main thread's work for the delete beyond rest, %d slides / %d", slides(),
                                  baselineSlides),
            mainLarge / mainSmall, RatioReporter::Aim::atMost(1.5),
            RatioReporter::format("%.1f ms against %.1f ms", mainLarge * 1e3, mainSmall * 1e3));
    else
        std::printf("the main thread's work for the delete beyond rest: %.1f ms with %d slides, none with %d\n",
                    mainLarge * 1e3, slides(), baselineSlides);
    if (baseline.writeSeconds > 0)
        RatioReporter::printRatio("Ctrl+S until the title says saved / libplist write",
                                  figures->saveSeconds / baseline.writeSeconds, RatioReporter::Aim::atMost(1.5),
                                  RatioReporter::format("%.2f s", figures->saveSeconds));
    benchmark::Shutdown();
    const bool ran = small->deleted && small->saved && small->quit;
    return ran && figures->deleted && figures->saved && figures->quit ? 0 : 1;
}
