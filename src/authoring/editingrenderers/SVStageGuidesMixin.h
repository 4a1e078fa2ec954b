#pragma once

#include "SVGuide.h"
#include "SVLayerExtent.h"
#include "SVSnappedGuides.h"

#include "gpustage/SVVertex.h"
#include "model/SVTransform.h"
#include "platform/foundation/HVInstanceInfoMixin.h"

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SVAuthoringStageRenderer;
class SVDocument;
class SVSlideObject;
class SVVisualObject;

// Notifications of snapping, with the slide object as their object, so that every stage showing that
// slide reacts.
extern const QString SVSnapGuidesBeginNotification;
extern const QString SVSnapGuidesAddNotification;
extern const QString SVSnapGuidesShowNotification;
extern const QString SVSnapGuidesEndNotification;
extern const QString SVGuideUpdateNotification;

// The grid and the guides of an editing stage: the grid geometry, the guide lists a dragged layer snaps to
// (from the stage, the custom guides, the other layers and the other keyframe), and the snap highlights
// shown on every stage of the slide. The stage controller adopts it and answers the questions below; the
// guide lists, fixed edges and grid vertices are kept here. Stage units, origin at the stage centre,
// angles in degrees. Main thread only.
class SVStageGuidesMixin : public virtual HVInstanceInfoMixin {
public:
    // Observation tokens of any kind; dropping one ends its observation.
    using ObserverToken = std::shared_ptr<void>;

    static constexpr double straightnessTolerance = 0.1;
    static constexpr double zoomAgreementTolerance = 0.01;
    static constexpr double rotationMarkerLength = 0.2;
    static constexpr double highlightReach = 10000.0;

    ~SVStageGuidesMixin() override;

    // ---- What the adopter answers ----
    virtual std::shared_ptr<SVDocument> document() const = 0;
    virtual std::shared_ptr<SVSlideObject> slideObject() const = 0;
    // Margin around the stage in the view, in view units.
    virtual float padding() const = 0;
    virtual std::shared_ptr<SVAuthoringStageRenderer> stageRenderer() const = 0;
    virtual std::shared_ptr<SVVisualObject> targetVisualObject() const = 0;
    // 0 or 1; the other keyframe is 1 minus it.
    virtual int keyframeIndex() const = 0;
    virtual bool alwaysShowsGrid() const = 0;
    virtual bool snapToGrid() const = 0;
    // Stage units (preference "gridSpacing", 120 by default).
    virtual int gridSpacing() const = 0;
    virtual bool isEditingMask() const = 0;

    // ---- State kept here ----
    std::vector<ObserverToken> &observers() { return m_observers; }
    bool allowSnapping() const { return m_allowSnapping; }
    void setAllowSnapping(bool allow) { m_allowSnapping = allow; }
    const std::vector<SVGuide> &horizontalGuides() const { return m_horizontalGuides; }
    void setHorizontalGuides(std::vector<SVGuide> guides) { m_horizontalGuides = std::move(guides); }
    const std::vector<SVGuide> &verticalGuides() const { return m_verticalGuides; }
    void setVerticalGuides(std::vector<SVGuide> guides) { m_verticalGuides = std::move(guides); }
    const std::vector<SVGuide> &rotationGuides() const { return m_rotationGuides; }
    void setRotationGuides(std::vector<SVGuide> guides) { m_rotationGuides = std::move(guides); }
    std::optional<double> fixedMinX, fixedMaxX, fixedMinY, fixedMaxY;
    const std::vector<SVVertex> &gridVertices() const { return m_gridVertices; }

    // ---- Guides ----
    // Observes "SVGuideUpdateNotification" of the slide, then asks for one update.
    void observeUpdateGuideNotifications();
    void sendUpdateGuidesNotification() const;
    // Coalesced on the main queue: any number of requests before it runs give one updateGuides().
    void setNeedsUpdateGuides();
    // Grid vertices and the three guide lists for the target, slide, keyframe and settings as they are.
    virtual void updateGuides();
    // The drawn grid; also stored in gridVertices(). Empty without a document or a stage renderer with a
    // context, and when the view leaves no room inside the padding.
    std::vector<SVVertex> updateGridVertices();
    std::vector<SVGuide> updateHorizontalGuides(const std::shared_ptr<SVVisualObject> &object) const;
    std::vector<SVGuide> updateVerticalGuides(const std::shared_ptr<SVVisualObject> &object) const;
    std::vector<SVGuide> updateRotationGuides(const std::shared_ptr<SVVisualObject> &object) const;
    // For a change of the custom guides: settings into the stage renderer, grid again.
    void setNeedsUpdateCustomGuides();
    void displayGridIfNeeded();
    void showGrid();
    void hideGrid();
    void clearFixedEdgesForSnappingGuides();

    // Bounding box of the object (or its mask) at the transform values.
    static SVLayerExtent extent(const SVVisualObject &object, const SVTransform::Values &transform, bool useMask);
    // Within epsilon of a multiple of 90 degrees, from either side.
    static bool isStraight(const SVTransform::Values &transform, double epsilon);

    // ---- Snap highlights on every stage of the slide ----
    void observeSnapGuidesNotifcations();
    void sendSnapGuidesNotification(const std::shared_ptr<SVVisualObject> &visualObject,
                                    const std::shared_ptr<SVTransform> &transform, const SVGuide &guide) const;
    void sendSnapGuidesEndNotification() const;
    static void addHorizontalGuideVertices(std::vector<SVVertex> &vertices, double value, SVGuideColor color);
    static void addVerticalGuideVertices(std::vector<SVVertex> &vertices, double value, SVGuideColor color);

    // ---- Snapping (epsilon in stage units, degrees for rotation) ----
    SVSnappedGuides findSnappedGuides(const std::shared_ptr<SVVisualObject> &object,
                                      const SVTransform::Values &transform, double epsilon) const;
    // Guides used on the x and on the y axis.
    std::pair<int, int> snapPosition(const std::shared_ptr<SVVisualObject> &visualObject,
                                     const std::shared_ptr<SVTransform> &transform, double epsilon,
                                     std::vector<SVVertex> &guideVertices, bool allowSnappingZoom);
    std::pair<int, int> snapZoom(const std::shared_ptr<SVVisualObject> &visualObject,
                                 const std::shared_ptr<SVTransform> &transform, double epsilon,
                                 std::vector<SVVertex> &guideVertices);
    std::pair<int, int> snapPositionAndZoom(const std::shared_ptr<SVVisualObject> &visualObject,
                                            const std::shared_ptr<SVTransform> &transform, double epsilon,
                                            std::vector<SVVertex> &guideVertices, std::optional<double> fixedMinX,
                                            std::optional<double> fixedMaxX, std::optional<double> fixedMinY,
                                            std::optional<double> fixedMaxY);
    // 1 when the rotation snapped to an angle guide, else 0.
    int snapRotation(const std::shared_ptr<SVVisualObject> &visualObject, const std::shared_ptr<SVTransform> &transform,
                     double epsilon, std::vector<SVVertex> &guideVertices);

protected:
    SVStageGuidesMixin() = default;

private:
    std::vector<SVGuide> guides(const std::shared_ptr<SVVisualObject> &object, bool horizontal) const;
    void post(const QString &name) const;
    // Highlights and announces one guide used by a snap.
    void announce(const std::shared_ptr<SVVisualObject> &visualObject, const std::shared_ptr<SVTransform> &transform,
                  const SVGuide &guide, std::vector<SVVertex> &guideVertices) const;

    std::vector<ObserverToken> m_observers;
    bool m_allowSnapping = true;
    std::vector<SVGuide> m_horizontalGuides;
    std::vector<SVGuide> m_verticalGuides;
    std::vector<SVGuide> m_rotationGuides;
    std::vector<SVVertex> m_gridVertices;
    // Queued work finds it gone once the adopter is.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
