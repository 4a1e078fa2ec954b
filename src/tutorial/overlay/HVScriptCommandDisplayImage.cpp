/*
 * Puts still images and once-played vector animations on layers over a widget's content. A command
 * copies itself and hands the copy to the dispatcher; the window, view, position and size
 * callbacks are called when that copy runs, not when the command is built. A null image or
 * animation turns the same command into a hide. Still images need nothing after they are placed,
 * while a vector animation is driven by a player object that belongs to the layer host and is
 * found again by its object name. The view used last is kept in one shared pointer, through which
 * hiding, cancelling and the playing test reach the animation.
 */
#include "HVScriptCommandDisplayImage.h"

#include "HVOverlayDispatch.h"
#include "HVOverlayLayer.h"
#include "HVOverlayViews.h"

#include "platform/foundation/LogCategories.h"

#include <QTimer>
#include <cmath>

namespace {

using Kind = HVOverlayLayer::Kind;

// The object name doubles as the sign that a player is active: it is set when playing starts and
// cleared in finish.
const QString playerName = QStringLiteral("HVScriptCommand_displayVectorAnimation.player");

// Plays a document once into an image layer of a host, a frame per tick of the document's rate, then takes
// the layer away. It reports whether it played to its end: a layer taken away meanwhile ends it early.
class HVVectorAnimationPlayer : public QObject {
public:
    // The host is the QObject parent, so a player never outlives the host it points to.
    HVVectorAnimationPlayer(HVLayerHostView *host, std::shared_ptr<HVOverlayLayer> layer,
                            std::shared_ptr<HVVectorAnimation> animation, std::function<void(bool)> completion)
        : QObject(host), m_host(host), m_layer(std::move(layer)), m_animation(std::move(animation)),
          m_completion(std::move(completion))
    {
        setObjectName(playerName);
        // The interval is in whole milliseconds and at least 1: 30 frames a second give 33, 60
        // give 17.
        m_timer.setInterval(std::max(1, int(std::lround(1000 / m_animation->frameRate()))));
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        // Draws the first frame now; the timer's first tick comes a whole interval later.
        tick();
        m_timer.start();
    }

    const std::shared_ptr<HVVectorAnimation> &animation() const { return m_animation; }

    // Ends without a report.
    void stop()
    {
        // Must be emptied before finish, which would otherwise call it.
        m_completion = nullptr;
        finish(false);
    }

    static HVVectorAnimationPlayer *of(QWidget *host)
    {
        // The class has no Q_OBJECT macro, so the child is looked up as a plain QObject by name
        // and then cast.
        return host ? dynamic_cast<HVVectorAnimationPlayer *>(
                          host->findChild<QObject *>(playerName, Qt::FindDirectChildrenOnly))
                    : nullptr;
    }

private:
    void tick()
    {
        const auto layer = m_layer.lock();
        // Another layer may have taken the name meanwhile, so the layer itself is compared, not
        // just its presence. The other layer is left alone.
        if (!layer || m_host->sublayer(layer->name) != layer) {
            finish(false);
            return;
        }
        // Tested before drawing, so the last frame stays for a full interval: with three frames,
        // ticks one to three draw and the fourth takes the layer away.
        if (m_next >= m_animation->frameCount()) {
            m_host->removeSublayer(layer);
            finish(true);
            return;
        }
        const double ratio = m_host->devicePixelRatioF();
        // Rendered in device pixels and then marked with the ratio: a 100 by 50 layer at ratio 2
        // gets a 200 by 100 image that still measures 100 by 50. The ratio is read at every tick,
        // so a change of screen is followed.
        QImage frame = m_animation->frame(m_next++, (layer->frame.size() * ratio).toSize());
        frame.setDevicePixelRatio(ratio);
        layer->image = std::move(frame);
        m_host->refresh();
    }

    void finish(bool toTheEnd)
    {
        if (m_done)
            return;
        m_done = true;
        m_timer.stop();
        // The object remains a child of the host until the event loop deletes it. Without its name
        // it no longer counts as playing, not even for the completion called next.
        setObjectName(QString());
        // The member is emptied before the call, so the completion runs at most once.
        if (const auto completion = std::exchange(m_completion, nullptr))
            completion(toTheEnd);
        // Deletion is deferred because this can run inside the timer's own signal.
        deleteLater();
    }

    HVLayerHostView *m_host;
    // Held weakly, so the player does not keep a layer alive that the host has dropped.
    std::weak_ptr<HVOverlayLayer> m_layer;
    std::shared_ptr<HVVectorAnimation> m_animation;
    std::function<void(bool)> m_completion;
    QTimer m_timer;
    std::size_t m_next = 0;
    bool m_done = false;
};

// A point with y growing upwards in `view` as a point of `view`'s own (y downwards), and back.
QPointF flipped(const QWidget *view, QPointF point)
{
    // The same formula serves both directions: at height 100, y 30 becomes 70, and 70 becomes 30
    // again.
    return {point.x(), view->height() - point.y()};
}

} // namespace

// ---- images

QString HVScriptCommand_displayImage::opacityKey(const void *layer)
{
    // The address keeps the keys of several images in one host apart.
    return QStringLiteral("opacity.%1").arg(quintptr(layer));
}

QString HVScriptCommand_displayImage::transformKey(const void *layer)
{
    return QStringLiteral("transform.%1").arg(quintptr(layer));
}

QImage HVScriptCommand_displayImage::bundleImage(const QString &name)
{
    // A slash or a leading dot could lead out of the two folders, so such a name is treated like a
    // missing image.
    if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.startsWith(QLatin1Char('.'))) {
        for (const QString &folder :
             {QStringLiteral(":/slidovia/bundle/Tutorial Assets/"), QStringLiteral(":/slidovia/bundle/")}) {
            for (const QString &extension : {QStringLiteral(".jpg"), QStringLiteral(".png")}) {
                const QImage image(folder + name + extension);
                if (!image.isNull())
                    return image;
            }
        }
    }
    platform::logGeneral().warning(QStringLiteral("Tutorial image \"%1\" is not shown: there is none.").arg(name));
    return {};
}

void HVScriptCommand_displayImage::execute()
{
    const HVScriptCommand_displayImage command = *this;
    HVOverlayDispatch::onMain(queue, [command] {
        // The position is asked for here, just before it is used, and not at all for a hide.
        if (!command.image.isNull())
            command.addImageLayer(command.position ? command.position() : QPointF());
        else
            command.removeImageLayer();
        command.complete();
    });
}

void HVScriptCommand_displayImage::addImageLayer(QPointF position) const
{
    QWidget *content = HVOverlayViews::contentView(window ? window() : nullptr);
    HVLayerHostView *host = HVLayerHostView::layerOf(content, true);
    if (!host)
        return;
    // Another display adds another image: a hide takes the first away.
    auto layer = host->addSublayer(sublayerName, Kind::image);
    const QSizeF size = image.deviceIndependentSize();
    layer->image = image;
    // With a content height of 400, a position of (100, 100) and a 50 by 20 image, the centre
    // flips to (100, 300) and the frame starts at (75, 290).
    layer->frame = QRectF(flipped(content, position) - QPointF(size.width() / 2, size.height() / 2), size);
    layer->zPosition = 1000;
    const int milliseconds = int(std::lround(animationDuration * 1000));
    if (animation & pulse)
        host->animate(layer, opacityKey(layer.get()), &HVOverlayLayer::opacity, 1, 0.5, milliseconds, true, -1);
    if (animation & scale)
        host->animate(layer, transformKey(layer.get()), &HVOverlayLayer::scale, 1, 1.2, milliseconds, true, -1);
    if (animation & wiggle)
        host->animate(layer, transformKey(layer.get()), &HVOverlayLayer::rotation, -0.1, 0.1, milliseconds, true, -1);
    host->refresh();
}

void HVScriptCommand_displayImage::cancel()
{
    removeImageLayer();
}

void HVScriptCommand_displayImage::removeImageLayer() const
{
    HVOverlayViews::removeSublayer(HVOverlayViews::contentView(window ? window() : nullptr), sublayerName);
}

// ---- vector animations

QPointer<QWidget> &HVScriptCommand_displayVectorAnimation::hostView()
{
    // A QPointer, so it reads as null once the widget is destroyed.
    static QPointer<QWidget> view;
    return view;
}

bool HVScriptCommand_displayVectorAnimation::isPlaying()
{
    return HVVectorAnimationPlayer::of(HVLayerHostView::layerOf(hostView(), false)) != nullptr;
}

QPointF HVScriptCommand_displayVectorAnimation::adjustPosition(QPointF point, QSizeF size, HVAnchorPoint anchor)
{
    return HVOverlayGeometry::adjustPosition(point, anchor, size, 0, 0, 0, 0);
}

void HVScriptCommand_displayVectorAnimation::execute()
{
    const HVScriptCommand_displayVectorAnimation command = *this;
    HVOverlayDispatch::onMain(queue, [command] {
        const bool playing = command.animation && command.addAnimationLayer();
        // The player finds its layer gone at its next tick and ends early, which also completes a
        // command that was waiting for it.
        if (!command.animation)
            HVOverlayViews::removeSublayer(hostView(), animationLayerName);
        // Waiting for an animation that does not play would hold the script for ever.
        if (!command.wait || !playing)
            command.complete();
    });
}

bool HVScriptCommand_displayVectorAnimation::addAnimationLayer() const
{
    QWidget *target = view ? view() : nullptr;
    QWidget *content = HVOverlayViews::rootView(target);
    HVLayerHostView *host = HVLayerHostView::layerOf(content, true);
    if (!host)
        return false;
    hostView() = content;
    // An animation still on screen is played again from its start, with the document it plays.
    std::shared_ptr<HVVectorAnimation> document = animation;
    // The old player has to stop before the layer is set up again, or two players could write
    // frames under one name.
    if (HVVectorAnimationPlayer *running = HVVectorAnimationPlayer::of(host)) {
        document = running->animation();
        running->stop();
    }
    auto layer = host->createSublayer(animationLayerName, Kind::image);
    layer->zPosition = 2000;
    const QPointF point = position ? position() : QPointF();
    const QRectF targetFrame = HVOverlayViews::frameInWindowCoordinates(target);
    // From the view's upward y to its own downward y, then shifted by the view's place in the
    // window.
    const QPointF inContent = flipped(target, point) + targetFrame.topLeft();
    const QSizeF s = size ? size() : QSizeF();
    // The anchor arithmetic works with y upwards, hence the flip before and after it. With a
    // centred anchor, a 100 by 100 box at (200, 150) keeps that centre and gets a frame starting
    // at (150, 100).
    const QPointF centre = flipped(content, adjustPosition(flipped(content, inContent), s, anchor));
    layer->frame = QRectF(centre - QPointF(s.width() / 2, s.height() / 2), s);
    host->refresh();
    const HVScriptCommand_displayVectorAnimation command = *this;
    // The host owns the player, which deletes itself when done. The flag is ignored: an animation
    // cut short must release a waiting script too.
    new HVVectorAnimationPlayer(host, layer, document, [command](bool) {
        if (command.wait)
            command.complete();
    });
    return true;
}

void HVScriptCommand_displayVectorAnimation::cancel()
{
    // Stopped first, so that the player does not notice the missing layer and report to the
    // cancelled command.
    if (HVVectorAnimationPlayer *running = HVVectorAnimationPlayer::of(HVLayerHostView::layerOf(hostView(), false)))
        running->stop();
    HVOverlayViews::removeSublayer(hostView(), animationLayerName);
}

namespace HVScriptCommands {

HVAnyScriptCommand displayImage(const QImage &image, std::function<QWidget *()> window,
                                std::function<QPointF()> position, int animation)
{
    HVScriptCommand_displayImage command;
    command.image = image;
    command.window = std::move(window);
    command.position = std::move(position);
    command.animation = animation;
    return command;
}

HVAnyScriptCommand hideImage(std::function<QWidget *()> window)
{
    return displayImage(QImage(), std::move(window), [] { return QPointF(); });
}

HVAnyScriptCommand displayVectorAnimation(std::shared_ptr<HVVectorAnimation> animation, std::function<QSizeF()> size,
                                          HVAnchorPoint anchor, std::function<QWidget *()> view,
                                          std::function<QPointF()> position, bool wait)
{
    HVScriptCommand_displayVectorAnimation command;
    command.animation = std::move(animation);
    command.size = std::move(size);
    command.anchor = anchor;
    command.view = std::move(view);
    command.position = std::move(position);
    command.wait = wait;
    return command;
}

HVAnyScriptCommand displayVectorAnimation(const QString &name, std::function<QSizeF()> size, HVAnchorPoint anchor,
                                          std::function<QWidget *()> view, std::function<QPointF()> position, bool wait)
{
    // If the lookup gives no animation, the command behaves like a hide and completes at once.
    return displayVectorAnimation(HVVectorAnimation::named(name), std::move(size), anchor, std::move(view),
                                  std::move(position), wait);
}

HVAnyScriptCommand hideVectorAnimation()
{
    // The typed null pointer selects the overload that takes a document instead of a name.
    return displayVectorAnimation(
        std::shared_ptr<HVVectorAnimation>(), [] { return QSizeF(); }, HVAnchorPoint::center,
        [] { return static_cast<QWidget *>(nullptr); }, [] { return QPointF(); }, false);
}

} // namespace HVScriptCommands
