#pragma once

#include "controls/SVModalSheetController.h"

#include "platform/foundation/Subject.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class QScreen;
class SVDocumentPlayback;
class SVMacAuthoringDocument;
struct SVPaneContext;

// The sheet that starts full-screen playback: the screen to play on, the playback variant (when the show
// has several), whether playback starts at the first slide; Play starts full-screen playback on the chosen
// screen. Its menu item "play.fullscreen" opens it and is enabled while the document could start playing from
// the slide full-screen playback starts at. Main thread only.
class SVMacPlaybackAssistantViewController : public SVModalSheetController {
public:
    // Shows the sheet on the document's window; nothing without one.
    static void showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document);
    // The item "play.fullscreen" (the sheet, after the check for missing media files) over the window's
    // context and its playback modes; disabled once either is gone.
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context, SVDocumentPlayback &playback);

    static std::shared_ptr<SVMacPlaybackAssistantViewController>
    make(const std::shared_ptr<SVMacAuthoringDocument> &document);

    std::shared_ptr<SVMacAuthoringDocument> document() const { return m_document.lock(); }
    // Starts at the remembered playback screen.
    QScreen *screen() const { return m_screen.data(); }
    void setScreen(QScreen *screen);
    // The application's screens from left to right, then top to bottom.
    static std::vector<QScreen *> orderedScreens();
    // The screen beside the chosen one in that order; the first and last stay where they are.
    void cycleScreen(int direction);
    // The position of the neighbour `direction` steps from `current` among `count`, kept within them.
    static int cycledIndex(int current, int direction, int count);

    // "All" first, then one item per variant name of the document's settings.
    QStringList playbackVariantMenuItems() const;
    // 0 for all slides, n for the n-th variant name; 0 without a document or for a name not listed.
    int playbackVariant() const;
    void setPlaybackVariant(int item);
    bool hasMultiplePlaybackVariants() const;

    // Starts full-screen playback on the chosen screen (from the first slide when the preferences say so)
    // and closes the sheet; the screen is remembered.
    void ok() override;
    // Remembers the screen and closes the sheet.
    void cancel() override;

    // Sent after the screen or the variant changed.
    platform::Publisher<> &didChange() { return m_didChange; }

    // The size a screen tile shows, for example "1920 × 1080".
    static QString screenSizeText(const QSizeF &size);

protected:
    QWidget *loadView() override;

private:
    explicit SVMacPlaybackAssistantViewController(std::weak_ptr<SVMacAuthoringDocument> document);

    std::weak_ptr<SVMacAuthoringDocument> m_document;
    QPointer<QScreen> m_screen;
    platform::Subject<> m_didChange;
};
