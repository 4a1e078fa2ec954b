// The authoring controller's side of the selection, the chapters and the masks of the selected layers.

#include "SVAuthoringSlideshowController.h"

#include "SVSlideshowChapterController.h"
#include "SVSlideshowSelectionController.h"

#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVDocument.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"

#include <cmath>

// ---- Selection ----

bool SVAuthoringSlideshowController::isSelected(const std::shared_ptr<SVModelObject> &object) const
{
    // The selection queries and commands here forward to m_selectionController, which must be set
    // before any of them is called.
    return m_selectionController->isSelected(object);
}

bool SVAuthoringSlideshowController::isFullySelected(const std::shared_ptr<SVSlideObject> &slide) const
{
    // A null slide counts as not selected; the check must come first because the controller takes
    // a reference.
    return slide && m_selectionController->isFullySelected(*slide);
}

bool SVAuthoringSlideshowController::selectionContainsLockedItems() const
{
    return m_selectionController->selectionContainsLockedItems();
}

void SVAuthoringSlideshowController::selectAll(bool registerUndo)
{
    m_selectionController->selectAll(registerUndo);
}

void SVAuthoringSlideshowController::deselectAll(bool registerUndo)
{
    m_selectionController->deselectAll(registerUndo);
}

void SVAuthoringSlideshowController::select(const std::vector<std::shared_ptr<SVModelObject>> &objects,
                                            bool registerUndo)
{
    m_selectionController->select(objects, registerUndo);
}

void SVAuthoringSlideshowController::select(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                                            const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                                            const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects,
                                            bool registerUndo)
{
    m_selectionController->select(slides, layers, audioObjects, registerUndo);
}

// ---- Chapters ----

std::vector<std::shared_ptr<SVChapterObject>> SVAuthoringSlideshowController::allChapterObjects() const
{
    // Filled by walking the slides, so the chapters come in show order. Slides without a chapter
    // object add nothing.
    std::vector<std::shared_ptr<SVChapterObject>> chapters;
    for (const auto &slide : slideObjects()) {
        if (slide->chapterObject())
            chapters.push_back(slide->chapterObject());
    }
    return chapters;
}

std::vector<std::shared_ptr<SVModelObject>>
SVAuthoringSlideshowController::selectableObjects(const std::shared_ptr<SVChapterObject> &chapter) const
{
    // The order is slide, its transition if it has one, then its layers, before the next slide of
    // the chapter follows. Audio objects are not part of the list.
    std::vector<std::shared_ptr<SVModelObject>> objects;
    for (const auto &slide : SVSlideshowChapterController::span(chapter)) {
        objects.push_back(slide);
        if (slide->transitionObject())
            objects.push_back(slide->transitionObject());
        objects.insert(objects.end(), slide->visualObjects().begin(), slide->visualObjects().end());
    }
    return objects;
}

bool SVAuthoringSlideshowController::isFullySelected(const std::shared_ptr<SVChapterObject> &chapter) const
{
    // Only the slides themselves are asked about, not their layers or transitions. A chapter whose
    // span is empty passes as fully selected.
    for (const auto &slide : SVSlideshowChapterController::span(chapter)) {
        if (!slideObjectsController()->isSelected(*slide))
            return false;
    }
    return true;
}

void SVAuthoringSlideshowController::addChapterObject(const std::shared_ptr<SVSlideObject> &slide)
{
    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    chapter->setExpanded(true);
    // The other overload attaches the chapter, tells the delegates and registers the undo step, so
    // none of that is done here.
    addChapterObject(chapter, slide);
}

void SVAuthoringSlideshowController::addChapterObject(const std::shared_ptr<SVChapterObject> &chapter,
                                                      const std::shared_ptr<SVSlideObject> &slide)
{
    logOperation(QStringLiteral("addChapterObject(_:to:)"));
    // A slide holds one chapter at most: an existing one is kept and the call does nothing, so no
    // undo step is registered for it either.
    if (!chapter || !slide || slide->chapterObject())
        return;
    // The setter runs with undo registration off, so that the operation registered below is the
    // one that reverses it. Undoing calls removeChapterObject, which registers an addChapterObject
    // of the same chapter in turn, and that makes redo work.
    withoutUndoRegistration([&] { slide->setChapterObject(chapter); });
    m_delegates.didInsert(chapter, slide);
    registerUndoOperation(
        QStringLiteral("addChapterObject(_:to:)"),
        [slide](SVAuthoringSlideshowController &controller) { controller.removeChapterObject(slide); });
}

void SVAuthoringSlideshowController::removeChapterObject(const std::shared_ptr<SVSlideObject> &slide)
{
    logOperation(QStringLiteral("removeChapterObject(from:)"));
    if (!slide || !slide->chapterObject())
        return;
    // The local pointer keeps the chapter alive once the slide lets go of it, and the undo
    // operation captures it so that the same object comes back.
    const auto chapter = slide->chapterObject();
    // Delegates hear of the removal while the chapter is still attached to the slide; on insertion
    // they hear of it afterwards.
    m_delegates.willRemove(chapter, slide);
    withoutUndoRegistration([&] { slide->setChapterObject(nullptr); });
    registerUndoOperation(
        QStringLiteral("removeChapterObject(from:)"),
        [chapter, slide](SVAuthoringSlideshowController &controller) { controller.addChapterObject(chapter, slide); });
}

bool SVAuthoringSlideshowController::removeDuplicateChapters(const std::optional<QString> &name, qsizetype nearIndex)
{
    const qsizetype count = countOfSlideObjects();
    // Without slides there is no window and nothing to remove.
    if (!name || count == 0)
        return false;
    // The window reaches ten slides to either side, cut to the show. With 30 slides, an index of 5
    // gives 0 to 15 and an index of 28 gives 18 to 29. The count is at least 1 here, so the bounds
    // given to std::clamp are in order.
    const qsizetype first = std::clamp<qsizetype>(nearIndex - 10, 0, count - 1);
    const qsizetype last = std::clamp<qsizetype>(nearIndex + 10, 0, count - 1);
    bool kept = false;
    bool removed = false;
    for (qsizetype index = first; index <= last; ++index) {
        const auto slide = objectInSlideObjectsAtIndex(index);
        if (!slide || !slide->chapterObject() || slide->chapterObject()->name() != *name)
            continue;
        // The first match in show order survives, not the one closest to the index. With matches
        // at 3, 7 and 12 around index 10, the chapter at 3 stays and the other two go.
        if (!kept) {
            kept = true;
            continue;
        }
        slide->setChapterObject(nullptr);
        removed = true;
    }
    return removed;
}

bool SVAuthoringSlideshowController::hasMultiplePlaybackVariants() const
{
    return SVSlideshowChapterController::hasMultiplePlaybackVariants(allChapterObjects());
}

// ---- Masks ----

namespace {

std::vector<std::shared_ptr<SVVisualObject>> selectedLayers(const SVAuthoringSlideshowController &controller)
{
    return controller.visualObjectsController()->selectedObjectsOf<SVVisualObject>();
}

// Whole stage pixels of a size that may be out of any sensible range; the mask keeps what fits.
qint64 pixels(double value)
{
    // Has to come before the clamp, which lets a NaN through; converting that to an integer is
    // undefined.
    if (!std::isfinite(value))
        return 0;
    // The bounds lie well inside the range of qint64, so the cast cannot overflow.
    return qint64(std::clamp(value, -1.0e9, 1.0e9));
}

} // namespace

// Fits each selected layer's mask to the layer's own size and position. Layers without a slide,
// transform values or a mask are skipped, as are those the filter refuses. The result is true once
// at least one mask was set.
bool SVAuthoringSlideshowController::applyMaskForEntireLayer(
    std::optional<bool> enabled, SVMaskType type, double feather, double opacity,
    const std::function<bool(const SVVisualObject &)> &shouldApply)
{
    bool applied = false;
    for (const auto &layer : selectedLayers(*this)) {
        const auto slide = std::dynamic_pointer_cast<SVSlideObject>(layer->parent());
        // An empty filter accepts every layer; it must be tested for that first, as calling an
        // empty std::function throws.
        if (!slide || (shouldApply && !shouldApply(*layer)))
            continue;
        const std::vector<SVTransform::Values> values = layer->transformValues();
        if (values.empty())
            continue;
        const SVTransform::Values &start = values.front();
        // A layer with a single set of values uses it as both start and end.
        const SVTransform::Values &end = values.size() > 1 ? values[1] : values.front();
        // On an animated slide the smaller of the two zooms sets the mask size. A layer 800 wide
        // that goes from zoom 1.5 to 1.25 gets a mask 1000 wide; on a slide that is not animated
        // the start zoom gives 1200.
        const SVTransform::Values &reference = slide->animated() && start.zoom > end.zoom ? end : start;
        const QSizeF size = layer->logicalSize();
        const auto mask = layer->effectMask();
        if (!mask)
            continue;
        // With no value given, the mask keeps its present on or off state while its shape is still
        // updated.
        if (enabled)
            mask->setEnabled(*enabled);
        mask->setMaskType(static_cast<qint64>(type));
        mask->setWidth(pixels(std::trunc(size.width() * reference.zoom)));
        mask->setHeight(pixels(std::trunc(size.height() * reference.zoom)));
        mask->setFeather(feather);
        mask->setOpacity(opacity);
        const auto &transforms = mask->transforms();
        // Mask and layer transforms are paired by index, and the shorter list ends the loop.
        for (size_t index = 0; index < transforms.size() && index < values.size(); ++index) {
            transforms[index]->setX(values[index].x);
            transforms[index]->setY(values[index].y);
            // The zoom is already part of the width and height set above; repeating it here would
            // apply it twice.
            transforms[index]->setZoom(1.0);
            transforms[index]->setRotation(values[index].rotation);
        }
        applied = true;
    }
    return applied;
}

void SVAuthoringSlideshowController::applyMaskForStageRegion(double x, double y, double width, double height,
                                                             bool enabled, SVMaskType type, double feather,
                                                             double opacity)
{
    const auto settings = this->settings();
    // The stage size comes from the settings, so without them the fractions cannot be turned into
    // pixels.
    if (!document() || !settings)
        return;
    const double stageWidth = double(settings->width());
    const double stageHeight = double(settings->height());
    // Position and size arrive as fractions of the stage. On a stage of 1920 by 1080, a width of
    // 0.5 and a height of 0.25 give 960 by 270, and an x of 0.1 gives 192.
    const qint64 maskWidth = pixels(std::round(width * stageWidth));
    const qint64 maskHeight = pixels(std::round(height * stageHeight));
    for (const auto &layer : selectedLayers(*this)) {
        const auto mask = layer->effectMask();
        if (!mask)
            continue;
        mask->setEnabled(enabled);
        mask->setMaskType(static_cast<qint64>(type));
        mask->setWidth(maskWidth);
        mask->setHeight(maskHeight);
        mask->setFeather(feather);
        mask->setOpacity(opacity);
        // Every transform of the mask gets the same place with no rotation, so the region does not
        // move with the layer's own start and end values.
        for (const auto &transform : mask->transforms()) {
            transform->setX(x * stageWidth);
            transform->setY(y * stageHeight);
            transform->setZoom(1.0);
            transform->setRotation(0.0);
        }
    }
}

void SVAuthoringSlideshowController::makeSelectionChanges(const std::function<void()> &changes)
{
    const auto document = this->document();
    platform::UndoManager *undo = document ? document->undoManager() : nullptr;
    // Without an undo manager the changes still run, just with nothing recorded around them.
    if (!undo) {
        changes();
        return;
    }
    undo->makeDiscardableChanges([&] {
        changes();
        // Set after the changes and inside the same block, so it replaces any action name they set
        // on the way.
        undo->setActionName(platform::Localization::shared().localized(
            QStringLiteral("Selection"), QStringLiteral("SVMacAuthoringStageViewController"),
            QStringLiteral("-custom")));
    });
}
