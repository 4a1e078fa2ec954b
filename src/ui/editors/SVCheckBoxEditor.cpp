/*
 * Links a check box to the property editor's reporting. Clicks go out through reportEdit(), and
 * values come in through display(), which uses the partial state for a mixed selection.
 */
#include "SVCheckBoxEditor.h"

#include <QCheckBox>
#include <QSignalBlocker>

SVCheckBoxEditor::SVCheckBoxEditor(platform::PropertyTraits traits, QWidget *parent)
    : SVPropertyEditor(std::move(traits), parent), m_checkBox(new QCheckBox(this))
{
    addControl(m_checkBox);
    // A click on a half-checked box checks it: the third state is only shown, never chosen.
    connect(m_checkBox, &QCheckBox::clicked, this, [this](bool checked) {
        // Left on, the third state would come up again as later clicks cycle through the states.
        m_checkBox->setTristate(false);
        m_checkBox->setChecked(checked);
        reportEdit(checked);
    });
}

QVariant SVCheckBoxEditor::value() const
{
    // An empty variant means there is no single value to give, which also holds for a disabled
    // editor.
    if (m_checkBox->checkState() == Qt::PartiallyChecked || !isEnabled())
        return {};
    return m_checkBox->isChecked();
}

void SVCheckBoxEditor::setControlName(const QString &name)
{
    m_checkBox->setObjectName(name);
}

void SVCheckBoxEditor::display(const QVariant &value)
{
    // Keeps the box's state signals quiet while a value is shown, so that showing is not taken for
    // a change.
    const QSignalBlocker blocker(m_checkBox);
    const bool several = showsMultipleValues();
    m_checkBox->setTristate(several);
    m_checkBox->setCheckState(several ? Qt::PartiallyChecked : value.toBool() ? Qt::Checked : Qt::Unchecked);
}
