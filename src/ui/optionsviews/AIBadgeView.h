#pragma once

#include <QColor>
#include <QWidget>

// The small "AI" mark beside the title of the background removal: 8-point text, yellow in the dark scheme
// and the program's blue in the light one, drawn 4 points to the left and 2 up of its place; dimmed to a
// third while disabled.
class AIBadgeView : public QWidget {
public:
    explicit AIBadgeView(QWidget *parent = nullptr);

    QColor color() const;
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
