/*
 * Builds the gesture that opens an audio item's context menu in the storyboard. The gesture
 * carries two handlers: recognize decides whether an event is meant for this view and selects the
 * item if needed, and contextMenu builds a fresh menu from the item's state at that moment. Both
 * can run long after the gesture was made, so they hold the view, document, storyboard and
 * controller weakly and look them up again, while the audio object is kept alive. Edits to the
 * model run as named steps on the document; file commands are reached through the storyboard's
 * context.
 */
#include "SVMacStoryboardAudioView.h"

#include "SVMacStoryboardLayerView.h"
#include "SVMacStoryboardViewController.h"
#include "SVStoryboardGestureEvents.h"
#include "SVStoryboardItemMenus.h"
#include "importviews/SVMediaFileCommands.h"
#include "markerassistant/SVMacAudiomarkerAssistantViewController.h"
#include "pane/SVMacAuthoringDocument.h"
#include "stage/SVMacStageMenu.h"

#include "SVAuthoringSlideshowController.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/Localization.h"
#include "platform/widgets/Layer.h"

#include <QMenu>
#include <QPointer>
#include <cmath>
#include <limits>

namespace {

using State = HVMenuItemHandler::State;
using ViewMode = SVMacStoryboardViewMode;

// Names of the string tables the menu's texts are looked up in: the audio table serves the marker,
// options and match entries, optionsTable the File submenu, and storyboardTable the Locked entry.
const QString audioOptionsTable = QStringLiteral("SVMacAudioOptionsView");
const QString optionsTable = QStringLiteral("SVMacOptionsView");
const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");

State checked(bool on)
{
    return on ? State::on : State::off;
}

// Qt maps ControlModifier to the Command key on macOS by default and to Ctrl elsewhere, so one
// sequence serves both.
QKeySequence command(Qt::Key key)
{
    return QKeySequence(QKeyCombination(Qt::ControlModifier, key));
}

// Of three slides the first two are returned. An item over a single slide, or over none, gives an
// empty list, so a match then has no slide to adjust.
std::vector<std::shared_ptr<SVSlideObject>> slidesButTheLast(const SVAudioObject &audio)
{
    std::vector<std::shared_ptr<SVSlideObject>> slides = audio.slideObjects();
    if (!slides.empty())
        slides.pop_back();
    return slides;
}

} // namespace

std::optional<SVMacGesture> SVMacStoryboardAudioView::contextMenu()
{
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(this->document());
    const auto controller = document ? authoringSlideshowController(document) : nullptr;
    const auto storyboard = storyboardViewController();
    const auto audio = audioObject();
    // Without a document, controller, storyboard or audio object, or when the storyboard is not a
    // window pane, the view offers no context menu gesture at all.
    if (!controller || !storyboard || !audio || !storyboard->isWindowPane())
        return std::nullopt;
    // One weak reference that the handlers share.
    const auto viewRef = std::make_shared<QPointer<SVMacStoryboardAudioView>>(this);
    // The handlers capture these weak references in place of the shared pointers above, so a
    // stored gesture does not keep the document, storyboard or controller alive.
    const std::weak_ptr<SVMacAuthoringDocument> weakDocument = document;
    const std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = storyboard;
    const std::weak_ptr<SVAuthoringSlideshowController> weakController = controller;
    SVMacGesture gesture(QStringLiteral("contextMenu()"));
    // Runs for an event that may belong to another view, so it tests the live view, the kind of
    // event and the bounds before it touches the selection. The position is taken in the parent's
    // coordinates and mapped into the view's own.
    gesture.recognize = [viewRef, weakController, audio](const QSinglePointEvent &event) {
        SVMacStoryboardAudioView *self = *viewRef;
        if (!self || !SVStoryboardGestureEvents::isContextMenu(event) ||
            !self->boundingRect().contains(self->mapFromParent(event.position())))
            return false;
        // The menu acts on the selection: an unselected item becomes it.
        if (const auto controller = weakController.lock(); controller && !self->isSelected())
            controller->makeSelectionChanges([&] { controller->select({}, {}, {audio}, true); });
        // Recognised even if the controller has gone meanwhile; the menu handler below then finds
        // it missing and returns no menu.
        return true;
    };
    gesture.contextMenu = [viewRef, weakDocument, weakStoryboard, weakController,
                           audio](const QSinglePointEvent &event) -> QMenu * {
        SVMacStoryboardAudioView *self = *viewRef;
        const auto document = weakDocument.lock();
        const auto storyboard = weakStoryboard.lock();
        const auto controller = weakController.lock();
        // The locked pointers last for the building of the menu. The entries outlive this call, so
        // they capture weak references again.
        if (!self || !document || !storyboard || !controller)
            return nullptr;
        const std::weak_ptr<SVDocument> stepDocument = document;
        // Wraps a change in a handler that runs it as a step with the given name on the document.
        // The change itself runs when the entry is triggered, not while the menu is being built.
        const auto step = [stepDocument](const QString &name, std::function<void()> change) {
            return [stepDocument, name, change = std::move(change)] {
                SVStoryboardItemMenus::performStep(stepDocument, name, change);
            };
        };
        const auto local = [](const char *key, const QString &table) {
            return platform::localized(QString::fromUtf8(key), table);
        };
        const auto audioLocal = [local](const char *key) { return local(key, audioOptionsTable); };
        // Wraps work on the media file commands. They are fetched at the moment of the click,
        // through the storyboard's context; if the storyboard, the function that supplies them or
        // its result is missing, the entry does nothing.
        const auto files = [weakStoryboard](std::function<void(SVMediaFileCommands &)> work) {
            return [weakStoryboard, work = std::move(work)] {
                const auto storyboard = weakStoryboard.lock();
                // The conditional yields a temporary, and binding it to a const reference keeps it
                // alive to the end of the handler.
                const auto &commands = storyboard ? storyboard->context().mediaFileCommands : nullptr;
                if (const auto shared = commands ? commands() : nullptr)
                    work(*shared);
            };
        };
        // Read once, when the menu opens: it decides what is enabled for as long as this menu is
        // shown.
        const bool unlocked = !audio->locked();
        // Taken now: "Add" puts the marker where the menu was opened.
        const QPointF point = self->upwardPoint(event.position());
        // The scale handed to time() is in points per second: the timeline's zoom factor times the
        // points a second takes at factor 1. The result can be infinite or NaN, which the Add
        // handler checks for.
        const double t = self->time(point.x(), storyboard->timelineScale() * SVMacStoryboardMetrics::pointsPerSecond);

        // Made after the checks above, so no early return leaves a menu behind.
        QMenu *menu = SVMacStageMenu::makeMenu();
        menu->setObjectName(QStringLiteral("SVMacStoryboardAudioView.contextMenu"));

        QMenu *markerMenu = SVMacStageMenu::addSubMenu(*menu, audioLocal("Audio Marker"));
        SVMacStageMenu::addItem(*markerMenu, {audioLocal("Assistant…"), {}, State::off, true, [audio] {
                                                  SVMacAudiomarkerAssistantViewController::showSheet(audio);
                                              }});
        // Marker entries need the timeline and a selected item. For an unselected item they depend
        // on recognize having selected it first. A marker under the pointer gets Active and
        // Delete, an empty spot gets Add.
        if (storyboard->viewMode() == ViewMode::timeline && self->isSelected()) {
            if (const auto marker = self->clickedAudioMarker(point)) {
                // The check mark shows the state at opening, while the handler flips whatever the
                // state is when it runs. The other toggles in this menu work the same way.
                SVMacStageMenu::addItem(*markerMenu, {audioLocal("Active"),
                                                      {},
                                                      checked(marker->active()),
                                                      unlocked,
                                                      step(audioLocal("Audio Marker Active"),
                                                           [marker] { marker->setActive(!marker->active()); })});
                // The handler asks the marker for its index when it runs, because an index stored
                // now could go stale: a marker at 3 moves to 2 once an earlier one is removed.
                SVMacStageMenu::addItem(*markerMenu, {audioLocal("Delete"),
                                                      {},
                                                      State::off,
                                                      unlocked,
                                                      step(audioLocal("Delete Audio Marker"), [audio, marker] {
                                                          // Gone meanwhile: nothing to remove.
                                                          if (const auto index = marker->index())
                                                              audio->removeObjectFromAudioMarkersAtIndex(*index);
                                                      })});
            } else {
                const std::weak_ptr<SVAuthoringSlideshowController> addController = controller;
                SVMacStageMenu::addItem(*markerMenu, {audioLocal("Add"),
                                                      {},
                                                      State::off,
                                                      unlocked,
                                                      step(audioLocal("Add Audio Marker"), [addController, audio, t] {
                                                          // A time that is not finite adds no marker.
                                                          if (const auto owner = addController.lock();
                                                              owner && std::isfinite(t))
                                                              owner->insertAudioMarker(*audio, t);
                                                      })});
            }
        }
        // Disabling the submenu's own action puts all its entries out of reach, the Assistant
        // included, although that one is built as enabled.
        markerMenu->menuAction()->setEnabled(unlocked);

        QMenu *optionsMenu = SVMacStageMenu::addSubMenu(*menu, audioLocal("Options"));
        SVMacStageMenu::addItem(
            *optionsMenu,
            {audioLocal("Audio Loops"), {}, checked(audio->loops()), unlocked, step(audioLocal("Audio Loops"), [audio] {
                 audio->setLoops(!audio->loops());
             })});
        SVMacStageMenu::addItem(*optionsMenu, {audioLocal("Linked to Slides"),
                                               {},
                                               checked(audio->linkedToSlides()),
                                               unlocked,
                                               step(audioLocal("Linked to Slides"),
                                                    [audio] { audio->setLinkedToSlides(!audio->linkedToSlides()); })});
        SVMacStageMenu::addItem(*optionsMenu, {audioLocal("Locked Timing"),
                                               {},
                                               checked(audio->lockedTiming()),
                                               unlocked,
                                               step(audioLocal("Locked Timing"),
                                                    [audio] { audio->setLockedTiming(!audio->lockedTiming()); })});
        optionsMenu->menuAction()->setEnabled(unlocked);

        // Each match leaves the item's last slide, where it ends, alone.
        const std::weak_ptr<SVAuthoringSlideshowController> matchController = controller;
        // Shared by both Match entries; the flag picks between the markers and the item's own
        // length as the measure. The controller does the work, and without it nothing changes.
        const auto match = [viewRef, matchController, audio](bool toMarkers) {
            const auto owner = matchController.lock();
            if (!owner)
                return;
            if (toMarkers)
                owner->adjustSlideDurationsToAudioMarkers(slidesButTheLast(*audio));
            else
                owner->adjustSlideDurations(slidesButTheLast(*audio), *audio);
            // The view is looked up after the change and refreshed if it still exists.
            if (SVMacStoryboardAudioView *view = *viewRef)
                view->updateAuthoringState();
        };
        // Match stays enabled for a locked item, unlike the submenus around it. Its entries adjust
        // the durations of slides and call no setter on the audio object. Both use the same step
        // name.
        QMenu *matchMenu = SVMacStageMenu::addSubMenu(*menu, audioLocal("Match"));
        SVMacStageMenu::addItem(
            *matchMenu,
            {audioLocal("Slide Durations to Audio"), {}, State::off, true, step(audioLocal("Slide Durations"), [match] {
                 match(false);
             })});
        SVMacStageMenu::addItem(*matchMenu, {audioLocal("Slide Durations to Markers"),
                                             {},
                                             State::off,
                                             true,
                                             step(audioLocal("Slide Durations"), [match] { match(true); })});

        QMenu *fileMenu = SVMacStageMenu::addSubMenu(*menu, local("File", optionsTable));
        SVMacStageMenu::addItem(*fileMenu,
                                {local("Get Info", optionsTable), command(Qt::Key_I), State::off, true,
                                 files([audio](SVMediaFileCommands &commands) { commands.showInfo(audio, nullptr); })});
        SVMacStageMenu::addItem(*fileMenu,
                                {local("Quick Look", optionsTable), command(Qt::Key_Y), State::off, true,
                                 files([](SVMediaFileCommands &commands) { commands.showQuicklookPanel(); })});
        SVMacStageMenu::addItem(
            *fileMenu, {platform::localized(QStringLiteral("Reveal in Finder"), optionsTable, QStringLiteral("-custom"),
                                            QString(), QStringLiteral("Show in File Manager")),
                        {},
                        State::off,
                        true,
                        files([audio](SVMediaFileCommands &commands) { commands.revealMediaFile(audio); })});
        SVMacStageMenu::addItem(
            *fileMenu, {local("Replace Media File…", optionsTable),
                        {},
                        State::off,
                        unlocked,
                        files([audio](SVMediaFileCommands &commands) { commands.replaceMediaFile(audio, {}); })});
        // For a locked item the whole File submenu is off, not just the entry that replaces the
        // media.
        fileMenu->menuAction()->setEnabled(unlocked);

        menu->addSeparator();
        SVStoryboardItemMenus::addClipboardItems(*menu, weakStoryboard, stepDocument, false);
        menu->addSeparator();
        // Enabled whatever the state: if it followed the lock like the entries above, a locked
        // item could not be unlocked from this menu.
        SVMacStageMenu::addItem(
            *menu, {local("Locked", storyboardTable),
                    {},
                    checked(audio->locked()),
                    true,
                    step(local("Locked", storyboardTable), [audio] { audio->setLocked(!audio->locked()); })});
        // The caller receives the menu as a plain pointer; nothing here keeps it or deletes it.
        return menu;
    };
    return gesture;
}
