#pragma once

#include "SVAppearance.h"

#include "platform/foundation/Cancellable.h"

#include <QColor>
#include <QLinearGradient>
#include <QStackedWidget>
#include <QTimer>
#include <optional>

// The page holder of the sidebar: a vertical gradient behind the panes, a flat fill while the window is
// being resized (cheaper to draw on every step), and a one-point line down its left edge, in colours of
// the light or dark scheme.
class SVMacSidebarTabView : public QStackedWidget {
public:
    explicit SVMacSidebarTabView(QWidget *parent = nullptr);

    // Takes the colours of the shared appearance's scheme and redraws.
    void viewDidChangeEffectiveAppearance();
    void applyColorScheme(SVAppearance::ColorScheme scheme);

    bool inLiveResize() const { return m_inLiveResize; }
    // Set while the window is resized; it ends by itself a moment after the last resize step.
    void setInLiveResize(bool live);

    // The gradient's two colours, top first; none before the first appearance.
    std::optional<std::pair<QColor, QColor>> gradientColors() const { return m_gradient; }
    QColor liveResizeFillColor() const { return m_liveResizeFillColor; }
    QColor dividerColor() const { return m_dividerColor; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<std::pair<QColor, QColor>> m_gradient;
    QColor m_liveResizeFillColor = QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1.0f);
    QColor m_dividerColor = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.2f);
    bool m_inLiveResize = false;
    QTimer m_liveResizeEnd;
    platform::Cancellable m_appearanceObserver;
};
