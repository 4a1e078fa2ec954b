#pragma once

#include <QWidget>

// The thin frame around the text being edited in place: a white line of one window point with a black
// edge, as thick on the screen at every zoom of the stage. Presses pass through it.
class SVMacAuthoringTextFrameView : public QWidget {
public:
    explicit SVMacAuthoringTextFrameView(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
