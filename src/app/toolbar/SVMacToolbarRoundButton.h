#pragma once

#include "SVMacToolbarPressableButton.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;

// The circular icon button of the document window: a faint disc with a thin outline and an icon, a
// pressed look while the mouse is down, an optional pulsing glow, and an action that runs when a click
// ends inside the circle. It takes its theme and colour scheme from the widgets above it.
class SVMacToolbarRoundButton : public SVMacToolbarPressableButton {
public:
    // Without a pulse colour the glow uses the scheme's primary colour at half opacity.
    SVMacToolbarRoundButton(const QString &icon, double size, std::optional<QColor> pulseColor = std::nullopt,
                            bool pulsates = false, std::function<void()> action = {}, QWidget *parent = nullptr);
    ~SVMacToolbarRoundButton() override;

    // The creator hands these in anew whenever it rebuilds.
    const QString &icon() const { return m_icon; }
    void setIcon(const QString &icon);
    double buttonSize() const { return m_size; }
    void setPulseColor(std::optional<QColor> color);
    bool pulsates() const { return m_pulsates; }
    void setPulsates(bool pulsates);

    // True while the glow is on screen (pulsating and shown).
    bool isAnimating() const { return m_isAnimating; }
    // The point, in the button's coordinates, lies in the circle inscribed in its square (rim included).
    bool isInsideButton(const QPointF &point) const override;

    QColor fillColor() const;
    QColor strokeColor() const;
    QColor iconColor() const;
    // The brightest colour of the glow; transparent while the glow is not on screen.
    QColor currentPulseColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateAnimation();
    bool isDark() const;
    // 0 … 1: how far the glow has swung towards its brightest colour.
    double pulsePhase() const;

    QString m_icon;
    double m_size;
    std::optional<QColor> m_pulseColor;
    bool m_pulsates;
    bool m_isAnimating = false;
    QPointer<QVariantAnimation> m_pulse;
};
