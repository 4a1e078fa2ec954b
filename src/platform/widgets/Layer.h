#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVariantAnimation>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace platform {

// A rectangle in a tree of layers that a widget paints: its bounds, its position in its superlayer (the
// point where its centre stands), a transform about that centre, an opacity, a background colour and a
// shape: a path in the bounds' coordinates, filled and stroked with its own colours.
// Setters store the new value at once; what is shown (the presentation values) may follow it through an
// animation that action() chooses for the key that changed. Layers change at once unless a subclass asks
// for an animation. Main thread only.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    // How a change of one key is shown: over this many seconds along this curve.
    struct Action {
        double duration = 0.0;
        QEasingCurve curve;
    };

    // The keys a layer can animate.
    static inline const QString positionKey = QStringLiteral("position");
    static inline const QString boundsKey = QStringLiteral("bounds");
    static inline const QString transformKey = QStringLiteral("transform");
    static inline const QString opacityKey = QStringLiteral("opacity");
    static inline const QString backgroundColorKey = QStringLiteral("backgroundColor");
    static inline const QString pathKey = QStringLiteral("path");
    static inline const QString fillColorKey = QStringLiteral("fillColor");
    static inline const QString strokeColorKey = QStringLiteral("strokeColor");

    Layer();
    virtual ~Layer();
    Layer(const Layer &) = delete;
    Layer &operator=(const Layer &) = delete;

    // ---- Stored values (what the layer will show once its animations end) ----
    QRectF bounds() const { return m_stored.bounds; }
    void setBounds(const QRectF &bounds);
    QPointF position() const { return m_stored.position; }
    void setPosition(QPointF position);
    QTransform transform() const { return m_stored.transform; }
    void setTransform(const QTransform &transform);
    double opacity() const { return m_stored.opacity; }
    void setOpacity(double opacity);
    QColor backgroundColor() const { return m_stored.backgroundColor; }
    void setBackgroundColor(const QColor &color);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    // The shape, drawn above the background and below the sublayers; an empty path draws nothing. A path
    // animates point by point into one of the same elements; into another path it changes at once.
    QPainterPath path() const { return m_stored.path; }
    void setPath(const QPainterPath &path);
    // Unset colours (the default) neither fill nor stroke the path.
    QColor fillColor() const { return m_stored.fillColor; }
    void setFillColor(const QColor &color);
    QColor strokeColor() const { return m_stored.strokeColor; }
    void setStrokeColor(const QColor &color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);

    // The smallest rectangle of the superlayer's coordinates that holds the transformed bounds. Setting it
    // sets the bounds' size and the position (for the transform as it is).
    QRectF frame() const { return frameFor(m_stored.bounds, m_stored.position, m_stored.transform); }
    void setFrame(const QRectF &frame);

    // ---- Presentation values (what is shown now) ----
    QRectF presentationBounds() const { return m_shown.bounds; }
    QPointF presentationPosition() const { return m_shown.position; }
    QTransform presentationTransform() const { return m_shown.transform; }
    double presentationOpacity() const { return m_shown.opacity; }
    QColor presentationBackgroundColor() const { return m_shown.backgroundColor; }
    QPainterPath presentationPath() const { return m_shown.path; }
    QColor presentationFillColor() const { return m_shown.fillColor; }
    QColor presentationStrokeColor() const { return m_shown.strokeColor; }
    QRectF presentationFrame() const { return frameFor(m_shown.bounds, m_shown.position, m_shown.transform); }

    // The running animation of the key, if any: its duration, curve and progress lie in the animation.
    const QVariantAnimation *animation(const QString &key) const;
    bool hasAnimations() const { return !m_animations.empty(); }
    // Ends every animation at its final value.
    void removeAllAnimations();

    // ---- Tree ----
    Layer *superlayer() const { return m_superlayer; }
    const std::vector<std::shared_ptr<Layer>> &sublayers() const { return m_sublayers; }
    // Appends the layer above its siblings (a layer of another superlayer leaves that one first).
    void addSublayer(const std::shared_ptr<Layer> &layer);
    void removeFromSuperlayer();

    // True when the point, in the coordinates of the superlayer, lies on the layer. The default tests the
    // transformed bounds; subclasses widen or narrow the area that takes clicks.
    virtual bool contains(QPointF pointInSuperlayer) const;
    // The rectangle's own test with its minimum edges included and its maximum edges excluded.
    static bool rectContains(const QRectF &rect, QPointF point);
    // The topmost visible layer of this tree under the point (in the coordinates of this layer's
    // superlayer), or null.
    Layer *hitTest(QPointF pointInSuperlayer);

    // Maps a point of the superlayer's coordinates into the layer's own (bounds) coordinates and back.
    QPointF convertFromSuperlayer(QPointF point) const;
    QPointF convertToSuperlayer(QPointF point) const;

    // Draws the tree with its presentation values; the painter's coordinates are the superlayer's.
    void render(QPainter &painter) const;

    // Called on the topmost layer of the tree whenever what the tree shows changes (set by its host).
    std::function<void()> needsDisplayHandler;

    // While one of these lives, changes of every layer take effect at once.
    class ActionsDisabled {
    public:
        ActionsDisabled();
        ~ActionsDisabled();
        ActionsDisabled(const ActionsDisabled &) = delete;
        ActionsDisabled &operator=(const ActionsDisabled &) = delete;
    };
    static bool areActionsDisabled();

    // Ease in and ease out, as the standard curve of the platform's animations.
    static QEasingCurve easeInEaseOut();

protected:
    // The animation of a change of the key; none changes it at once. Asked anew at every change.
    virtual std::optional<Action> action(const QString &key) const;

private:
    struct Values {
        QRectF bounds;
        QPointF position;
        QTransform transform;
        double opacity = 1.0;
        QColor backgroundColor;
        QPainterPath path;
        QColor fillColor;
        QColor strokeColor;
    };
    struct Running {
        QPointer<QVariantAnimation> animation;
        Values from;
    };

    static QRectF frameFor(const QRectF &bounds, QPointF position, const QTransform &transform);
    // About the centre of the bounds, placed at the position.
    static QTransform toSuperlayer(const QRectF &bounds, QPointF position, const QTransform &transform);
    void changed(const QString &key);
    void apply(const QString &key, const Values &from, double progress);
    void setNeedsDisplay() const;

    Values m_stored;
    Values m_shown;
    bool m_hidden = false;
    double m_lineWidth = 1.0;
    std::map<QString, Running> m_animations;
    Layer *m_superlayer = nullptr;
    std::vector<std::shared_ptr<Layer>> m_sublayers;
};

} // namespace platform
