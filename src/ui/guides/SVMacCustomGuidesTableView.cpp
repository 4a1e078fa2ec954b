/*
 * Shows a bound list of guides as an editable one-column table and carries the user's changes
 * back. m_shown holds the list as of the last refresh and links a row number to its guide. Adding
 * and deleting take a new copy of the list from the binding, change it, write it back whole,
 * refill the table and then call m_onEdit. A typed position goes straight into the guide object
 * instead, without a write through the binding. m_filling keeps the table's own cell writes apart
 * from the user's edits.
 */
#include "SVMacCustomGuidesTableView.h"

#include "controls/SVNumberFormatter.h"
#include "model/SVCustomGuide.h"
#include "slideshow/SVSettings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// One formatter serves both directions, so a row's text is read back by the same rules that wrote
// it.
const SVNumberFormatter &positionFormatter()
{
    return SVNumberFormatter::pixels();
}

} // namespace

SVMacCustomGuidesButton::SVMacCustomGuidesButton(const QString &icon, std::function<void()> action, QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(icon);
    // Every name other than "plus" gets the minus sign.
    setText(icon == QLatin1String("plus") ? QStringLiteral("+") : QStringLiteral("\u2212"));
    setFixedSize(24, 16);
    setAutoRaise(true);
    // The faint ground and the thin frame of the secondary label colour.
    setStyleSheet(QStringLiteral("QToolButton { background: rgba(128, 128, 128, 26); border: 1px solid rgba(128, "
                                 "128, 128, 84); padding: 0; }"));
    // The action may be empty, and calling an empty std::function would throw, hence the test on
    // each click.
    connect(this, &QToolButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

SVMacCustomGuidesTableView::SVMacCustomGuidesTableView(QString label, platform::Binding<Guides> guides,
                                                       std::shared_ptr<SVSettings> settings,
                                                       std::function<void()> onEdit, QWidget *parent)
    : QWidget(parent), m_guides(std::move(guides)), m_settings(settings), m_onEdit(std::move(onEdit))
{
    setFixedWidth(listWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_table = new QTableWidget(0, 1, this);
    m_table->setHorizontalHeaderLabels({label});
    m_table->setColumnWidth(0, columnWidth);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSortingEnabled(false);
    m_table->setAlternatingRowColors(false);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    column->addWidget(m_table, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    m_add = new SVMacCustomGuidesButton(
        QStringLiteral("plus"), [this] { appendGuide(); }, this);
    m_remove = new SVMacCustomGuidesButton(
        QStringLiteral("minus"), [this] { deleteSelection(); }, this);
    // The two adjoining buttons share one line of frame between them.
    m_remove->setStyleSheet(m_remove->styleSheet() + QStringLiteral(" QToolButton { border-left: none; }"));
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) { takeEdit(item); });
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    refresh();
}

void SVMacCustomGuidesTableView::appendGuide()
{
    // If the settings are gone, the guide is still appended, but without a document or parent.
    auto guide = SVModelObject::make<SVCustomGuide>(0.0);
    if (const auto settings = m_settings.lock()) {
        guide->setDocument(settings->document());
        guide->setParent(settings);
    }
    Guides guides = m_guides.value();
    guides.push_back(std::move(guide));
    m_guides.setValue(guides);
    refresh();
    if (m_onEdit)
        m_onEdit();
}

void SVMacCustomGuidesTableView::deleteSelection()
{
    // Guides are matched by object, not by row number, because the bound list may have changed
    // since m_shown was filled. With A, B, C shown and rows 0 and 2 selected, B is kept, along
    // with anything added to the list since. The plain pointers stay valid because m_shown still
    // owns the guides.
    std::vector<const SVCustomGuide *> selected;
    for (const QModelIndex &row : m_table->selectionModel()->selectedRows()) {
        if (row.row() < int(m_shown.size()))
            selected.push_back(m_shown[std::size_t(row.row())].get());
    }
    if (selected.empty())
        return;
    Guides kept;
    for (const auto &guide : m_guides.value()) {
        if (std::find(selected.begin(), selected.end(), guide.get()) == selected.end())
            kept.push_back(guide);
    }
    m_guides.setValue(kept);
    // Must come before the refresh, which reuses the rows: a selection left on row 1 would pass to
    // the guide that moves up into it.
    m_table->clearSelection();
    refresh();
    if (m_onEdit)
        m_onEdit();
}

bool SVMacCustomGuidesTableView::hasSelection() const
{
    return m_table->selectionModel()->hasSelection();
}

void SVMacCustomGuidesTableView::refresh()
{
    // Filling cells emits itemChanged just as typing does. Without the flag, takeEdit would treat
    // the fill as an edit and write the formatted text back into the guides.
    m_filling = true;
    m_shown = m_guides.value();
    m_table->setRowCount(int(m_shown.size()));
    for (std::size_t row = 0; row < m_shown.size(); ++row) {
        // Rows kept from the last refresh still have their items; only rows that setRowCount has
        // added need a new one.
        auto *item = m_table->item(int(row), 0);
        if (!item) {
            item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(int(row), 0, item);
        }
        item->setText(positionFormatter().string(m_shown[row]->value()));
    }
    m_filling = false;
    updateButtons();
}

// Puts a typed position into the row's guide, then rewrites the cell from the guide whether or not
// the text could be read. Unreadable text thus gives way to the old position, and a readable
// number takes the formatter's form. Only a readable number counts as an edit for m_onEdit.
void SVMacCustomGuidesTableView::takeEdit(QTableWidgetItem *item)
{
    if (m_filling || !item || item->row() >= int(m_shown.size()))
        return;
    // This refers into m_shown, so the list must not be refilled before the last use of the guide
    // below.
    const auto &guide = m_shown[std::size_t(item->row())];
    // The formatter reads only finite numbers: other text leaves the guide where it was.
    const std::optional<double> typed = positionFormatter().value(item->text());
    if (typed)
        guide->setValue(*typed);
    m_filling = true;
    item->setText(positionFormatter().string(guide->value()));
    m_filling = false;
    if (typed && m_onEdit)
        m_onEdit();
}

void SVMacCustomGuidesTableView::updateButtons()
{
    m_remove->setEnabled(hasSelection());
}
