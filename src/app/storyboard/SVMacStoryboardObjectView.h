#pragma once

#include "SVMacStoryboardLabelTrack.h"
#include "SVMacStoryboardLayout.h"
#include "stage/SVMacStageGesture.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/HVInstanceInfoMixin.h"
#include "platform/widgets/HVColorTheme.h"

#include <QColor>
#include <QGraphicsObject>
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class HVSelectionController;
class QVariantAnimation;
class SVAudioObject;
class SVDocument;
class SVMacStoryboardDivider;
class SVMacStoryboardViewController;
class SVChapterObject;
class SVModelObject;
class SVSlideObject;
class SVTransitionObject;
class SVVisualObject;

// The base of every item of the storyboard: a light scene item painted with QPainter, placed by the
// storyboard controller, which computes every frame from its layout. It refers to its document, model
// object, selection controller and controller weakly, so an item that outlives them sees them as absent.
// It receives no mouse event itself: the root item offers presses to the gestures of its lists.
class SVMacStoryboardObjectView : public QGraphicsObject, public HVInstanceInfoMixin, public SVMacGestureMixin {
public:
    using ViewMode = SVMacStoryboardViewMode;

    explicit SVMacStoryboardObjectView(QGraphicsItem *parent = nullptr);
    ~SVMacStoryboardObjectView() override;

    std::shared_ptr<SVDocument> document() const { return m_document.lock(); }
    void setDocument(const std::shared_ptr<SVDocument> &document) { m_document = document; }
    std::shared_ptr<SVModelObject> modelObject() const { return m_modelObject.lock(); }
    void setModelObject(const std::shared_ptr<SVModelObject> &object) { m_modelObject = object; }
    std::shared_ptr<HVSelectionController> selectionController() const { return m_selectionController.lock(); }
    void setSelectionController(const std::shared_ptr<HVSelectionController> &controller)
    {
        m_selectionController = controller;
    }
    std::shared_ptr<SVMacStoryboardViewController> storyboardViewController() const { return m_storyboard.lock(); }
    void setStoryboardViewController(const std::shared_ptr<SVMacStoryboardViewController> &controller)
    {
        m_storyboard = controller;
    }

    // The selection controller's answer for the model object, unless overridden; false without either.
    bool isSelected() const;
    std::optional<bool> overrideIsSelected() const { return m_overrideIsSelected; }
    void setOverrideIsSelected(std::optional<bool> selected);
    bool isHighlighted() const { return m_isHighlighted; }
    void setHighlighted(bool highlighted);

    QColor deselectedFillColor() const { return m_deselectedFillColor; }
    QColor selectedFillColor() const { return m_selectedFillColor; }
    QColor fillColor() const { return isSelected() ? m_selectedFillColor : m_deselectedFillColor; }
    QColor strokeColor() const { return m_strokeColor; }
    QColor highlightedColor() const { return m_highlightedColor; }
    // Text on an unselected item.
    QColor contentColor() const { return m_contentColor; }
    // The four colours of the look of the window's colour theme and scheme; every paint takes them from the
    // view it paints in, so a change of scheme shows at the next paint.
    virtual void updateColors(const QWidget *widget);

    // The state of the last layout.
    ViewMode viewMode() const { return m_viewMode; }
    bool tracksExpanded() const { return m_tracksExpanded; }
    double scale() const { return m_scale; }
    bool animated() const { return m_animated; }
    // Stores the state; the controller then gives the item its frame.
    virtual void updateLayout(ViewMode mode, bool tracksExpanded, double scale, bool animated);

    // In root view coordinates. Animated frames move there over the storyboard's animation duration.
    QRectF frame() const { return QRectF(pos(), m_size); }
    void setFrame(const QRectF &frame, bool animated = false);
    // A frame animation is running.
    bool isMovingToFrame() const { return !m_animation.isNull(); }
    // Where the frame comes to rest: the end of a running animation, else the frame.
    QRectF restingFrame() const;
    // The point-in-rectangle test of the frame: minimum edges inside, maximum edges outside.
    bool contains(const QPointF &point) const override;
    // The rectangle in the root view's coordinates meets the item; the frame's test unless overridden.
    virtual bool intersects(const QRectF &rect) const { return frame().intersects(rect); }

    QRectF boundingRect() const override { return QRectF(QPointF(0.0, 0.0), m_size); }

    // ---- What the scene and the root item ask of any item ----
    // The slide the item stands for or lies on: a tile's and a blank cell's slide, a layer cell's layer's and a
    // transition's slide; none for an audio item (which spans slides) and the playhead.
    virtual std::shared_ptr<SVSlideObject> slideObject() const { return nullptr; }
    // A press over the item goes to it before the items below it that hold the point too (a transition over
    // the cells it joins).
    virtual bool takesPressesFirst() const { return false; }

    // The storyboard controller's number of the layout pass it last placed the item in; 0 while never placed.
    // An item behind the current pass lies far out of sight: the controller hides it until it is placed.
    quint64 placement = 0;

protected:
    // Calls the handler after each change of the object's key, for as long as the token lives.
    static platform::Cancellable observeChanges(const std::shared_ptr<platform::Object> &object, const QString &key,
                                                std::function<void()> handler);
    // After every change of the frame, also each step of an animated one.
    virtual void frameDidChange() {}
    // A rounded panel in the fill colour with the outline, and a line of text inside it.
    void paintPanel(QPainter *painter, const QRectF &rect, const QColor &fill, const QString &title) const;

private:
    std::weak_ptr<SVDocument> m_document;
    std::weak_ptr<SVModelObject> m_modelObject;
    std::weak_ptr<HVSelectionController> m_selectionController;
    std::weak_ptr<SVMacStoryboardViewController> m_storyboard;
    QColor m_deselectedFillColor = QColor(191, 191, 191);
    QColor m_contentColor = Qt::black;
    QColor m_selectedFillColor = QColor::fromRgbF(0.157f, 0.549f, 0.941f);
    QColor m_strokeColor = Qt::black;
    QColor m_highlightedColor = QColor::fromRgbF(1.0f, 0.85f, 0.1f, 0.33f);
    std::optional<bool> m_overrideIsSelected;
    bool m_isHighlighted = false;
    ViewMode m_viewMode = ViewMode::storyboard;
    bool m_tracksExpanded = false;
    double m_scale = 1.0;
    bool m_animated = false;
    QSizeF m_size;
    QPointer<QVariantAnimation> m_animation;
};

// The dashed outline in the layer track of a slide without layers; it shows the slide's selection.
class SVMacStoryboardBlankView : public SVMacStoryboardObjectView {
public:
    using SVMacStoryboardObjectView::SVMacStoryboardObjectView;
    // The key of a slide's blank cell in the storyboard's view map: the slide's uuid and "-blank".
    static QString key(const SVSlideObject &slide);
    std::shared_ptr<SVSlideObject> slideObject() const override;
    // 3 in the storyboard mode, 1 in the timeline mode.
    double lineWidth() const;
    // Dash and gap: 8 and 6 points, scaled with the storyboard in its storyboard mode.
    std::pair<double, double> dashPattern() const;
    // The selection colour at 0.8 while the slide is selected, else white (dark) or black (light) at 0.15.
    QColor outlineColor(HVColorScheme scheme) const;
    // As the layer cell's.
    double incomingTransitionOffset() const;
    // The dashed outline the cell paints, in its own coordinates.
    QPainterPath outlinePath() const;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};
