#pragma once

#include "SVNumberFormatter.h"

#include "platform/foundation/Binding.h"

#include <QColor>
#include <QLineEdit>
#include <functional>
#include <optional>

// A one-line field over a number that lives elsewhere: it shows the bound value through its formatter and
// writes it when the user commits the text (Return or leaving the field); text that is no number puts the
// value back. A press selects the whole text, and the space key types nothing. The field tells its status
// handler when it is enabled or not, edited or not, under the mouse or not, and draws its own background
// and border as the handler sets them.
class SVNumericTextField : public QLineEdit {
public:
    using StatusHandler =
        std::function<void(SVNumericTextField &field, bool isEnabled, bool isFirstResponder, bool isHovering)>;

    explicit SVNumericTextField(QWidget *parent = nullptr);

    void setBinding(platform::Binding<double> binding);
    void setFormatter(const SVNumberFormatter &formatter);
    const SVNumberFormatter &formatter() const { return m_formatter; }
    // Shows the bound value again; a field being edited keeps what the user typed.
    void refresh();
    // Takes the text as typed, as Return does.
    void commit();
    // The width that shows each of the values whole through the formatter, in the field's font, with the
    // field's frame and margins: fields are as wide as their widest text, not a fixed number of points.
    int widthShowing(std::initializer_list<double> values) const;
    // Fixes the field's width at widthShowing(values).
    void fitWidthTo(std::initializer_list<double> values);

    void setStatusHandler(StatusHandler handler);
    bool isHovering() const { return m_hovering; }
    // From the field taking the keyboard focus to its losing it.
    bool isEditing() const { return m_editing; }

    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool draws);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void reportStatus();

    std::optional<platform::Binding<double>> m_binding;
    SVNumberFormatter m_formatter;
    StatusHandler m_statusHandler;
    bool m_hovering = false;
    bool m_editing = false;
    bool m_drawsBackground = false;
    QColor m_backgroundColor = Qt::transparent;
    double m_borderWidth = 0.0;
    QColor m_borderColor = Qt::transparent;
};
