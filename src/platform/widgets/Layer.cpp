/*
 * Paints a tree of layers whose values can change gradually. Setters write m_stored, the final
 * values, while render() paints m_shown. Between them stands changed(), which either brings
 * m_shown up to date at once or starts an animation whose ticks move it there through apply().
 * Conversion and hit testing use m_stored, so a moving layer takes clicks at its destination from
 * the start. Sublayers are held by shared pointers, and m_superlayer leads back up to the root,
 * whose needsDisplayHandler hears of changes.
 */
#include "Layer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Stopped at once, deleted later: the animation may be the one whose signal is running now.
void discard(const QPointer<QVariantAnimation> &animation)
{
    if (!animation)
        return;
    animation->stop();
    animation->deleteLater();
}

// One count for all layers, so a single ActionsDisabled object silences the whole program's
// layers.
int &disabledActionsDepth()
{
    static int depth = 0;
    return depth;
}

double mix(double from, double to, double progress)
{
    return from + (to - from) * progress;
}

QPointF mix(QPointF from, QPointF to, double progress)
{
    return {mix(from.x(), to.x(), progress), mix(from.y(), to.y(), progress)};
}

QRectF mix(const QRectF &from, const QRectF &to, double progress)
{
    return {mix(from.topLeft(), to.topLeft(), progress),
            QSizeF(mix(from.width(), to.width(), progress), mix(from.height(), to.height(), progress))};
}

QTransform mix(const QTransform &from, const QTransform &to, double progress)
{
    // Cell by cell, not by angle: a half turn passes through a matrix of zero scale at progress
    // 0.5.
    return QTransform(
        mix(from.m11(), to.m11(), progress), mix(from.m12(), to.m12(), progress), mix(from.m13(), to.m13(), progress),
        mix(from.m21(), to.m21(), progress), mix(from.m22(), to.m22(), progress), mix(from.m23(), to.m23(), progress),
        mix(from.m31(), to.m31(), progress), mix(from.m32(), to.m32(), progress), mix(from.m33(), to.m33(), progress));
}

QColor mix(const QColor &from, const QColor &to, double progress)
{
    // An unset colour fades as transparent black.
    const QColor a = from.isValid() ? from.toRgb() : QColor(0, 0, 0, 0);
    const QColor b = to.isValid() ? to.toRgb() : QColor(0, 0, 0, 0);
    // All four channels move separately. From unset to opaque red, progress 0.5 gives red 0.5 with
    // alpha 0.5.
    return QColor::fromRgbF(static_cast<float>(mix(a.redF(), b.redF(), progress)),
                            static_cast<float>(mix(a.greenF(), b.greenF(), progress)),
                            static_cast<float>(mix(a.blueF(), b.blueF(), progress)),
                            static_cast<float>(mix(a.alphaF(), b.alphaF(), progress)));
}

// Element by element when both paths have the same elements; otherwise the new path at once.
QPainterPath mix(const QPainterPath &from, const QPainterPath &to, double progress)
{
    if (from.elementCount() != to.elementCount())
        return to;
    for (int index = 0; index < to.elementCount(); ++index)
        if (from.elementAt(index).type != to.elementAt(index).type)
            return to;
    // Starting from a copy of the new path keeps its element types and fill rule; only the points
    // are then moved.
    QPainterPath path = to;
    for (int index = 0; index < to.elementCount(); ++index) {
        const QPointF point = mix(QPointF(from.elementAt(index)), QPointF(to.elementAt(index)), progress);
        path.setElementPositionAt(index, point.x(), point.y());
    }
    return path;
}

} // namespace

Layer::ActionsDisabled::ActionsDisabled()
{
    // Counted rather than flagged, so that scopes can nest: actions resume when the last one ends.
    ++disabledActionsDepth();
}

Layer::ActionsDisabled::~ActionsDisabled()
{
    --disabledActionsDepth();
}

bool Layer::areActionsDisabled()
{
    return disabledActionsDepth() > 0;
}

QEasingCurve Layer::easeInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts and ends gently and is symmetrical, so half the time gives half the way.
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

Layer::Layer() = default;

Layer::~Layer()
{
    // The animations have no parent, and their handlers use this layer, so they must stop before
    // it goes.
    for (auto &[key, running] : m_animations)
        discard(running.animation);
    // A sublayer with another owner lives on; its pointer up would otherwise dangle.
    for (const std::shared_ptr<Layer> &sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
}

void Layer::setBounds(const QRectF &bounds)
{
    // Compared with the final value, not the one on screen: setting the same target again leaves a
    // running animation undisturbed. The other setters follow the same pattern.
    if (m_stored.bounds == bounds)
        return;
    m_stored.bounds = bounds;
    changed(boundsKey);
}

void Layer::setPosition(QPointF position)
{
    if (m_stored.position == position)
        return;
    m_stored.position = position;
    changed(positionKey);
}

void Layer::setTransform(const QTransform &transform)
{
    if (m_stored.transform == transform)
        return;
    m_stored.transform = transform;
    changed(transformKey);
}

void Layer::setOpacity(double opacity)
{
    // A value that is not finite counts as opaque. Limiting comes before the comparison, so 1.5 on
    // an opaque layer is no change.
    opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    if (m_stored.opacity == opacity)
        return;
    m_stored.opacity = opacity;
    changed(opacityKey);
}

void Layer::setBackgroundColor(const QColor &color)
{
    if (m_stored.backgroundColor == color)
        return;
    m_stored.backgroundColor = color;
    changed(backgroundColorKey);
}

void Layer::setPath(const QPainterPath &path)
{
    if (m_stored.path == path)
        return;
    m_stored.path = path;
    changed(pathKey);
}

void Layer::setFillColor(const QColor &color)
{
    if (m_stored.fillColor == color)
        return;
    m_stored.fillColor = color;
    changed(fillColorKey);
}

void Layer::setStrokeColor(const QColor &color)
{
    if (m_stored.strokeColor == color)
        return;
    m_stored.strokeColor = color;
    changed(strokeColorKey);
}

void Layer::setLineWidth(double width)
{
    // The width is not among the animated values and takes effect at the next paint.
    width = std::isfinite(width) ? std::max(0.0, width) : 1.0;
    if (m_lineWidth == width)
        return;
    m_lineWidth = width;
    setNeedsDisplay();
}

void Layer::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    setNeedsDisplay();
}

void Layer::setFrame(const QRectF &frame)
{
    // A frame at (10, 20) of 100 by 50 gives bounds of that size and the position (60, 45), the
    // centre. The origin of the bounds stays as it was, and the transform is not taken into
    // account.
    setBounds(QRectF(m_stored.bounds.topLeft(), frame.size()));
    setPosition(frame.center());
}

std::optional<Layer::Action> Layer::action(const QString &) const
{
    // No action here means that a change shows at once.
    return std::nullopt;
}

const QVariantAnimation *Layer::animation(const QString &key) const
{
    const auto found = m_animations.find(key);
    return found == m_animations.end() ? nullptr : found->second.animation.data();
}

void Layer::removeAllAnimations()
{
    // The map is emptied before anything stops, so a signal sent meanwhile finds no entry to act
    // on.
    auto animations = std::move(m_animations);
    m_animations.clear();
    for (auto &[key, running] : animations)
        discard(running.animation);
    m_shown = m_stored;
    setNeedsDisplay();
}

void Layer::changed(const QString &key)
{
    // Taken from what is on screen, so a change during an animation continues without a jump:
    // opacity halfway from 0 to 1 and set back to 0 starts at 0.5.
    const Values from = m_shown;
    // There is at most one animation for a key; those of other keys run on.
    if (auto found = m_animations.find(key); found != m_animations.end()) {
        discard(found->second.animation);
        m_animations.erase(found);
    }
    const std::optional<Action> chosen = areActionsDisabled() ? std::nullopt : action(key);
    // The negated test treats a NaN duration like zero or a negative one: no animation.
    if (!chosen || !(chosen->duration > 0.0)) {
        apply(key, from, 1.0);
        setNeedsDisplay();
        return;
    }
    auto *animation = new QVariantAnimation;
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // The action counts in seconds, Qt in milliseconds: 0.25 becomes 250.
    animation->setDuration(static_cast<int>(std::lround(chosen->duration * 1000.0)));
    animation->setEasingCurve(chosen->curve);
    // The entry must be there before start(), which can send signals right away; the handlers look
    // it up.
    m_animations[key] = Running{animation, from};
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation, [this, key](const QVariant &value) {
        const auto found = m_animations.find(key);
        if (found == m_animations.end())
            return;
        apply(key, found->second.from, value.toDouble());
        setNeedsDisplay();
    });
    QObject::connect(animation, &QAbstractAnimation::finished, animation, [this, key, animation] {
        const auto found = m_animations.find(key);
        // The entry may by now belong to a newer animation for the same key, which this one must
        // not end.
        if (found == m_animations.end() || found->second.animation != animation)
            return;
        // Copied because erasing the entry destroys the original.
        const Values from = found->second.from;
        m_animations.erase(found);
        apply(key, from, 1.0);
        setNeedsDisplay();
        animation->deleteLater();
    });
    animation->start();
}

void Layer::apply(const QString &key, const Values &from, double progress)
{
    // Touches only the value of the given key, so several animations can share m_shown. Progress 1
    // takes the stored value itself and leaves no rounding error.
    if (key == boundsKey)
        m_shown.bounds = progress >= 1.0 ? m_stored.bounds : mix(from.bounds, m_stored.bounds, progress);
    else if (key == positionKey)
        m_shown.position = progress >= 1.0 ? m_stored.position : mix(from.position, m_stored.position, progress);
    else if (key == transformKey)
        m_shown.transform = progress >= 1.0 ? m_stored.transform : mix(from.transform, m_stored.transform, progress);
    else if (key == opacityKey)
        m_shown.opacity = progress >= 1.0 ? m_stored.opacity : mix(from.opacity, m_stored.opacity, progress);
    else if (key == backgroundColorKey)
        m_shown.backgroundColor =
            progress >= 1.0 ? m_stored.backgroundColor : mix(from.backgroundColor, m_stored.backgroundColor, progress);
    else if (key == pathKey)
        m_shown.path = progress >= 1.0 ? m_stored.path : mix(from.path, m_stored.path, progress);
    else if (key == fillColorKey)
        m_shown.fillColor = progress >= 1.0 ? m_stored.fillColor : mix(from.fillColor, m_stored.fillColor, progress);
    else if (key == strokeColorKey)
        m_shown.strokeColor =
            progress >= 1.0 ? m_stored.strokeColor : mix(from.strokeColor, m_stored.strokeColor, progress);
}

QTransform Layer::toSuperlayer(const QRectF &bounds, QPointF position, const QTransform &transform)
{
    const QPointF centre = bounds.center();
    // QTransform applies the left factor first: the centre of the bounds moves to the origin, the
    // transform acts around it, and the result moves to the position. With bounds (0, 0, 100, 50),
    // position (60, 45) and no transform, the corner (0, 0) lands on (10, 20).
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * transform *
           QTransform::fromTranslate(position.x(), position.y());
}

QRectF Layer::frameFor(const QRectF &bounds, QPointF position, const QTransform &transform)
{
    // The upright rectangle around the result: 100 by 50 turned by 90 degrees gives 50 by 100.
    return toSuperlayer(bounds, position, transform).mapRect(bounds);
}

QPointF Layer::convertFromSuperlayer(QPointF point) const
{
    bool invertible = false;
    const QTransform inverse =
        toSuperlayer(m_stored.bounds, m_stored.position, m_stored.transform).inverted(&invertible);
    // A transform such as a scale of zero has no inverse. The infinite point lies in no rectangle,
    // so such a layer is not hit.
    return invertible ? inverse.map(point) : QPointF(qInf(), qInf());
}

QPointF Layer::convertToSuperlayer(QPointF point) const
{
    return toSuperlayer(m_stored.bounds, m_stored.position, m_stored.transform).map(point);
}

bool Layer::contains(QPointF pointInSuperlayer) const
{
    return rectContains(m_stored.bounds, convertFromSuperlayer(pointInSuperlayer));
}

bool Layer::rectContains(const QRectF &rect, QPointF point)
{
    // The right and bottom edges do not belong to the rectangle, so a point on the border between
    // two neighbours hits just one of them.
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

Layer *Layer::hitTest(QPointF pointInSuperlayer)
{
    // Hides the sublayers from clicks as well, matching render().
    if (m_hidden)
        return nullptr;
    // Sublayers first, topmost first: one may take clicks a little beyond this layer's own area.
    const QPointF local = convertFromSuperlayer(pointInSuperlayer);
    // Backwards, because render() paints the last sublayer on top.
    for (auto sublayer = m_sublayers.rbegin(); sublayer != m_sublayers.rend(); ++sublayer) {
        if (Layer *hit = (*sublayer)->hitTest(local))
            return hit;
    }
    return contains(pointInSuperlayer) ? this : nullptr;
}

void Layer::addSublayer(const std::shared_ptr<Layer> &layer)
{
    if (!layer || layer.get() == this)
        return;
    // A layer sits in one list at most; adding it again to the same superlayer moves it to the
    // top.
    layer->removeFromSuperlayer();
    m_sublayers.push_back(layer);
    layer->m_superlayer = this;
    setNeedsDisplay();
}

void Layer::removeFromSuperlayer()
{
    Layer *superlayer = m_superlayer;
    if (!superlayer)
        return;
    // The superlayer may hold the last owner of this layer.
    std::shared_ptr<Layer> keep;
    auto &siblings = superlayer->m_sublayers;
    const auto found = std::find_if(siblings.begin(), siblings.end(),
                                    [this](const std::shared_ptr<Layer> &l) { return l.get() == this; });
    if (found != siblings.end()) {
        keep = *found;
        siblings.erase(found);
    }
    m_superlayer = nullptr;
    // Uses the local copy, since the member is already null and this layer's own path to the root
    // is cut.
    superlayer->setNeedsDisplay();
}

void Layer::render(QPainter &painter) const
{
    if (m_hidden)
        return;
    painter.save();
    // Combined with the transform already set, so a sublayer's position counts in the coordinates
    // of its superlayer.
    painter.setTransform(toSuperlayer(m_shown.bounds, m_shown.position, m_shown.transform), true);
    // Opacity multiplies down the tree: 0.5 within 0.5 paints at 0.25. It applies to each shape
    // separately, so overlapping ones show through each other.
    painter.setOpacity(painter.opacity() * m_shown.opacity);
    if (m_shown.backgroundColor.isValid() && m_shown.backgroundColor.alpha() > 0)
        painter.fillRect(m_shown.bounds, m_shown.backgroundColor);
    if (!m_shown.path.isEmpty()) {
        if (m_shown.fillColor.isValid() && m_shown.fillColor.alpha() > 0)
            painter.fillPath(m_shown.path, m_shown.fillColor);
        if (m_shown.strokeColor.isValid() && m_shown.strokeColor.alpha() > 0 && m_lineWidth > 0.0)
            painter.strokePath(m_shown.path, QPen(m_shown.strokeColor, m_lineWidth));
    }
    // Painted over this layer's own content and not clipped to its bounds.
    for (const std::shared_ptr<Layer> &sublayer : m_sublayers)
        sublayer->render(painter);
    painter.restore();
}

void Layer::setNeedsDisplay() const
{
    // Only the root's handler is called; one set on a layer further down stays silent while it has
    // a superlayer.
    const Layer *root = this;
    while (root->m_superlayer)
        root = root->m_superlayer;
    if (root->needsDisplayHandler)
        root->needsDisplayHandler();
}

} // namespace platform
