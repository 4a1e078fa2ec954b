#include "SVNumericTextField.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <algorithm>

SVNumericTextField::SVNumericTextField(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setPlaceholderText(QString());
    // The field paints its own background, and only while the status handler asks for it.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    setAttribute(Qt::WA_Hover);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        commit();
        // Return ends the edit, as leaving the field does.
        clearFocus();
    });
}

void SVNumericTextField::setBinding(platform::Binding<double> binding)
{
    m_binding = std::move(binding);
    refresh();
}

void SVNumericTextField::setFormatter(const SVNumberFormatter &formatter)
{
    m_formatter = formatter;
    refresh();
}

void SVNumericTextField::refresh()
{
    if (isEditing())
        return;
    const QString shown = m_binding ? m_formatter.string(m_binding->value()) : QString();
    if (text() != shown)
        setText(shown);
}

void SVNumericTextField::commit()
{
    // Text left as shown is no change: leaving the field after Return writes nothing a second time.
    const bool changed = !m_binding || text() != m_formatter.string(m_binding->value());
    if (const auto typed = m_formatter.value(text()); changed && typed && m_binding)
        m_binding->setValue(*typed);
    // The value as stored (held to its limits, refused by a locked layer), in the field's format.
    const QString shown = m_binding ? m_formatter.string(m_binding->value()) : QString();
    if (text() != shown)
        setText(shown);
}

void SVNumericTextField::setStatusHandler(StatusHandler handler)
{
    m_statusHandler = std::move(handler);
    reportStatus();
}

void SVNumericTextField::reportStatus()
{
    if (m_statusHandler)
        m_statusHandler(*this, isEnabled(), isEditing(), m_hovering);
}

void SVNumericTextField::setDrawsBackground(bool draws)
{
    m_drawsBackground = draws;
    update();
}

void SVNumericTextField::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void SVNumericTextField::setBorderWidth(double width)
{
    m_borderWidth = width;
    update();
}

void SVNumericTextField::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

void SVNumericTextField::paintEvent(QPaintEvent *event)
{
    if (m_drawsBackground) {
        QPainter painter(this);
        painter.fillRect(rect(), m_backgroundColor);
    }
    QLineEdit::paintEvent(event);
    if (m_borderWidth > 0.0) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        const double inset = m_borderWidth / 2.0;
        painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }
}

void SVNumericTextField::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        selectAll();
}

void SVNumericTextField::keyPressEvent(QKeyEvent *event)
{
    // A number has no spaces: the key is taken and does nothing.
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SVNumericTextField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_editing = true;
    // A click has its own selection; the whole number is taken at once whichever way the field is entered.
    QTimer::singleShot(0, this, [this] {
        if (isEditing())
            selectAll();
    });
    reportStatus();
}

void SVNumericTextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_editing = false;
    commit();
    reportStatus();
}

void SVNumericTextField::enterEvent(QEnterEvent *event)
{
    QLineEdit::enterEvent(event);
    m_hovering = true;
    reportStatus();
}

void SVNumericTextField::leaveEvent(QEvent *event)
{
    QLineEdit::leaveEvent(event);
    m_hovering = false;
    reportStatus();
}

void SVNumericTextField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        reportStatus();
}

int SVNumericTextField::widthShowing(std::initializer_list<double> values) const
{
    const QFontMetrics metrics(font());
    int text = 0;
    for (const double value : values)
        text = std::max(text, metrics.horizontalAdvance(m_formatter.string(value)));
    // As the line edit lays its text out: two points of margin on either side and one for the cursor.
    constexpr int lineEditMargins = 2 * 2 + 1;
    const QMargins margins = textMargins();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize contents(text + lineEditMargins + margins.left() + margins.right(), metrics.height());
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this).width();
}

void SVNumericTextField::fitWidthTo(std::initializer_list<double> values)
{
    setFixedWidth(widthShowing(values));
}
