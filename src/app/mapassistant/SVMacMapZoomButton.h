#pragma once

#include <QWidget>
#include <memory>

class SVMacMapAssistantViewController;

// A zoom button over the custom map image: a white minus or plus in 24 × 20 points, all of which takes
// clicks. A click multiplies the assistant's zoom scale by the button's factor and then keeps the result
// within the assistant's zoom bounds (two changes, the product first). Main thread only.
class SVMacMapZoomButton : public QWidget {
public:
    using Controller = SVMacMapAssistantViewController;

    static constexpr double zoomInFactor = 1.3;
    static constexpr double zoomOutFactor = 1.0 / 1.3;
    static constexpr int buttonWidth = 24;
    static constexpr int buttonHeight = 20;

    // `systemName` names the symbol: "minus" or "plus".
    SVMacMapZoomButton(QString systemName, double factor, const std::shared_ptr<Controller> &controller,
                       QWidget *parent = nullptr);

    const QString &systemName() const { return m_systemName; }
    double factor() const { return m_factor; }
    // What a click does.
    void zoom();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_systemName;
    double m_factor;
    std::weak_ptr<Controller> m_controller;
    bool m_pressed = false;
};

// The small dark panel of the two zoom buttons, zoom out then zoom in, that floats in the bottom-right
// corner of the custom map image. A drag that starts on it is its own and does nothing.
class SVMacMapZoomPanel : public QWidget {
public:
    explicit SVMacMapZoomPanel(const std::shared_ptr<SVMacMapAssistantViewController> &controller,
                               QWidget *parent = nullptr);

    SVMacMapZoomButton *zoomOutButton() const { return m_zoomOut; }
    SVMacMapZoomButton *zoomInButton() const { return m_zoomIn; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    SVMacMapZoomButton *m_zoomOut;
    SVMacMapZoomButton *m_zoomIn;
};
