#pragma once

#include "platform/foundation/PropertyTraits.h"

#include <QDoubleSpinBox>
#include <functional>

// The spin box of the number editors, set up from a number's traits: its range (an open bound reaches
// `openBound`), step, decimals and unit, a percentage shown as such. It tells what the user does: a
// press (on its arrows, held for a run of steps) and its release, and Escape while the press lasts. It can
// show no number at all, with a placeholder, for a selection of several values.
class SVNumberField : public QDoubleSpinBox {
public:
    // The widest range a field offers where the traits leave a bound open, in the numbers it shows.
    static constexpr double openBound = 1.0e6;

    SVNumberField(const platform::PropertyTraits &traits, QWidget *parent);

    // The stored value (a fraction for a percentage) shown, and the one the field shows, as stored.
    void setStoredValue(double value);
    double storedValue() const;
    // Shows an empty field with the placeholder; a value the user types or steps to replaces it.
    void showEmpty(const QString &placeholder);
    bool isEmptyShown() const { return m_emptyShown; }

    std::function<void()> pressed;
    std::function<void()> released;
    std::function<void()> escapePressed;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void stepBy(int steps) override;

private:
    // Shows the number with its unit again after an empty field.
    void showNumber();

    double m_scale = 1.0;
    QString m_suffix;
    bool m_emptyShown = false;
    bool m_pressed = false;
};
