#include "SVMacStoryboardLabelTrack.h"

#include "SVMacStoryboardObjectView.h"
#include "SVMacStoryboardPlayheadView.h"
#include "SVMacStoryboardSlideView.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

// ---- Labels ----

SVMacStoryboardLabel::SVMacStoryboardLabel(QGraphicsItem *parent) : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

QFont SVMacStoryboardLabel::font() const
{
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(m_fontSize))));
    return font;
}

void SVMacStoryboardLabel::setStringValue(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // A storyboard renumbers a thousand labels at once: the metrics of a size are made once.
    static thread_local std::map<int, QFontMetricsF> metricsBySize;
    const QFont labelFont = font();
    auto found = metricsBySize.find(labelFont.pixelSize());
    if (found == metricsBySize.end())
        found = metricsBySize.emplace(labelFont.pixelSize(), QFontMetricsF(labelFont)).first;
    const QFontMetricsF &metrics = found->second;
    m_cachedIntrinsicContentSize = QSizeF(std::ceil(metrics.horizontalAdvance(m_text)), std::ceil(metrics.height()));
    update();
}

void SVMacStoryboardLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void SVMacStoryboardLabel::setFontSize(double size)
{
    if (!std::isfinite(size) || size <= 0.0)
        return;
    m_fontSize = size;
    update();
}

void SVMacStoryboardLabel::viewDidChangeEffectiveAppearance(bool dark)
{
    m_textColor = dark ? QColor(Qt::white) : QColor(Qt::black);
    update();
}

void SVMacStoryboardLabel::setFrame(const QRectF &frame)
{
    if (frame.size() != m_size) {
        prepareGeometryChange();
        m_size = frame.size();
    }
    setPos(frame.topLeft());
}

void SVMacStoryboardLabel::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_text.isEmpty() || m_size.width() <= 0.0 || m_size.height() <= 0.0)
        return;
    painter->save();
    // Drawn into its frame, the text is clipped there.
    // The top label of a selected slide stands in the selection colour, as its tile's header does, and a
    // dimmed number shows it at full strength: the track's opacity instead of its own. The selection is read
    // here, as the tiles read it: a change of selection repaints the whole scene.
    const bool selected = owningSlideView && owningSlideView->topLabel() == this && owningSlideView->isSelected();
    if (selected) {
        painter->setOpacity(parentItem() ? parentItem()->effectiveOpacity() : 1.0);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(owningSlideView->selectedFillColor());
        painter->drawRoundedRect(boundingRect(), 3.0, 3.0);
    }
    painter->setFont(font());
    painter->setPen(selected ? QColor(Qt::white) : m_textColor);
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    painter->drawText(boundingRect(),
                      int(horizontal ? horizontal : Qt::AlignHCenter) | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
    painter->restore();
}

// ---- The track ----

SVMacStoryboardLabelTrack::SVMacStoryboardLabelTrack(QGraphicsItem *parent) : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    // A track is as wide as the whole show: a paint fills only what it is asked for.
    setFlag(ItemUsesExtendedStyleOption);
}

void SVMacStoryboardLabelTrack::setStyle(Style style)
{
    m_style = style;
    update();
}

void SVMacStoryboardLabelTrack::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void SVMacStoryboardLabelTrack::viewDidChangeEffectiveAppearance(bool dark)
{
    const float white = dark ? 0.23f : 0.86f;
    setColor(QColor::fromRgbF(white, white, white, 1.0f));
    for (QGraphicsItem *child : childItems()) {
        if (auto *label = dynamic_cast<SVMacStoryboardLabel *>(child))
            label->viewDidChangeEffectiveAppearance(dark);
    }
}

void SVMacStoryboardLabelTrack::setFrame(const QRectF &frame)
{
    if (frame.size() != m_size) {
        prepareGeometryChange();
        m_size = frame.size();
    }
    setPos(frame.topLeft());
}

void SVMacStoryboardLabelTrack::updateFrame(SVMacStoryboardLabel *label, SVMacStoryboardSlideView *slideView)
{
    if (!label || !slideView || !slideView->parentItem())
        return;
    // Both hang from the root view as a rule: then the slide's frame only moves by the track's place.
    const QRectF slide = slideView->parentItem() == parentItem()
                             ? slideView->frame().translated(-pos())
                             : mapRectFromItem(slideView, slideView->boundingRect());
    QRectF frame = label->frame();
    const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal == Qt::AlignLeft) {
        frame.moveLeft(slide.left() + 4.0);
    } else if (horizontal == Qt::AlignHCenter) {
        frame.setLeft(slide.left() + 4.0);
        frame.setWidth(slide.width() - 8.0);
    } else if (horizontal == Qt::AlignRight) {
        frame.moveLeft(slide.right() - 4.0 - frame.width());
    } else {
        label->setFrame(frame);
        return;
    }
    frame.setTop(0.0);
    frame.setHeight(m_size.height() - 2.0);
    label->setFrame(frame);
}

void SVMacStoryboardLabelTrack::hideOverlappingLabels()
{
    std::vector<QGraphicsItem *> opaque;
    for (QGraphicsItem *child : childItems()) {
        // The label of a hidden slide view stays hidden with it.
        const auto *label = dynamic_cast<const SVMacStoryboardLabel *>(child);
        const QGraphicsItem *owner = label ? label->owningSlideView.data() : nullptr;
        const bool ownerShown = !owner || owner->isVisibleTo(owner->parentItem());
        child->setVisible(ownerShown && child->opacity() != 0.0);
        // Dimmed labels (a bare slide number) take room as much as full ones; fading ones do not.
        if (ownerShown && (child->opacity() == 1.0 || child->opacity() == SVMacStoryboardSlideView::dimmedLabelAlpha))
            opaque.push_back(child);
    }
    // Right to left; children at the same x keep their order.
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const QGraphicsItem *a, const QGraphicsItem *b) { return a->pos().x() > b->pos().x(); });
    std::optional<QRectF> reference;
    for (QGraphicsItem *child : opaque) {
        auto *label = dynamic_cast<SVMacStoryboardLabel *>(child);
        if (!label)
            continue;
        QRectF frame = label->frame();
        if (reference && frame.right() > reference->left()) {
            const double width = std::abs(reference->left() - frame.left());
            frame.setWidth(std::isnan(width) ? 0.0 : width);
            label->setFrame(frame);
        }
        reference = frame;
    }
}

void SVMacStoryboardLabelTrack::updateFrame(SVMacStoryboardPlayheadView *playheadView)
{
    if (!playheadView || !playheadView->triangleView)
        return;
    const QRectF line = mapRectFromItem(playheadView, playheadView->boundingRect());
    const double width = SVMacStoryboardPlayheadTriangleView::width;
    const double height = SVMacStoryboardPlayheadTriangleView::height;
    playheadView->triangleView->setFrame(
        QRectF(line.left() - (width * 0.5 - 0.5), m_size.height() - height, width, height));
}

QGraphicsItem *SVMacStoryboardLabelTrack::topmostAt(const QGraphicsItem &item, const QPointF &point)
{
    // Children in stacking order from the top.
    QList<QGraphicsItem *> children = item.childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QGraphicsItem *a, const QGraphicsItem *b) { return a->zValue() > b->zValue(); });
    for (auto it = children.begin(); it != children.end(); ++it) {
        QGraphicsItem *child = *it;
        if (child->isVisible() && child->contains(child->mapFromParent(point)))
            return child;
    }
    return item.contains(point) ? const_cast<QGraphicsItem *>(&item) : nullptr;
}

QGraphicsItem *SVMacStoryboardLabelTrack::hitTest(const QPointF &point) const
{
    QGraphicsItem *reroute = m_reroute.data();
    if (!reroute)
        return originalHitTest(point);
    const QPointF inTrackParent = parentItem() ? point : QPointF();
    const QPointF scenePoint = parentItem() ? parentItem()->mapToScene(inTrackParent) : inTrackParent;
    const QPointF inReroute = reroute->mapFromScene(scenePoint);
    return topmostAt(*reroute, inReroute);
}

QGraphicsItem *SVMacStoryboardLabelTrack::originalHitTest(const QPointF &point) const
{
    return topmostAt(*this, mapFromParent(point));
}

void SVMacStoryboardLabelTrack::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    if (m_style == Style::none || m_size.isEmpty())
        return;
    QColor clear = m_color;
    clear.setAlphaF(0.0);
    // From the edge shown at the top to the one at the bottom.
    QLinearGradient gradient(QPointF(m_size.width() / 2.0, 0.0), QPointF(m_size.width() / 2.0, m_size.height()));
    gradient.setColorAt(0.0, m_style == Style::top ? m_color : clear);
    gradient.setColorAt(1.0, m_style == Style::top ? clear : m_color);
    gradient.setSpread(QGradient::PadSpread);
    const QRectF area =
        option && !option->exposedRect.isEmpty() ? option->exposedRect.intersected(boundingRect()) : boundingRect();
    painter->fillRect(area, gradient);
}
