/*
 * Builds the commands the chapter scripts are made of, by filling in the arguments of the general
 * script commands. Most helpers do nothing when called except capture their arguments by value;
 * the document, the storyboard items and the bubble and spoken texts are looked up when the
 * command runs, since they may change after the script is built. The notice functions share one
 * table on the main thread: noticeFrom starts noting a name, the waits only read its flag, and
 * forgetNotices empties the table. A noticeFrom therefore has to run before any wait for the same
 * name.
 */
#include "SVGettingsStartedTutorialKit.h"

#include "overlay/HVOverlayViews.h"
#include "overlay/HVScriptCommandDisplayMessage.h"
#include "overlay/HVScriptCommandHiliteItems.h"
#include "overlay/HVScriptCommandHiliteView.h"
#include "overlay/HVScriptCommandSpeakText.h"
#include "overlay/HVSubtitleWindowController.h"

#include "HVScriptFlowCommands.h"
#include "HVScriptPositions.h"

#include "pane/SVMacAuthoringDocument.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <map>

using namespace HVScriptCommands;
using Tutorial = SVGettingsStartedTutorial;

namespace SVTutorialKit {

namespace {

// The key is copied into a QString, so the command does not depend on the caller's pointer. `wait`
// is the only difference between say and sayAndGoOn.
HVAnyScriptCommand speak(const char *key, bool wait)
{
    const QString text = QString::fromUtf8(key);
    return speakText([text] { return Tutorial::spoken(text); }, true, wait);
}

} // namespace

HVAnyScriptCommand say(const char *key)
{
    return speak(key, true);
}

HVAnyScriptCommand sayAndGoOn(const char *key)
{
    return speak(key, false);
}

HVAnyScriptCommand highlight(const char *identifier, double inset, double cornerRadius,
                             std::optional<const char *> label, View window)
{
    // Labels are looked up when the chapter is built.
    const std::optional<QString> text =
        label ? std::optional<QString>(Tutorial::displayed(QString::fromUtf8(*label))) : std::nullopt;
    return hiliteView(QString::fromUtf8(identifier), HVIdentifierMethod::exactMatch, std::move(window), text, inset,
                      cornerRadius, false);
}

HVAnyScriptCommand highlight(const char *identifier, HVIdentifierMethod method, View window, double inset,
                             double cornerRadius, bool animated)
{
    return hiliteView(QString::fromUtf8(identifier), method, std::move(window), std::nullopt, inset, cornerRadius,
                      animated);
}

HVAnyScriptCommand bubble(const char *key, View view, HVAnchorPoint anchor, double inset,
                          std::optional<double> pointerLength)
{
    const QString text = QString::fromUtf8(key);
    return displayMessage([text]() -> HVOptionalMessage { return Tutorial::displayed(text); }, Qt::AlignHCenter,
                          std::move(view), anchor, inset, HVEdgeInsets{12, 32, 12, 32}, 12, pointerLength);
}

HVAnyScriptCommand bubbleAtStoryboardItem(const char *key, const QString &identifier, HVAnchorPoint anchor,
                                          double inset, std::optional<double> pointerLength)
{
    const QString text = QString::fromUtf8(key);
    // Looked up afresh at each call, because an item drawn by the storyboard can move or go out of
    // sight. Without the item there is no view, and the position below falls back to the origin.
    const auto view = [identifier]() -> QWidget * {
        const auto item = Tutorial::storyboardItem(identifier);
        return item ? item->view : nullptr;
    };
    const auto position = [identifier, anchor, inset] {
        const auto item = Tutorial::storyboardItem(identifier);
        if (!item)
            return QPointF();
        // Positions in a view have y growing upwards.
        const QRectF &frame = item->frame;
        // Turns the frame over within the height of the view. In a view 200 high, an item from y
        // 150 to 170 gets y = 200 - 170 = 30 and reaches up to 50. Without this, top and bottom
        // anchors would land on the wrong side.
        const QRectF upwards(frame.left(), item->view->height() - frame.bottom(), frame.width(), frame.height());
        return HVOverlayGeometry::position(upwards, anchor, inset);
    };
    // The bubble lies beyond the named point and faces back at it.
    return displayMessage([text]() -> HVOptionalMessage { return Tutorial::displayed(text); }, Qt::AlignHCenter, view,
                          position, opposite(anchor), HVEdgeInsets{12, 32, 12, 32}, 12, pointerLength);
}

HVAnyScriptCommand highlightStoryboardItem(const QString &identifier, double inset, double cornerRadius, bool animated)
{
    // The frame is handed over as the storyboard gives it, with y growing downwards; only the
    // bubble's position needs turning over.
    return hiliteViewPart(
        identifier,
        [identifier]() -> std::optional<std::pair<QWidget *, QRectF>> {
            const auto item = Tutorial::storyboardItem(identifier);
            return item ? std::optional(std::pair(item->view, item->frame)) : std::nullopt;
        },
        inset, cornerRadius, animated);
}

HVAnyScriptCommand waitForStoryboardItem(const QString &identifier)
{
    return waitUntil([identifier] { return Tutorial::storyboardItem(identifier).has_value(); });
}

HVAnyScriptCommand markAudioTrack(std::optional<int> track)
{
    // Without a document an empty context takes its place, and the test of its callable decides
    // whether there is anything to call.
    return action([track] {
        const auto document = Tutorial::document();
        const SVPaneContext context = document ? document->paneContext() : SVPaneContext{};
        if (context.markAudioTrack)
            context.markAudioTrack(track);
    });
}

HVAnyScriptCommand attendStoryboard()
{
    return action([] { HVSubtitleWindowController::shared().setAttendedViews({Tutorial::storyboardView}); });
}

HVAnyScriptCommand attendNothing()
{
    return action([] { HVSubtitleWindowController::shared().setAttendedViews({}); });
}

HVAnyScriptCommand offscreenMessage(const char *key)
{
    const QString text = QString::fromUtf8(key);
    return displayMessage([text]() -> HVOptionalMessage { return Tutorial::displayed(text); }, Qt::AlignHCenter,
                          [] { return HVScriptPosition::offscreen(); }, HVAnchorPoint::topLeft,
                          HVEdgeInsets{12, 32, 12, 32}, 12, std::nullopt);
}

HVAnyScriptCommand chapterTitle(const char *label, const char *title)
{
    // The title's own command list is built here, together with the chapter, and run as one step
    // of it.
    return run(Tutorial::displayChapterTitle(QString::fromUtf8(label), QString::fromUtf8(title)));
}

HVAnyScriptCommand feedback()
{
    return run(Tutorial::feedbackOK());
}

namespace {

// A notification noted from a noticeFrom on: whether it has been posted since.
struct Notice {
    platform::NotificationCenter::Token observer;
    bool posted = false;
};

// A std::map keeps references to its entries valid when others are added, so noticeFrom can hold
// one while it registers an observer.
std::map<QString, Notice> &notices()
{
    static std::map<QString, Notice> table;
    return table;
}

} // namespace

HVAnyScriptCommand noticeFrom(const QStringList &notifications)
{
    return action([names = notifications] {
        for (const QString &name : names) {
            Notice &notice = notices()[name];
            // Cleared even when the name is already being observed, so that a posting from an
            // earlier run cannot end a new wait. An active observer is kept instead of adding a
            // second.
            notice.posted = false;
            if (notice.observer.isActive())
                continue;
            // Posted from any thread; the table is touched on the main thread only.
            notice.observer = platform::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [name](const platform::Notification &) {
                    // Captures the name and not the entry, which forgetNotices may have removed
                    // before this runs. find, unlike [], does not bring a removed entry back.
                    platform::DispatchQueue::main().asyncIfNeeded([name] {
                        if (const auto found = notices().find(name); found != notices().end())
                            found->second.posted = true;
                    });
                });
        }
    });
}

HVAnyScriptCommand waitForNoticed(const QString &notification)
{
    return waitForAnyNoticed({notification});
}

bool wasNoticed(const QString &notification)
{
    // A name that was never noted counts as not posted, and asking about it adds nothing to the
    // table.
    const auto found = notices().find(notification);
    return found != notices().end() && found->second.posted;
}

HVAnyScriptCommand waitForAnyNoticed(const QStringList &notifications)
{
    // The flag is read and not reset, so several waits can be satisfied by one posting. An empty
    // list never ends the wait.
    return waitUntil([names = notifications] { return std::any_of(names.begin(), names.end(), wasNoticed); });
}

HVAnyScriptCommand chooseFromMenu(const QString &itemID, const QString &menuID, std::function<bool()> chosen)
{
    const auto notYet = [chosen] { return !chosen || !chosen(); };
    // If `chosen` already holds, the menu is not opened at all. Otherwise the item is framed and
    // the wait lasts at most menuAskAgainSeconds: when the window appears after 1 second the loop
    // ends, and when nothing has come after 3 seconds the condition is tested again and the menu
    // reopens.
    return run({
        while_(notYet, QStringLiteral("choose-from-menu")),
        hiliteMenuItem(itemID, menuID, 4, 20),
        waitUntil([chosen] { return chosen && chosen(); }, menuAskAgainSeconds),
        endwhile(QStringLiteral("choose-from-menu")),
    });
}

void forgetNotices()
{
    // Dropping the entries drops their observer tokens too; a posting still queued for the main
    // thread then finds no entry and changes nothing.
    notices().clear();
}

HVAnyScriptCommand createDocument(bool addImages, bool addAudioTrack)
{
    return action([addImages, addAudioTrack] { Tutorial::createDocumentIfNecessary(addImages, addAudioTrack); });
}

std::function<bool()> documentInMode(SVControllerMode mode)
{
    // Asks for the tutorial document at every test, so the condition follows a document that is
    // replaced or closed during the wait.
    return [mode] {
        const auto document = Tutorial::document();
        return document && document->mode() == mode;
    };
}

std::function<bool()> sidebarNotShowing(Tutorial::SidebarTab tab)
{
    return [tab] { return Tutorial::isSidebarNotShowing(tab); };
}

std::function<bool()> sidebarShowing(Tutorial::SidebarTab tab)
{
    return [tab] { return Tutorial::isSidebarShowing(tab); };
}

HVAnyScriptCommand selectSidebar(Tutorial::SidebarTab tab)
{
    return action([tab] { Tutorial::selectSidebarTab(tab); });
}

} // namespace SVTutorialKit
