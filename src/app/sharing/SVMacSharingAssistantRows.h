#pragma once

#include "SVMacSharingAssistantPage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// What the assistant's pages build their rows and progress blocks from.
namespace sharingrows {

// The width of every pop-up of the options pages, and of the quality slider.
constexpr int popupWidth = 165;

inline QComboBox *makeCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setFixedWidth(popupWidth);
    return combo;
}

inline QLineEdit *makeField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setFixedWidth(74);
    return field;
}

// The movie's path as the destination and finish pages show it: plain text, bold, wrapped.
inline QLabel *makePathLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

inline void selectData(QComboBox &combo, const QVariant &value)
{
    const QSignalBlocker block(combo);
    combo.setCurrentIndex(combo.findData(value));
}

inline void setRowVisible(QFormLayout &form, QWidget *field, bool visible)
{
    form.setRowVisible(field, visible);
}

// The block of a job's page: its title, the bar and the line under it.
struct ProgressBlock {
    QProgressBar *bar;
    QLabel *status;
};

inline ProgressBlock addProgressBlock(QWidget &page, QVBoxLayout &layout, const QString &title)
{
    auto *heading = new QLabel(title, &page);
    applyAssistantHeaderStyle(*heading);
    layout.addWidget(heading);
    auto *bar = new QProgressBar(&page);
    bar->setTextVisible(false);
    bar->setRange(0, 1000);
    layout.addWidget(bar);
    auto *status = new QLabel(&page);
    status->setTextFormat(Qt::PlainText);
    layout.addWidget(status);
    return {bar, status};
}

// The bar shows activity without a value while the job says nothing of its share.
inline void showProgress(QProgressBar &bar, bool indeterminate, double fraction)
{
    if (indeterminate) {
        bar.setRange(0, 0);
        return;
    }
    bar.setRange(0, 1000);
    bar.setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
}

} // namespace sharingrows
