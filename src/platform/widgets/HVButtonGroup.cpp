/*
 * Lays buttons out in a row and keeps one width for them all. Each reported title size is stored
 * by member, and every report or departure recomputes the maximum; only a changed result is sent
 * back to the members, which then read buttonWidth().
 */
#include "HVButtonGroup.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QUuid>
#include <algorithm>
#include <cmath>

HVButtonGroup::HVButtonGroup(double spacing, double minimumWidth, QWidget *parent)
    : QWidget(parent), m_groupID(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_minimumWidth(minimumWidth),
      m_buttonWidth(minimumWidth), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(int(std::lround(spacing)));
}

HVButtonGroup::~HVButtonGroup() = default;

void HVButtonGroup::addButton(QWidget *button)
{
    if (!button)
        return;
    m_layout->addWidget(button, 0, Qt::AlignVCenter);
    if (const auto *member = dynamic_cast<HVButtonGroupMember *>(button))
        measureButtonSize(button, member->measuredTitleSize());
}

void HVButtonGroup::measureButtonSize(const QWidget *member, QSizeF size)
{
    if (!member)
        return;
    // A second report from the same member replaces its first.
    m_sizes.insert(member, size);
    recompute();
}

void HVButtonGroup::recompute()
{
    // Starting from the minimum lets the width shrink again. With a minimum of 60 and titles of 48
    // and 72 the width is 72, and once the wider button leaves it is 60.
    double width = m_minimumWidth;
    for (auto it = m_sizes.cbegin(); it != m_sizes.cend(); ++it)
        width = std::max(width, it.value().width());
    if (width == m_buttonWidth)
        return;
    // Stored before the members are told, because they read it back in their callback. The loop
    // walks the live child list, so that callback must not add or remove children of the group.
    m_buttonWidth = width;
    for (QObject *child : children()) {
        if (auto *member = dynamic_cast<HVButtonGroupMember *>(child))
            member->buttonWidthDidChange();
    }
}

void HVButtonGroup::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // A member that leaves stops counting towards the shared width.
    if (event->removed() && m_sizes.remove(event->child()))
        recompute();
}

HVButtonGroup *HVButtonGroup::enclosing(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *group = dynamic_cast<HVButtonGroup *>(w))
            return group;
    }
    return nullptr;
}
