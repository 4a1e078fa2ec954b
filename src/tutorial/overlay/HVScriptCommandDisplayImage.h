#pragma once

#include "HVAnchorPoint.h"
#include "HVScriptCommand.h"
#include "HVVectorAnimation.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

// A still image over a window's content view, optionally with looping attention animations; no image takes
// the first image of the window away again.
struct HVScriptCommand_displayImage : HVScriptCommandImpl<HVScriptCommand_displayImage, HVScriptCommandCancellable> {
    static inline const QString sublayerName = QStringLiteral("HVScriptCommand_displayImage.imageLayer");

    // Options, combined by bits.
    enum Animation : int { none = 0, pulse = 1, scale = 2, wiggle = 4, all = 7 };
    // Of each half of an attention animation, in seconds.
    static constexpr double animationDuration = 0.7;

    QImage image;
    std::function<QWidget *()> window;
    // The image's centre in the content view, with y growing upwards.
    std::function<QPointF()> position;
    int animation = none;

    void execute() override;
    void cancel() override;

    // The animation keys of one image layer (scale and wiggle share one: the wiggle, added last, wins).
    static QString opacityKey(const void *layer);
    static QString transformKey(const void *layer);
    // The program's own image of that name (a JPEG or PNG among the resources, or in "Tutorial Assets");
    // a null image, with one log line, when there is none.
    static QImage bundleImage(const QString &name);

private:
    void addImageLayer(QPointF position) const;
    // Takes the first image of the window away.
    void removeImageLayer() const;
};

// Plays a vector animation once over a view, its `anchor` point at a point of the view, and takes it away
// when it has played to its end. With `wait` the command completes then; else at once.
struct HVScriptCommand_displayVectorAnimation
    : HVScriptCommandImpl<HVScriptCommand_displayVectorAnimation, HVScriptCommandCancellable> {
    static inline const QString animationLayerName = QStringLiteral("HVScriptCommand_displayVectorAnimation.animation");

    // None: takes the animation shown away.
    std::shared_ptr<HVVectorAnimation> animation;
    std::function<QSizeF()> size;
    HVAnchorPoint anchor = HVAnchorPoint::center;
    std::function<QWidget *()> view;
    // In the view's bounds, with y growing upwards.
    std::function<QPointF()> position;
    bool wait = false;

    void execute() override;
    void cancel() override;

    // The centre of a box of `size` whose `anchor` point lies at `point` (y growing upwards), rounded to
    // whole points, halves away from zero.
    static QPointF adjustPosition(QPointF point, QSizeF size, HVAnchorPoint anchor);
    // The content view that holds the most recent animation.
    static QPointer<QWidget> &hostView();
    // Whether an animation is playing in the host view.
    static bool isPlaying();

private:
    // False when nothing could be shown.
    bool addAnimationLayer() const;
};

namespace HVScriptCommands {

HVAnyScriptCommand displayImage(const QImage &image, std::function<QWidget *()> window,
                                std::function<QPointF()> position, int animation = HVScriptCommand_displayImage::none);
HVAnyScriptCommand hideImage(std::function<QWidget *()> window);
HVAnyScriptCommand displayVectorAnimation(std::shared_ptr<HVVectorAnimation> animation, std::function<QSizeF()> size,
                                          HVAnchorPoint anchor, std::function<QWidget *()> view,
                                          std::function<QPointF()> position, bool wait);
// The program's own animation of that name, looked up once, now: a missing one shows nothing.
HVAnyScriptCommand displayVectorAnimation(const QString &name, std::function<QSizeF()> size, HVAnchorPoint anchor,
                                          std::function<QWidget *()> view, std::function<QPointF()> position,
                                          bool wait);
HVAnyScriptCommand hideVectorAnimation();

} // namespace HVScriptCommands
