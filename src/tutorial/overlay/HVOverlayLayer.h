#pragma once

#include "HVMessageText.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QVariantAnimation;

// One drawn element of an overlay: a plate, a text, a bar or an image, found again by its name. Geometry is in the
// coordinates of the view that holds it (y growing downwards).
class HVOverlayLayer {
public:
    enum class Kind { plain, text, bar, image };

    explicit HVOverlayLayer(Kind kind) : kind(kind) {}

    const Kind kind;
    QString name;
    double zPosition = 0;
    QRectF frame;
    // Grows and shrinks with its view (frames of highlights).
    bool autoresizes = false;
    double opacity = 1;
    // About the frame's centre (for a bar: about its start).
    double scale = 1;

    QColor backgroundColor;
    QColor borderColor;
    double borderWidth = 0;
    double cornerRadius = 0;

    // A soft shadow of `shadowPath` (relative to the frame's origin; the frame's rounded outline when empty).
    QColor shadowColor;
    double shadowOpacity = 0;
    double shadowRadius = 0;
    QPointF shadowOffset;
    QPainterPath shadowPath;

    HVMessageText text;
    Qt::Alignment alignment = Qt::AlignHCenter;

    // A bar runs from `barStart` at the angle `barAngle` (radians, y downwards), `frame.width()` long and
    // `frame.height()` thick.
    QPointF barStart;
    double barAngle = 0;

    // Of an image layer: drawn into the frame.
    QImage image;
    // About the frame's centre, in radians (y downwards: positive turns clockwise).
    double rotation = 0;

    void paint(QPainter &painter) const;
};

// The layers of one view, painted in order of zPosition (the later of two with the same zPosition above).
// The host itself lets every mouse event through to the views below.
//
// Native views of its parent (the GL stage windows, the controls stacked over them) are drawn over every
// plain view beside them. A host whose layers lie on one becomes a native window of its own, stacked above
// them and cut to the outline of what its layers draw (see layersShape): without a compositor a native
// window cannot be see-through. It stays native from then on, and hides while it has nothing to show.
class HVLayerHostView : public QWidget {
public:
    explicit HVLayerHostView(QWidget *parent);
    ~HVLayerHostView() override;

    // Repaints the layers after a change to them and, when stacked above native views, cuts the window to
    // their new outline.
    void refresh();
    bool isStackedAboveNativeViews() const { return m_native; }
    // What the layers draw, in this view's coordinates: plates (a frame whose fill is faint only as its
    // ring), texts, bars and images; shadows are left out.
    QRegion layersShape() const;
    // Whether `rect` (in `parent`'s coordinates) overlaps a native view of `parent` other than layer hosts.
    static bool overlapsNativeView(QWidget *parent, const QRectF &rect);
    // The band a rounded frame's border of `width` covers inside `rect`, a point wider on each side for its
    // smoothed edges.
    static QRegion ringRegion(const QRectF &rect, double cornerRadius, double width);

    const std::vector<std::shared_ptr<HVOverlayLayer>> &layers() const { return m_layers; }
    // The first layer of that name, or none.
    std::shared_ptr<HVOverlayLayer> sublayer(const QString &name) const;
    // The layer of that name if it is of that kind, else a new one made by `make` and added; in both
    // cases the layer ends up last in the list.
    std::shared_ptr<HVOverlayLayer> createSublayer(const QString &name, HVOverlayLayer::Kind kind,
                                                   const std::function<void(HVOverlayLayer &)> &make = {});
    // A new layer of that name, added last even when one of that name is there.
    std::shared_ptr<HVOverlayLayer> addSublayer(const QString &name, HVOverlayLayer::Kind kind);
    void removeSublayer(const QString &name);
    void removeSublayer(const std::shared_ptr<HVOverlayLayer> &layer);

    // Where the layers' origin lies in this view.
    QPointF layerOrigin() const { return m_origin; }
    void setLayerOrigin(QPointF origin);
    // The size autoresizing layers follow.
    void setLayerBoundsSize(QSizeF size);
    QSizeF layerBoundsSize() const { return m_boundsSize; }

    // Animates `property` of a layer (scale, rotation or opacity) from one value to another, `loops` times
    // (-1: until the layer goes); a new animation under the same key replaces the running one. A layer's
    // animations end when it is removed.
    QVariantAnimation *animate(const std::shared_ptr<HVOverlayLayer> &layer, const QString &key,
                               double HVOverlayLayer::*property, double from, double to, int milliseconds,
                               bool autoreverses, int loops = 1);
    QVariantAnimation *animation(const QString &key) const;

    // The view's own layer host (a child covering it), made when asked; a host is its own.
    static HVLayerHostView *layerOf(QWidget *view, bool create);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restack();

    std::vector<std::shared_ptr<HVOverlayLayer>> m_layers;
    bool m_native = false;
    QRect m_checkedBounds;
    QPointF m_origin;
    QSizeF m_boundsSize;
    struct Animation {
        QString key;
        QPointer<QVariantAnimation> animation;
        std::weak_ptr<HVOverlayLayer> layer;
    };
    std::vector<Animation> m_animations;
};
