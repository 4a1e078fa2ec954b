/*
 * Renders the slide number, slide count, slide notes and chapter name of the slide or document a
 * text belongs to, and asks for a redraw when one of them may have changed. Number and count share
 * one subscription to the slide list, which the base class makes or drops as the text gains or
 * loses its token. Notes are watched by a key path starting at the observer itself, and chapter
 * names by an application-wide notification. Handlers carry no values: they ask for a delayed
 * redraw, and the rendering method then reads the current state.
 */
#include "SVTextTokenObserverDocument.h"

#include "text/SVLocalizedStringParser.h"

#include "controllers/SVSlideshowController.h"
#include "document/SVDocument.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/KVO.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// Captures a weak pointer because the observer owns the subscription that owns this handler; a
// strong one would form a cycle and keep the observer alive. A change arriving after the observer
// is gone does nothing.
template <class Self> platform::KVO::Handler updateHandler(const std::weak_ptr<Self> &weak)
{
    return [weak](platform::Object &, const platform::KeyValueChange &) {
        if (const auto self = weak.lock())
            self->setNeedsUpdateBitmapImage(SVTextTokenObserver::defaultUpdateDelay);
    };
}

} // namespace

std::shared_ptr<platform::Object> SVTextTokenObserverDocument::observedObject() const
{
    return document();
}

void SVTextTokenObserverDocument::setDocument(const std::shared_ptr<SVDocument> &document)
{
    SVTextTokenObserver::setDocument(document);
    // Once cleared, the list is followed again by the next recheck that finds both a document and
    // the token.
    if (!document)
        m_slideListObservers.clear();
}

void SVTextTokenObserverDocument::documentWillClose()
{
    // Dropped before the base class handles the closing, so list changes during it no longer ask
    // for redraws through these subscriptions.
    m_slideListObservers.clear();
    SVTextTokenObserver::documentWillClose();
}

void SVTextTokenObserverDocument::observeSlideList()
{
    // The flag marks this observer as one that depends on the list, so later rechecks keep the
    // subscription in step. Notes and chapter name never call this method, and their rechecks
    // leave the list alone.
    m_followsSlideList = true;
    // followTokenInSlideList keeps subscriptions it finds, so they must be emptied first to be
    // made anew for the current document.
    m_slideListObservers.clear();
    followTokenInSlideList();
}

void SVTextTokenObserverDocument::tokensRechecked()
{
    SVTextTokenObserver::tokensRechecked();
    if (m_followsSlideList)
        followTokenInSlideList();
}

// Can be called any number of times: it drops the subscriptions without a document or token,
// leaves existing ones as they are, and otherwise creates them.
void SVTextTokenObserverDocument::followTokenInSlideList()
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner || !isTokenDetected()) {
        m_slideListObservers.clear();
        return;
    }
    // Without this return each recheck would add another pair of subscriptions, and one inserted
    // slide would ask for several redraws.
    if (!m_slideListObservers.empty())
        return;
    std::weak_ptr<SVTextTokenObserverDocument> weak = weakSelf<SVTextTokenObserverDocument>();
    // Slides are inserted and removed through the slideshow controller, which announces the list; a list
    // stored anew (reading, reverting) is announced by the document itself. The handler needs no values:
    // reading the whole list for each of a long show's texts would cost more than the redraw it asks for.
    if (const std::shared_ptr<SVSlideshowController> &controller = owner->slideshowController())
        m_slideListObservers.push_back(platform::Cancellable::holding(
            platform::KVO(controller, QStringLiteral("slideObjects"), platform::KVO::Options(), updateHandler(weak))));
    // Not filtered by what changed: whatever the document announces here asks for a redraw. The
    // delay lets the announced change finish before the text is rendered.
    m_slideListObservers.push_back(owner->objectWillChange().sink([weak] {
        if (const auto self = weak.lock())
            self->setNeedsUpdateBitmapImage(defaultUpdateDelay);
    }));
}

// ---- Slide number ----

void SVTextTokenObserverSlideshowSlideIndex::installObservers()
{
    SVTextTokenObserverDocument::installObservers();
    observeSlideList();
}

QString SVTextTokenObserverSlideshowSlideIndex::renderedStringForTokenString() const
{
    const std::shared_ptr<SVSlideObject> slide = slideObject();
    if (!slide)
        return QString();
    const std::optional<qint64> index = slide->index();
    // The stored index starts at 0, so index 4 shows "5".
    return QString::number(index ? *index + 1 : 1);
}

// ---- Slide count ----

void SVTextTokenObserverSlideshowSlideCount::installObservers()
{
    SVTextTokenObserverDocument::installObservers();
    observeSlideList();
}

QString SVTextTokenObserverSlideshowSlideCount::renderedStringForTokenString() const
{
    const std::shared_ptr<SVDocument> owner = document();
    return QString::number(owner ? qulonglong(owner->slideObjects().size()) : 0ULL);
}

// ---- Slide notes ----

std::shared_ptr<platform::Object> SVTextTokenObserverSlideNotes::observedObject() const
{
    return slideObject();
}

void SVTextTokenObserverSlideNotes::installObservers()
{
    SVTextTokenObserverDocument::installObservers();
    // Through the text layer to whichever slide holds it now: a layer joins its document before its slide,
    // and may move to another slide later.
    observers().push_back(platform::Cancellable::holding(
        platform::KVO(shared_from_this(), QStringLiteral("parent.parent.notes"), platform::KVO::Option::newValue,
                      updateHandler(weakSelf<SVTextTokenObserverSlideNotes>()))));
}

QString SVTextTokenObserverSlideNotes::renderedStringForTokenString() const
{
    const std::shared_ptr<SVSlideObject> slide = slideObject();
    if (!slide)
        return QString();
    // A slide without a notes object is treated like one with empty notes.
    return SVLocalizedStringParser::localize(slide->notes() ? slide->notes()->string() : QString());
}

// ---- Chapter name ----

QString SVTextTokenObserverSlideshowChapterName::invalidateNotification()
{
    // Posting and observing both take the name from here, so the two sides cannot drift apart.
    return QString(SVChapterObject::chapterNameTokensInvalidate);
}

void SVTextTokenObserverSlideshowChapterName::invalidate()
{
    // The post names no document or chapter, so it reaches the chapter-name observers of all open
    // documents.
    platform::NotificationCenter::defaultCenter().post(invalidateNotification());
}

std::shared_ptr<SVChapterObject> SVTextTokenObserverSlideshowChapterName::chapterObject() const
{
    const std::shared_ptr<SVSlideObject> slide = slideObject();
    return slide ? slide->currentChapter() : nullptr;
}

void SVTextTokenObserverSlideshowChapterName::installObservers()
{
    SVTextTokenObserverDocument::installObservers();
    std::weak_ptr<SVTextTokenObserverSlideshowChapterName> weak = weakSelf<SVTextTokenObserverSlideshowChapterName>();
    // Debounced by 0: a burst of posts within one turn of the main queue asks once.
    observers().push_back(observeNotificationDebounced(invalidateNotification(), std::chrono::milliseconds(0), [weak] {
        if (const auto self = weak.lock())
            self->setNeedsUpdateBitmapImage(defaultUpdateDelay);
    }));
}

QString SVTextTokenObserverSlideshowChapterName::renderedStringForTokenString() const
{
    const std::shared_ptr<SVChapterObject> chapter = chapterObject();
    // A text off a slide and a slide without a current chapter both give the empty string.
    return chapter ? SVLocalizedStringParser::localize(chapter->name()) : QString();
}
