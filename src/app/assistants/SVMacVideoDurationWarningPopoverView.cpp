/*
 * Explains a video that ends before its slide does and offers the remedies that fit. The
 * constructor compares the video's length with its out point and shows either the button that
 * plays more of it or the two that shorten the slide or replace the file. The two length remedies
 * look up the document, change the model in one named step and then ask closeWhenOkay whether the
 * popover can go. Texts and buttons are made once, whereas a remedy reads the video's values again
 * when it is pressed.
 */
#include "SVMacVideoDurationWarningPopoverView.h"

#include "pane/SVMacAuthoringDocument.h"

#include "layers/SVVideoObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "controls/SVNumberFormatter.h"

#include <algorithm>
#include <cmath>

namespace {

QString key(const char *name)
{
    return QStringLiteral("SVMacVideoDurationWarningPopoverView.") + QLatin1String(name);
}

} // namespace

SVMacVideoDurationWarningPopoverView::SVMacVideoDurationWarningPopoverView(
    const std::shared_ptr<SVVideoObject> &videoObject, QWidget *parent)
    : SVMacWarningPopoverView(QStringLiteral("SVMacVideoDurationWarningPopoverView"), title(), parent),
      m_videoObject(videoObject)
{
    // Runs before the null check because message1 copes with a missing video: it finds no slide
    // and returns an empty text.
    addText(QStringLiteral("message-1"), message1());
    if (!m_videoObject)
        return;
    if (isCutBeforeItsEnd()) {
        addText(QStringLiteral("message-3"),
                alertText(key("message-3"), QStringLiteral("The video is cut before its end. Play more of it:")));
        addButton(QStringLiteral("button.move-out-point"),
                  alertText(key("button.move-out-point"), QStringLiteral("Play the Video to Its End")),
                  [this] { moveOutPoint(); });
        // The two sets of remedies exclude each other: a video that is cut gets only the out point
        // button.
        return;
    }
    addText(QStringLiteral("message-2"),
            alertText(key("message-2"), QStringLiteral("The video already plays to its end. Shorten the slide, or "
                                                       "use a longer video:")));
    addButton(QStringLiteral("button.reduce-slide-duration"),
              alertText(key("button.reduce-slide-duration"), QStringLiteral("Shorten the Slide")),
              [this] { reduceSlideDuration(); });
    addButton(QStringLiteral("button.replace-video-file"),
              alertText(key("button.replace-video-file"), QStringLiteral("Replace the Video File…")),
              [this] { replaceVideoFile(); });
}

QString SVMacVideoDurationWarningPopoverView::title()
{
    return alertText(key("title"), QStringLiteral("Video Too Short"));
}

std::shared_ptr<SVSlideObject> SVMacVideoDurationWarningPopoverView::slideObject() const
{
    // A parent of another type makes the cast give null, which the callers treat as a video on no
    // slide.
    return m_videoObject ? std::dynamic_pointer_cast<SVSlideObject>(m_videoObject->parent()) : nullptr;
}

double SVMacVideoDurationWarningPopoverView::nextTransitionDuration() const
{
    const auto slide = slideObject();
    const auto next = slide ? std::dynamic_pointer_cast<SVSlideObject>(slide->succ()) : nullptr;
    // The result is also 0 when the successor is not a slide or has no transition object.
    return next && next->transitionObject() ? next->transitionObject()->duration() : 0.0;
}

bool SVMacVideoDurationWarningPopoverView::isCutBeforeItsEnd() const
{
    // With a length of 10, an out point of 8 counts as cut and one of 10 does not. A length that
    // is NaN compares false and leads to the other remedies.
    return m_videoObject && m_videoObject->duration() > m_videoObject->outPoint();
}

QString SVMacVideoDurationWarningPopoverView::message1() const
{
    const auto slide = slideObject();
    if (!slide)
        return QString();
    const SVNumberFormatter &seconds = SVNumberFormatter::seconds();
    // The cap matters when the out point lies past the end: from 0 to 15 in a video of 10 plays
    // 10, while from 2 to 8 plays 6. The video is not null here, since its slide was found.
    const double plays = std::min(m_videoObject->outPoint() - m_videoObject->inPoint(), m_videoObject->duration());
    // A slide of 6 seconds followed by a transition of 2 reports 8. Both values go into one arg
    // call, so a percent sign in the first is not taken for a placeholder.
    return alertText(key("message-1"), QStringLiteral("The slide shows the video for %1, but the video plays %2."))
        .arg(seconds.string(slide->duration() + nextTransitionDuration()), seconds.string(plays));
}

void SVMacVideoDurationWarningPopoverView::moveOutPoint()
{
    const auto document = authoringDocumentOf(m_videoObject);
    if (!document || !std::isfinite(m_videoObject->duration()))
        return;
    performNamedStep(*document, undoName(QStringLiteral("Out Point"), QStringLiteral("SVMacAudioOptionsView")),
                     [&] { m_videoObject->setOutPoint(m_videoObject->duration()); });
    closeWhenOkay();
}

void SVMacVideoDurationWarningPopoverView::reduceSlideDuration()
{
    const auto document = authoringDocumentOf(m_videoObject);
    const auto slide = slideObject();
    if (!document || !slide)
        return;
    // A video of 10 before a transition of 2 gives 8, and one of 1 gives 0 instead of -1. The
    // order of the arguments matters: std::max returns its first one when that is NaN, so the
    // check below still sees it.
    const double duration = std::max(m_videoObject->duration() - nextTransitionDuration(), 0.0);
    // A movie length that is no number gives no slide length (the slide would take the shortest it may).
    if (!std::isfinite(duration))
        return;
    performNamedStep(*document, undoName(QStringLiteral("Duration"), QStringLiteral("SVMacSlideOptionsView")),
                     [&] { slide->setDuration(duration); });
    closeWhenOkay();
}

void SVMacVideoDurationWarningPopoverView::replaceVideoFile()
{
    // Unlike the other remedies, this one neither opens an undo step nor asks to close here; both
    // are left to the inherited method.
    replaceMediaFile(m_videoObject);
}

void SVMacVideoDurationWarningPopoverView::closeWhenOkay()
{
    // The lambda holds its own shared pointer, so the video still exists when the check runs on
    // the next turn, even if this view is gone by then.
    closeOnNextTurnUnless([object = m_videoObject] { return hasDurationWarning(*object); });
}

platform::HVPopover *
SVMacVideoDurationWarningPopoverView::showPopover(const std::shared_ptr<SVVideoObject> &videoObject,
                                                  const QRect &iconRect, QWidget &widget)
{
    // Checked before a view is made: the remedies and the closing check dereference the video.
    if (!videoObject)
        return nullptr;
    return present(new SVMacVideoDurationWarningPopoverView(videoObject), 1, iconRect, widget,
                   platform::HVPopover::Edge::top);
}
