/*
 * Shows the controller's packages as a column of rows under a title and a Show All box. The
 * constructor builds the fixed widgets once; after that rebuild brings them in line with the
 * controller, called by the constructor, by the controller's change signal and by setShowAll.
 * Spinner and scroll area take turns, and the scroll area holds the empty state, the error line
 * and the rows. m_rows lists the rows in display order and is what rebuild compares with the new
 * list.
 */
#include "SVMacDownloadsView.h"

#include "platform/foundation/Localization.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>

namespace {

QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacOnboardingWindowController"));
}

} // namespace

SVMacDownloadsView::SVMacDownloadsView(std::optional<QString> customPageTitle, QStringList typeFilters, bool showAll,
                                       HVRemoteResourcesController &controller, SVMacDownloadsActions actions,
                                       QWidget *parent)
    : QWidget(parent), m_customPageTitle(std::move(customPageTitle)), m_typeFilters(std::move(typeFilters)),
      m_showAll(showAll), m_controller(controller), m_actions(std::move(actions))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    auto *header = new QHBoxLayout;
    m_title = new QLabel(this);
    QFont headerFont = m_title->font();
    headerFont.setPointSizeF(20);
    headerFont.setBold(true);
    m_title->setFont(headerFont);
    m_toggle = new QCheckBox(text("Show All"), this);
    // Set before the signal is connected below, so that it does not call setShowAll on a view that
    // is half built.
    m_toggle->setChecked(m_showAll);
    header->addWidget(m_title);
    header->addStretch();
    header->addWidget(m_toggle);
    layout->addLayout(header);

    m_spinner = new QProgressBar(this);
    // An empty range makes Qt show a busy indicator instead of a percentage.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setMaximumWidth(120);
    layout->addWidget(m_spinner, 1, Qt::AlignCenter);

    m_scroll = new QScrollArea(this);
    // The content follows the width of the scroll area, so the long labels wrap; without this they
    // could be cut off, as there is no horizontal scroll bar.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(m_scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 0, 20, 0);
    column->setSpacing(22);
    m_emptyState = new QWidget(content);
    auto *empty = new QVBoxLayout(m_emptyState);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->setSpacing(7);
    auto *nothingNew = new QLabel(text("status.no-new-downloads"), m_emptyState);
    QFont semibold = nothingNew->font();
    semibold.setPointSizeF(15);
    semibold.setWeight(QFont::DemiBold);
    nothingNew->setFont(semibold);
    auto *suggestion = new QLabel(text("status.no-new-downloads-suggestion"), m_emptyState);
    QPalette faint = suggestion->palette();
    QColor color = faint.color(QPalette::WindowText);
    color.setAlphaF(0.5f);
    faint.setColor(QPalette::WindowText, color);
    suggestion->setPalette(faint);
    suggestion->setWordWrap(true);
    empty->addWidget(nothingNew);
    empty->addWidget(suggestion);
    column->addWidget(m_emptyState);
    m_indexError = new QLabel(content);
    m_indexError->setObjectName(QStringLiteral("SVMacDownloadsView.indexError"));
    m_indexError->setWordWrap(true);
    m_indexError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette alarm = m_indexError->palette();
    alarm.setColor(QPalette::WindowText, QColor(Qt::red));
    m_indexError->setPalette(alarm);
    m_indexError->setVisible(false);
    column->addWidget(m_indexError);
    m_list = new QVBoxLayout;
    m_list->setSpacing(22);
    column->addLayout(m_list);
    column->addStretch();
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll, 1);

    connect(m_toggle, &QCheckBox::toggled, this, [this](bool on) { setShowAll(on); });
    // Skips only the case that the index was loading and still is. Loading after idle rebuilds to
    // show the spinner, and any change outside loading rebuilds the list.
    m_observers.push_back(m_controller.changed().sink([this] {
        // The rows stay while the list is the same, so that their downloads stay in view.
        if (m_controller.isLoadingIndex() != m_wasLoading || !m_controller.isLoadingIndex())
            rebuild();
    }));
    rebuild();
}

SVMacDownloadsView::~SVMacDownloadsView() = default;

QString SVMacDownloadsView::title() const
{
    // A custom title wins in both modes, so switching Show All then leaves the heading as it is.
    if (m_customPageTitle)
        return *m_customPageTitle;
    return text(m_showAll ? "all-downloads.title" : "new-downloads.title");
}

void SVMacDownloadsView::setShowAll(bool showAll)
{
    if (showAll == m_showAll)
        return;
    // Must be set before the box is changed: setChecked can emit toggled, which calls this method
    // again, and the second call then ends at the comparison above. Without that order the rows
    // would be rebuilt twice.
    m_showAll = showAll;
    m_toggle->setChecked(showAll);
    // The rows of the two lists are separate: every row is made anew.
    for (auto *row : m_rows)
        delete row;
    // Cleared before rebuild, which would otherwise look for packages in deleted rows. A row
    // cannot move to the other list because it is told at construction whether it belongs to the
    // new packages, and its button depends on that.
    m_rows.clear();
    rebuild();
}

std::vector<HVRemoteResourcesController::PackagePtr>
SVMacDownloadsView::filterPackages(const std::vector<HVRemoteResourcesController::PackagePtr> &packages) const
{
    return HVRemoteResourcesPackage::filtered(packages, m_typeFilters);
}

std::vector<HVRemoteResourcesController::PackagePtr> SVMacDownloadsView::allPackages() const
{
    return filterPackages(m_controller.allPackages());
}

std::vector<HVRemoteResourcesController::PackagePtr> SVMacDownloadsView::newPackages() const
{
    return filterPackages(m_controller.newPackages());
}

bool SVMacDownloadsView::isShowingSpinner() const
{
    // Asks isHidden rather than isVisible, so the answer also holds while the view itself is not
    // yet on screen.
    return !m_spinner->isHidden();
}

bool SVMacDownloadsView::isShowingEmptyState() const
{
    // Both are checked because the empty state keeps its own flag while the whole scroll area is
    // hidden during a load.
    return !m_scroll->isHidden() && !m_emptyState->isHidden();
}

void SVMacDownloadsView::rebuild()
{
    m_wasLoading = m_controller.isLoadingIndex();
    m_title->setText(title());
    m_spinner->setVisible(m_wasLoading);
    m_scroll->setVisible(!m_wasLoading);
    // The rows stay in m_rows, merely hidden with the scroll area, so that those still listed
    // after the load can be used again.
    if (m_wasLoading)
        return;
    // A failed load leaves the list of the load before, if any: the line says that it is not the server's now.
    const auto &failed = m_controller.indexLoadError();
    m_indexError->setText(failed ? text("status.index-failed").arg(failed->message()) : QString());
    m_indexError->setVisible(failed.has_value());
    m_emptyState->setVisible(!failed && !m_showAll && m_controller.newPackages().empty());
    const auto packages = m_showAll ? allPackages() : newPackages();
    // Takes the rows out of the layout without deleting them, so that adding them again below
    // gives the new order.
    for (auto *row : m_rows)
        m_list->removeWidget(row);
    // Rows are kept by package: a row whose package is still listed keeps its state.
    std::vector<SVMacRemoteResourcePackageView *> kept;
    for (const auto &package : packages) {
        SVMacRemoteResourcePackageView *row = nullptr;
        // A row that is used again is replaced by null in the old list, which protects it from the
        // deletion below. With rows A, B, C and packages C, A, D, the rows C and A are kept, D is
        // made, B is deleted, and the order becomes C, A, D.
        for (auto *&existing : m_rows) {
            if (existing && existing->package() == package) {
                row = existing;
                existing = nullptr;
                break;
            }
        }
        if (!row)
            row = new SVMacRemoteResourcePackageView(package, !m_showAll, m_controller, m_actions);
        // Also gives a new row its parent, the content widget, which owns it from then on.
        m_list->addWidget(row);
        kept.push_back(row);
    }
    // What is left are rows of packages no longer listed; deleting the null entries does nothing.
    for (auto *row : m_rows)
        delete row;
    m_rows = std::move(kept);
}
