/*
 * Turns the engine's and the document's reports into the state the teleprompter page shows. A
 * playback begins with preflight(), which notes whether there are speaker notes and publishes the
 * chapters; after that didAdvance() replaces preview, notes and current chapter for each new
 * slide. Every setter stores its value first and then announces it, so a listener reads the new
 * state. displayProgress() goes through the separate SlideProgress object, which spares the page a
 * refresh per frame. jump() leads the other way, to the engine remembered from the last advance.
 */
#include "SVMacTeleprompterViewController.h"

#include "SVMacTeleprompterView.h"

#include "SVDocumentPlayback.h"
#include "pane/SVMacAuthoringDocument.h"
#include "stage/SVMacStageViewHost.h"

#include "controllers/SVSlideshowController.h"
#include "engine/SVEngineProtocol.h"
#include "engine/SVEnginePublicAPI.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVLocalizedStringParser.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

const QString stringTable = QStringLiteral("SVMacTeleprompterViewController");

} // namespace

void SVMacTeleprompterViewController::SlideProgress::setFraction(double fraction)
{
    // Stored as reported; the progress view clamps it when it works out the filled width.
    m_fraction = fraction;
    m_didChange.send();
}

SVMacTeleprompterViewController::SVMacTeleprompterViewController() = default;

std::shared_ptr<SVMacTeleprompterViewController>
SVMacTeleprompterViewController::make(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    auto controller = std::make_shared<SVMacTeleprompterViewController>();
    // A document without a playback object still gets a controller, which is then registered
    // nowhere and held by the caller alone.
    if (const auto playback = SVDocumentPlayback::of(document))
        playback->setTeleprompterViewController(controller);
    controller->setDocument(document);
    return controller;
}

QString SVMacTeleprompterViewController::localized(const QString &key)
{
    // The table may lack the texts: these stand in for them.
    static const QHash<QString, QString> fallbacks{
        {QStringLiteral("Start"), QStringLiteral("Start")},
        {QStringLiteral("Preparing"), QStringLiteral("Preparing")},
        {QStringLiteral("no-slide-notes"), QStringLiteral("This slideshow has no speaker notes.")}};
    // A key outside the three above has an empty fallback.
    return platform::localized(key, stringTable, QStringLiteral("-custom"), QString(), fallbacks.value(key));
}

void SVMacTeleprompterViewController::setPreviewImage(const std::optional<QImage> &image)
{
    // Announces even when the value is unchanged, as the other setters do; the page itself
    // compares the lists before it rebuilds them.
    m_previewImage = image;
    m_didChange.send();
}

void SVMacTeleprompterViewController::setSlideNotes(std::vector<SlideNote> notes)
{
    m_slideNotes = std::move(notes);
    m_didChange.send();
}

void SVMacTeleprompterViewController::setChapters(std::vector<std::shared_ptr<SVChapterObject>> chapters)
{
    m_chapters = std::move(chapters);
    m_didChange.send();
}

void SVMacTeleprompterViewController::setCurrentChapter(const std::shared_ptr<SVChapterObject> &chapter)
{
    m_currentChapter = chapter;
    m_didChange.send();
}

void SVMacTeleprompterViewController::setIsPreparing(bool preparing)
{
    m_isPreparing = preparing;
    m_didChange.send();
}

void SVMacTeleprompterViewController::setPreflightProgress(double progress)
{
    // Infinity counts as 0 too, not as 1. The page multiplies this value by 1000 and rounds it to
    // an integer, so it has to be finite.
    m_preflightProgress = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    m_didChange.send();
}

QWidget *SVMacTeleprompterViewController::loadView()
{
    // shared_from_this() requires that a shared_ptr already owns the controller, as it does after
    // make(). The view turns the pointer into a weak one, so the two don't keep each other alive.
    auto *view =
        new SVMacTeleprompterView(std::static_pointer_cast<SVMacTeleprompterViewController>(shared_from_this()));
    view->setObjectName(QStringLiteral("SVMacTeleprompterViewController"));
    return view;
}

void SVMacTeleprompterViewController::cleanup()
{
    // Asks for the view only if it exists, so cleaning up doesn't build one. The view is hidden
    // and detached from its pane, not deleted here.
    if (auto *view = viewIfLoaded()) {
        view->hide();
        view->setParent(nullptr);
    }
}

void SVMacTeleprompterViewController::installView(QWidget *pane)
{
    if (pane)
        SVMacStageViewHost::installOver(view(), pane);
}

bool SVMacTeleprompterViewController::anyHasNotes(const std::vector<std::shared_ptr<SVSlideObject>> &slides)
{
    // Null slides are passed over and count as having no notes.
    return std::any_of(slides.begin(), slides.end(), [](const auto &slide) { return slide && slide->notes(); });
}

bool SVMacTeleprompterViewController::needsStartChapter(const std::vector<std::shared_ptr<SVChapterObject>> &chapters)
{
    // A show without chapters gets no lone "Start" entry. A first chapter at slide 3 asks for one;
    // a first chapter at slide 0, or with no start index, does not.
    if (chapters.empty() || !chapters.front())
        return false;
    const auto firstStart = chapters.front()->startIndex();
    return firstStart && *firstStart > 0;
}

void SVMacTeleprompterViewController::preflight(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                                                const std::vector<std::shared_ptr<SVChapterObject>> &chapters)
{
    // Set at once, ahead of the queued chapter list, because didAdvance() uses it to choose the
    // text for a slide without notes.
    m_hasSlideNotes = anyHasNotes(slides);
    std::vector<std::shared_ptr<SVChapterObject>> listed(chapters.begin(), chapters.end());
    // Comes before the "Start" test, which looks at the first entry, and before publishing, since
    // the page dereferences every chapter.
    std::erase(listed, nullptr);
    if (needsStartChapter(listed)) {
        auto start = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
        // Written as a record: a chapter of no document needs no notice, and no text token shows its name.
        SVChapterObject::Values values = start->values();
        values.name = localized(QStringLiteral("Start"));
        start->setValues(std::move(values));
        listed.insert(listed.begin(), std::move(start));
    }
    // The queued block holds the controller weakly: if it is gone by the time the main queue gets
    // there, the list is dropped.
    const std::weak_ptr<SVMacTeleprompterViewController> weak =
        std::static_pointer_cast<SVMacTeleprompterViewController>(shared_from_this());
    platform::DispatchQueue::main().async([weak, listed = std::move(listed)]() mutable {
        if (const auto self = weak.lock())
            self->setChapters(std::move(listed));
    });
}

void SVMacTeleprompterViewController::displayProgress(const std::shared_ptr<SVEngineProtocol> &engine, const SVTime &)
{
    // Without an engine the last fraction stays and nothing is announced.
    if (engine)
        m_slideProgress->setFraction(engine->currentValues().currentSlideFraction);
}

void SVMacTeleprompterViewController::didAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex)
{
    const auto document = this->document();
    const auto controller = document ? document->slideshowController() : nullptr;
    const auto slide = controller ? controller->objectInSlideObjectsAtIndex(slideIndex) : nullptr;
    // Checked before anything is stored, so an index without a slide leaves the previous slide's
    // state, and the engine for jumps, as they were.
    if (!slide)
        return;
    // An engine that lacks the public interface leaves this null, and chapter taps then do
    // nothing.
    m_engine = std::dynamic_pointer_cast<SVEnginePublicAPI>(engine);
    setPreviewImage(slide->previewImage());

    std::vector<SlideNote> list;
    for (int position = 0; position < listedSlides; ++position) {
        // Index 5 looks at slides 5 to 16. The index is widened before the addition, so the sum
        // can't overflow an int. Missing slides, such as those past the end, are skipped, as are
        // slides without a usable preview, so the list may be shorter than listedSlides.
        const auto listedSlide = controller->objectInSlideObjectsAtIndex(qsizetype(slideIndex) + position);
        if (!listedSlide)
            continue;
        const std::optional<QImage> image = listedSlide->previewImage();
        if (!image || image->isNull())
            continue;
        std::optional<SVAttributedString> notes = SVLocalizedStringParser::localize(listedSlide->notes());
        // Only the current slide can carry this message, and only when no slide of the show has
        // notes. In a show with notes, a slide without any gets an empty text instead. Notes that
        // are present but empty stay empty.
        if (!notes && position == 0 && !m_hasSlideNotes)
            notes = SVAttributedString(localized(QStringLiteral("no-slide-notes")));
        list.push_back({*image, notes.value_or(SVAttributedString())});
    }
    setSlideNotes(std::move(list));
    // May be null when the slide belongs to no chapter; the page then highlights the chapters that
    // begin on the first slide.
    setCurrentChapter(slide->currentChapter());
}

void SVMacTeleprompterViewController::jump(const std::shared_ptr<SVChapterObject> &chapter)
{
    // The engine is also missing when the last one to advance had no public interface. Nothing on
    // the page changes here: it moves on when the engine reports its advance through didAdvance().
    if (!m_engine || !chapter)
        return;
    const auto start = chapter->startIndex();
    try {
        m_engine->jumpTo(start ? int(*start) : 0);
    } catch (const std::exception &) {
        // A jump the engine refuses leaves the show where it is.
    }
}
