#pragma once

#include "SVModelObjectsController.h"

#include <memory>
#include <optional>
#include <vector>

class SVEnvelope;
class SVPoint;

// A selection controller whose selected objects are envelopes: the envelopes and their point lists as sets
// of distinct values, and every change of a selected envelope announced as the controller's own, at once.
class SVEnvelopesController : public SVModelObjectsController {
public:
    using PointList = std::vector<std::shared_ptr<SVPoint>>;

    SVEnvelopesController(std::shared_ptr<platform::UndoManager> undoManager, QString debugName = {});

    void addSelectedObject(const platform::ObjectPointer &object, bool registerUndo = true) override;
    void removeSelectedObject(platform::Object &object, bool registerUndo = true, bool objectIsAlive = true) override;
    void setSelectedObjects(const platform::ObjectList &objects, bool registerUndo = true) override;

    // One subscription per selected model object, replacing the previous ones.
    void subscribeToSelectedObjects();

    std::vector<std::shared_ptr<SVEnvelope>> envelopes() const;
    void setEnvelopes(const std::vector<std::shared_ptr<SVEnvelope>> &envelopes);
    std::vector<PointList> points() const;
    // Every selected envelope takes the coordinates of the first list, with undo.
    void setPoints(const std::vector<PointList> &points);
    std::optional<PointList> uniquePoints() const;

private:
    std::vector<platform::Cancellable> m_envelopeWillChangeSubscribers;
};
