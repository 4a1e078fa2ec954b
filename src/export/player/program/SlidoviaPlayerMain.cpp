// The standalone player: plays the slideshow placed beside it (its folder holds "Slideshow.plist", "Files"
// and "Cache", as a document package does) full screen, from the first slide. A folder given as the
// first argument is played instead. Escape quits; so does the end of a show that does not loop, as the
// full-screen window of the program closes then.
//
// "--quit-after SECONDS" ends the program that long after it started (for scripted runs): it prints how far
// the show has played and exits with 0 when playback got under way, 3 when it did not. Escape and the end
// of the show then end it the same way, report included.

#include "document/SVDocumentConstants.h"
#include "document/SVMacDocument.h"
#include "engine/SVEngineDelegate.h"
#include "engine/SVEngineState.h"
#include "engine/SVPlaybackEngine.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "stageview/SVMetalStageView.h"

#include "platform/gpu/Device.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

class PlayerStageView : public SVMetalStageView {
public:
    using SVMetalStageView::SVMetalStageView;
    // The link's ticks call into this class too: they end before it goes.
    ~PlayerStageView() override { stopDisplayLink(); }

    // What Escape does; quitting by default.
    std::function<void()> onEscape = [] { QGuiApplication::quit(); };

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && onEscape)
            onEscape();
    }
};

// The show has ended when its engine stops, which may be reported from the frame thread.
class EndOfShow : public SVEngineDelegate {
public:
    // What the end does, on the main thread; quitting by default.
    std::function<void()> onEnd = [] { QGuiApplication::quit(); };

    void didChangeState(const std::shared_ptr<SVEngineProtocol> &, SVEngineState state) override
    {
        if (state == SVEngineState::stopped)
            QMetaObject::invokeMethod(
                qApp,
                [this] {
                    if (onEnd)
                        onEnd();
                },
                Qt::QueuedConnection);
    }
};

} // namespace

int main(int argc, char **argv)
{
    platform::gpu::Device::prepareWindowSystemEnvironment();
    QGuiApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    std::optional<double> quitAfter;
    if (const auto at = arguments.indexOf(QStringLiteral("--quit-after")); at >= 0) {
        bool ok = false;
        const double seconds = at + 1 < arguments.size() ? arguments[at + 1].toDouble(&ok) : 0.0;
        if (!ok || !(seconds > 0) || seconds > 86400) {
            std::fprintf(stderr, "SlidoviaPlayer: --quit-after wants a number of seconds above 0\n");
            return 2;
        }
        quitAfter = seconds;
        arguments.remove(at, 2);
    }
    const QString folder = !arguments.isEmpty() ? arguments.first() : QCoreApplication::applicationDirPath();
    try {
        // Before the document's media are loaded: the background contexts go on the window's display.
        platform::gpu::Device::useWindowSystemDisplay();
        SVMetalRendererFactory::install();
        const auto document = SVMacDocument::open(QUrl::fromLocalFile(folder), SVDocumentFileUTI);
        const QRect screen = app.primaryScreen() ? app.primaryScreen()->geometry() : QRect(0, 0, 1280, 720);
        const auto view = std::make_shared<PlayerStageView>(QRectF(screen));
        view->showFullScreen();
        // It outlives the engine, whose reports it queues for the main thread.
        const auto ended = std::make_shared<EndOfShow>();
        const auto engine = SVPlaybackEngine::create(document, view, ended);
        engine->preload(0);
        engine->play();
        if (quitAfter) {
            const std::weak_ptr<SVPlaybackEngine> playing = engine;
            const auto report = [playing] {
                const auto engine = playing.lock();
                const double played = engine ? engine->currentSlideshowTime().seconds() : 0.0;
                std::printf("SlidoviaPlayer: played %.3f s, %s\n", played,
                            engine ? qPrintable(toString(engine->state())) : "gone");
                std::fflush(stdout);
                QCoreApplication::exit(played > 0 ? 0 : 3);
            };
            QTimer::singleShot(int(*quitAfter * 1000), &app, report);
            view->onEscape = report;
            ended->onEnd = report;
        }
        return app.exec();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "SlidoviaPlayer: cannot play %s: %s\n", qPrintable(folder), error.what());
        return 1;
    }
}
