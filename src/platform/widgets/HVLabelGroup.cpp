/*
 * Collects label rows through weak pointers and hands them one common width, worked out again from
 * the whole list at each measurement.
 */
#include "HVLabelGroup.h"

#include "HVLabelView.h"

#include <algorithm>

HVLabelGroup::HVLabelGroup(QString identifier, double maximumWidth, double startingWidth, QWidget *parent)
    : QWidget(parent), m_identifier(std::move(identifier)), m_maximumWidth(maximumWidth),
      m_startingWidth(std::min(startingWidth, maximumWidth)), m_labelWidth(m_startingWidth)
{
}

void HVLabelGroup::measure(HVLabelView *row)
{
    if (row && !m_rows.contains(row))
        m_rows.append(row);
    recompute();
}

void HVLabelGroup::recompute()
{
    // Rows destroyed since the last run are null by now and must go before the loops dereference
    // them.
    m_rows.removeAll(nullptr);
    double width = m_startingWidth;
    for (const auto &row : std::as_const(m_rows))
        width = std::max(width, row->naturalLabelWidth());
    // The maximum is applied last: starting at 80 with a maximum of 200, labels of 120 and 250
    // give 200.
    m_labelWidth = std::min(width, m_maximumWidth);
    for (const auto &row : std::as_const(m_rows))
        row->setLabelWidth(m_labelWidth);
}

HVLabelGroup *HVLabelGroup::enclosing(const QWidget *widget)
{
    for (QWidget *parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto *group = dynamic_cast<HVLabelGroup *>(parent))
            return group;
    }
    return nullptr;
}
