#include "SVNumberField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace {

// How the unit follows the number: after a space, as the sheets write " %" and " °".
QString suffixOf(const platform::PropertyTraits &traits)
{
    if (traits.percent)
        return QStringLiteral(" %");
    return traits.unit.isEmpty() ? QString() : u' ' + traits.unit;
}

} // namespace

SVNumberField::SVNumberField(const platform::PropertyTraits &traits, QWidget *parent)
    : QDoubleSpinBox(parent), m_scale(traits.percent ? 100.0 : 1.0), m_suffix(suffixOf(traits))
{
    const bool whole = traits.valueType == platform::PropertyValueType::integer;
    setDecimals(whole ? 0 : 2);
    setRange(traits.minimum ? *traits.minimum * m_scale : -openBound,
             traits.maximum ? *traits.maximum * m_scale : openBound);
    setSingleStep(traits.step ? *traits.step * m_scale : 1.0);
    setSuffix(m_suffix);
    // A typed number counts once it is finished, not with each key.
    setKeyboardTracking(false);
    // A number typed into an empty field (several values) is taken even when it is the hidden value.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_emptyShown = false; });
}

void SVNumberField::setStoredValue(double value)
{
    const QSignalBlocker blocker(this);
    showNumber();
    setValue(value * m_scale);
    // The same value again may leave the text alone, which may still be empty.
    if (lineEdit()->text().isEmpty())
        lineEdit()->setText(prefix() + textFromValue(this->value()) + suffix());
}

double SVNumberField::storedValue() const
{
    return value() / m_scale;
}

void SVNumberField::showEmpty(const QString &placeholder)
{
    const QSignalBlocker blocker(this);
    m_emptyShown = true;
    // The unit would stay in an empty field.
    setSuffix(QString());
    lineEdit()->setPlaceholderText(placeholder);
    lineEdit()->clear();
}

void SVNumberField::showNumber()
{
    m_emptyShown = false;
    lineEdit()->setPlaceholderText(QString());
    setSuffix(m_suffix);
}

void SVNumberField::stepBy(int steps)
{
    // A step from an empty field starts at the hidden value, as the arrows show it.
    if (m_emptyShown) {
        const QSignalBlocker blocker(this);
        showNumber();
    }
    QDoubleSpinBox::stepBy(steps);
}

void SVNumberField::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_pressed) {
        m_pressed = true;
        if (pressed)
            pressed();
    }
    QDoubleSpinBox::mousePressEvent(event);
}

void SVNumberField::mouseReleaseEvent(QMouseEvent *event)
{
    QDoubleSpinBox::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        if (released)
            released();
    }
}

void SVNumberField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_pressed) {
        if (escapePressed)
            escapePressed();
        event->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void SVNumberField::focusOutEvent(QFocusEvent *event)
{
    const bool empty = m_emptyShown;
    const QString placeholder = lineEdit()->placeholderText();
    QDoubleSpinBox::focusOutEvent(event);
    // Leaving an empty field keeps it empty rather than show the hidden value.
    if (empty)
        showEmpty(placeholder);
}
