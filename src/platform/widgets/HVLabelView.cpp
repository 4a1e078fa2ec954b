/*
 * Lays out a label of fixed width beside its content and reports the row to the nearest enclosing
 * label group. The group answers a report by calling setLabelWidth() on its rows, this one
 * included. Two free functions build a faded description and a left-aligned row.
 */
#include "HVLabelView.h"

#include "HVLabelGroup.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <cmath>

HVLabelView::HVLabelView(const QString &label, QWidget *content, Qt::Alignment alignment, QWidget *parent)
    : QWidget(parent), m_label(new QLabel(label, this)), m_content(content)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_label->setAlignment(alignment | Qt::AlignTop);
    m_label->setObjectName(QStringLiteral("HVLabelView.label"));
    layout->addWidget(m_label, 0, Qt::AlignTop);
    if (m_content)
        layout->addWidget(m_content, 1);
    // Outside a group this width stays, so the row fits its own label.
    setLabelWidth(naturalLabelWidth());
}

double HVLabelView::naturalLabelWidth() const
{
    // Measures the text, not the label's present width, so a column that was widened can narrow
    // again.
    return std::ceil(double(m_label->fontMetrics().horizontalAdvance(m_label->text())));
}

void HVLabelView::setLabelWidth(double width)
{
    const int fixed = int(std::ceil(width));
    // A group sends its width to every row at each measurement; rows already at that width skip
    // the new layout pass.
    if (m_label->minimumWidth() == fixed && m_label->maximumWidth() == fixed)
        return;
    m_label->setFixedWidth(fixed);
    // The content moves over at once, not at the next layout pass.
    if (layout()) {
        layout()->invalidate();
        layout()->activate();
    }
}

bool HVLabelView::event(QEvent *event)
{
    // Joins the group above once it has a place in the widget tree, and again when its font changes.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show || event->type() == QEvent::FontChange) {
        // Show is needed besides ParentChange: when an ancestor is moved into a group, this row
        // itself gets no ParentChange. Measuring twice does no harm, as the group lists a row
        // once.
        if (auto *group = HVLabelGroup::enclosing(this))
            group->measure(this);
    }
    return QWidget::event(event);
}

QWidget *descriptionLabel(const QString &text, bool isVisible, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("HVLabelView.description"));
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    auto *effect = new QGraphicsOpacityEffect(label);
    effect->setOpacity(0.6);
    // The label takes ownership of the effect.
    label->setGraphicsEffect(effect);
    label->setVisible(isVisible);
    return label;
}

QWidget *leftAligned(QWidget *widget, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    // The stretch takes up the spare width to the right of the widget.
    layout->addStretch(1);
    return row;
}
