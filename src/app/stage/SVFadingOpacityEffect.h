#pragma once

#include <QGraphicsEffect>
#include <QPixmap>

// The stage's control bar fades as a whole, in and out. Fully opaque the bar is drawn as it is, fully
// transparent not at all. In between, Qt's own opacity effect draws the whole bar again into a picture of its
// own at every step of the fade; this one does so while the bar fades in, where what it shows may still be
// taking its values, and while it fades out lays the look it had as the fade began at each step's opacity.
class SVFadingOpacityEffect : public QGraphicsEffect {
public:
    explicit SVFadingOpacityEffect(QObject *parent = nullptr);

    double opacity() const { return m_opacity; }
    // Clamped to 0…1. A step toward transparent keeps the look taken at the first such step; a step toward
    // opaque, and either end, lets it go.
    void setOpacity(double opacity);

protected:
    void draw(QPainter *painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    double m_opacity = 1.0;
    bool m_fadingOut = false;
    QPixmap m_look;
    QPoint m_lookOffset;
};
