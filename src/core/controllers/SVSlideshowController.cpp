/*
 * Gives key-value access to a document's slide list, keeps a playhead within it, and turns slide
 * and audio durations into times and slide counts. The slides stay in the document, which is held
 * weakly: without one, the collections are empty and list edits do nothing. A list edit checks the
 * index, mends the links between neighbouring slides, changes the document's list and registers
 * its opposite for undo. The timing part builds a list of checkpoints, the boundaries between
 * slides, and slideCount() reads the list that the document stores.
 */
#include "SVSlideshowController.h"

#include "SVAudioObjectsController.h"
#include "SVImageObjectsController.h"
#include "SVMapObjectsController.h"
#include "SVTextObjectsController.h"
#include "SVTransitionObjectsController.h"
#include "SVVideoObjectsController.h"
#include "SVVisualObjectsController.h"

#include "SVChapterObjectsController.h"
#include "SVSlideObjectsController.h"
#include "document/SVDocument.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVEnvelope.h"
#include "model/SVTransform.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyTable.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/ValueHelpers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>
#include <typeinfo>

namespace {

const QString slideObjectsKey = QStringLiteral("slideObjects");
const QString settingsKey = QStringLiteral("settings");

// The document's own list, for reads that change nothing while they go through it (an empty one without a
// document): the copy slideObjects() answers costs a count up and down for every slide of the show.
const std::vector<std::shared_ptr<SVSlideObject>> &slidesOf(const std::shared_ptr<SVDocument> &doc)
{
    // Static, so that the returned reference stays valid without a document. With one, the
    // reference points into the document, and the caller has to hold the shared_ptr for as long as
    // it reads.
    static const std::vector<std::shared_ptr<SVSlideObject>> none;
    return doc ? doc->slideObjects() : none;
}

// The lists that `list` gives of each source, one after the other.
template <class Source, class List> auto concatenated(const std::vector<std::shared_ptr<Source>> &sources, List list)
{
    // The accessor may answer a list or a reference to one; stripping the reference and const
    // gives a list of our own to fill. The sources are dereferenced unchecked, so none may be
    // null.
    std::remove_cvref_t<std::invoke_result_t<List, const Source &>> result;
    for (const auto &source : sources) {
        const auto &part = std::invoke(list, *source);
        result.insert(result.end(), part.begin(), part.end());
    }
    return result;
}

} // namespace

const QString SVSlideshowController::playheadDidChangeNotification =
    QStringLiteral("SVSlideshowController.playheadDidChange");
const QString SVSlideshowController::playheadKey = QStringLiteral("playhead");

// Deriving from std::out_of_range lets a handler for the standard exception catch this one as
// well.
SVSlideshowController::Error::Error(Errors error, const QString &message)
    : std::out_of_range(message.toStdString()), m_error(error)
{
}

// Stores the document without registering there: self() is still null during construction, as no
// shared_ptr owns the object yet. Registration happens in setDocument().
SVSlideshowController::SVSlideshowController(const std::shared_ptr<SVDocument> &document)
    : m_slideObjectsController(std::make_shared<SVSlideObjectsController>(nullptr)),
      m_transitionObjectsController(std::make_shared<SVTransitionObjectsController>(nullptr)),
      m_chapterObjectsController(std::make_shared<SVChapterObjectsController>(nullptr)),
      m_visualObjectsController(std::make_shared<SVVisualObjectsController>(
          nullptr, QStringLiteral("visualObjectsController"), QStringList{QStringLiteral("locked")})),
      m_imageObjectsController(std::make_shared<SVImageObjectsController>(nullptr)),
      m_videoObjectsController(std::make_shared<SVVideoObjectsController>(nullptr)),
      m_textObjectsController(std::make_shared<SVTextObjectsController>(nullptr)),
      m_mapObjectsController(std::make_shared<SVMapObjectsController>(nullptr)),
      m_audioObjectsController(std::make_shared<SVAudioObjectsController>(nullptr)), m_document(document)
{
    platform::logGeneral().debug([this] { return instanceIdentifier() + QStringLiteral(".init(document:)"); });
}

SVSlideshowController::~SVSlideshowController()
{
    platform::logGeneral().debug([this] { return instanceIdentifier() + QStringLiteral(".deinit"); });
    // Both calls identify the controller by its address, so they have to come before that address
    // stops being this object.
    platform::cancelAllDelayedPerforms(this);
    platform::KVO::invalidate(this);
}

const platform::PropertyTable &SVSlideshowController::staticPropertyTable()
{
    using T = SVSlideshowController;
    // Settings and slide list are read-only by key, because they belong to the document. Code that
    // changes them has to announce the change itself, as didChangeSettings() and
    // didChangeSlideObjects() do.
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<T>(platform::Object::staticPropertyTable())
            .property(playheadKey, &T::playhead, &T::setPlayhead)
            .readOnly(settingsKey, &T::settings)
            .readOnly(slideObjectsKey, &T::slideObjects)
            .build();
    return table;
}

const platform::PropertyTable &SVSlideshowController::propertyTable() const
{
    return staticPropertyTable();
}

std::shared_ptr<SVSlideshowController> SVSlideshowController::self()
{
    // Null while no shared_ptr owns the controller, so callers test the result.
    return std::static_pointer_cast<SVSlideshowController>(weak_from_this().lock());
}

void SVSlideshowController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // Locked before m_document is overwritten; afterwards the document to leave could no longer be
    // reached.
    const std::shared_ptr<SVDocument> previous = m_document.lock();
    m_document = document;
    if (document) {
        if (auto controller = self())
            document->addController(controller);
    } else if (previous) {
        previous->removeController(*this);
    }
}

// The error is not looked at: observers are told to read again whether or not the opening
// succeeded.
void SVSlideshowController::documentDidOpen(const std::exception_ptr &)
{
    didChangeSettings();
    didChangeSlideObjects();
}

void SVSlideshowController::prepareForClosing()
{
    // HVSelectionController posts on the default centre only, so only the undo managers are let go here.
    m_slideObjectsController->setUndoManager(nullptr);
    m_transitionObjectsController->setUndoManager(nullptr);
    m_chapterObjectsController->setUndoManager(nullptr);
    m_visualObjectsController->setUndoManager(nullptr);
    m_imageObjectsController->setUndoManager(nullptr);
    m_videoObjectsController->setUndoManager(nullptr);
    m_textObjectsController->setUndoManager(nullptr);
    m_mapObjectsController->setUndoManager(nullptr);
    m_audioObjectsController->setUndoManager(nullptr);
}

void SVSlideshowController::documentWillClose()
{
    platform::logGeneral().debug([this] { return instanceIdentifier() + QStringLiteral(".documentWillClose()"); });
    prepareForClosing();
}

void SVSlideshowController::didChangeSettings()
{
    platform::logAuthoring().verbose([this] { return instanceIdentifier() + QStringLiteral(".didChangeSettings()"); });
    // Nothing changes between the two calls. The document has already changed by now, and the pair
    // just makes observers of the key read it again.
    willChangeValue(settingsKey);
    didChangeValue(settingsKey);
}

void SVSlideshowController::didChangeSlideObjects()
{
    platform::logAuthoring().verbose(
        [this] { return instanceIdentifier() + QStringLiteral(".didChangeSlideObjects()"); });
    willChangeValue(slideObjectsKey);
    didChangeValue(slideObjectsKey);
}

void SVSlideshowController::enableObjectControllerUndo()
{
    const std::shared_ptr<SVDocument> doc = document();
    // Null without a document, and then the controllers below lose the manager they had.
    const std::shared_ptr<platform::UndoManager> undoManager = doc ? doc->sharedUndoManager() : nullptr;
    m_slideObjectsController->setUndoManager(undoManager);
    m_transitionObjectsController->setUndoManager(undoManager);
    m_chapterObjectsController->setUndoManager(undoManager);
    m_visualObjectsController->setUndoManager(undoManager);
    m_imageObjectsController->setUndoManager(undoManager);
    m_videoObjectsController->setUndoManager(undoManager);
    m_textObjectsController->setUndoManager(undoManager);
    m_audioObjectsController->setUndoManager(undoManager);
}

// The notification goes out with every announcement of this object, not just for a moved playhead,
// and carries the playhead stored at that moment.
void SVSlideshowController::publishObjectWillChange()
{
    platform::Object::publishObjectWillChange();
    platform::NotificationCenter::defaultCenter().post(playheadDidChangeNotification, this,
                                                       {{playheadKey, QVariant::fromValue(m_playhead)}});
}

void SVSlideshowController::setPlayhead(qint64 playhead)
{
    // The upper bound is the count, not the last index, so the playhead can stand behind the last
    // slide: with 5 slides, 7 becomes 5 and -1 becomes 0. Without a document the result is 0.
    const qint64 stored = std::clamp<qint64>(playhead, 0, countOfSlideObjects());
    willChangeValue(playheadKey);
    m_playhead = stored;
    platform::logAuthoring().verbose(
        [this, stored] { return instanceIdentifier() + QStringLiteral(".playhead = ") + QString::number(stored); });
    // Comes after the assignment, because the notification it posts carries m_playhead and would
    // otherwise report the old position. Setting the same position again announces it again.
    publishObjectWillChange();
    didChangeValue(playheadKey);
}

platform::Cancellable SVSlideshowController::playheadDidChange(std::function<void(qint64)> handler)
{
    // The initial option calls the handler at once with the present playhead, before it has moved.
    // The observation lasts as long as the returned token.
    return platform::Cancellable::holding(
        platform::KVO(*this, playheadKey, platform::KVO::Option::initial,
                      [handler = std::move(handler)](platform::Object &object, const platform::KeyValueChange &) {
                          handler(static_cast<SVSlideshowController &>(object).playhead());
                      }));
}

// ---- Collections ----

std::shared_ptr<SVSettings> SVSlideshowController::settings() const
{
    const std::shared_ptr<SVDocument> doc = document();
    return doc ? doc->settings() : nullptr;
}

std::vector<std::shared_ptr<SVSlideObject>> SVSlideshowController::slideObjects() const
{
    // The result is a copy, so a caller can insert or remove slides while looping over it.
    return slidesOf(document());
}

// Gives one entry per slide, null where a slide has no transition, so positions match slide
// indexes. chapterObjects() leaves out slides without a chapter, and its positions do not match.
std::vector<std::shared_ptr<SVTransitionObject>> SVSlideshowController::transitionObjects() const
{
    std::vector<std::shared_ptr<SVTransitionObject>> result;
    const std::shared_ptr<SVDocument> doc = document();
    for (const auto &slide : slidesOf(doc))
        result.push_back(slide->transitionObject());
    return result;
}

std::vector<std::shared_ptr<SVChapterObject>> SVSlideshowController::chapterObjects() const
{
    std::vector<std::shared_ptr<SVChapterObject>> result;
    const std::shared_ptr<SVDocument> doc = document();
    for (const auto &slide : slidesOf(doc)) {
        if (slide->chapterObject())
            result.push_back(slide->chapterObject());
    }
    return result;
}

std::vector<std::shared_ptr<SVAudioObject>> SVSlideshowController::audioObjects() const
{
    const std::shared_ptr<SVDocument> doc = document();
    // The local doc keeps the document, and with it the list that slidesOf() refers to, alive
    // while the parts are joined.
    return concatenated(slidesOf(doc), &SVSlideObject::audioObjects);
}

std::vector<std::shared_ptr<SVVisualObject>> SVSlideshowController::visualObjects() const
{
    const std::shared_ptr<SVDocument> doc = document();
    return concatenated(slidesOf(doc), &SVSlideObject::visualObjects);
}

// Picks the layers of one class in the order of visualObjects(). The cast also accepts subclasses
// of Layer.
template <class Layer> std::vector<std::shared_ptr<Layer>> SVSlideshowController::layersOf() const
{
    std::vector<std::shared_ptr<Layer>> result;
    for (const auto &layer : visualObjects()) {
        if (auto typed = std::dynamic_pointer_cast<Layer>(layer))
            result.push_back(std::move(typed));
    }
    return result;
}

std::vector<std::shared_ptr<SVImageObject>> SVSlideshowController::imageObjects() const
{
    std::vector<std::shared_ptr<SVImageObject>> result = layersOf<SVImageObject>();
    // layersOf() lets subclasses of SVImageObject through; this removes them again. On a reference
    // to a polymorphic object typeid gives the real class, so what stays is exactly SVImageObject.
    std::erase_if(result, [](const auto &layer) {
        const SVImageObject &object = *layer;
        return typeid(object) != typeid(SVImageObject);
    });
    return result;
}

std::vector<std::shared_ptr<SVVideoObject>> SVSlideshowController::videoObjects() const
{
    return layersOf<SVVideoObject>();
}

std::vector<std::shared_ptr<SVTextObject>> SVSlideshowController::textObjects() const
{
    return layersOf<SVTextObject>();
}

std::vector<std::shared_ptr<SVMapObject>> SVSlideshowController::mapObjects() const
{
    return layersOf<SVMapObject>();
}

std::vector<std::shared_ptr<SVEnvelope>> SVSlideshowController::opacityEnvelopes() const
{
    // One entry per layer in the order of visualObjects(), with no test for null.
    std::vector<std::shared_ptr<SVEnvelope>> result;
    for (const auto &layer : visualObjects())
        result.push_back(layer->opacityEnvelope());
    return result;
}

std::vector<std::shared_ptr<SVTransform>> SVSlideshowController::transforms() const
{
    return concatenated(visualObjects(), &SVVisualObject::transforms);
}

std::vector<std::shared_ptr<SVEnvelope>> SVSlideshowController::animationEnvelopes() const
{
    return concatenated(visualObjects(), &SVVisualObject::animations);
}

// ---- Slide list ----

void SVSlideshowController::checkIndex(qsizetype index, qsizetype limit, const char *operation) const
{
    // The limit itself is allowed. With 3 slides an insertion passes 3 and may append at 3, while
    // a removal passes 2. For an empty list a removal passes -1, so every index throws.
    if (index < 0 || index > limit)
        throw Error(Errors::indexOutOfRange, QStringLiteral("%1: slide index %2 is outside 0 … %3")
                                                 .arg(QString::fromLatin1(operation))
                                                 .arg(index)
                                                 .arg(limit));
}

qsizetype SVSlideshowController::countOfSlideObjects() const
{
    const std::shared_ptr<SVDocument> doc = document();
    return doc ? static_cast<qsizetype>(doc->slideObjects().size()) : 0;
}

std::shared_ptr<SVSlideObject> SVSlideshowController::objectInSlideObjectsAtIndex(qsizetype index) const
{
    const std::shared_ptr<SVDocument> doc = document();
    // Answers null instead of throwing. The list edits rely on this when they ask for the
    // neighbours at index - 1 and index + 1 at either end of the list.
    if (!doc || index < 0 || index >= static_cast<qsizetype>(doc->slideObjects().size()))
        return nullptr;
    return doc->slideObjects()[static_cast<std::size_t>(index)];
}

// Sets both directions of the links on either side of the slide; a null neighbour marks an end of
// the show. The document's list is left to the caller.
void SVSlideshowController::attach(const std::shared_ptr<SVSlideObject> &slide,
                                   const std::shared_ptr<SVDocument> &document,
                                   const std::shared_ptr<SVSlideObject> &prev,
                                   const std::shared_ptr<SVSlideObject> &next)
{
    slide->setDocument(document);
    slide->setParent(document);
    if (prev)
        prev->setSucc(slide);
    slide->setPrev(prev);
    slide->setSucc(next);
    if (next)
        next->setPrev(slide);
}

// Clears the slide's own links only. Its former neighbours still point at it until the caller
// links them anew.
void SVSlideshowController::detach(SVSlideObject &slide)
{
    slide.setDocument(nullptr);
    slide.setParent(nullptr);
    slide.setPrev(nullptr);
    slide.setSucc(nullptr);
}

// The handler receives the controller as an argument, so the lambdas passed in capture just an
// index and, where needed, a slide, but not this.
void SVSlideshowController::registerListUndo(const QString &name, std::function<void(SVSlideshowController &)> handler)
{
    const std::shared_ptr<SVDocument> doc = document();
    platform::UndoManager *undoManager = doc ? doc->undoManager() : nullptr;
    if (auto controller = self(); controller && undoManager)
        undoManager->registerUndoOperation(controller, name, std::move(handler));
}

void SVSlideshowController::insertObject(const std::shared_ptr<SVSlideObject> &slide, qsizetype index)
{
    const std::shared_ptr<SVDocument> doc = document();
    if (!doc || !slide)
        return;
    checkIndex(index, countOfSlideObjects(), "insertObject(_:inSlideObjectsAtIndex:)");
    // The list is still unchanged, so the slide now at the index becomes the successor: putting X
    // at 1 into A, B, C links A, X, B. At index 0 the predecessor is null, at the end the
    // successor.
    attach(slide, doc, objectInSlideObjectsAtIndex(index - 1), objectInSlideObjectsAtIndex(index));
    willChange(ChangeKind::insertion, {index}, slideObjectsKey);
    // The cached index is taken from the position that the insertion reports, not from the one
    // asked for.
    const qsizetype used = platform::safeInsert(doc->slideObjects(), slide, index);
    slide->updateCachedIndex(used);
    didChange(ChangeKind::insertion, {index}, slideObjectsKey);
    registerListUndo(
        QStringLiteral("insertObject(_:inSlideObjectsAtIndex:)"),
        [index](SVSlideshowController &controller) { controller.removeObjectFromSlideObjectsAtIndex(index); });
}

void SVSlideshowController::removeObjectFromSlideObjectsAtIndex(qsizetype index)
{
    const std::shared_ptr<SVDocument> doc = document();
    if (!doc)
        return;
    checkIndex(index, countOfSlideObjects() - 1, "removeObjectFromSlideObjectsAtIndex(_:)");
    // Both neighbours are looked up before the erase, which shifts the indexes: removing B from A,
    // B, C, D needs C, but afterwards index + 1 would name D.
    const std::shared_ptr<SVSlideObject> prev = objectInSlideObjectsAtIndex(index - 1);
    const std::shared_ptr<SVSlideObject> next = objectInSlideObjectsAtIndex(index + 1);
    willChange(ChangeKind::removal, {index}, slideObjectsKey);
    auto &list = doc->slideObjects();
    // A copy of the pointer, since erasing the entry could otherwise destroy the slide before it
    // is detached.
    const std::shared_ptr<SVSlideObject> removed = list[static_cast<std::size_t>(index)];
    list.erase(list.begin() + index);
    detach(*removed);
    if (prev)
        prev->setSucc(next);
    if (next) {
        next->setPrev(prev);
        // The follower has moved up into the gap and now stands at the index itself.
        next->updateCachedIndex(index);
    }
    didChange(ChangeKind::removal, {index}, slideObjectsKey);
    // The step owns the removed slide and keeps it alive, with its contents, for as long as the
    // step exists.
    registerListUndo(QStringLiteral("removeObjectFromSlideObjectsAtIndex(_:)"),
                     [removed, index](SVSlideshowController &controller) { controller.insertObject(removed, index); });
}

void SVSlideshowController::replaceObject(const std::shared_ptr<SVSlideObject> &slide, qsizetype index)
{
    const std::shared_ptr<SVDocument> doc = document();
    if (!doc || !slide)
        return;
    checkIndex(index, countOfSlideObjects() - 1, "replaceObject(_:inSlideObjectsAtIndex:)");
    const std::shared_ptr<SVSlideObject> prev = objectInSlideObjectsAtIndex(index - 1);
    const std::shared_ptr<SVSlideObject> next = objectInSlideObjectsAtIndex(index + 1);
    auto &list = doc->slideObjects();
    const std::shared_ptr<SVSlideObject> old = list[static_cast<std::size_t>(index)];
    list.erase(list.begin() + index);
    // Detaching has to come before attaching: if a slide is replaced by itself, the other order
    // would wipe the links just set. The neighbours' links to the old slide are overwritten by
    // attach().
    detach(*old);
    attach(slide, doc, prev, next);
    slide->updateCachedIndex(platform::safeInsert(list, slide, index));
    // The opposite of a replacement is a replacement with the old slide, which registers the new
    // one in turn.
    registerListUndo(QStringLiteral("replaceObject(_:inSlideObjectsAtIndex:)"),
                     [old, index](SVSlideshowController &controller) { controller.replaceObject(old, index); });
}

// ---- Queries ----

qsizetype SVSlideshowController::adjustedSlideIndex(qsizetype index) const
{
    const std::shared_ptr<SVSettings> currentSettings = settings();
    // Without a playback variant no slide is skipped, and the index comes back unchecked, even if
    // it lies outside the list.
    if (!currentSettings || !currentSettings->playbackVariant())
        return index;
    const std::optional<QString> variant = currentSettings->playbackVariant();
    const qsizetype count = countOfSlideObjects();
    checkIndex(index, count - 1, "adjustedSlideIndex(_:)");
    // Moves on past slides whose chapter the variant leaves out: if slides 2 and 3 are in such a
    // chapter, 2 gives 4. A slide without a chapter counts as included. If the rest of the show is
    // left out, the result is the slide count, one past the last index.
    while (index < count) {
        const auto chapter = objectInSlideObjectsAtIndex(index)->currentChapter();
        if (!chapter || chapter->isIncluded(variant))
            break;
        ++index;
    }
    return index;
}

SVCheckpointTimes SVSlideshowController::calculateCheckpointTimes() const
{
    // Entry i is the start of slide i and entry i + 1 its end, so n slides give n + 1 entries.
    // Durations of 5, 3 and 4, where the second slide waits for the user, give 0, 5, 8 and 12,
    // with the last two not fixed. Once false, the flag stays false, since later times build on an
    // estimate.
    SVCheckpointTimes checkpoints{{0.0, true}};
    double time = 0.0;
    bool fixed = true;
    const std::shared_ptr<SVDocument> doc = document();
    for (const auto &slide : slidesOf(doc)) {
        switch (slide->continueType()) {
        case SVSlideObject::ContinueType::slideDuration:
            time += slide->duration();
            break;
        case SVSlideObject::ContinueType::audioMarker:
            // The list ends with the start of the current slide at this point, and
            // firstAudioMarkerTime() derives the slide from its length. The call therefore has to
            // come before the push_back below. Without a marker, the slide's duration serves as an
            // estimate.
            if (const std::optional<double> marker = firstAudioMarkerTime(checkpoints)) {
                time = *marker;
            } else {
                time += slide->duration();
                fixed = false;
            }
            break;
        case SVSlideObject::ContinueType::userEvent:
        case SVSlideObject::ContinueType::networkEvent:
            time += slide->duration();
            fixed = false;
            break;
        }
        checkpoints.push_back({time, fixed});
    }
    return checkpoints;
}

std::optional<double> SVSlideshowController::firstAudioMarkerTime(const SVCheckpointTimes &checkpoints) const
{
    if (checkpoints.empty())
        return std::nullopt;
    // With n checkpoints, slide n - 1 is the one being timed, and the last entry is its start.
    const auto n = static_cast<qsizetype>(checkpoints.size());
    const double last = checkpoints.back().time;
    std::vector<double> times;
    // Walks back to the first slide, because audio that began on an earlier slide may still be
    // playing.
    for (auto slide = objectInSlideObjectsAtIndex(n - 1); slide; slide = slide->prev()) {
        for (const auto &item : slide->audioObjects()) {
            const std::optional<qsizetype> outgoing = item->outgoingSlideIndex();
            const std::optional<qsizetype> incoming = item->incomingSlideIndex();
            // The outgoing index is the first slide the item no longer plays on. With n = 3, an
            // item with outgoing index 2 ends before slide 2 and drops out, one with 3 counts. The
            // incoming index must lie below n, as it is used to read the checkpoints.
            if (!outgoing || *outgoing < n || !incoming || *incoming < 0 || *incoming >= n)
                continue;
            // The show time at which the item's own time 0 would fall. On a slide starting at 5,
            // with a fade-in offset of 1 and an in point of 2, the item enters at 6 and its zero
            // lies at 4.
            const double base =
                item->effectiveFadeinOffset() + checkpoints[static_cast<std::size_t>(*incoming)].time - item->inPoint();
            const std::vector<double> markers = item->estimatedAudioMarkerTimes(base);
            // Strictly later, as a marker right at the start would give the slide no length.
            const auto later = std::find_if(markers.begin(), markers.end(), [last](double t) { return t > last; });
            if (later != markers.end())
                times.push_back(*later);
        }
    }
    if (times.empty())
        return std::nullopt;
    // Several items may offer a marker; the earliest one ends the slide.
    return *std::min_element(times.begin(), times.end());
}

std::vector<std::shared_ptr<SVAudioObject>> SVSlideshowController::activeAudioObjects(qsizetype index) const
{
    std::vector<std::shared_ptr<SVAudioObject>> result;
    // Lists the items of the slide itself first, then those of earlier slides that still play.
    // With outgoing index 4 an item is active on slide 3 but not on 4. An index outside the list
    // gives an empty result.
    for (auto slide = objectInSlideObjectsAtIndex(index); slide; slide = slide->prev()) {
        for (const auto &item : slide->audioObjects()) {
            const std::optional<qsizetype> outgoing = item->outgoingSlideIndex();
            if (outgoing && *outgoing - 1 >= index)
                result.push_back(item);
        }
    }
    return result;
}

qint64 SVSlideshowController::slideCount(const SVAudioObject &audioObject, qsizetype startIndex) const
{
    // A lifetime other than 0 is already the answer and overrides the count worked out from times.
    if (audioObject.lifetime() != 0)
        return audioObject.lifetime();
    // The item starts at its fade-in offset into the slide and plays out - in seconds; subtracting the in
    // point from the offset as well would end it in-point seconds early.
    return slideCount(audioObject.effectiveFadeinOffset(), audioObject.outPoint() - audioObject.inPoint(), startIndex);
}

qint64 SVSlideshowController::slideCount(double offset, double duration, qsizetype startIndex) const
{
    const std::shared_ptr<SVDocument> doc = document();
    if (!doc)
        return 0;
    // The document stores the checkpoints, so they have to be brought up to date before they are
    // read.
    doc->updateCheckpointTimesIfNeeded();
    const SVCheckpointTimes &times = doc->checkpointTimes();
    const auto n = static_cast<qsizetype>(times.size());
    qsizetype first = 0;
    qsizetype index = 0;
    double start = offset;
    if (n > 0) {
        // A start index outside the list is moved to the nearest entry. Without checkpoints the
        // span starts at the offset, and its slides are counted by default duration alone.
        first = std::clamp<qsizetype>(startIndex, 0, n - 1);
        start = times[static_cast<std::size_t>(first)].time + offset;
    }
    const double end = start + duration;
    double t = start;
    if (n > 0) {
        index = first;
        if (end > start) {
            // Looks for the first boundary at or after the end. With boundaries 0, 5, 10, 15, a
            // start at slide 0, an offset of 1 and a duration of 7, the end is 8; the search stops
            // at entry 2 and the count is 2. An end exactly on a boundary does not count the slide
            // after it.
            index = first + 1;
            for (; index < n; ++index) {
                t = times[static_cast<std::size_t>(index)].time;
                if (end <= t)
                    break;
            }
            // Past the list, the last boundary passed is entry n - 1, the end of slide n - 2: the slides
            // beyond it are counted from there.
            index = std::min(index, n - 1);
        }
    }
    // Infinite or NaN times cannot be converted to a slide count, so they give 1 before the
    // division below.
    if (!std::isfinite(end) || !std::isfinite(t))
        return 1;
    // Taking 5 as the default duration, boundaries 0, 5, 10 and an end at 22 leave 12 beyond the
    // last boundary: 3 more slides on top of 2, so 5.
    if (end > t) {
        // One more slide per default duration needed to reach the end.
        const double extra = std::ceil((end - t) / SVSlideObject::defaultDuration());
        // Capped while still a double, because converting a value too large for the integer type
        // is undefined.
        index += static_cast<qsizetype>(std::min(extra, static_cast<double>(std::numeric_limits<qint32>::max())));
    }
    // A span of no length, or one within a single slide, still occupies one slide.
    const qint64 count = index - first;
    return count >= 2 ? count : 1;
}
