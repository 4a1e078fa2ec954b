/*
 * Builds the warning about audio that ends before its slides do, and carries out the remedies it
 * offers. The constructor reads the audio object once to choose the buttons. Three of the remedies
 * follow one pattern: find the document, change the object inside a named undo step, then ask
 * closeWhenOkay() whether the warning has gone. Replacing the file is handed to the base class
 * instead.
 */
#include "SVMacAudioDurationWarningPopoverView.h"

#include "SVSlideshowAudioCommands.h"
#include "SVSlideshowCommandGroups.h"
#include "pane/SVMacAuthoringDocument.h"
#include "slideshow/SVAudioObject.h"

#include "controls/SVNumberFormatter.h"

#include <cmath>

namespace {

const QString audioOptions = QStringLiteral("SVMacAudioOptionsView");

// Prefixes a short name with the view's own, so "title" becomes
// "SVMacAudioDurationWarningPopoverView.title".
QString key(const char *name)
{
    return QStringLiteral("SVMacAudioDurationWarningPopoverView.") + QLatin1String(name);
}

} // namespace

SVMacAudioDurationWarningPopoverView::SVMacAudioDurationWarningPopoverView(
    const std::shared_ptr<SVAudioObject> &audioObject, QWidget *parent)
    : SVMacWarningPopoverView(QStringLiteral("SVMacAudioDurationWarningPopoverView"), title(), parent),
      m_audioObject(audioObject)
{
    // The message copes with a missing audio object by showing zero seconds twice; the buttons
    // below need the object, so construction ends before them.
    addText(QStringLiteral("message"), message());
    if (!m_audioObject)
        return;
    // An item spanning a single slide cannot be put on fewer, so this remedy starts at two.
    if (m_audioObject->lifetime() >= 2)
        addButton(QStringLiteral("recovery-1"), alertText(key("recovery-1"), QStringLiteral("Play It on Fewer Slides")),
                  [this] { shortenLifetime(); });
    if (!m_audioObject->loops())
        addButton(QStringLiteral("recovery-3"), alertText(key("recovery-3"), QStringLiteral("Loop the Audio")),
                  [this] { loopAudio(); });
    // Offered only while the out point cuts off part of the file: with a duration of 30 and an out
    // point of 20 the button appears, with both at 30 it does not.
    if (m_audioObject->duration() > m_audioObject->outPoint())
        addButton(QStringLiteral("recovery-4"),
                  alertText(key("recovery-4"), QStringLiteral("Play the Audio to Its End")),
                  [this] { moveOutPoint(); });
    addButton(QStringLiteral("recovery-2"), alertText(key("recovery-2"), QStringLiteral("Replace the Audio File…")),
              [this] { replaceAudioFile(); });
}

QString SVMacAudioDurationWarningPopoverView::title()
{
    return alertText(key("title"), QStringLiteral("Audio Too Short"));
}

QString SVMacAudioDurationWarningPopoverView::message() const
{
    const SVNumberFormatter &seconds = SVNumberFormatter::seconds();
    // Both values go into a single arg() call, so text inserted for %1 is not searched for %2.
    return alertText(key("message"), QStringLiteral("The audio plays for %1, but its slides last %2."))
        .arg(seconds.string(m_audioObject ? m_audioObject->effectiveDuration() : 0.0),
             seconds.string(m_audioObject ? m_audioObject->requiredDuration() : 0.0));
}

void SVMacAudioDurationWarningPopoverView::shortenLifetime()
{
    const auto document = authoringDocumentOf(m_audioObject);
    const auto audio = slideshowCommands<SVSlideshowAudioCommands>(document.get());
    // A length that is no number proposes nothing.
    if (!audio || !std::isfinite(m_audioObject->duration()) || !std::isfinite(m_audioObject->effectiveDuration()))
        return;
    // The slides the played part fills: an out point before the file's end plays less than the whole file.
    const qint64 lifetime =
        audio->proposedAudioLifetime(m_audioObject->trackIndex(), m_audioObject->incomingSlideIndex().value_or(0),
                                     m_audioObject->effectiveDuration());
    // The new lifetime is worked out before the step starts, so the step holds the change alone.
    // The lambda captures by reference and therefore has to run before this method returns.
    performNamedStep(*document, undoName(QStringLiteral("Lifetime"), audioOptions),
                     [&] { m_audioObject->setLifetime(lifetime); });
    closeWhenOkay();
}

void SVMacAudioDurationWarningPopoverView::loopAudio()
{
    const auto document = authoringDocumentOf(m_audioObject);
    if (!document)
        return;
    // Looping uses no length, so unlike the lifetime and out point remedies this one needs no
    // check for a finite duration.
    performNamedStep(*document, undoName(QStringLiteral("Audio Loops"), audioOptions),
                     [&] { m_audioObject->setLoops(true); });
    closeWhenOkay();
}

void SVMacAudioDurationWarningPopoverView::moveOutPoint()
{
    const auto document = authoringDocumentOf(m_audioObject);
    // The duration itself becomes the out point, so an infinite or undefined one must not get
    // through.
    if (!document || !std::isfinite(m_audioObject->duration()))
        return;
    performNamedStep(*document, undoName(QStringLiteral("Out Point"), audioOptions),
                     [&] { m_audioObject->setOutPoint(m_audioObject->duration()); });
    closeWhenOkay();
}

void SVMacAudioDurationWarningPopoverView::replaceAudioFile()
{
    replaceMediaFile(m_audioObject);
}

void SVMacAudioDurationWarningPopoverView::closeWhenOkay()
{
    // The lambda holds its own shared pointer to the audio object rather than the view, so the
    // object is still there when the check runs on the next turn. It dereferences that pointer, so
    // this must not be called on a view made without an object.
    closeOnNextTurnUnless([object = m_audioObject] { return hasDurationWarning(*object); });
}

platform::HVPopover *
SVMacAudioDurationWarningPopoverView::showPopover(const std::shared_ptr<SVAudioObject> &audioObject,
                                                  const QRect &iconRect, QWidget &widget)
{
    // Without an object no view is created, and the caller receives null instead of a popover.
    if (!audioObject)
        return nullptr;
    return present(new SVMacAudioDurationWarningPopoverView(audioObject), 1, iconRect, widget,
                   platform::HVPopover::Edge::top);
}
