/*
 * Connects an open document with the state that editing it needs: the playhead, the selection, the
 * media use counts and the validity state of each slide. makeAndRegister() creates the controller
 * and attaches its four helpers; once the document has opened, a block on the main queue restores
 * the playhead, and saving writes it back. Changes that can be undone register a handler that
 * calls the opposite method, which registers its own opposite and so provides the redo. Use counts
 * live in one hash keyed by the upgraded media identifier, and changes to it are announced to a
 * handler and to the media browser. The remaining code walks the slides to check files and
 * durations or to copy settings.
 */
#include "SVAuthoringSlideshowController.h"

#include "SVSlideshowChapterController.h"
#include "SVSlideshowSelectionController.h"

#include "animation/SVSlideshowAnimationController.h"
#include "controllers/SVSlideObjectsController.h"
#include "document/SVDocument.h"
#include "document/SVFileRef.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVTextObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVColor.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "tokens/SVTextTokenObserver.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/HVLogger.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/mediabrowser/LegacyDataController.h"
#include "platform/mediabrowser/StatisticsController.h"

#include <chrono>
#include <cmath>
#include <limits>

// Also a key inside saved documents: under another string, loadOptionalData() would no longer find
// a playhead stored earlier.
const QString SVAuthoringSlideshowController::registrationKey = QStringLiteral("SVSlideshowController");

namespace {

const QString playheadEntryKey = QStringLiteral("playhead");
constexpr double shortestValidSlideDuration = 0.1;
constexpr std::chrono::milliseconds authoringStateDelay{500};

} // namespace

// The helpers are only created here and have no document yet. Use makeAndRegister() to get a
// controller that the document knows and whose helpers work.
SVAuthoringSlideshowController::SVAuthoringSlideshowController(const std::shared_ptr<SVDocument> &document)
    : SVSlideshowController(document), m_selectionController(std::make_shared<SVSlideshowSelectionController>()),
      m_animationController(std::make_shared<SVSlideshowAnimationController>()),
      m_textController(std::make_shared<SVSlideshowTextController>()),
      m_chapterController(std::make_shared<SVSlideshowChapterController>())
{
}

std::shared_ptr<SVAuthoringSlideshowController>
SVAuthoringSlideshowController::makeAndRegister(const std::shared_ptr<SVDocument> &document)
{
    auto controller = std::make_shared<SVAuthoringSlideshowController>(document);
    // Without a document the controller is still returned, but it is entered in no table.
    if (document)
        document->addController(controller, registrationKey);
    // Each helper registers itself in the document's controller table when it gets its document.
    controller->m_selectionController->setDocument(document);
    controller->m_animationController->setDocument(document);
    controller->m_textController->setDocument(document);
    controller->m_chapterController->setDocument(document);
    controller->m_selectionController->setMultipleModeDeselectDelay(0.5);
    // Once per process, with the first controller.
    static const bool registered = [] {
        SVSlideshowAnimationController::registerDefaultAnimationPrefs();
        SVSlideshowTextController::registerDefaultTextPrefs();
        return true;
    }();
    (void)registered;
    return controller;
}

SVAuthoringSlideshowController::~SVAuthoringSlideshowController()
{
    // A check requested by updateAuthoringState() may still be waiting under this address, so it
    // is withdrawn before the address can belong to another object.
    platform::cancelAllDelayedPerforms(this);
}

// Needs a shared_ptr that already owns the controller, so it cannot be called from the constructor
// or the destructor.
std::shared_ptr<SVAuthoringSlideshowController> SVAuthoringSlideshowController::self()
{
    return std::static_pointer_cast<SVAuthoringSlideshowController>(shared_from_this());
}

void SVAuthoringSlideshowController::logOperation(const QString &signature) const
{
    platform::logAuthoring().debug([&] { return instanceIdentifier() + u'.' + signature; });
}

// Does nothing when there is no document or no undo manager. The handler receives the controller
// as an argument, so handlers need to capture only what they restore and no strong pointer to the
// controller.
void SVAuthoringSlideshowController::registerUndoOperation(
    const QString &callingFunction, std::function<void(SVAuthoringSlideshowController &)> handler)
{
    const auto document = this->document();
    if (!document || !document->undoManager())
        return;
    document->undoManager()->registerUndoOperation(self(), callingFunction, std::move(handler));
}

bool SVAuthoringSlideshowController::isReplayingUndo() const
{
    const auto document = this->document();
    const platform::UndoManager *undo = document ? document->undoManager() : nullptr;
    return undo && (undo->isUndoing() || undo->isRedoing());
}

// The changes run in either case; a missing undo manager only means there is no registration to
// switch off.
void SVAuthoringSlideshowController::withoutUndoRegistration(const std::function<void()> &changes) const
{
    const auto document = this->document();
    if (document && document->undoManager())
        document->undoManager()->makeChangesWithoutUndoRegistration(changes);
    else
        changes();
}

// The cast is checked because a document may carry a slideshow controller of another kind, for
// which the result is null.
std::shared_ptr<SVAuthoringSlideshowController> authoringSlideshowController(const SVDocument &document)
{
    return std::dynamic_pointer_cast<SVAuthoringSlideshowController>(document.slideshowController());
}

std::shared_ptr<SVAuthoringSlideshowController>
authoringSlideshowController(const std::shared_ptr<SVDocument> &document)
{
    return document ? authoringSlideshowController(*document) : nullptr;
}

// ---- Document lifecycle ----

void SVAuthoringSlideshowController::documentDidOpen(const std::exception_ptr &error)
{
    platform::logFileIO().verbose([&] { return instanceIdentifier() + QStringLiteral(".documentDidOpen(with:)"); });
    SVSlideshowController::documentDidOpen(error);
    // Comes before the error check, so it also happens when opening failed.
    enableObjectControllerUndo();
    if (error)
        return;
    // The queued block must not keep the controller alive: if it is gone before the block's turn
    // comes, nothing is done.
    const std::weak_ptr<platform::Object> weak = weak_from_this();
    platform::DispatchQueue::main().async([weak] {
        const auto strong = std::static_pointer_cast<SVAuthoringSlideshowController>(weak.lock());
        if (!strong)
            return;
        strong->m_delegates.didChangeSlideshow();
        strong->loadOptionalData();
        strong->updateAuthoringState();
    });
}

void SVAuthoringSlideshowController::documentWillSave()
{
    platform::logFileIO().verbose([&] { return instanceIdentifier() + QStringLiteral(".documentWillSave()"); });
    saveOptionalData();
}

// Any entry that is absent or of the wrong type ends the method early and leaves playhead and
// selection as they are.
void SVAuthoringSlideshowController::loadOptionalData()
{
    const auto document = this->document();
    if (!document)
        return;
    const platform::PlistValue *entry = document->optionalData().find(registrationKey);
    const platform::PlistDictionary *map = entry ? entry->dictionaryIf() : nullptr;
    if (!map)
        return;
    const platform::PlistValue *stored = map->find(playheadEntryKey);
    if (!stored || !stored->isNumber())
        return;
    const double value = std::trunc(stored->toReal());
    // Converting a double outside the range of qint64 is undefined, hence the check before the
    // cast. The largest qint64 rounds up to 2^63 as a double, which no longer fits, so the upper
    // test is >= while the lower one, exact at -2^63, is <. NaN and infinity fail isfinite(). A
    // stored 7.9 has become 7 by now.
    if (!std::isfinite(value) || value < double(std::numeric_limits<qint64>::min()) ||
        value >= double(std::numeric_limits<qint64>::max()))
        return;
    // Calls the base setter directly, and passes false to select() below, so that restoring the
    // view after opening leaves no undo step.
    SVSlideshowController::setPlayhead(qint64(value));
    if (const auto slide = objectInSlideObjectsAtIndex(playhead()))
        select({slide}, {}, {}, false);
}

void SVAuthoringSlideshowController::saveOptionalData()
{
    const auto document = this->document();
    if (!document)
        return;
    platform::PlistDictionary entry;
    entry.insert(playheadEntryKey, playhead());
    // The dictionary is copied, changed and set again so that entries under other keys survive.
    // The entry under registrationKey is replaced as a whole, so a new value to be stored there
    // must be added to it here.
    platform::PlistDictionary optionalData = document->optionalData();
    optionalData.insert(registrationKey, entry);
    document->setOptionalData(optionalData);
}

// ---- Playhead ----

void SVAuthoringSlideshowController::setPlayhead(qint64 index, bool forced, bool isUndoable)
{
    platform::logAuthoring().debug([&] {
        return instanceIdentifier() + QStringLiteral(".setPlayhead(to:forced:isUndoable:)  = ") +
               QString::number(index);
    });
    const qint64 current = playhead();
    // The count itself is allowed and stands for the place after the last slide. With 10 slides, a
    // request for 15 becomes 10; if the playhead is already there, the call ends below unless
    // forced.
    const qint64 target = std::min<qint64>(index, countOfSlideObjects());
    if (target == current && !forced)
        return;
    // The handler holds the position before the move and is undoable itself. Going from 3 to 7
    // registers 3; undoing that moves back to 3 and registers 7 as the redo.
    if (isUndoable) {
        registerUndoOperation(
            QStringLiteral("setPlayhead(to:forced:isUndoable:)"),
            [current](SVAuthoringSlideshowController &controller) { controller.setPlayhead(current, false, true); });
    }
    SVSlideshowController::setPlayhead(target);
}

void SVAuthoringSlideshowController::movePlayheadToStartOfSelection()
{
    platform::logAuthoring().verbose(
        [&] { return instanceIdentifier() + QStringLiteral(".movePlayheadToStartOfSelection()"); });
    // The first entry is taken as the start, which relies on the selection being listed in show
    // order.
    const platform::ObjectList selected = slideObjectsController()->selectedObjects();
    if (selected.empty())
        return;
    const auto slide = std::dynamic_pointer_cast<SVSlideObject>(selected.front());
    // Tests whether the slide has an index at all, so the slide at index 0 passes.
    if (!slide || !slide->index())
        return;
    setPlayhead(*slide->index(), false, true);
}

void SVAuthoringSlideshowController::updatePlayhead()
{
    willChangeValue(SVSlideshowController::playheadKey);
    didChangeValue(SVSlideshowController::playheadKey);
}

void SVAuthoringSlideshowController::syncSelectionToPlayhead()
{
    // A selection of several slides is left alone, as following the playhead would reduce it to a
    // single slide.
    if (slideObjectsController()->selectedObjectCount() > 1)
        return;
    const auto slide = objectInSlideObjectsAtIndex(playhead());
    // There is no slide when the playhead stands after the last one; the selection is then
    // cleared, as an undoable change.
    if (!slide) {
        select(std::vector<std::shared_ptr<SVSlideObject>>{}, {}, {}, true);
        return;
    }
    if (const auto bottom = slide->objectInVisualObjectsAtIndex(0))
        select({slide}, {bottom}, {}, true);
    else
        select({slide}, {}, {}, true);
}

std::optional<qsizetype> SVAuthoringSlideshowController::lastSlideIndexWithLayers() const
{
    const auto document = this->document();
    if (!document)
        return std::nullopt;
    const auto &slides = document->slideObjects();
    // Searches from the end, so slides with 2, 1, 0 and 0 layers give index 1. The index has to be
    // signed: it reaches -1 when no slide has a layer, or at once in an empty show.
    for (qsizetype index = qsizetype(slides.size()) - 1; index >= 0; --index) {
        if (slides[size_t(index)]->countOfVisualObjects() > 0)
            return index;
    }
    return std::nullopt;
}

// ---- Whole-show helpers ----

void SVAuthoringSlideshowController::applyToAllSlideObjects(
    const SVDocument &document, const std::function<void(const std::shared_ptr<SVSlideObject> &)> &handler) const
{
    // Calling an empty std::function would throw, so an absent handler counts as nothing to do.
    if (!handler)
        return;
    for (const auto &slide : document.slideObjects())
        handler(slide);
}

void SVAuthoringSlideshowController::applyToAllVisualObjects(
    const SVDocument &document, const std::function<void(const std::shared_ptr<SVVisualObject> &)> &handler) const
{
    if (!handler)
        return;
    for (const auto &slide : document.slideObjects()) {
        for (const auto &layer : slide->visualObjects())
            handler(layer);
    }
}

void SVAuthoringSlideshowController::localizeText(const std::vector<std::shared_ptr<SVSlideObject>> &slides)
{
    for (const auto &slide : slides) {
        for (const auto &layer : slide->visualObjects()) {
            const auto text = std::dynamic_pointer_cast<SVTextObject>(layer);
            if (!text)
                continue;
            text->localizeText();
            // The observers' bitmaps date from before the text changed, so each is asked to renew
            // its own without delay.
            for (const auto &observer : text->textTokenObservers())
                observer->setNeedsUpdateBitmapImage(std::chrono::milliseconds(0));
        }
    }
}

// ---- Media use counts ----

qint64 SVAuthoringSlideshowController::useCount(const QString &identifier) const
{
    // Looks the identifier up as given, without upgrading it, so callers must pass the form that
    // countedMediaFileIdentifier() returns. An unknown identifier gives 0 and adds no entry.
    return m_mediaObjectUseCount.value(identifier, 0);
}

void SVAuthoringSlideshowController::announceUseCount(const std::optional<QString> &identifier)
{
    if (m_useCountDidChangeHandler)
        m_useCountDidChangeHandler();
    QVariantMap userInfo;
    // With no identifier the user info stays empty, as when updateUseCounts() announces the counts
    // as a whole.
    if (identifier)
        userInfo.insert(platform::mediabrowser::StatisticsController::identifierKey, *identifier);
    platform::NotificationCenter::defaultCenter().post(
        platform::mediabrowser::StatisticsController::didChangeNotification, nullptr, userInfo);
}

// Starts from an empty hash, since counting on top of old numbers would double them. Each item is
// announced as it is counted, so a file used three times is announced with 1, 2 and 3. The
// controller becomes the data source only after the count is complete.
void SVAuthoringSlideshowController::initUseCount()
{
    m_mediaObjectUseCount.clear();
    const auto count = [this](SVMediaObject &object) {
        const std::optional<QString> identifier = countedMediaFileIdentifier(object);
        if (!identifier)
            return;
        m_mediaObjectUseCount[*identifier] += 1;
        announceUseCount(identifier);
    };
    for (const auto &slide : slideObjects()) {
        for (const auto &layer : slide->visualObjects())
            count(*layer);
        for (const auto &audio : slide->audioObjects())
            count(*audio);
    }
    updateUseCounts();
}

void SVAuthoringSlideshowController::updateUseCounts()
{
    // The statistics controller is shared by the process, so the counts it is given come from
    // whichever slideshow controller called this last.
    platform::mediabrowser::StatisticsController::shared().setDataSource(
        std::static_pointer_cast<platform::mediabrowser::UseCountDataSource>(self()));
    announceUseCount(std::nullopt);
}

// The identifier is read from the object at the time of the call. When an object's file is
// replaced, the old file must therefore be decremented before the change and the new one
// incremented after it. Objects without an identifier are not counted.
void SVAuthoringSlideshowController::incrementUseCount(SVMediaObject &object, bool undoable)
{
    const std::optional<QString> identifier = countedMediaFileIdentifier(object);
    if (!identifier)
        return;
    m_mediaObjectUseCount[*identifier] += 1;
    if (undoable) {
        // The undo handler keeps the object alive, because by the time it runs the object may have
        // left the show.
        const auto strong = std::static_pointer_cast<SVMediaObject>(object.shared_from_this());
        registerUndoOperation(
            QStringLiteral("incrementUseCount(for:undoable:)"),
            [strong](SVAuthoringSlideshowController &controller) { controller.decrementUseCount(*strong, true); });
    }
    announceUseCount(identifier);
}

void SVAuthoringSlideshowController::decrementUseCount(SVMediaObject &object, bool undoable)
{
    const std::optional<QString> identifier = countedMediaFileIdentifier(object);
    if (!identifier)
        return;
    // The entry is removed when its last use goes, so the hash holds no zero counts: 2 becomes 1,
    // then the entry disappears and useCount() reports 0. An identifier without an entry is left
    // alone, so no count turns negative.
    if (const auto found = m_mediaObjectUseCount.find(*identifier); found != m_mediaObjectUseCount.end()) {
        if (found.value() <= 1)
            m_mediaObjectUseCount.erase(found);
        else
            found.value() -= 1;
    }
    if (undoable) {
        const auto strong = std::static_pointer_cast<SVMediaObject>(object.shared_from_this());
        registerUndoOperation(
            QStringLiteral("decrementUseCount(for:undoable:)"),
            [strong](SVAuthoringSlideshowController &controller) { controller.incrementUseCount(*strong, true); });
    }
    announceUseCount(identifier);
}

void SVAuthoringSlideshowController::publishUseCount(const std::optional<QString> &identifier)
{
    announceUseCount(identifier);
}

// Counting goes through here in every case, so that a file stored under a legacy identifier in one
// object and under its upgraded form in another shares one count.
std::optional<QString> SVAuthoringSlideshowController::countedMediaFileIdentifier(const SVMediaObject &object)
{
    const std::optional<QString> identifier = object.mediaFileIdentifier();
    return identifier ? platform::mediabrowser::LegacyDataController::updatedIdentifier(*identifier) : std::nullopt;
}

// ---- Authoring state and media checks ----

void SVAuthoringSlideshowController::updateAuthoringState()
{
    const std::weak_ptr<platform::Object> weak = weak_from_this();
    // Requests share one name and are coalesced, so a burst of edits leads to one walk over the
    // slides rather than one for each edit. The weak pointer lets the controller go while a
    // request waits.
    platform::performCoalesced(this, QStringLiteral("_updateAuthoringState"), authoringStateDelay, [weak] {
        if (const auto strong = std::static_pointer_cast<SVAuthoringSlideshowController>(weak.lock()))
            strong->_updateAuthoringState();
    });
}

void SVAuthoringSlideshowController::_updateAuthoringState()
{
    for (const auto &slide : slideObjects())
        updateAuthoringState(*slide);
}

// Checks the given slides at once, unlike the form without arguments, which waits and then checks
// the whole show.
void SVAuthoringSlideshowController::updateAuthoringState(const std::vector<std::shared_ptr<SVSlideObject>> &slides)
{
    for (const auto &slide : slides)
        updateAuthoringState(*slide);
}

void SVAuthoringSlideshowController::updateAuthoringState(SVSlideObject &slide)
{
    using State = SVSlideObject::AuthoringState;
    State state = State::valid;
    // The stored duration: the effective one never exceeds the slide's.
    const double transitionDuration = slide.transitionObject() ? slide.transitionObject()->values().duration : 0.0;
    // The order decides which single state is kept. A slide that continues on an audio marker is
    // judged by the marker alone, whatever its durations. Otherwise a duration of 0.05 with a
    // transition of 1 is reported as too short, not as having too long a transition. Both limits
    // are strict: a duration of exactly 0.1 is long enough, and a transition of 2 on a slide of 2
    // is valid.
    if (slide.continueType() == SVSlideObject::ContinueType::audioMarker)
        state = hasActiveAudioMarker(slide) ? State::valid : State::missingAudioMarker;
    else if (slide.duration() < shortestValidSlideDuration)
        state = State::durationTooShort;
    else if (transitionDuration > slide.duration())
        state = State::transitionTooLong;
    slide.setState(static_cast<qint64>(state));
}

bool SVAuthoringSlideshowController::hasMissingMediaFiles() const
{
    if (!mediaObjectsWithMissingFiles().empty())
        return true;
    const auto settings = this->settings();
    if (!settings)
        return false;
    // An absent reference means that no such file was chosen, which is not a missing file. Since
    // these two files belong to the settings, the method can return true while
    // mediaObjectsWithMissingFiles() is empty.
    const auto missing = [](const auto &fileRef) { return fileRef && !fileRef->exists(); };
    return missing(settings->foregroundFile()) || missing(settings->backgroundFile());
}

// Lists objects, not files, in slide order: a missing file used by two layers gives two entries.
std::vector<std::shared_ptr<SVMediaObject>> SVAuthoringSlideshowController::mediaObjectsWithMissingFiles() const
{
    std::vector<std::shared_ptr<SVMediaObject>> found;
    for (const auto &slide : slideObjects()) {
        for (const auto &object : slide->mediaObjects()) {
            if (object->isMissingMediaFile())
                found.push_back(object);
        }
    }
    return found;
}

// Looks at the media objects of the slides only; the foreground and background files of the
// settings are not part of this check.
bool SVAuthoringSlideshowController::hasProtectedMediaFiles() const
{
    return !mediaObjectsWithProtectedFiles().empty();
}

std::vector<std::shared_ptr<SVMediaObject>> SVAuthoringSlideshowController::mediaObjectsWithProtectedFiles() const
{
    std::vector<std::shared_ptr<SVMediaObject>> found;
    for (const auto &slide : slideObjects()) {
        for (const auto &object : slide->mediaObjects()) {
            if (object->isProtectedMediaFile())
                found.push_back(object);
        }
    }
    return found;
}

bool SVAuthoringSlideshowController::canTogglePseudo3DLayer(
    const std::vector<std::shared_ptr<SVVisualObject>> &layers) const
{
    return !layers.empty();
}

// No value means either no layers or layers that differ: on and on gives true, on and off gives
// none. Callers that must tell the two apart can ask canTogglePseudo3DLayer().
std::optional<bool>
SVAuthoringSlideshowController::pseudo3DLayerState(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const
{
    if (layers.empty())
        return std::nullopt;
    const bool first = layers.front()->pseudo3DLayer();
    for (const auto &layer : layers) {
        if (layer->pseudo3DLayer() != first)
            return std::nullopt;
    }
    return first;
}

// Each layer flips its own state instead of taking a common one, so a pair of on and off becomes
// off and on.
void SVAuthoringSlideshowController::togglePseudo3DLayer(const std::vector<std::shared_ptr<SVVisualObject>> &layers)
{
    for (const auto &layer : layers)
        layer->setPseudo3DLayer(!layer->pseudo3DLayer());
}

// ---- Copy helpers ----

void SVAuthoringSlideshowController::copyColor(const SVColor *source, SVColor *target)
{
    if (!source || !target || target->locked())
        return;
    // Copies the components into the existing object instead of replacing it, so the target keeps
    // its identity and its place in the model.
    target->setR(source->r());
    target->setG(source->g());
    target->setB(source->b());
    target->setA(source->a());
}

void SVSlideshowChapterCommands::copyChapter(const SVChapterObject *source, SVChapterObject *target)
{
    // A locked chapter is left wholly untouched. If only its colour is locked, the other settings
    // are still copied and copyColor() skips the colour.
    if (!source || !target || target->locked())
        return;
    target->setExpanded(source->expanded());
    target->setName(source->name());
    target->setNotes(source->notes());
    // A colour is created only when there is one to copy; its opaque black is a starting value
    // that copyColor() overwrites below. If the source has no colour, the target keeps the one it
    // has.
    if (source->color() && !target->color()) {
        // The chapter's setter gives the colour its document and the chapter as parent.
        target->setColor(SVModelObject::make<SVColor>(0.0, 0.0, 0.0, 1.0));
    }
    SVAuthoringSlideshowController::copyColor(source->color().get(), target->color().get());
}
