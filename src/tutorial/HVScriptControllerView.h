#pragma once

#include <QIcon>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <memory>

class HVScriptWindowController;
class QLabel;

namespace HVScriptControllerIcon {
// The panel's small symbols, drawn in the colour given: "arrow.counterclockwise", "pause.fill",
// "square.fill", "speaker.fill" and "speaker.slash.fill"; an unknown name gives no icon.
QIcon make(const QString &systemName, const QColor &color, double scale = 1.0);
} // namespace HVScriptControllerIcon

// The step progress: a 4-point bar filled to the fraction in the primary colour, the rest at 25 %; empty
// for a fraction that is not a number (a script without steps).
class HVScriptControllerProgressBar : public QWidget {
public:
    explicit HVScriptControllerProgressBar(QWidget *parent = nullptr);
    double fraction() const { return m_fraction; }
    void setFraction(double fraction);
    // The filled part's width, in points.
    double filledWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction = 0;
};

// The panel's content: the step's number at the left, its name in the middle and the mute button and the
// subtitle switch at the right; the progress bar; Repeat, Pause (filled with the accent colour while
// paused) and Stop Tutorial. Dark and small whatever the system's appearance. It shows what its controller
// holds each time refresh() is called, and acts on that controller only while it lives.
class HVScriptControllerView : public QWidget {
public:
    HVScriptControllerView(const std::weak_ptr<HVScriptWindowController> &controller, QWidget *parent);
    void refresh();

private:
    std::weak_ptr<HVScriptWindowController> m_controller;
    QLabel *m_stepNumber = nullptr;
    QLabel *m_stepName = nullptr;
    QPushButton *m_mute = nullptr;
    QPushButton *m_subtitles = nullptr;
    HVScriptControllerProgressBar *m_progress = nullptr;
    QPushButton *m_repeat = nullptr;
    QPushButton *m_pause = nullptr;
    QPushButton *m_stop = nullptr;
};
