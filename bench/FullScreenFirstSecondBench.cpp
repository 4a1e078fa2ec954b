// The first second of a show as it reaches the screen, full screen against the window: the real program opens a
// 1080p show of slides that pan and zoom (each picture moves all through its slide) joined by dissolves, on a
// desktop of its own (the software rasteriser under Xvfb), plays it in the window with Space and then full screen
// through the playback assistant, and a small area of the picture is looked at from another connection to the X
// server as often as it answers: each new picture of the area is a frame the display showed. From the first
// picture of the show on, the longest time between two frames and the frames shown in the first second are
// printed for both, beside the aims (full screen's frames within 1.1 of the window's, no interval over 2.5 frame
// periods at 60 Hz).
#include "BenchProgram.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "sound/ScreenWatch.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

using namespace std::chrono_literals;
using Clock = showsound::ScreenWatch::Clock;

constexpr double framePeriod = 1.0 / 60.0;
constexpr int slides = 3;

QTemporaryDir &work()
{
    static QTemporaryDir folder;
    return folder;
}

// A 1920 × 1080 photo of small bright squares of random colours: any move of the picture, however slow,
// changes the pixels under a point of the screen.
QString writePicture(const QString &path, quint32 seed)
{
    QImage picture(1920, 1080, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    constexpr int square = 6;
    for (int y = 0; y < picture.height(); y += square) {
        for (int x = 0; x < picture.width(); x += square) {
            const QRgb colour =
                qRgb(80 + int(random.bounded(176)), 80 + int(random.bounded(176)), 80 + int(random.bounded(176)));
            for (int row = y; row < std::min(y + square, picture.height()); ++row) {
                auto *line = reinterpret_cast<QRgb *>(picture.scanLine(row));
                std::fill(line + x, line + std::min(x + square, picture.width()), colour);
            }
        }
    }
    picture.save(path, "JPEG", 92);
    return path;
}

// The show, saved as the program saves it: a picture on each slide, imported as a user's, moving from its
// place at the slide's start to a larger view a little to the side by its end; four seconds a slide, joined by
// dissolves of a second.
QString package()
{
    static const QString made = [] {
        const QDir folder(work().path());
        QList<QUrl> pictures;
        for (int index = 0; index < slides; ++index)
            pictures << QUrl::fromLocalFile(
                writePicture(folder.filePath(QStringLiteral("photo-%1.jpg").arg(index)), quint32(index + 1)));
        const auto document = SVMacDocument::create<SVAuthoringDocument>();
        document->setAllowSaving(true);
        document->didOpen(nullptr);
        document->settings()->setWidth(1920);
        document->settings()->setHeight(1080);
        benchshows::runTurns();
        benchshows::importFiles(document, pictures);
        const auto made = document->slideObjects();
        if (made.size() != std::size_t(slides))
            return QString();
        for (const auto &slide : made) {
            slide->setAnimated(true);
            slide->setDuration(4.0);
            slide->transitionObject()->setType(SVTransitionType::dissolve);
            slide->transitionObject()->setDuration(1.0);
            for (const auto &layer : slide->visualObjects())
                layer->setTransforms(
                    {std::make_shared<SVTransform>(), std::make_shared<SVTransform>(-160.0, 90.0, 1.3)});
        }
        document->updateCheckpointTimes();
        const QString path = folder.filePath(QStringLiteral("Moving.svs"));
        return benchshows::saveAndClose(document, path) ? path : QString();
    }();
    return made;
}

// The first second of a play as the screen showed it.
struct FirstSecond {
    bool played = false;
    // Frames shown within the second after the first picture, that one not counted.
    int frames = 0;
    // The longest time from one frame to the next that began within that second.
    double longest = 0.0;
    // The frame periods the display waited longer than 2.5 of, within the second.
    int stalls = 0;
};

// Whether the area's mean colour is the show's (its squares' channels lie between 80 and 255), not the black of a
// stage still empty nor the program's dark panels.
bool showsPicture(QRgb colour)
{
    return std::min({qRed(colour), qGreen(colour), qBlue(colour)}) > 60;
}

// From the changes the watch saw after the key that started the play: the first that shows the picture and
// differs from what the area showed before the key, and the frames from there.
FirstSecond firstSecond(const std::vector<showsound::ScreenWatch::Change> &changes)
{
    FirstSecond figures;
    if (changes.empty())
        return figures;
    const QRgb before = changes.front().colour;
    const auto first = std::find_if(changes.begin() + 1, changes.end(), [&](const auto &change) {
        return showsPicture(change.colour) && change.colour != before;
    });
    if (first == changes.end())
        return figures;
    figures.played = true;
    const Clock::time_point end = first->at + std::chrono::seconds(1);
    for (auto change = first; change + 1 != changes.end() && change->at < end; ++change) {
        const double interval = std::chrono::duration<double>((change + 1)->at - change->at).count();
        figures.longest = std::max(figures.longest, interval);
        if (interval > 2.5 * framePeriod)
            ++figures.stalls;
        if ((change + 1)->at <= end)
            ++figures.frames;
    }
    return figures;
}

struct Session {
    journey::Desktop &desktop;
    journey::Program &program;
    journey::TopLevel window;

    bool rest() const
    {
        const std::optional<benchshows::Rest> rest = benchshows::waitForRest(program);
        return rest && rest->rested;
    }

    // Once `prepare` has made ready what the user does before the play, watches `area` from just before `start`
    // until the show has played for a while, then ends it with Escape and waits for the program to rest.
    FirstSecond play(QRect area, const std::function<bool()> &prepare, const std::function<void()> &start)
    {
        if (!prepare())
            return {};
        showsound::ScreenWatch watch(area, desktop.displayName().toLatin1());
        if (!watch.watching())
            return {};
        start();
        journey::pause(3s);
        watch.stop();
        desktop.key(QStringLiteral("Escape"));
        journey::pause(1s);
        if (!rest())
            return {};
        return firstSecond(watch.changes());
    }
};

struct Figures {
    FirstSecond window;
    FirstSecond fullScreen;
    bool quit = false;
};

std::optional<Figures> playBoth(const QString &show)
{
    journey::Desktop desktop(work().filePath(QStringLiteral("desktop")));
    if (!desktop.ready())
        return std::nullopt;
    const QTemporaryDir home(QDir::tempPath() + QStringLiteral("/full-screen-home-XXXXXX"));
    journey::writeReturningHome(home.path(), QStringLiteral(SLIDOVIA_PROGRAM));
    journey::Program program(desktop, QStringLiteral(SLIDOVIA_PROGRAM), {show}, home.path());
    const auto shown = desktop.waitForWindow(
        [](const journey::TopLevel &w) { return w.frame != w.geometry && w.geometry.width() >= 1200; }, 120s);
    if (!shown)
        return std::nullopt;
    Session session{desktop, program, *shown};
    if (!session.rest() || !desktop.focus(*shown))
        return std::nullopt;

    Figures figures;
    // As a user checks the show in the window before presenting it. The stage pane lies under the toolbar's
    // row, 1314 × 684 from the window's left edge; the area is a little right of and below its middle, where
    // the picture moves as it pans and grows.
    const QPoint pane = shown->geometry.topLeft() + QPoint(657, 19 + 342);
    figures.window = session.play(
        QRect(pane + QPoint(160, 90), QSize(24, 24)), [] { return true; },
        [&] { desktop.key(QStringLiteral("space")); });
    if (!desktop.focus(*shown))
        return std::nullopt;
    // Full screen, the area lies near the picture's top right corner, where the window has a dark panel and the
    // playback assistant does not reach.
    figures.fullScreen = session.play(
        QRect(QPoint(1400, 100), QSize(24, 24)),
        [&] {
            desktop.key(QStringLiteral("ctrl+shift+Return"));
            const auto sheet = desktop.waitForWindow(
                [&](const journey::TopLevel &candidate) {
                    // The assistant is decorated, as a sheet on the document window.
                    return candidate.id != shown->id && candidate.frame != candidate.geometry &&
                           candidate.geometry.width() > 200;
                },
                15s);
            return sheet && desktop.focus(*sheet);
        },
        [&] { desktop.key(QStringLiteral("Return")); });
    desktop.key(QStringLiteral("ctrl+q"));
    // The show was saved by the benchmark: nothing to ask.
    const auto ending = program.waitForExit(60s);
    figures.quit = ending && !ending->crashed && ending->status == 0;
    return figures;
}

void print(const char *what, const FirstSecond &figures)
{
    if (!figures.played) {
        std::printf("%-12s the show did not come on the screen\n", what);
        return;
    }
    std::printf("%-12s %4d frames a second, longest interval %5.1f ms (%.1f frame periods), %d over 2.5\n", what,
                figures.frames, figures.longest * 1e3, figures.longest / framePeriod, figures.stalls);
}

} // namespace

int main(int argc, char **argv)
{
    // The show is made here without a display; the program plays it on the desktop the benchmark starts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QString show = package();
    if (show.isEmpty()) {
        std::printf("the show could not be made\n");
        return 1;
    }
    const std::optional<Figures> figures = playBoth(show);
    if (!figures) {
        std::printf("the program's window did not come, or the program did not rest or ended\n");
        return 1;
    }
    std::printf("the first second from the first picture, as the screen showed it (1080p show, panning and "
                "zooming, dissolves):\n");
    print("window", figures->window);
    print("full screen", figures->fullScreen);
    if (figures->window.played && figures->fullScreen.played && figures->fullScreen.frames > 0)
        std::printf("window frames / full-screen frames: %.2f (aim: at most 1.1); full screen's longest interval: "
                    "%.1f frame periods (aim: at most 2.5)\n",
                    double(figures->window.frames) / figures->fullScreen.frames,
                    figures->fullScreen.longest / framePeriod);
    std::printf("quit cleanly: %s\n", figures->quit ? "yes" : "NO");
    benchmark::Shutdown();
    return figures->window.played && figures->fullScreen.played && figures->quit ? 0 : 1;
}
