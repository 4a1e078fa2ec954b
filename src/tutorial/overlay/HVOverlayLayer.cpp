/*
 * Draws overlay layers onto a widget and keeps them visible where native views lie beneath. A
 * change to the list, the origin or the bounds size ends in refresh(), which schedules a repaint
 * and lets restack() decide on stacking and mask; a caller that edits a layer directly calls
 * refresh() itself. paintEvent() moves the painter to the shared origin, and each layer paints
 * itself from its own fields. Animations write into a layer's field and ask for a repaint only.
 */
#include "HVOverlayLayer.h"

#include <QBitmap>
#include <QEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTransform>
#include <QVariantAnimation>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QString hostName = QStringLiteral("HVLayerHostView");

void paintShadow(QPainter &painter, const HVOverlayLayer &layer)
{
    QPainterPath path = layer.shadowPath;
    if (path.isEmpty())
        path.addRoundedRect(QRectF(QPointF(), layer.frame.size()), layer.cornerRadius, layer.cornerRadius);
    path.translate(layer.frame.topLeft() + layer.shadowOffset);
    // A blur drawn as a few widening outlines that fade outwards.
    const int steps = 4;
    QColor color = layer.shadowColor;
    color.setAlphaF(std::clamp(layer.shadowOpacity, 0.0, 1.0) * 0.18);
    // Each pass fills the path and strokes it with a pen twice as wide as the spread, since half a
    // pen lies inside the path. A radius of 8 gives spreads of 8, 6, 4 and 2, so the passes
    // overlap most near the path and fade outwards; deep inside, four coats of 0.18 add up to
    // about 0.55 at full opacity.
    for (int i = steps; i >= 1; --i) {
        const double spread = layer.shadowRadius * i / steps;
        painter.setPen(QPen(color, spread * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(color);
        painter.drawPath(path);
    }
}

} // namespace

void HVOverlayLayer::paint(QPainter &painter) const
{
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    if (scale != 1 || rotation != 0) {
        const QPointF pivot = kind == Kind::bar ? barStart : frame.center();
        // The painter applies these to a point in reverse: pivot to the origin, turn, scale and
        // back, which leaves the pivot where it was.
        painter.translate(pivot);
        painter.scale(scale, scale);
        painter.rotate(rotation * 180 / std::numbers::pi);
        painter.translate(-pivot);
    }
    switch (kind) {
    case Kind::plain: {
        if (shadowOpacity > 0 && shadowColor.isValid())
            paintShadow(painter, *this);
        painter.setPen(borderWidth > 0 && borderColor.isValid() ? QPen(borderColor, borderWidth) : Qt::NoPen);
        painter.setBrush(backgroundColor.isValid() ? QBrush(backgroundColor) : Qt::NoBrush);
        // A pen is centred on its outline; pulling the frame in by half the width keeps the border
        // inside: a width of 4 covers 0 to 4, not -2 to 2.
        const double half = borderWidth / 2;
        painter.drawRoundedRect(frame.adjusted(half, half, -half, -half), cornerRadius, cornerRadius);
        break;
    }
    case Kind::text: {
        painter.translate(frame.topLeft());
        if (shadowOpacity > 0 && shadowColor.isValid()) {
            // A dark halo keeps the text readable over any background.
            HVMessageText halo;
            QColor color = shadowColor;
            color.setAlphaF(std::clamp(shadowOpacity, 0.0, 1.0) * 0.5);
            for (const HVMessageText::Run &run : text.runs())
                halo.append(run.text, run.font, color);
            const auto shadow = halo.document(alignment);
            for (const QPointF offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)}) {
                painter.save();
                painter.translate(offset * std::max(1.0, shadowRadius / 2));
                shadow->drawContents(&painter);
                painter.restore();
            }
        }
        text.document(alignment)->drawContents(&painter);
        break;
    }
    case Kind::image:
        if (!image.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(frame, image);
        }
        break;
    case Kind::bar: {
        // Only the frame's size counts for a bar; its position is not read. barAngle adds to
        // `rotation`, as both turn about barStart.
        painter.translate(barStart);
        painter.rotate(barAngle * 180 / std::numbers::pi);
        painter.fillRect(QRectF(0, -frame.height() / 2, frame.width(), frame.height()), backgroundColor);
        break;
    }
    }
    painter.restore();
}

HVLayerHostView::HVLayerHostView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

HVLayerHostView::~HVLayerHostView() = default;

void HVLayerHostView::refresh()
{
    update();
    restack();
}

// Leaves a plain host alone until its layers come to lie on a native view; from then on each call
// brings mask, visibility and stacking up to date. A host without a parent, or one that is a
// window itself, has no siblings to rise above.
void HVLayerHostView::restack()
{
    QWidget *parent = parentWidget();
    if (!parent || isWindow())
        return;
    const QRegion shape = layersShape();
    if (!m_native) {
        // The search through the parent's views is made again only when the layers cover another area.
        const QRect bounds = shape.boundingRect();
        // An empty region has a null rectangle, like m_checkedBounds at the start, so a host that
        // never had layers stops here.
        if (bounds == m_checkedBounds)
            return;
        m_checkedBounds = bounds;
        if (shape.isEmpty() || !overlapsNativeView(parent, QRectF(bounds.translated(pos()))))
            return;
        m_native = true;
        setAttribute(Qt::WA_NativeWindow);
        // A native window takes the clicks on it for itself: these go through to the views below.
        if (QWindow *native = windowHandle())
            native->setFlag(Qt::WindowTransparentForInput);
    }
    if (shape.isEmpty()) {
        hide();
        return;
    }
    if (mask() != shape)
        setMask(shape);
    if (!isVisible())
        show();
    raise();
}

// For a rect from 0 to 100, a corner radius of 8 and a border of 4, the ring runs from -1 to 101
// and the hole from 5 to 95, one point past the border's inner edge at 4. The hole's radius is 9 -
// 6 = 3; a thick border would make it negative, hence the lower bound of 0.
QRegion HVLayerHostView::ringRegion(const QRectF &rect, double cornerRadius, double width)
{
    const QRectF outer = rect.adjusted(-1, -1, 1, 1);
    const double band = width + 2;
    QPainterPath ring;
    ring.addRoundedRect(outer, cornerRadius + 1, cornerRadius + 1);
    QPainterPath hole;
    const double inner = std::max(0.0, cornerRadius + 1 - band);
    hole.addRoundedRect(outer.adjusted(band, band, -band, -band), inner, inner);
    return QRegion(ring.toFillPolygon().toPolygon()).subtracted(QRegion(hole.toFillPolygon().toPolygon()));
}

QRegion HVLayerHostView::layersShape() const
{
    QRegion shape;
    for (const auto &layer : m_layers) {
        const QRectF frame = layer->frame.translated(m_origin);
        switch (layer->kind) {
        case HVOverlayLayer::Kind::plain: {
            const bool filled = layer->backgroundColor.isValid() && layer->backgroundColor.alpha() > 0;
            // A bordered plate less than half opaque counts as its ring alone, so the mask leaves
            // out the middle: alpha 0.3 gives the ring, 0.8 the whole plate. Without a border even
            // a faint fill counts whole, and with neither the layer adds nothing.
            if (layer->borderWidth > 0 && (!filled || layer->backgroundColor.alphaF() < 0.5)) {
                shape += ringRegion(frame, layer->cornerRadius, layer->borderWidth);
            } else if (filled) {
                QPainterPath plate;
                plate.addRoundedRect(frame, layer->cornerRadius, layer->cornerRadius);
                shape += QRegion(plate.toFillPolygon().toPolygon());
            }
            break;
        }
        case HVOverlayLayer::Kind::text:
            shape += frame.toAlignedRect();
            break;
        case HVOverlayLayer::Kind::image:
            // An image drawn at its own size shows only where it is not transparent.
            if (layer->image.hasAlphaChannel() && layer->image.size() == frame.size().toSize() &&
                layer->rotation == 0 && layer->scale == 1)
                shape +=
                    QRegion(QBitmap::fromImage(layer->image.createAlphaMask())).translated(frame.topLeft().toPoint());
            else
                shape += frame.toAlignedRect();
            break;
        case HVOverlayLayer::Kind::bar: {
            QTransform turn;
            // The later call acts on a point first: the bar turns about 0, 0 and then moves to its
            // start.
            turn.translate(layer->barStart.x() + m_origin.x(), layer->barStart.y() + m_origin.y());
            turn.rotateRadians(layer->barAngle);
            const double h = layer->frame.height();
            // Mapped as a polygon, so it stays a turned bar rather than its bounding box, a point
            // wider on both long sides.
            shape += QRegion(turn.map(QRectF(0, -h / 2 - 1, layer->frame.width(), h + 2)).toPolygon());
            break;
        }
        }
    }
    return shape;
}

bool HVLayerHostView::overlapsNativeView(QWidget *parent, const QRectF &rect)
{
    if (!parent)
        return false;
    for (QWidget *view : parent->findChildren<QWidget *>()) {
        if (view->isWindow() || !view->isVisible() || dynamic_cast<HVLayerHostView *>(view))
            continue;
        // The widget around an embedded window has a class private to Qt, hence the test by class
        // name.
        const bool native = view->inherits("QWindowContainer") || view->testAttribute(Qt::WA_NativeWindow);
        if (native && QRectF(view->rect()).translated(view->mapTo(parent, QPoint())).intersects(rect))
            return true;
    }
    return false;
}

std::shared_ptr<HVOverlayLayer> HVLayerHostView::sublayer(const QString &name) const
{
    for (const auto &layer : m_layers) {
        if (layer->name == name)
            return layer;
    }
    return nullptr;
}

// `make` runs only for a new layer; one found again keeps its fields, changes since then included.
std::shared_ptr<HVOverlayLayer> HVLayerHostView::createSublayer(const QString &name, HVOverlayLayer::Kind kind,
                                                                const std::function<void(HVOverlayLayer &)> &make)
{
    std::shared_ptr<HVOverlayLayer> layer = sublayer(name);
    if (layer && layer->kind == kind) {
        // Added again: it moves to the end of the list.
        std::erase(m_layers, layer);
    } else {
        layer = std::make_shared<HVOverlayLayer>(kind);
        if (make)
            make(*layer);
    }
    layer->name = name;
    m_layers.push_back(layer);
    // refresh() raises only a native host; this lifts a plain one above its siblings as well.
    raise();
    refresh();
    return layer;
}

std::shared_ptr<HVOverlayLayer> HVLayerHostView::addSublayer(const QString &name, HVOverlayLayer::Kind kind)
{
    auto layer = std::make_shared<HVOverlayLayer>(kind);
    layer->name = name;
    m_layers.push_back(layer);
    raise();
    refresh();
    return layer;
}

void HVLayerHostView::removeSublayer(const QString &name)
{
    removeSublayer(sublayer(name));
}

void HVLayerHostView::removeSublayer(const std::shared_ptr<HVOverlayLayer> &layer)
{
    if (!layer || std::erase(m_layers, layer) == 0)
        return;
    for (Animation &entry : m_animations) {
        if (entry.layer.lock() == layer && entry.animation)
            entry.animation->stop();
    }
    refresh();
}

void HVLayerHostView::setLayerOrigin(QPointF origin)
{
    m_origin = origin;
    refresh();
}

// Adds the change in size instead of setting the size, so a frame keeps its margin: 110 wide
// around a view of 100 becomes 130 when the view grows to 120. Call it once before adding
// autoresizing layers: m_boundsSize starts as QSizeF's -1 by -1, which would make the first
// difference one too large.
void HVLayerHostView::setLayerBoundsSize(QSizeF size)
{
    const QSizeF delta = size - m_boundsSize;
    m_boundsSize = size;
    for (const auto &layer : m_layers) {
        if (layer->autoresizes)
            layer->frame.setSize(layer->frame.size() + delta);
    }
    refresh();
}

QVariantAnimation *HVLayerHostView::animate(const std::shared_ptr<HVOverlayLayer> &layer, const QString &key,
                                            double HVOverlayLayer::*property, double from, double to, int milliseconds,
                                            bool autoreverses, int loops)
{
    for (Animation &entry : m_animations) {
        if (entry.key == key && entry.animation)
            entry.animation->stop();
    }
    std::erase_if(m_animations, [&](const Animation &entry) { return entry.key == key || !entry.animation; });
    auto *animation = new QVariantAnimation(this);
    // The way back needs its own time: 300 milliseconds each way make 600, with `to` as the key
    // value at the middle step.
    animation->setDuration(autoreverses ? 2 * milliseconds : milliseconds);
    animation->setLoopCount(loops);
    animation->setStartValue(from);
    if (autoreverses)
        animation->setKeyValueAt(0.5, to);
    animation->setEndValue(autoreverses ? from : to);
    animation->setEasingCurve(QEasingCurve::OutQuad);
    // Weak, so that a running animation does not keep a removed layer alive.
    std::weak_ptr<HVOverlayLayer> weak = layer;
    connect(animation, &QVariantAnimation::valueChanged, this, [this, weak, property](const QVariant &value) {
        if (const auto target = weak.lock()) {
            (*target).*property = value.toDouble();
            update();
        }
    });
    const double rest = autoreverses ? from : to;
    connect(animation, &QVariantAnimation::finished, this, [this, weak, property, rest] {
        if (const auto target = weak.lock()) {
            (*target).*property = rest;
            update();
        }
    });
    m_animations.push_back(Animation{key, animation, layer});
    // The animation deletes itself once it stops, so the returned pointer must not be used after
    // that; animation() gives null once it is gone.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

QVariantAnimation *HVLayerHostView::animation(const QString &key) const
{
    for (const Animation &entry : m_animations) {
        if (entry.key == key && entry.animation)
            return entry.animation;
    }
    return nullptr;
}

HVLayerHostView *HVLayerHostView::layerOf(QWidget *view, bool create)
{
    if (!view)
        return nullptr;
    if (auto *host = dynamic_cast<HVLayerHostView *>(view))
        return host;
    // Only direct children with the host name count: an HVEventIgnoringView is a host too, but it
    // has its own object name and follows another view's frame.
    for (QObject *child : view->children()) {
        auto *host = dynamic_cast<HVLayerHostView *>(child);
        if (host && host->objectName() == hostName)
            return host;
    }
    if (!create)
        return nullptr;
    auto *host = new HVLayerHostView(view);
    host->setObjectName(hostName);
    host->setGeometry(view->rect());
    host->setLayerBoundsSize(view->size());
    view->installEventFilter(host);
    host->show();
    host->raise();
    return host;
}

void HVLayerHostView::paintEvent(QPaintEvent *)
{
    // A sorted copy: m_layers keeps its order, which decides ties here and the first match in
    // sublayer().
    std::vector<const HVOverlayLayer *> ordered;
    ordered.reserve(m_layers.size());
    for (const auto &layer : m_layers)
        ordered.push_back(layer.get());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const HVOverlayLayer *a, const HVOverlayLayer *b) { return a->zPosition < b->zPosition; });
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(m_origin);
    for (const HVOverlayLayer *layer : ordered)
        layer->paint(painter);
}

bool HVLayerHostView::eventFilter(QObject *watched, QEvent *event)
{
    // A host made for a view covers it whatever its size.
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        setLayerBoundsSize(parentWidget()->size());
    }
    return QWidget::eventFilter(watched, event);
}
