/*
 * Lets an Alt-drag slide the sound inside its item by changing the in point, with the out point as
 * its upper limit. The press records the starting values and throttles the layout, each move
 * derives the in point from the total distance, and the release names the undo step and sets
 * coalesced scheduling. The closures hold the view and the storyboard weakly and the audio object
 * strongly.
 */
#include "SVMacStoryboardAudioView.h"

#include "SVMacStoryboardViewController.h"
#include "SVStoryboardGestureEvents.h"

#include "document/SVDocument.h"
#include "slideshow/SVAudioObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

using Scheduling = SVMacStoryboardViewController::LayoutScheduling;

} // namespace

std::optional<SVMacGesture> SVMacStoryboardAudioView::dragInPoint()
{
    const auto storyboard = storyboardViewController();
    const auto audio = audioObject();
    if (!storyboard || !audio)
        return std::nullopt;
    struct Cells {
        double startX = 0.0;
        double startInPoint = 0.0;
        double outPoint = 0.0;
        double pointsPerSecond = 0.0;
    };
    const auto cells = std::make_shared<Cells>();
    const QPointer<SVMacStoryboardAudioView> self = this;
    const std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = storyboard;
    SVMacGesture gesture(QStringLiteral("dragInPoint()"));
    gesture.recognize = [self, weakStoryboard, audio](const QSinglePointEvent &event) {
        const auto storyboard = weakStoryboard.lock();
        // The two pointers are tested ahead of the calls made through them, an order the short
        // circuit depends on.
        return self && storyboard && self->isSelected() && !audio->locked() &&
               SVStoryboardGestureEvents::isLeftMouseDown(event) && !SVStoryboardGestureEvents::isContextMenu(event) &&
               storyboard->viewMode() == ViewMode::timeline && event.modifiers().testFlag(Qt::AltModifier) &&
               self->boundingRect().contains(self->mapFromParent(event.position()));
    };
    gesture.onBegan = [self, weakStoryboard, audio, cells](const QSinglePointEvent &event) {
        const auto storyboard = weakStoryboard.lock();
        if (!self || !storyboard)
            return;
        // In the window: the content follows the hand, whatever the strip scrolls meanwhile.
        cells->startX = event.globalPosition().x();
        cells->startInPoint = audio->inPoint();
        cells->outPoint = audio->outPoint();
        cells->pointsPerSecond = storyboard->timelineScale() * SVMacStoryboardMetrics::pointsPerSecond;
        // Stays in force until onEnded replaces it, so the two calls belong together.
        storyboard->setLayoutScheduling(Scheduling::throttled(0.016));
    };
    gesture.onChanged = [self, weakStoryboard, audio, cells](const QSinglePointEvent &event) {
        if (!self || weakStoryboard.expired())
            return;
        // Subtracted, because pulling the content right brings earlier sound to the item's start:
        // at 40 points per second, an in point of 5 dragged 80 points right becomes 3.
        const double inPoint =
            cells->startInPoint - (event.globalPosition().x() - cells->startX) / cells->pointsPerSecond;
        // A file time that is no number (no scale, a broken start) changes nothing; a negative or unknown out
        // point leaves only the file's start.
        if (!std::isfinite(inPoint))
            return;
        // The comparison is false for NaN too, so std::clamp gets an upper bound that is not below
        // 0.
        const double upper = cells->outPoint > 0.0 ? cells->outPoint : 0.0;
        const double clamped = std::clamp(inPoint, 0.0, upper);
        // Spares the model a write while the pointer moves on beyond a limit.
        if (clamped != audio->inPoint())
            audio->setInPoint(clamped);
    };
    gesture.onEnded = [self, weakStoryboard, audio, cells](const QSinglePointEvent &) {
        const auto storyboard = weakStoryboard.lock();
        if (!self || !storyboard)
            return;
        const auto document = self->document();
        platform::UndoManager *undo = document ? document->undoManager() : nullptr;
        // Only a drag that moved the sound is a step to name.
        if (undo && audio->inPoint() != cells->startInPoint)
            undo->setActionName(
                platform::localized(QStringLiteral("In Point"), QStringLiteral("SVMacAudioOptionsView")));
        // Runs whether or not a step was named, since onBegan changed the scheduling before it was
        // known if the sound would move.
        storyboard->setLayoutScheduling(Scheduling::coalesced(0.0));
    };
    return gesture;
}
