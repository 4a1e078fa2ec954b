/*
 * Shows a list of any length through a small set of real rows, whose positions follow from one
 * fixed pitch. A change in the controller leads to rebuild, which takes over objects and search
 * state, measures one row, sets the full height and drops the old rows. Resize, move and show
 * events lead only to placeRows, which reuses, makes or drops rows for the visible band. Reuse
 * depends on m_cells[i] being list row m_firstRow + i, so the two are updated together.
 */
#include "SVMacLocateMissingMediaFileList.h"

#include "SVMacLocateMissingMediaFileCell.h"
#include "SVMacMissingFilesAssistantViewController.h"

#include "layers/SVMediaObject.h"

#include <algorithm>

namespace {

constexpr int sideMargin = 15;
constexpr int rowSpacing = 8;
// Rows made before the list is on screen: as many as the sheet shows at its least height.
constexpr int unshownBandHeight = 600;

} // namespace

SVMacLocateMissingMediaFileList::SVMacLocateMissingMediaFileList(
    const std::shared_ptr<SVMacMissingFilesAssistantViewController> &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    if (controller)
        m_observer = controller->didChange().sink([this] { rebuild(); });
    rebuild();
}

void SVMacLocateMissingMediaFileList::rebuild()
{
    for (SVMacLocateMissingMediaFileCell *cell : m_cells) {
        // A cell may be the sender of the request that changed the list.
        cell->hide();
        cell->deleteLater();
    }
    m_cells.clear();
    m_firstRow = 0;
    const auto controller = m_controller.lock();
    m_objects = controller ? controller->mediaObjects() : std::vector<std::shared_ptr<SVMediaObject>>();
    // Rows are disabled while a search runs. The flag changes only here, where old rows are
    // dropped as well, so rows reused by placeRows match it.
    m_rowsEnabled = !controller || !controller->isSearching();
    if (m_objects.empty()) {
        setMinimumSize(0, 0);
        return;
    }
    // Every row has the height of the first: the thumbnail's, which is fixed.
    SVMacLocateMissingMediaFileCell probe(m_objects.front(), controller);
    // Polishing applies style and font first; without it the size hint could differ from that of a
    // row on screen.
    probe.ensurePolished();
    // At least 1, so the pitch that placeRows divides by is never zero.
    m_rowHeight = std::max(1, probe.sizeHint().height());
    // There is no gap after the last row: three rows of 48 need 3 * 56 - 8 = 160 pixels. The
    // product is taken in 64 bits and capped at Qt's largest widget size, so a very long list
    // cannot overflow int.
    setMinimumSize(probe.minimumSizeHint().width() + 2 * sideMargin,
                   int(std::min<qint64>(qint64(m_objects.size()) * rowPitch() - rowSpacing, QWIDGETSIZE_MAX)));
    placeRows();
}

int SVMacLocateMissingMediaFileList::rowPitch() const
{
    return m_rowHeight + rowSpacing;
}

QRect SVMacLocateMissingMediaFileList::rowsInViewBand() const
{
    const QWidget *viewport = parentWidget();
    if (!isVisible() || !viewport)
        return QRect(0, 0, width(), std::max(unshownBandHeight, viewport ? viewport->height() : 0));
    // The viewport's rectangle in the list's own coordinates: a list scrolled to y = -200 has its
    // band start at 200.
    return QRect(mapFromParent(QPoint(0, 0)), viewport->size()).intersected(rect());
}

void SVMacLocateMissingMediaFileList::placeRows()
{
    // With no rows the upper bound count - 1 would be -1, below the lower bound, which std::clamp
    // does not allow.
    if (m_objects.empty())
        return;
    const QRect band = rowsInViewBand();
    const qsizetype count = qsizetype(m_objects.size());
    // With a pitch of 56, a band from 200 to 799 gives rows 200 / 56 = 3 to 799 / 56 = 14. The
    // last row is clamped to no less than the first, so an empty band still yields one row.
    const qsizetype first = std::clamp<qsizetype>(band.top() / rowPitch(), 0, count - 1);
    const qsizetype last = std::clamp<qsizetype>(band.bottom() / rowPitch(), first, count - 1);
    const auto controller = m_controller.lock();

    std::vector<SVMacLocateMissingMediaFileCell *> kept;
    kept.reserve(size_t(last - first + 1));
    for (qsizetype row = first; row <= last; ++row) {
        const qsizetype made = row - m_firstRow;
        SVMacLocateMissingMediaFileCell *cell = nullptr;
        if (made >= 0 && made < qsizetype(m_cells.size())) {
            // The null left behind marks the row as taken. Whatever is not null after the loop has
            // left the band and is removed.
            cell = std::exchange(m_cells[size_t(made)], nullptr);
        } else {
            cell = new SVMacLocateMissingMediaFileCell(m_objects[size_t(row)], controller, this);
            cell->setObjectName(m_objects[size_t(row)]->id());
            cell->setEnabled(m_rowsEnabled);
            cell->show();
        }
        cell->setGeometry(sideMargin, int(row) * rowPitch(), std::max(0, width() - 2 * sideMargin), m_rowHeight);
        kept.push_back(cell);
    }
    for (SVMacLocateMissingMediaFileCell *gone : m_cells) {
        if (gone) {
            gone->hide();
            gone->deleteLater();
        }
    }
    m_cells = std::move(kept);
    m_firstRow = first;
}

void SVMacLocateMissingMediaFileList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeRows();
}

void SVMacLocateMissingMediaFileList::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A scroll area scrolls by moving its widget, so this is where scrolling brings in new rows.
    placeRows();
}

void SVMacLocateMissingMediaFileList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Until now the band was only an estimate; from here on it follows the real viewport.
    placeRows();
}
