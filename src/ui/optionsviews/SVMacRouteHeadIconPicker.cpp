/*
 * Builds a palette of head buttons from a fixed table and lays them out in a grid whose column
 * count follows the width. The constructor makes the buttons in table order and calls arrange()
 * once; later each resize turns the new width into a column count and calls it again. The cells
 * move only when that count changes. The size hints are computed from the stored count, so
 * arrange() must announce new geometry after storing it.
 */
#include "SVMacRouteHeadIconPicker.h"

#include "SVMacRouteHeadCustomButton.h"
#include "SVMacRouteHeadIconButton.h"

#include "controllers/SVMapObjectsController.h"

#include "platform/foundation/Localization.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QResizeEvent>
#include <algorithm>
#include <array>

namespace {

// The space Qt lays between columns, on top of their width.
constexpr int columnSpacing = 0;

} // namespace

// The table order is the order on screen. Each row gives file name, label key, the scale written
// to the layer, then the cell scale and offsets, which default to 1, 0 and 0. The two scales are
// independent: the map-head-arrow row writes 1.6 but is drawn at 0.85. The table is static, so the
// returned span stays valid.
std::span<const SVMacRouteHeadIconPicker::Icon> SVMacRouteHeadIconPicker::icons()
{
    // The label keys name kinds: both trains are trains, the motorcycle is a motorcycle.
    static constexpr std::array<Icon, 27> table{{
        {"map-head-none", "RouteHead.name.none", 1.0},
        {"map-head-arrow", "RouteHead.name.arrow", 1.6, 0.85},
        {"map-head-airplane", "RouteHead.name.airplane", 2.0},
        {"map-head-train-steam", "RouteHead.name.train", 1.2},
        {"map-head-train-tgv", "RouteHead.name.train", 1.5, 1.2, 0, 3},
        {"map-head-car-greyhound", "RouteHead.name.car", 1.5, 1.15, 0, 4},
        {"map-head-ship-cruise", "RouteHead.name.ship", 2.0, 1.5, 0, 6},
        {"map-head-ship-pirate", "RouteHead.name.ship", 2.0, 1.7, 0, 6},
        {"map-head-ship-sailboat", "RouteHead.name.ship", 1.6, 1.5, 0, 6},
        {"map-head-ship-viking", "RouteHead.name.ship", 1.4, 1.6, 0, 6},
        {"map-head-car-top", "RouteHead.name.car", 1.6},
        {"map-head-car-electric", "RouteHead.name.car", 1.3},
        {"map-head-car-cabrio", "RouteHead.name.car", 1.3},
        {"map-head-car-beetle-classic", "RouteHead.name.car", 1.3},
        {"map-head-car-beetle-new", "RouteHead.name.car", 1.3, 1.0, 0, 1},
        {"map-head-car-bulli", "RouteHead.name.car", 1.8, 1.2, 0, 2},
        {"map-head-car-pickup", "RouteHead.name.car", 1.4, 1.1, 0, 1},
        {"map-head-motorcycle-harley", "RouteHead.name.motorcycle", 1.7, 1.35, 0, 6},
        {"map-head-bicycle-city", "RouteHead.name.bicycle", 1.1},
        {"map-head-bicycle-trekking", "RouteHead.name.bicycle", 1.1},
        {"map-head-bicycle-sport", "RouteHead.name.bicycle", 1.1},
        {"map-head-pedestrian-walk", "RouteHead.name.pedestrian", 1.1},
        {"map-head-pedestrian-hike", "RouteHead.name.pedestrian", 1.1},
        {"map-head-pedestrian-run", "RouteHead.name.pedestrian", 1.1},
        {"map-head-dot", "RouteHead.name.dot", 1.0, 0.65},
        {"map-head-arrow-circle", "RouteHead.name.arrow", 1.0},
        {"map-head-pencil", "RouteHead.name.custom", 2.6, 1.7, -12, 10},
    }};
    return table;
}

SVMacRouteHeadIconPicker::SVMacRouteHeadIconPicker(std::shared_ptr<SVMapObjectsController> mapObjectsController,
                                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SVMacRouteHeadIconPicker"));
    // The labels are looked up as the palette is made, in the language the program runs in.
    for (const Icon &icon : icons()) {
        // Only the map-head-none row is built with setIcon false, so its press passes no picture
        // and clears the head.
        auto *button = new SVMacRouteHeadIconButton(
            QString::fromLatin1(icon.filename),
            platform::localized(QString::fromLatin1(icon.labelKey), QStringLiteral("SVMacMapOptionsView")),
            mapObjectsController, icon.scale, QLatin1String(icon.filename) != QLatin1String("map-head-none"), 24.0,
            this);
        button->setCellAdjustment(icon.cellScale, QPointF(icon.offsetX, icon.offsetY));
        // The fixed size overrides the button's own size hint, so the cells stay equal whatever
        // the proportions of their icons.
        button->setFixedSize(columnWidth, cellHeight);
        m_icons.push_back(button);
    }
    m_custom = new SVMacRouteHeadCustomButton(mapObjectsController, SVMacRouteHeadCustomButton::defaultSize, this);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(columnSpacing);
    m_grid->setVerticalSpacing(rowSpacing);
    // The width decides the columns, not the columns the width: the grid asks no minimum of the palette.
    m_grid->setSizeConstraint(QLayout::SetNoConstraint);
    // The widget owns the effect. It must exist from here on, because changeEvent() uses it
    // without a null check.
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
    // As wide as the column lets it be, as tall as its rows are then.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The hint is 7 * 36 = 252 wide, so the palette starts with seven columns before any resize
    // arrives.
    arrange(columnsFor(sizeHint().width()));
}

std::vector<QWidget *> SVMacRouteHeadIconPicker::cells() const
{
    // The position in this list decides the grid cell. With 27 icons and the custom button it
    // holds 28 entries.
    std::vector<QWidget *> all(m_icons.begin(), m_icons.end());
    all.push_back(m_custom);
    return all;
}

int SVMacRouteHeadIconPicker::columnsFor(int width)
{
    // Adding one spacing to the width makes up for the last column having none after it. A width
    // of 100 gives 2 columns, and anything under 36 still gives 1, so callers can divide by the
    // result.
    return std::max(1, (width + columnSpacing) / (columnWidth + columnSpacing));
}

void SVMacRouteHeadIconPicker::arrange(int columns)
{
    // Resizes that keep the count end here, which also stops updateGeometry() below from feeding
    // an endless round of layout and resize.
    if (columns == m_columns)
        return;
    m_columns = columns;
    const std::vector<QWidget *> all = cells();
    // All cells leave the grid before any is placed again, so none keeps its old position.
    // removeWidget() does not delete them.
    for (QWidget *cell : all)
        m_grid->removeWidget(cell);
    // Cell 9 in a grid of seven columns lands in row 1, column 2, counted from zero.
    for (std::size_t i = 0; i < all.size(); ++i)
        m_grid->addWidget(all[i], int(i) / columns, int(i) % columns, Qt::AlignCenter);
    updateGeometry();
}

int SVMacRouteHeadIconPicker::heightForWidth(int width) const
{
    const int count = int(cells().size());
    const int columns = columnsFor(width);
    // Division rounded up: 28 cells at width 180 make 5 columns and 6 rows, so the height is 6 *
    // 36 + 5 * 8 = 256.
    const int rows = (count + columns - 1) / columns;
    return rows * cellHeight + (rows - 1) * rowSpacing;
}

QSize SVMacRouteHeadIconPicker::sizeHint() const
{
    // The width is a constant wish of seven columns, while the height belongs to the columns shown
    // now. The floor of 1 covers the call from the constructor, when m_columns is still 0.
    return QSize(7 * columnWidth, heightForWidth(std::max(1, m_columns) * columnWidth));
}

QSize SVMacRouteHeadIconPicker::minimumSizeHint() const
{
    // One column at the least; the rows of the columns shown now.
    return QSize(columnWidth, sizeHint().height());
}

void SVMacRouteHeadIconPicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(columnsFor(event->size().width()));
}

void SVMacRouteHeadIconPicker::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        static_cast<QGraphicsOpacityEffect *>(graphicsEffect())->setOpacity(isEnabled() ? 1.0 : disabledOpacity);
}
