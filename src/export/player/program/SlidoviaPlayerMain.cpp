// The standalone player: plays the slideshow placed beside it (its folder holds "Slideshow.plist", "Files"
// and "Cache", as a document package does) full screen, from the first slide. A folder given as the
// first argument is played instead. Escape quits.

#include "document/SVDocumentConstants.h"
#include "document/SVMacDocument.h"
#include "engine/SVPlaybackEngine.h"
#include "stage/SVMetalRendererFactory.h"
#include "stageview/SVMetalStageView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QUrl>
#include <cstdio>

namespace {

class PlayerStageView : public SVMetalStageView {
public:
    using SVMetalStageView::SVMetalStageView;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            QGuiApplication::quit();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath();
    try {
        SVMetalRendererFactory::install();
        const auto document = SVMacDocument::open(QUrl::fromLocalFile(folder), SVDocumentFileUTI);
        const QRect screen = app.primaryScreen() ? app.primaryScreen()->geometry() : QRect(0, 0, 1280, 720);
        const auto view = std::make_shared<PlayerStageView>(QRectF(screen));
        view->showFullScreen();
        const auto engine = SVPlaybackEngine::create(document, view, nullptr);
        engine->preload(0);
        engine->play();
        return app.exec();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "SlidoviaPlayer: cannot play %s: %s\n", qPrintable(folder), error.what());
        return 1;
    }
}
