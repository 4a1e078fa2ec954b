#pragma once

#include "pasteboard/SVPasteboardItem.h"
#include "stage/SVMacDropHandler.h"
#include "stage/SVMacStageGesture.h"

#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDrag;
class SVAuthoringSlideshowController;
class SVChapterObject;
class SVDocument;
class SVMacStoryboardObjectView;
class SVMacStoryboardRootView;
class SVModelObject;
class SVSlideObject;
class SVVisualObject;

// The drags of storyboard objects out of the storyboard's root item (its gesture on layer cells and audio
// items, the drag image, the move or copy) and the root item's drop handlers for such drags, which come
// from this program's storyboards only. The handlers are built in the storyboard's drop frame
// (svstoryboarddrops) and hold the root item weakly.
class SVStoryboardObjectDrags {
public:
    explicit SVStoryboardObjectDrags(SVMacStoryboardRootView &root);

    // The drag of storyboard objects that runs in this program, while it runs: where it came from, whether
    // its sources left their show when it began (a move), the uuids of what it carries and, for a lone
    // layer, the duration and animation of the slide it came from, for a slide made around it.
    struct OutgoingDrag {
        QPointer<QObject> source;
        std::weak_ptr<SVDocument> document;
        bool sourcesDeleted = false;
        QSet<QString> uuids;
        std::optional<double> slideDuration;
        std::optional<bool> slideAnimated;
        // For a lone free audio item (neither linked to its slides nor of locked timing) dragged on the
        // timeline: how many seconds after its start the pointer holds it, so that a drop on a timeline
        // starts it where its start is let go rather than at a slide's start.
        std::optional<double> audioGrabSeconds;
    };
    static const std::optional<OutgoingDrag> &outgoingDrag();
    // Runs a started drag to its end and answers what its receiver did: no action when no one of this
    // program took it. Replaceable, for a drag without the window system.
    static std::function<Qt::DropAction(QDrag &)> &dragRunner();
    // The opacity of the drag image of that many items: 0.4 for one, less for more.
    static double draggingImageAlpha(qsizetype itemCount);
    // The views' enclosing rectangle centred under the mouse; a rectangle without area becomes 1 × 1.
    static QRectF draggingFrame(const QRectF &enclosing, const QPointF &mouse);
    // The views in their selected look at the opacity, over their enclosing rectangle.
    QPixmap draggingImage(const std::vector<SVMacStoryboardObjectView *> &views, const QRectF &enclosing, double alpha);
    // A press on a layer cell or an audio item selects it (unless it is selected and Ctrl is up); 2 points
    // of movement start a drag of the selection; a release without a drag moves the playhead there.
    std::optional<SVMacGesture> dragSelectedObjectsGesture();
    // Moves the chapter's start from the slide to the next unselected slide; false when there is none free.
    bool shift(const std::shared_ptr<SVChapterObject> &chapter, const std::shared_ptr<SVSlideObject> &slide);
    // Drags the selected slides, layers and audio items, one pasteboard item per slide, layer group and audio
    // item. Without Alt it is a move: the sources leave at once (chapters starting on them move on), in a
    // group of the drag's own that a drop of the same document joins and a refused drag reverts exactly.
    void initiateDraggingSession(SVMacStoryboardObjectView *view, const QSinglePointEvent &event, const QPointF &mouse);

    // ---- Drops of storyboard objects (from this program's storyboards only) ----
    // One layer, or a slide of one layer: a new slide or a layer of a slide; "Drag Layer".
    SVMacDropHandler dropSingleVisualObject();
    // One audio item: on a track at a slide, blank slides appended as needed; "Drag Audio".
    SVMacDropHandler dropSingleAudioObject();
    // Every other drag of storyboard objects that holds any: slides (or their layers) at the smallest
    // marked location, each audio item once where its mark showed; "Drag Slides".
    SVMacDropHandler dropMultipleMediaObjects();
    // The layers into the slide from the layer index on, in order; the layers and the slide, or nothing.
    std::vector<std::shared_ptr<SVModelObject>> addLayers(const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                                                          qsizetype slideIndex, qsizetype visualIndex);

    static const QString didInsertSlide;
    static const QString didInsertLayer;
    static const QString didInsertObjects;

private:
    // The pasteboard items of a drag of storyboard objects that one of this program's storyboards started.
    static std::vector<SVPasteboardItem> storyboardItems(const SVMacDraggingInfo &info);
    // A drop keeps the objects' identities only when their sources left and the receiving show holds none.
    static bool keepsIdentities(const SVAuthoringSlideshowController &receiver);
    // Move when the drag's sources left, else copy.
    static Qt::DropAction storyboardDragOperation();

    SVMacStoryboardRootView &m_root;
};
