/*
 * Places, colours and paints the storyboard's items, among them the dashed cell of a slide without
 * layers. The controller stores mode and scale through updateLayout() and then calls setFrame(),
 * which moves the item at once or in animated steps and reports each step through
 * frameDidChange(). Painting uses colours kept in the item, so updateColors() has to run before a
 * panel or an outline is drawn. Selection is looked up when it is needed, with an optional
 * override as the one stored part of it.
 */
#include "SVMacStoryboardObjectView.h"
#include "SVMacStoryboardLayerView.h"

#include "SVMacStoryboardLabelTrack.h"

#include "layers/SVVisualObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/LogCategories.h"
#include "platform/widgets/HVColorTheme.h"

#include <QEasingCurve>
#include <QHash>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

SVMacStoryboardObjectView::SVMacStoryboardObjectView(QGraphicsItem *parent) : QGraphicsObject(parent)
{
}

SVMacStoryboardObjectView::~SVMacStoryboardObjectView()
{
    // The animation is a child object, so QObject's destructor deletes it, after this class's
    // members are already gone. Stopping it here ends the steps that write to those members while
    // they still exist.
    if (m_animation)
        m_animation->stop();
}

bool SVMacStoryboardObjectView::isSelected() const
{
    // An override of false counts too: the item then shows as unselected even if the controller
    // has its object selected.
    if (m_overrideIsSelected)
        return *m_overrideIsSelected;
    const auto selection = selectionController();
    const auto object = modelObject();
    return selection && object && selection->isSelected(*object);
}

void SVMacStoryboardObjectView::setOverrideIsSelected(std::optional<bool> selected)
{
    // An empty optional hands the answer back to the selection controller.
    m_overrideIsSelected = selected;
    update();
}

void SVMacStoryboardObjectView::setHighlighted(bool highlighted)
{
    if (highlighted == m_isHighlighted)
        return;
    m_isHighlighted = highlighted;
    update();
}

void SVMacStoryboardObjectView::updateColors(const QWidget *widget)
{
    const HVColorTheme theme = HVColorTheme::of(widget);
    const HVColorScheme scheme = HVColorTheme::colorSchemeOf(widget);
    m_deselectedFillColor = theme.fillColor(scheme, true, 2.0);
    m_selectedFillColor = theme.hiliteColor(scheme, true, 1.0);
    m_strokeColor = theme.strokeColor(scheme, true, 1.0);
    m_contentColor = theme.contentColor(scheme, true, 1.0);
    m_highlightedColor = QColor::fromRgbF(1.0f, 0.85f, 0.1f, 0.33f);
}

void SVMacStoryboardObjectView::updateLayout(ViewMode mode, bool tracksExpanded, double scale, bool animated)
{
    m_viewMode = mode;
    m_tracksExpanded = tracksExpanded;
    m_scale = scale;
    m_animated = animated;
}

void SVMacStoryboardObjectView::setFrame(const QRectF &target, bool animated)
{
    // The old animation is deleted at once and not left to DeleteWhenStopped, which deletes later,
    // from the event loop. Until then m_animation would stay set, and after an unanimated move
    // restingFrame() would still answer with the old target.
    if (m_animation) {
        m_animation->stop();
        delete m_animation;
    }
    // Read after the stop, so an interrupted move goes on from where the item stands: stopped at x
    // 40 on its way from 0 to 100, it starts the new move at 40.
    const QRectF from = frame();
    const auto apply = [this](const QRectF &rect) {
        if (rect.size() != m_size) {
            // boundingRect() is made from m_size, so Qt must be told before the size changes, or
            // the scene keeps working with the old area.
            prepareGeometryChange();
            m_size = rect.size();
        }
        setPos(rect.topLeft());
        frameDidChange();
    };
    // An item already at its target still goes through apply(), so frameDidChange() is called
    // although nothing moved.
    if (!animated || from == target) {
        apply(target);
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(from);
    animation->setEndValue(target);
    // Seconds to whole milliseconds: 0.25 gives 250, the slow 5.0 gives 5000.
    animation->setDuration(int(SVMacStoryboardMetrics::animationDuration() * 1000.0));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [apply](const QVariant &value) { apply(value.toRectF()); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QRectF SVMacStoryboardObjectView::restingFrame() const
{
    return m_animation ? m_animation->endValue().toRectF() : frame();
}

bool SVMacStoryboardObjectView::contains(const QPointF &point) const
{
    // The point is in the parent's coordinates, as frame() is, not in the item's own as in Qt's
    // default. With a frame from x 10 to 20, 10 is inside and 20 is not, so of two adjoining items
    // just one holds the shared edge.
    const QRectF rect = frame();
    return rect.left() <= point.x() && point.x() < rect.right() && rect.top() <= point.y() && point.y() < rect.bottom();
}

platform::Cancellable SVMacStoryboardObjectView::observeChanges(const std::shared_ptr<platform::Object> &object,
                                                                const QString &key, std::function<void()> handler)
{
    // The handler receives neither the object nor the new value, so it has to read what it needs
    // itself.
    return platform::Cancellable::holding(platform::KVO(
        object, key, platform::KVO::Option::newValue,
        [handler = std::move(handler)](platform::Object &, const platform::KeyValueChange &) { handler(); }));
}

void SVMacStoryboardObjectView::paintPanel(QPainter *painter, const QRectF &rect, const QColor &fill,
                                           const QString &title) const
{
    if (rect.width() < 1.0 || rect.height() < 1.0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(m_strokeColor, 1.0));
    painter->setBrush(fill);
    // The radius shrinks with small panels so that opposite corners do not overlap: a panel 6 wide
    // gets 3, not 4.
    const double radius = std::min({4.0, rect.width() / 2.0, rect.height() / 2.0});
    // Half a pixel in on each side keeps the line, 1 wide, inside the rectangle.
    painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (!title.isEmpty() && rect.width() > 12.0 && rect.height() > 10.0) {
        QFont font = painter->font();
        // Three tenths of the height, kept from 8 to 11: a height of 23 gives 6.9 and so 8, 32
        // gives 9.6 and so 9, 96 gives 11.
        font.setPixelSize(int(std::clamp(rect.height() * 0.3, 8.0, 11.0)));
        painter->setFont(font);
        painter->setPen(isSelected() ? QColor(Qt::white) : m_contentColor);
        painter->drawText(rect.adjusted(3.0, 2.0, -3.0, -2.0), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(title, Qt::ElideRight, int(rect.width() - 6.0)));
    }
    painter->restore();
}

std::shared_ptr<SVSlideObject> SVMacStoryboardBlankView::slideObject() const
{
    // Null when the model object is gone or is not a slide.
    return std::dynamic_pointer_cast<SVSlideObject>(modelObject());
}

double SVMacStoryboardBlankView::lineWidth() const
{
    return viewMode() == ViewMode::storyboard ? 3.0 : 1.0;
}

std::pair<double, double> SVMacStoryboardBlankView::dashPattern() const
{
    // At scale 0.5 the storyboard mode gives 4 and 3, while the timeline mode keeps 8 and 6.
    const double f = viewMode() == ViewMode::storyboard ? scale() : 1.0;
    return {8.0 * f, 6.0 * f};
}

QColor SVMacStoryboardBlankView::outlineColor(HVColorScheme scheme) const
{
    // Selected: the selection colour, nearly opaque; otherwise a faint white or black line.
    QColor colour =
        isSelected() ? selectedFillColor() : (scheme == HVColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black));
    colour.setAlphaF(isSelected() ? 0.8f : 0.15f);
    return colour;
}

QString SVMacStoryboardBlankView::key(const SVSlideObject &slide)
{
    return slide.uuid() + QStringLiteral("-blank");
}

double SVMacStoryboardBlankView::incomingTransitionOffset() const
{
    const auto slide = slideObject();
    // A missing slide is passed on as a missing transition. The points per second follow the
    // scale: 50 at scale 0.5.
    return SVMacStoryboardLayerView::transitionOffset(slide ? slide->transitionObject() : nullptr, viewMode(),
                                                      SVMacStoryboardMetrics::pointsPerSecond * scale(), document());
}

QPainterPath SVMacStoryboardBlankView::outlinePath() const
{
    // The line's middle, half its width in from the edges.
    const double f = viewMode() == ViewMode::storyboard ? scale() : 1.0;
    // In the storyboard mode at scale 0.5 this is 3 * 0.5 * 0.5 = 0.75; in the timeline mode it is
    // 0.5 at any scale.
    const double inset = lineWidth() * f * 0.5;
    const QRectF rect = boundingRect().adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    // A cell too small for its own line gives an empty path, on which paint() draws nothing.
    if (rect.width() > 0.0 && rect.height() > 0.0)
        path.addRoundedRect(rect, 4.0 * f, 4.0 * f);
    return path;
}

void SVMacStoryboardBlankView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    // Comes first because outlineColor() below reads the selected fill colour this call refreshes.
    updateColors(widget);
    const QPainterPath outline = outlinePath();
    if (outline.isEmpty())
        return;
    const double f = viewMode() == ViewMode::storyboard ? scale() : 1.0;
    const double width = lineWidth();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(outlineColor(HVColorTheme::colorSchemeOf(widget)), width * f);
    // Qt measures dashes in pen widths.
    const auto [dash, gap] = dashPattern();
    // The scale cancels out here: the storyboard mode has dashes of 8 / 3 pen widths and gaps of 2
    // at any scale, the timeline mode 8 and 6.
    pen.setDashPattern({dash / (width * f), gap / (width * f)});
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(outline);
    painter->restore();
}
