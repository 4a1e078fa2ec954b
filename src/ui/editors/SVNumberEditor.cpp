/*
 * Joins a number field to the property editor's reporting. A changed value goes out as part of a
 * scrub while one is running and as a single edit otherwise. Both paths, and value(), take the
 * number from storedVariant(), so they agree on its type.
 */
#include "SVNumberEditor.h"

#include "SVNumberField.h"

#include <QLineEdit>

// The field reads the base's traits through this->traits(), because the parameter of that name has
// already been moved from.
SVNumberEditor::SVNumberEditor(platform::PropertyTraits traits, QWidget *parent)
    : SVPropertyEditor(std::move(traits), parent), m_field(new SVNumberField(this->traits(), this))
{
    addControl(m_field);
    scrubOnPress(m_field);
    connect(m_field, &QDoubleSpinBox::valueChanged, this, [this] {
        if (isScrubbing())
            reportScrub(storedVariant());
        else
            reportEdit(storedVariant());
    });
    // A number typed into an empty field that happens to be its hidden value changes nothing in the box.
    connect(m_field, &QDoubleSpinBox::editingFinished, this, [this] {
        if (showsMultipleValues() && !m_field->isEmptyShown())
            reportEdit(storedVariant());
    });
}

QVariant SVNumberEditor::storedVariant() const
{
    const double stored = m_field->storedValue();
    // Integer properties get a 64-bit whole number, rounded and not cut: 2.6 becomes 3.
    if (traits().valueType == platform::PropertyValueType::integer)
        return QVariant::fromValue(qRound64(stored));
    return stored;
}

QVariant SVNumberEditor::value() const
{
    // An empty field still holds a number underneath, which must not pass for the selection's
    // value.
    return m_field->isEmptyShown() ? QVariant() : storedVariant();
}

void SVNumberEditor::setControlName(const QString &name)
{
    m_field->setObjectName(name);
}

void SVNumberEditor::display(const QVariant &value)
{
    // A variant that does not convert to a number, such as an empty one, leaves ok false and
    // empties the field.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok)
        m_field->setStoredValue(number);
    else
        m_field->showEmpty(showsMultipleValues() ? multipleValuesPlaceholder() : QString());
}
