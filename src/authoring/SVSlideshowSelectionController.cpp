/*
 * Turns clicks, ranges and whole lists of objects into changes of eight selection controllers that
 * belong to the document's authoring slideshow controller. A layer is recorded twice, in the
 * selection of visual objects and in that of its exact kind (image, video, text or map), so the
 * methods here that change layers write both. Clicks enter through
 * modifySelectionAccordingToCurrentMode, which picks by mode between the select, add and remove
 * methods, and these write to the controllers. Between clicks this class keeps only the anchor
 * slide for a range and a deselection that may still be waiting on the main queue.
 */
#include "SVSlideshowSelectionController.h"

#include "SVAuthoringSlideshowController.h"
#include "SVSlideshowChapterController.h"

#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVImageObjectsController.h"
#include "controllers/SVMapObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVTextObjectsController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "controllers/SVVideoObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVDocument.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/CoalescedWork.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/HVLogger.h"
#include "platform/foundation/LogCategories.h"

#include <chrono>
#include <typeinfo>

namespace {

// Upcasts a typed list to the list type the selection controllers take. Order and duplicates are
// kept, and null entries are not filtered out.
template <class T> platform::ObjectList objectList(const std::vector<std::shared_ptr<T>> &objects)
{
    return platform::ObjectList(objects.begin(), objects.end());
}

// Compares the dynamic type with typeid, so an object of a class derived from Exact does not
// match, as it would with dynamic_cast. For an image, a text and another image,
// exactly<SVImageObject> gives the two images in their order. Null entries are skipped.
template <class Exact> platform::ObjectList exactly(const std::vector<std::shared_ptr<SVVisualObject>> &layers)
{
    platform::ObjectList found;
    for (const auto &layer : layers) {
        if (const SVVisualObject *object = layer.get(); object && typeid(*object) == typeid(Exact))
            found.push_back(layer);
    }
    return found;
}

// Null slides and slides without a transition are skipped, so the result can be shorter than the
// input and its positions do not correspond to those of the slides.
platform::ObjectList transitionsOf(const std::vector<std::shared_ptr<SVSlideObject>> &slides)
{
    platform::ObjectList transitions;
    for (const auto &slide : slides) {
        if (slide && slide->transitionObject())
            transitions.push_back(slide->transitionObject());
    }
    return transitions;
}

// The selection controller of the layer's exact kind; none for kinds without one.
std::shared_ptr<HVSelectionController> kindController(const SVAuthoringSlideshowController &controller,
                                                      const SVVisualObject &layer)
{
    // The same exact match as in exactly(): both must sort a layer alike, or a toggle would reach
    // a controller that select and addToSelectedObjects never fill for that layer.
    const std::type_info &type = typeid(layer);
    if (type == typeid(SVImageObject))
        return controller.imageObjectsController();
    if (type == typeid(SVVideoObject))
        return controller.videoObjectsController();
    if (type == typeid(SVTextObject))
        return controller.textObjectsController();
    if (type == typeid(SVMapObject))
        return controller.mapObjectsController();
    return nullptr;
}

// Clears allOfKind when a selected object is not a T (a null entry counts as one) and never sets
// it to true. The caller therefore starts with true and can pass the same flag through several
// calls to learn whether all of them matched.
template <class T> std::vector<std::shared_ptr<T>> selectedAs(const HVSelectionController &controller, bool &allOfKind)
{
    std::vector<std::shared_ptr<T>> found;
    for (const auto &object : controller.selectedObjects()) {
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (!typed)
            allOfKind = false;
        else
            found.push_back(std::move(typed));
    }
    return found;
}

// What a click on a collapsed chapter stands for: its slides and their layers. Audio items are not
// part of it, unlike in selectSlideObjectsInRange.
struct ChapterContent {
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    std::vector<std::shared_ptr<SVVisualObject>> layers;
};

// Layers are gathered slide by slide, each slide's in its own order. The slides of the span are
// dereferenced unchecked, so they must not be null.
ChapterContent contentOf(const std::shared_ptr<SVChapterObject> &chapter)
{
    ChapterContent content;
    content.slides = SVSlideshowChapterController::span(chapter);
    for (const auto &slide : content.slides)
        content.layers.insert(content.layers.end(), slide->visualObjects().begin(), slide->visualObjects().end());
    return content;
}

} // namespace

SVSlideshowSelectionController::~SVSlideshowSelectionController()
{
    platform::cancelCoalescedWork(platform::DispatchQueue::main(), delayedIdentifier());
}

// Registers this controller with the new document, or takes it out of the previous one when null
// is passed. The previous document is locked first because m_document is overwritten on the next
// line. Uses shared_from_this, so the object must already be owned by a shared_ptr; a call from a
// constructor would throw.
void SVSlideshowSelectionController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    const auto old = m_document.lock();
    m_document = document;
    if (document)
        document->addController(std::static_pointer_cast<SVSlideshowSelectionController>(shared_from_this()));
    else if (old)
        old->removeController(*this);
}

// Looked up anew on each call, because the document is held weakly and may be gone. Callers must
// check for null, and the methods here then do nothing or answer false or empty.
std::shared_ptr<SVAuthoringSlideshowController> SVSlideshowSelectionController::controller() const
{
    return authoringSlideshowController(m_document.lock());
}

void SVSlideshowSelectionController::logEntry(const SVAuthoringSlideshowController &controller,
                                              const QString &operation) const
{
    platform::logAuthoring().debug(QString());
    platform::logAuthoring().debug([&] { return controller.instanceIdentifier() + u'.' + operation; });
}

// The dynamic type decides which controller is asked. A layer is looked up among the visual
// objects, not in the selection of its kind. Null and model objects of other types, such as a
// chapter, are never selected.
bool SVSlideshowSelectionController::isSelected(const std::shared_ptr<SVModelObject> &object) const
{
    const auto controller = this->controller();
    if (!controller || !object)
        return false;
    if (std::dynamic_pointer_cast<SVSlideObject>(object))
        return controller->slideObjectsController()->isSelected(*object);
    if (std::dynamic_pointer_cast<SVTransitionObject>(object))
        return controller->transitionObjectsController()->isSelected(*object);
    if (std::dynamic_pointer_cast<SVVisualObject>(object))
        return controller->visualObjectsController()->isSelected(*object);
    if (std::dynamic_pointer_cast<SVAudioObject>(object))
        return controller->audioObjectsController()->isSelected(*object);
    return false;
}

// True when the slide, its transition and all its layers are selected. A slide without a
// transition is never fully selected, while one without layers needs only itself and its
// transition. Audio items do not count.
bool SVSlideshowSelectionController::isFullySelected(const SVSlideObject &slide) const
{
    const auto controller = this->controller();
    if (!controller || !controller->slideObjectsController()->isSelected(slide))
        return false;
    if (!slide.transitionObject() || !controller->transitionObjectsController()->isSelected(*slide.transitionObject()))
        return false;
    for (const auto &layer : slide.visualObjects()) {
        if (!controller->visualObjectsController()->isSelected(*layer))
            return false;
    }
    return true;
}

// The result follows the order of the slide's layers, not the order in which they were selected.
// removeFromSelectedObjects relies on it to find slides that have lost their last selected layer.
std::vector<std::shared_ptr<SVVisualObject>>
SVSlideshowSelectionController::selectedVisualObjects(const SVSlideObject &slide) const
{
    std::vector<std::shared_ptr<SVVisualObject>> found;
    if (const auto controller = this->controller()) {
        for (const auto &layer : slide.visualObjects()) {
            if (controller->visualObjectsController()->isSelected(*layer))
                found.push_back(layer);
        }
    }
    return found;
}

std::vector<std::shared_ptr<SVAudioObject>>
SVSlideshowSelectionController::selectedAudioObjects(const SVSlideObject &slide) const
{
    std::vector<std::shared_ptr<SVAudioObject>> found;
    if (const auto controller = this->controller()) {
        for (const auto &audio : slide.audioObjects()) {
            if (controller->audioObjectsController()->isSelected(*audio))
                found.push_back(audio);
        }
    }
    return found;
}

// The four kind controllers need not be asked, since their layers are among the visual objects
// too. One selected object of an unexpected type in any of the four lists makes the answer false.
bool SVSlideshowSelectionController::selectionContainsLockedItems() const
{
    const auto controller = this->controller();
    if (!controller)
        return false;
    bool allOfKind = true;
    const auto slides = selectedAs<SVSlideObject>(*controller->slideObjectsController(), allOfKind);
    const auto transitions = selectedAs<SVTransitionObject>(*controller->transitionObjectsController(), allOfKind);
    const auto layers = selectedAs<SVVisualObject>(*controller->visualObjectsController(), allOfKind);
    const auto audio = selectedAs<SVAudioObject>(*controller->audioObjectsController(), allOfKind);
    if (!allOfKind)
        return false;
    const auto anyLocked = [](const auto &list) {
        return std::any_of(list.begin(), list.end(), [](const auto &object) { return object->locked(); });
    };
    return anyLocked(slides) || anyLocked(transitions) || anyLocked(layers) || anyLocked(audio);
}

// Fills each controller from the matching list of the slideshow controller, so layers arrive both
// as visual objects and by kind. With registerUndo each controller gets the flag separately; a
// caller that wants one step has to group them.
void SVSlideshowSelectionController::selectAll(bool registerUndo)
{
    const auto controller = this->controller();
    if (!controller)
        return;
    logEntry(*controller, QStringLiteral("selectAll(registerUndo:)"));
    controller->slideObjectsController()->setSelectedObjects(objectList(controller->slideObjects()), registerUndo);
    controller->transitionObjectsController()->setSelectedObjects(objectList(controller->transitionObjects()),
                                                                  registerUndo);
    controller->visualObjectsController()->setSelectedObjects(objectList(controller->visualObjects()), registerUndo);
    controller->imageObjectsController()->setSelectedObjects(objectList(controller->imageObjects()), registerUndo);
    controller->videoObjectsController()->setSelectedObjects(objectList(controller->videoObjects()), registerUndo);
    controller->textObjectsController()->setSelectedObjects(objectList(controller->textObjects()), registerUndo);
    controller->mapObjectsController()->setSelectedObjects(objectList(controller->mapObjects()), registerUndo);
    controller->audioObjectsController()->setSelectedObjects(objectList(controller->audioObjects()), registerUndo);
    // Not forced, so a playhead already at 0 is left as it is.
    controller->setPlayhead(0, false, true);
}

// Empties all eight selections, the kind ones included, so that no layer stays selected by kind
// alone. The playhead stays where it is.
void SVSlideshowSelectionController::deselectAll(bool registerUndo)
{
    const auto controller = this->controller();
    if (!controller)
        return;
    logEntry(*controller, QStringLiteral("deselectAll(registerUndo:)"));
    for (const auto &selection : std::initializer_list<std::shared_ptr<HVSelectionController>>{
             controller->slideObjectsController(), controller->transitionObjectsController(),
             controller->visualObjectsController(), controller->imageObjectsController(),
             controller->videoObjectsController(), controller->textObjectsController(),
             controller->mapObjectsController(), controller->audioObjectsController()})
        selection->setSelectedObjects({}, registerUndo);
}

// Sorts a mixed list by type for the overload below. Transitions and other objects in the list are
// dropped, because transitions are selected through their slides: a slide, its transition and a
// text give one slide and one layer, and the overload then adds the transition from the slide.
void SVSlideshowSelectionController::select(const std::vector<std::shared_ptr<SVModelObject>> &objects,
                                            bool registerUndo)
{
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    std::vector<std::shared_ptr<SVVisualObject>> layers;
    std::vector<std::shared_ptr<SVAudioObject>> audio;
    for (const auto &object : objects) {
        if (auto slide = std::dynamic_pointer_cast<SVSlideObject>(object))
            slides.push_back(std::move(slide));
        else if (auto layer = std::dynamic_pointer_cast<SVVisualObject>(object))
            layers.push_back(std::move(layer));
        else if (auto item = std::dynamic_pointer_cast<SVAudioObject>(object))
            audio.push_back(std::move(item));
    }
    select(slides, layers, audio, registerUndo);
}

// Replaces the whole selection. All eight controllers are written even when their list is empty,
// which is what clears the earlier selection: selecting one slide and one text also empties the
// images, videos, maps and audio items. The slides of the given layers are not added, so the
// caller passes them as well.
void SVSlideshowSelectionController::select(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                                            const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                                            const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects,
                                            bool registerUndo)
{
    const auto controller = this->controller();
    if (!controller)
        return;
    logEntry(*controller, QStringLiteral("select(_:_:_:registerUndo:)"));
    controller->slideObjectsController()->setSelectedObjects(objectList(slides), registerUndo);
    controller->transitionObjectsController()->setSelectedObjects(transitionsOf(slides), registerUndo);
    controller->visualObjectsController()->setSelectedObjects(objectList(layers), registerUndo);
    controller->imageObjectsController()->setSelectedObjects(exactly<SVImageObject>(layers), registerUndo);
    controller->videoObjectsController()->setSelectedObjects(exactly<SVVideoObject>(layers), registerUndo);
    controller->textObjectsController()->setSelectedObjects(exactly<SVTextObject>(layers), registerUndo);
    controller->mapObjectsController()->setSelectedObjects(exactly<SVMapObject>(layers), registerUndo);
    controller->audioObjectsController()->setSelectedObjects(objectList(audioObjects), registerUndo);
}

// Selects the slides with their transitions but not their layers; callers that want those call the
// layer overload too, as the branch for collapsed chapters does. Registers undo.
void SVSlideshowSelectionController::addToSelectedObjects(const std::vector<std::shared_ptr<SVSlideObject>> &slides)
{
    const auto controller = this->controller();
    if (!controller || slides.empty())
        return;
    controller->slideObjectsController()->addSelectedObjects(objectList(slides), true);
    controller->transitionObjectsController()->addSelectedObjects(transitionsOf(slides), true);
}

// Adds layers and audio items to the selection, and with each layer the slide it sits on and that
// slide's transition. Audio items do not bring their slide along. Layers must not be null, because
// their parent is read.
void SVSlideshowSelectionController::addToSelectedObjects(
    const std::vector<std::shared_ptr<SVVisualObject>> &layers,
    const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects)
{
    const auto controller = this->controller();
    if (!controller)
        return;
    logEntry(*controller, QStringLiteral("addToSelectedObjects(_:_:)"));
    if (!layers.empty()) {
        controller->visualObjectsController()->addSelectedObjects(objectList(layers), true);
        controller->imageObjectsController()->addSelectedObjects(exactly<SVImageObject>(layers), true);
        controller->videoObjectsController()->addSelectedObjects(exactly<SVVideoObject>(layers), true);
        controller->textObjectsController()->addSelectedObjects(exactly<SVTextObject>(layers), true);
        controller->mapObjectsController()->addSelectedObjects(exactly<SVMapObject>(layers), true);
    }
    if (!audioObjects.empty())
        controller->audioObjectsController()->addSelectedObjects(objectList(audioObjects), true);
    if (!layers.empty()) {
        // Two layers of one slide put that slide into the list twice. A layer whose parent is no
        // slide adds none.
        std::vector<std::shared_ptr<SVSlideObject>> parents;
        for (const auto &layer : layers) {
            if (auto slide = std::dynamic_pointer_cast<SVSlideObject>(layer->parent()))
                parents.push_back(std::move(slide));
        }
        controller->slideObjectsController()->addSelectedObjects(objectList(parents), true);
        controller->transitionObjectsController()->addSelectedObjects(transitionsOf(parents), true);
    }
}

// Takes out the slides and their transitions only. Selected layers on them stay selected until the
// layer overload removes them.
void SVSlideshowSelectionController::removeFromSelectedObjects(
    const std::vector<std::shared_ptr<SVSlideObject>> &slides)
{
    const auto controller = this->controller();
    if (!controller || slides.empty())
        return;
    controller->slideObjectsController()->removeSelectedObjects(objectList(slides), true);
    controller->transitionObjectsController()->removeSelectedObjects(transitionsOf(slides), true);
}

// The counterpart of adding layers: a slide goes out of the selection, with its transition, once
// none of its layers is selected any more.
void SVSlideshowSelectionController::removeFromSelectedObjects(
    const std::vector<std::shared_ptr<SVVisualObject>> &layers,
    const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects)
{
    const auto controller = this->controller();
    if (!controller)
        return;
    logEntry(*controller, QStringLiteral("removeFromSelectedObjects(_:_:)"));
    if (!layers.empty()) {
        controller->visualObjectsController()->removeSelectedObjects(objectList(layers), true);
        controller->imageObjectsController()->removeSelectedObjects(exactly<SVImageObject>(layers), true);
        controller->videoObjectsController()->removeSelectedObjects(exactly<SVVideoObject>(layers), true);
        controller->textObjectsController()->removeSelectedObjects(exactly<SVTextObject>(layers), true);
        controller->mapObjectsController()->removeSelectedObjects(exactly<SVMapObject>(layers), true);
    }
    if (!audioObjects.empty())
        controller->audioObjectsController()->removeSelectedObjects(objectList(audioObjects), true);
    // Has to run after the layers were removed above, since it asks what is still selected. With
    // layers A and B of a slide selected, removing A leaves B and the slide stays; removing both
    // empties it, and the slide is then listed twice.
    std::vector<std::shared_ptr<SVSlideObject>> emptied;
    for (const auto &layer : layers) {
        const auto slide = std::dynamic_pointer_cast<SVSlideObject>(layer->parent());
        if (slide && selectedVisualObjects(*slide).empty())
            emptied.push_back(slide);
    }
    if (!emptied.empty()) {
        controller->slideObjectsController()->removeSelectedObjects(objectList(emptied), true);
        controller->transitionObjectsController()->removeSelectedObjects(transitionsOf(emptied), true);
    }
}

// The one key under which a deselection is scheduled and cancelled; delayed, cancelDelayedDeselect
// and the destructor must use the same text, or the cancelling would miss.
QString SVSlideshowSelectionController::delayedIdentifier() const
{
    return instanceIdentifier() + QStringLiteral(".delayed");
}

// Runs the deselection at once, within this call, when the delay is zero or negative; otherwise it
// is queued on the main queue. A caller must not assume that the selection has changed when this
// returns.
void SVSlideshowSelectionController::delayed(std::function<void()> deselection)
{
    if (m_multipleModeDeselectDelay <= 0.0) {
        deselection();
        return;
    }
    // Seconds become whole milliseconds with the rest cut off: 0.25 gives 250 ms.
    const auto interval = std::chrono::milliseconds(qint64(m_multipleModeDeselectDelay * 1000.0));
    platform::DispatchQueue::main().coalesce(delayedIdentifier(), interval, std::move(deselection));
}

// Keeps the objects of a waiting deselection selected. It cannot bring back one that has already
// run, and with a delay of zero there is none waiting.
void SVSlideshowSelectionController::cancelDelayedDeselect()
{
    platform::cancelCoalescedWork(platform::DispatchQueue::main(), delayedIdentifier());
}

// Applies a click on a slide, or on one of its layers when layer is given. A click inside a
// collapsed chapter counts for the whole chapter. Does nothing without a slide or a slideshow
// controller.
void SVSlideshowSelectionController::modifySelectionAccordingToCurrentMode(const std::shared_ptr<SVSlideObject> &slide,
                                                                           const std::shared_ptr<SVVisualObject> &layer)
{
    const auto controller = this->controller();
    if (!slide || !controller)
        return;
    const std::shared_ptr<SVModelObject> target =
        layer ? std::static_pointer_cast<SVModelObject>(layer) : std::static_pointer_cast<SVModelObject>(slide);
    // Read before any change, because the modes below decide by the state at the time of the
    // click.
    const bool targetSelected = isSelected(target);
    const auto chapter = slide->currentChapter();
    const bool collapsed = chapter && !chapter->expanded();
    // Empty when the slide has no index; such a slide can be neither the start nor the end of a
    // range.
    const std::optional<qsizetype> slideIndex =
        slide->index() ? std::optional<qsizetype>(qsizetype(*slide->index())) : std::nullopt;
    const auto layerList = [&] {
        return layer ? std::vector<std::shared_ptr<SVVisualObject>>{layer}
                     : std::vector<std::shared_ptr<SVVisualObject>>{};
    };
    // The delayed blocks hold this shared pointer and so keep the controller alive until they have
    // run or are dropped.
    const auto self = std::static_pointer_cast<SVSlideshowSelectionController>(shared_from_this());
    switch (m_selectionMode) {
    // A click on an already selected target leaves the selection alone, so a selection of several
    // objects survives it. On an unselected layer both the layer and its slide become the
    // selection. A collapsed chapter is selected anew every time.
    case Mode::single:
        if (collapsed) {
            const ChapterContent content = contentOf(chapter);
            select(content.slides, content.layers, {}, true);
        } else if (!targetSelected) {
            select({slide}, layerList(), {}, true);
        }
        // Set even when the selection did not change, so the slide clicked last is where a range
        // starts.
        m_lastSelectedSlideIndex = slideIndex;
        return;
    // Toggles the target: adding happens at once, removing goes through delayed. The range anchor
    // is not touched in this mode.
    case Mode::multiple:
        if (collapsed) {
            const ChapterContent content = contentOf(chapter);
            // Asks for the slide even when a layer was clicked, since the chapter is added or
            // removed as a whole.
            if (isSelected(slide)) {
                delayed([self, content] {
                    self->removeFromSelectedObjects(content.slides);
                    self->removeFromSelectedObjects(content.layers, {});
                });
            } else {
                addToSelectedObjects(content.slides);
                addToSelectedObjects(content.layers, {});
            }
        } else if (layer) {
            if (targetSelected)
                delayed([self, layer] { self->removeFromSelectedObjects({layer}, {}); });
            else
                addToSelectedObjects({layer}, {});
        } else {
            if (targetSelected)
                delayed([self, slide] { self->removeFromSelectedObjects({slide}); });
            else
                addToSelectedObjects({slide});
        }
        return;
    case Mode::range:
        // The anchor is kept as well, so a later click on an unselected slide can still complete
        // the range.
        if (collapsed || targetSelected)
            return;
        // The second click uses up the anchor. After a single click on slide 2, a range click on
        // slide 5 selects slides 2 to 5 and clears it; a further one on slide 7 then selects only
        // slide 7 and makes it the new anchor.
        if (m_lastSelectedSlideIndex && slideIndex) {
            selectSlideObjectsInRange(platform::ClosedRange<qsizetype>::safe(*m_lastSelectedSlideIndex, *slideIndex));
            m_lastSelectedSlideIndex = std::nullopt;
        } else {
            select({slide}, layerList(), {}, true);
            m_lastSelectedSlideIndex = slideIndex;
        }
        return;
    }
}

// For audio items the range mode works like the multiple mode, and the slide anchor is never read
// or changed. In single mode an unselected item replaces the whole selection, slides and layers
// included, while a selected one changes nothing.
void SVSlideshowSelectionController::modifySelectionAccordingToCurrentMode(const std::shared_ptr<SVAudioObject> &audio)
{
    const auto controller = this->controller();
    if (!audio || !controller)
        return;
    const bool selected = controller->audioObjectsController()->isSelected(*audio);
    if (m_selectionMode == Mode::single) {
        if (!selected)
            select(std::vector<std::shared_ptr<SVSlideObject>>{}, {}, {audio}, true);
        return;
    }
    if (selected) {
        const auto self = std::static_pointer_cast<SVSlideshowSelectionController>(shared_from_this());
        delayed([self, audio] {
            self->removeFromSelectedObjects(std::vector<std::shared_ptr<SVVisualObject>>{}, {audio});
        });
    } else {
        addToSelectedObjects(std::vector<std::shared_ptr<SVVisualObject>>{}, {audio});
    }
}

// Both bounds are included, so 2 to 5 covers four indexes; those without a slide are passed over.
// The slides, their layers and their audio items replace the current selection with undo.
void SVSlideshowSelectionController::selectSlideObjectsInRange(const platform::ClosedRange<qsizetype> &range)
{
    const auto controller = this->controller();
    if (!controller)
        return;
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    std::vector<std::shared_ptr<SVVisualObject>> layers;
    std::vector<std::shared_ptr<SVAudioObject>> audio;
    for (qsizetype index = range.lowerBound; index <= range.upperBound; ++index) {
        const auto slide = controller->objectInSlideObjectsAtIndex(index);
        if (!slide)
            continue;
        slides.push_back(slide);
        layers.insert(layers.end(), slide->visualObjects().begin(), slide->visualObjects().end());
        audio.insert(audio.end(), slide->audioObjects().begin(), slide->audioObjects().end());
    }
    select(slides, layers, audio, true);
}

// Flips each object by itself: a slide does not take its transition along, and a layer does not
// take its slide, unlike in the add methods. An object listed twice is toggled twice.
void SVSlideshowSelectionController::toggleSelection(const std::vector<std::shared_ptr<SVModelObject>> &objects)
{
    const auto controller = this->controller();
    if (!controller)
        return;
    for (const auto &object : objects) {
        if (std::dynamic_pointer_cast<SVSlideObject>(object)) {
            controller->slideObjectsController()->toggleSelectedObject(object, true);
        } else if (std::dynamic_pointer_cast<SVTransitionObject>(object)) {
            controller->transitionObjectsController()->toggleSelectedObject(object, true);
        } else if (std::dynamic_pointer_cast<SVAudioObject>(object)) {
            controller->audioObjectsController()->toggleSelectedObject(object, true);
        } else if (const auto layer = std::dynamic_pointer_cast<SVVisualObject>(object)) {
            // Both selections of a layer are flipped independently, so they must agree beforehand;
            // if only one held the layer, the toggle would just swap which one does.
            controller->visualObjectsController()->toggleSelectedObject(object, true);
            if (const auto kind = kindController(*controller, *layer))
                kind->toggleSelectedObject(object, true);
        }
    }
}
