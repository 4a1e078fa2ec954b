#pragma once

#include "platform/foundation/Cancellable.h"

#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class SVMacMapAssistantViewController;

// Tells the user, in the map assistant's sidebar, that the map area cannot be seen in the map or is too
// small there to work with, and offers the remedies: "Reset to Visible" makes the visible area the map
// area, the scroll button brings the map area into view (only when it is out of sight). It hides itself
// while the map area is visible at a usable size and follows every change of the map area.
class SVMacMapWarningView : public QWidget {
public:
    enum class Warning { none, notVisible, tooSmall };

    explicit SVMacMapWarningView(std::shared_ptr<SVMacMapAssistantViewController> controller,
                                 QWidget *parent = nullptr);
    ~SVMacMapWarningView() override;

    // What the map area calls for now; not visible wins over too small.
    Warning warning() const;
    QLabel *messageLabel() const { return m_message; }
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *scrollButton() const { return m_scroll; }

    // The least width of the buttons: the sidebar less its margins (196 points in a 280-point sidebar).
    static int minimumButtonWidth();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    // Held weakly: the controller owns the sheet's views.
    const std::weak_ptr<SVMacMapAssistantViewController> m_controller;
    QLabel *m_message = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_scroll = nullptr;
    std::vector<platform::Cancellable> m_observers;
};
