/*
 * Fills a combo box with the traits' options, each title carrying its raw number as item data, and
 * translates between that number and the menu's index in both directions.
 */
#include "SVOptionMenuEditor.h"

#include <QComboBox>
#include <QSignalBlocker>

SVOptionMenuEditor::SVOptionMenuEditor(platform::PropertyTraits traits, QWidget *parent)
    : SVPropertyEditor(std::move(traits), parent), m_menu(new QComboBox(this))
{
    addControl(m_menu);
    for (const auto &[raw, title] : this->traits().options)
        m_menu->addItem(title, QVariant::fromValue(raw));
    // Sent for a choice by the user, even of the item already current, where currentIndexChanged
    // would stay silent.
    connect(m_menu, &QComboBox::activated, this, [this](int index) {
        m_menu->setPlaceholderText(QString());
        reportEdit(m_menu->itemData(index));
    });
}

QVariant SVOptionMenuEditor::value() const
{
    return m_menu->currentIndex() < 0 ? QVariant() : m_menu->currentData();
}

void SVOptionMenuEditor::setControlName(const QString &name)
{
    m_menu->setObjectName(name);
}

void SVOptionMenuEditor::display(const QVariant &value)
{
    const QSignalBlocker blocker(m_menu);
    bool ok = false;
    const qint64 raw = value.toLongLong(&ok);
    // A value that is no number and a number without an option both give -1, which leaves nothing
    // chosen, so that value() is empty.
    const int index = ok ? m_menu->findData(QVariant::fromValue(raw)) : -1;
    m_menu->setPlaceholderText(showsMultipleValues() ? multipleValuesPlaceholder() : QString());
    m_menu->setCurrentIndex(index);
}
