#pragma once

#include "ViewController.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QProgressBar;

// The background of a progress sheet: it draws nothing of its own, and a press on it drags the window,
// since the sheet has no title bar to take hold of.
class HVProgressBackgroundView : public QWidget {
public:
    explicit HVProgressBackgroundView(QWidget *parent = nullptr);

    bool mouseDownCanMoveWindow() const { return true; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Where the press took hold of the window, when the window system does not move it itself.
    std::optional<QPoint> m_grab;
};

// The content of a progress sheet: the operation's title above a determinate bar and a message line, on
// an HVProgressBackgroundView. The progress window reaches the three fields through these members; the
// fields belong to the view and are none before it loads.
class HVProgressViewController : public platform::ViewController {
public:
    static std::shared_ptr<HVProgressViewController> make();

    QPointer<QLabel> titleField;
    QPointer<QProgressBar> progressBar;
    QPointer<QLabel> messageField;

protected:
    HVProgressViewController() = default;
    QWidget *loadView() override;
    void viewDidLoad() override;
};
