/*
 * Inserting, removing and replacing keyframes work on a copy of the list, hand the result to
 * setStoredTransforms and register the opposite edit for undo, which runs through the same public
 * methods. The helpers look across from the list interface to the SVModelObject side of the same
 * object for its lock state, document and parent; a conformer without that side is never locked
 * and gets no undo. Interpolation reads the first and last keyframe only.
 */
#include "SVTransformsProtocol.h"

#include "document/SVDocument.h"

#include "platform/foundation/UndoManager.h"

#include <algorithm>
#include <functional>

namespace {

// Null when the conformer is not a model object as well, so the callers test the result.
SVModelObject *modelObject(SVTransformsProtocol &list)
{
    return dynamic_cast<SVModelObject *>(&list);
}

bool isLocked(SVTransformsProtocol &list)
{
    const SVModelObject *model = modelObject(list);
    return model && model->locked();
}

void attach(SVTransformsProtocol &list, SVTransform &transform)
{
    SVModelObject *model = modelObject(list);
    transform.setDocument(model ? model->document() : nullptr);
    // While no shared pointer owns the conformer, as during its construction, lock() gives null
    // and the keyframe is left without a parent.
    transform.setParent(model ? model->weak_from_this().lock() : nullptr);
}

void detach(SVTransform &transform)
{
    transform.setDocument(nullptr);
    transform.setParent(nullptr);
}

// One step on the document's undo manager, when the conformer is a model object in a document that has one.
void registerUndo(SVTransformsProtocol &list, const QString &name, std::function<void(SVTransformsProtocol &)> undo)
{
    SVModelObject *model = modelObject(list);
    if (!model)
        return;
    const std::shared_ptr<SVDocument> document = model->document();
    platform::UndoManager *undoManager = document ? document->undoManager() : nullptr;
    const auto target = std::dynamic_pointer_cast<SVModelObject>(model->weak_from_this().lock());
    if (!undoManager || !target)
        return;
    undoManager->registerUndoOperation<SVModelObject>(target, name, [undo = std::move(undo)](SVModelObject &object) {
        // The operation is handed the model object, so the list interface has to be found again by
        // a cast before the inverse edit can run.
        if (auto *owner = dynamic_cast<SVTransformsProtocol *>(&object))
            undo(*owner);
    });
}

} // namespace

qsizetype SVTransformsProtocol::countOfTransforms() const
{
    return static_cast<qsizetype>(transforms().size());
}

std::shared_ptr<SVTransform> SVTransformsProtocol::objectInTransformsAtIndex(qsizetype index) const
{
    if (index < 0 || index >= countOfTransforms())
        return nullptr;
    return transforms()[static_cast<std::size_t>(index)];
}

void SVTransformsProtocol::insertObjectInTransforms(const std::shared_ptr<SVTransform> &transform, qsizetype index)
{
    // An index equal to the count appends: with three keyframes, 3 adds one at the end and 4 is
    // ignored.
    if (!transform || index < 0 || index > countOfTransforms() || isLocked(*this))
        return;
    // Attaching comes before storing, so setStoredTransforms receives a keyframe that already has
    // its document and parent.
    attach(*this, *transform);
    TransformList list = transforms();
    list.insert(list.begin() + index, transform);
    setStoredTransforms(std::move(list));
    registerUndo(*this, QStringLiteral("insertObject(_:inTransformsAtIndex:)"),
                 [index](SVTransformsProtocol &owner) { owner.removeObjectFromTransformsAtIndex(index); });
}

void SVTransformsProtocol::removeObjectFromTransformsAtIndex(qsizetype index)
{
    if (index < 0 || index >= countOfTransforms() || isLocked(*this))
        return;
    TransformList list = transforms();
    // This pointer keeps the keyframe alive once the list lets go of it; the undo step then holds
    // it, so the same object returns to the same index.
    std::shared_ptr<SVTransform> removed = list[static_cast<std::size_t>(index)];
    list.erase(list.begin() + index);
    setStoredTransforms(std::move(list));
    if (removed)
        detach(*removed);
    registerUndo(*this, QStringLiteral("removeObjectFromTransformsAtIndex(_:)"),
                 [removed, index](SVTransformsProtocol &owner) { owner.insertObjectInTransforms(removed, index); });
}

void SVTransformsProtocol::replaceObjectInTransformsAtIndex(qsizetype index,
                                                            const std::shared_ptr<SVTransform> &transform)
{
    if (!transform || index < 0 || index >= countOfTransforms() || isLocked(*this))
        return;
    TransformList list = transforms();
    std::shared_ptr<SVTransform> old = std::exchange(list[static_cast<std::size_t>(index)], transform);
    // The old keyframe is detached before the new one is attached. If both are the same object,
    // the other order would leave it in the list without document and parent.
    if (old)
        detach(*old);
    attach(*this, *transform);
    setStoredTransforms(std::move(list));
    registerUndo(*this, QStringLiteral("replaceObjectInTransformsAtIndex(_:withObject:)"),
                 [old, index](SVTransformsProtocol &owner) { owner.replaceObjectInTransformsAtIndex(index, old); });
}

SVTransform::Values SVTransformsProtocol::startTransform() const
{
    const TransformList &list = transforms();
    return !list.empty() && list.front() ? list.front()->values() : SVTransform::Values();
}

SVTransform::Values SVTransformsProtocol::finishTransform() const
{
    const TransformList &list = transforms();
    return !list.empty() && list.back() ? list.back()->values() : SVTransform::Values();
}

SVTransform::Values SVTransformsProtocol::transform(double fraction) const
{
    const SVTransform::Values start = startTransform();
    const SVTransform::Values finish = finishTransform();
    const auto mix = [fraction](double from, double to) { return to * fraction + from * (1.0 - fraction); };
    SVTransform::Values values;
    values.x = mix(start.x, finish.x);
    values.y = mix(start.y, finish.y);
    values.zoom = mix(start.zoom, finish.zoom);
    values.rotation = mix(start.rotation, finish.rotation);
    return values;
}

// An empty entry yields default values instead of being skipped, so the positions match those of
// the list.
std::vector<SVTransform::Values> SVTransformsProtocol::transformValues() const
{
    std::vector<SVTransform::Values> values;
    for (const std::shared_ptr<SVTransform> &transform : transforms())
        values.push_back(transform ? transform->values() : SVTransform::Values());
    return values;
}

// The keyframe objects change places but keep their document and parent, so nothing is attached
// again. The two notices must enclose the store.
void SVTransformsProtocol::reverse()
{
    SVModelObject *model = modelObject(*this);
    const QString key = QStringLiteral("transforms");
    if (model)
        model->willChangeValue(key);
    TransformList list = transforms();
    std::reverse(list.begin(), list.end());
    setStoredTransforms(std::move(list));
    if (model)
        model->didChangeValue(key);
}
