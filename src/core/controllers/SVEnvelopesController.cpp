/*
 * Forwards changes of the selected envelopes as changes of the controller itself. Each override
 * that alters the selection lets the base class do so first and then rebuilds the subscriptions
 * from the resulting selection. The envelope and point accessors go through the inherited key path
 * lookup, so they follow the same selection.
 */
#include "SVEnvelopesController.h"

#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

namespace {

const QString pointsKey = QStringLiteral("points");
// The key path of each envelope itself.
const QString envelopeKey = platform::Object::selfKey.toString();

} // namespace

SVEnvelopesController::SVEnvelopesController(std::shared_ptr<platform::UndoManager> undoManager, QString debugName)
    : SVModelObjectsController(std::move(undoManager), std::move(debugName),
                               {QStringLiteral("locked"), QStringLiteral("points")})
{
}

void SVEnvelopesController::addSelectedObject(const platform::ObjectPointer &object, bool registerUndo)
{
    // The base call has to come first, since subscribeToSelectedObjects() reads the selection it
    // leaves behind; the other two overrides keep the same order.
    SVModelObjectsController::addSelectedObject(object, registerUndo);
    subscribeToSelectedObjects();
}

void SVEnvelopesController::removeSelectedObject(platform::Object &object, bool registerUndo, bool objectIsAlive)
{
    SVModelObjectsController::removeSelectedObject(object, registerUndo, objectIsAlive);
    subscribeToSelectedObjects();
}

void SVEnvelopesController::setSelectedObjects(const platform::ObjectList &objects, bool registerUndo)
{
    SVModelObjectsController::setSelectedObjects(objects, registerUndo);
    subscribeToSelectedObjects();
}

void SVEnvelopesController::subscribeToSelectedObjects()
{
    // The whole set is rebuilt instead of adjusted, so repeated calls never double a subscription:
    // selecting one envelope and then adding a second leaves two, not three.
    std::vector<platform::Cancellable> subscribers;
    for (const auto &object : selectedObjects()) {
        auto *model = dynamic_cast<SVModelObject *>(object.get());
        // Null entries and objects that are no model objects fail the cast and are passed over.
        if (!model)
            continue;
        subscribers.push_back(model->objectWillChange().sink([this] { publishObjectWillChange(); }));
    }
    // The previous subscriptions are replaced only once the new set is complete.
    m_envelopeWillChangeSubscribers = std::move(subscribers);
}

std::vector<std::shared_ptr<SVEnvelope>> SVEnvelopesController::envelopes() const
{
    // The key path names the object itself, so the value read from each selected object is that
    // object.
    return values<std::shared_ptr<SVEnvelope>>(envelopeKey);
}

void SVEnvelopesController::setEnvelopes(const std::vector<std::shared_ptr<SVEnvelope>> &envelopes)
{
    // Returning here keeps an empty list from announcing a change that does not happen.
    if (envelopes.empty())
        return;
    publishObjectWillChange();
    setValues(envelopes, envelopeKey);
}

std::vector<SVEnvelopesController::PointList> SVEnvelopesController::points() const
{
    return values<PointList>(pointsKey);
}

void SVEnvelopesController::setPoints(const std::vector<PointList> &points)
{
    writeValues(points, pointsKey);
}

std::optional<SVEnvelopesController::PointList> SVEnvelopesController::uniquePoints() const
{
    return uniqueValue<PointList>(pointsKey);
}
