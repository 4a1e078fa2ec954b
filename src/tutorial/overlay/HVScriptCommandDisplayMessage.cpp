/*
 * Shows script messages either as a bubble of layers over a view's root or in a message window of
 * their own on the screen. The parts are built in a chain and find each other by layer name: the
 * text's frame determines the background's, and the background's frame determines the shadow and
 * the pointer, so the update methods have to run in that order. Icon, highlight and background
 * commands attach to the message already shown and do nothing without its text layer. Static
 * pointers remember the last bubble's root and the one message window, so a later command can take
 * away what an earlier one displayed. A message callback that yields nothing is how a hide is
 * expressed.
 */
#include "HVScriptCommandDisplayMessage.h"

#include "HVOverlayDispatch.h"
#include "HVScriptEngine.h"
#include "HVScriptEnvironment.h"
#include "HVScriptPositions.h"
#include "HVScriptWindowController.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <cmath>

namespace {

using Kind = HVOverlayLayer::Kind;

HVLayerHostView *layersOf(QWidget *view, bool create)
{
    return HVLayerHostView::layerOf(view, create);
}

// Gives null for a missing layer and also for one of another kind under that name, so callers can
// rely on the kind they asked for.
std::shared_ptr<HVOverlayLayer> layerOfKind(QWidget *view, const QString &name, Kind kind)
{
    auto layer = HVOverlayViews::sublayer(view, name);
    return layer && layer->kind == kind ? layer : nullptr;
}

// A message as styled text: styled text as given, plain text in the environment's font and text colour.
std::optional<HVMessageText> styledMessage(const std::function<HVOptionalMessage()> &message,
                                           const std::weak_ptr<HVScriptEngine> &scriptEngine)
{
    // No callback, no value and empty styled text all end as no message, which the display
    // commands treat as a hide.
    if (!message)
        return std::nullopt;
    const HVOptionalMessage value = message();
    if (!value)
        return std::nullopt;
    if (const auto *styled = std::get_if<HVMessageText>(&*value))
        return styled->isEmpty() ? std::nullopt : std::optional(*styled);
    // Needed for plain text alone, whose font and colour come from the engine's environment.
    // Styled text has been returned above and does not depend on the engine still being there.
    const auto engine = scriptEngine.lock();
    if (!engine)
        return std::nullopt;
    const auto &environment = engine->environment();
    // The default applies twice: when the engine has no environment, and when the environment has
    // no font set. The colour below works the same way.
    const QFont font = environment ? environment->value<QFont>(HVScriptEnvironmentKeys::fontKey)
                                         .value_or(HVScriptEnvironment::defaultMessageFont())
                                   : HVScriptEnvironment::defaultMessageFont();
    const QColor color = environment ? environment->value<QColor>(HVScriptEnvironmentKeys::hiliteTextColorKey)
                                           .value_or(HVScriptEnvironment::systemYellow())
                                     : HVScriptEnvironment::systemYellow();
    return HVMessageText(std::get<QString>(*value), font, color);
}

// The margins of a placement: the padding (zero without a background) plus the pointer's length.
HVEdgeInsets placementMargins(const std::optional<HVEdgeInsets> &padding, std::optional<double> pointerLength)
{
    // With a padding of 10 and a pointer of 20 the margin is 30 on that side; with the pointer but
    // no padding it is 20.
    const HVEdgeInsets p = padding.value_or(HVEdgeInsets{});
    const double l = pointerLength.value_or(0);
    return {p.top + l, p.left + l, p.bottom + l, p.right + l};
}

void addCriticalRegion(const QRectF &region)
{
    // Without a shared controller there is nobody to tell, and the region is dropped.
    if (const auto controller = HVScriptWindowController::shared())
        controller->addCriticalRegion(region);
}

void removeCriticalRegion(const QRectF &region)
{
    if (const auto controller = HVScriptWindowController::shared())
        controller->removeCriticalRegion(region);
}

} // namespace

// ---- bubble

QPointer<QWidget> &HVScriptCommand_displayMessage::sharedRootView()
{
    // The root on which a bubble was last drawn. It is the fallback for taking a bubble away when
    // the command at hand cannot name a root itself, and reads as null once the widget is
    // destroyed.
    static QPointer<QWidget> root;
    return root;
}

HVFrameObservers &HVScriptCommand_displayMessage::observers()
{
    // One set shared by the bubbles: a new bubble replaces the observers of the one before, so the
    // latest one follows its target.
    static HVFrameObservers tokens;
    return tokens;
}

QWidget *HVScriptCommand_displayMessage::targetView() const
{
    // The view has precedence over the window. Both callbacks are asked anew at every call, so the
    // target can differ from one call to the next.
    if (QWidget *v = view ? view() : nullptr)
        return v;
    return HVOverlayViews::contentView(window ? window() : nullptr);
}

QWidget *HVScriptCommand_displayMessage::rootView() const
{
    return HVOverlayViews::rootView(targetView());
}

std::optional<HVMessageText> HVScriptCommand_displayMessage::messageString() const
{
    return styledMessage(message, scriptEngine);
}

QPointF HVScriptCommand_displayMessage::positionInWindow(const HVMessageText &text) const
{
    QWidget *target = targetView();
    // Without a target there is nothing to measure against; callers get the origin.
    if (!target || !rootView())
        return {};
    // The placement is worked out with y growing upwards in the target's bounds, so that an anchor's row
    // names the same side on screen, and then turned into the target's own coordinates.
    const QPointF point = position ? position() : QPointF();
    // The margins count the padding and the pointer as part of the box, so the anchor refers to
    // the whole bubble and not to the bare text.
    const HVEdgeInsets m = placementMargins(backgroundPadding, pointerLength);
    const QPointF upwards =
        HVOverlayGeometry::adjustPosition(point, anchor, text.naturalSize(), m.top, m.left, m.bottom, m.right);
    // In a target 200 high an upward y of 150 becomes 50; if the target starts at y 40 in the
    // window, the centre lies at 90 there.
    const QPointF own(upwards.x(), target->height() - upwards.y());
    return own + HVOverlayViews::frameInWindowCoordinates(target).topLeft();
}

void HVScriptCommand_displayMessage::updateTextLayer(const HVMessageText &text, Qt::Alignment alignment, QWidget *root,
                                                     QPointF centre)
{
    HVLayerHostView *host = layersOf(root, true);
    if (!host)
        return;
    // The callback's values apply when the layer is made. A layer already present keeps them and
    // has its text, alignment and frame replaced below.
    auto layer = host->createSublayer(textLayerName, Kind::text, [](HVOverlayLayer &made) {
        made.zPosition = 1000;
        made.shadowColor = Qt::black;
        made.shadowOpacity = 0.5;
        made.shadowRadius = 2;
    });
    layer->text = text;
    layer->alignment = alignment;
    const QSizeF size = text.naturalSize();
    // A text of 100 by 20 centred at (200, 90) gets a frame starting at (150, 80).
    layer->frame = QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
    host->refresh();
}

void HVScriptCommand_displayMessage::updateBackgroundLayer(QWidget *root, bool visible, const HVEdgeInsets &padding,
                                                           double cornerRadius, double fillAlpha)
{
    // The background is measured from the text's frame, so the text layer has to be in place
    // first.
    const auto text = layerOfKind(root, textLayerName, Kind::text);
    if (!text)
        return;
    HVLayerHostView *host = layersOf(root, true);
    if (!visible) {
        if (HVOverlayViews::sublayer(root, backgroundLayerName)) {
            // The region is worked out from the background layer, so it must be withdrawn while
            // that layer still exists.
            updateCriticalRegions(root, false);
            host->removeSublayer(backgroundLayerName);
        }
        return;
    }
    // The creation values are those of whichever kind of message made the layer first.
    auto layer = host->createSublayer(backgroundLayerName, Kind::plain, [fillAlpha](HVOverlayLayer &made) {
        // The stacking from the top is text and icon at 1000, this background at 990, highlight
        // 985, shadow 980 and pointer 970. The pointer therefore disappears behind the background
        // where the two overlap.
        made.zPosition = 990;
        made.backgroundColor = QColor::fromRgbF(0.4f, 0.4f, 0.4f, float(fillAlpha));
        made.borderColor = QColor::fromRgbF(1, 1, 1, 0.35f);
        made.borderWidth = 1;
        made.shadowColor = Qt::black;
        made.shadowOpacity = 1;
        made.shadowOffset = QPointF(0, 5);
        made.shadowRadius = 5;
    });
    // Grows outwards from the text: a text frame at (150, 80) of 100 by 20 with a padding of 10
    // gives a background at (140, 70) of 120 by 40. Frame and corner radius are set at every call,
    // unlike the values above.
    layer->frame = text->frame.adjusted(-padding.left, -padding.top, padding.right, padding.bottom);
    layer->cornerRadius = cornerRadius;
    host->refresh();
    // Comes after the new frame is set, because the region is read back from the layer.
    updateCriticalRegions(root, true);
}

void HVScriptCommand_displayMessage::updateShadowLayer(QWidget *root)
{
    HVLayerHostView *host = layersOf(root, false);
    const auto background = HVOverlayViews::sublayer(root, backgroundLayerName);
    if (!host)
        return;
    if (!background) {
        // Nothing to fall from: an earlier bubble's shadow goes.
        host->removeSublayer(shadowLayerName);
        return;
    }
    auto layer = host->createSublayer(shadowLayerName, Kind::plain);
    layer->zPosition = 980;
    const QRectF bounds(QPointF(), background->frame.size());
    // A band along the lower edge and both sides, so that the shadow does not darken through the
    // translucent background.
    QPainterPath rounded;
    rounded.addRoundedRect(bounds, 12, 12);
    QPainterPath cut;
    // For a background of 120 by 40 the cut reaches from x 4.5 to 115.5 and from y -4.5 to 35.5,
    // which leaves strips 4.5 wide at the left, the right and the bottom, and nothing along the
    // top.
    cut.addRect(bounds.adjusted(4.5, 0, -4.5, 0).translated(0, -4.5));
    // The layer takes the background's frame, while the path is relative to that frame's corner;
    // that is why the bounds above start at zero.
    layer->frame = background->frame;
    layer->shadowPath = rounded.subtracted(cut);
    layer->shadowColor = Qt::black;
    layer->shadowOpacity = 1.5;
    layer->shadowRadius = 6;
    layer->shadowOffset = QPointF(0, 6);
    host->refresh();
}

void HVScriptCommand_displayMessage::updatePointerLayer(QWidget *root, HVAnchorPoint anchor,
                                                        std::optional<double> pointerLength, double lineWidth)
{
    HVLayerHostView *host = layersOf(root, false);
    const auto background = HVOverlayViews::sublayer(root, backgroundLayerName);
    if (!host)
        return;
    if (!background || !pointerLength) {
        // An earlier bubble's pointer would point at the wrong place.
        host->removeSublayer(pointerLayerName);
        return;
    }
    const QRectF fr = background->frame;
    const double l = *pointerLength;
    // L inside the background on each side, or collapsed onto its middle where it is not 2L across.
    const auto span = [l](double start, double length) {
        // With a length of 20, a side from 140 that is 120 long gives 160 and 80. A side from 70
        // that is 40 long is not more than 40, so it collapses to its middle, 90 with size 0,
        // where a plain inset could turn the size negative.
        return length > 2 * l ? std::pair(start + l, length - 2 * l) : std::pair(start + length / 2, 0.0);
    };
    const auto [x, width] = span(fr.left(), fr.width());
    const auto [y, height] = span(fr.top(), fr.height());
    const QRectF inner(x, y, width, height);
    // The outer rectangle lies one pointer length beyond the background on each side, the room
    // that the margins of the placement kept free.
    const QRectF outer = fr.adjusted(-l, -l, l, l);
    const auto [start, end] = HVOverlayGeometry::pointer(anchor, inner, outer, true);
    auto layer = host->createSublayer(pointerLayerName, Kind::bar);
    layer->zPosition = 970;
    // The straight distance also covers slanted pointers: 30 across and 40 down give 50, plus the
    // line width of 3, so 53.
    const double length = std::hypot(end.x() - start.x(), end.y() - start.y()) + lineWidth;
    layer->barStart = start;
    // Measured with y growing downwards: a pointer going right has angle 0, one going straight
    // down a quarter turn.
    layer->barAngle = std::atan2(end.y() - start.y(), end.x() - start.x());
    // The frame describes the bar lying flat from its starting point; its direction is kept apart
    // in the bar angle.
    layer->frame = QRectF(start, QSizeF(length, lineWidth));
    // Being static, this method has no engine to ask, so the colour comes from the shared
    // environment, or is white where none is set there.
    layer->backgroundColor = HVScriptEnvironment::shared()
                                 ->value<QColor>(HVScriptEnvironmentKeys::hiliteStrokeColorKey)
                                 .value_or(QColor(Qt::white));
    host->refresh();
}

QRectF HVScriptCommand_displayMessage::backgroundScreenRect(QWidget *root)
{
    const auto background = HVOverlayViews::sublayer(root, backgroundLayerName);
    // An empty rectangle stands for no background or no root.
    if (!background || !root || !root->window())
        return {};
    const HVLayerHostView *host = layersOf(root, false);
    // The host's layer origin has to be added, as layer frames are relative to it. With an origin
    // of (0, 0) and a root at (500, 300) on the screen, a background at (140, 70) lies at (640,
    // 370).
    const QPointF origin = host ? host->layerOrigin() : QPointF();
    return background->frame.translated(origin + QPointF(root->mapToGlobal(QPoint(0, 0))));
}

void HVScriptCommand_displayMessage::updateCriticalRegions(QWidget *root, bool visible)
{
    // Computed from the layer for adding and for removing alike, so call this while the background
    // layer exists.
    const QRectF region = backgroundScreenRect(root);
    if (visible)
        addCriticalRegion(region);
    else
        removeCriticalRegion(region);
}

void HVScriptCommand_displayMessage::removeMessageLayers(QWidget *root)
{
    // Icon and highlight belong to the message as well and would be left floating without it. The
    // removal goes by name, whichever command made the layers.
    for (const QString &name :
         {textLayerName, backgroundLayerName, shadowLayerName, pointerLayerName,
          HVScriptCommand_displayMessageIconLayerName, HVScriptCommand_hiliteMessage::hiliteLayerName})
        HVOverlayViews::removeSublayer(root, name);
}

void HVScriptCommand_displayMessage::execute()
{
    // Dropped first, so that an earlier bubble no longer reacts to its target's changes even if
    // this command has no target of its own.
    observers().clear();
    if (QWidget *target = targetView()) {
        // The observer keeps its own copy of the command and does not depend on this object
        // remaining.
        const HVScriptCommand_displayMessage copy = *this;
        observers() = HVOverlayViews::onFrameDidChange(target, [copy](const QRectF &) { copy.updateLayerPositions(); });
    }
    const HVScriptCommand_displayMessage command = *this;
    HVOverlayDispatch::onMain(queue, [command] {
        const std::optional<HVMessageText> text = command.messageString();
        // Nothing to say means taking the present bubble away, with its observers.
        if (!text) {
            command.cleanup();
        } else if (QWidget *root = command.rootView()) {
            // Icon and highlight were added for the previous message. The other layers are reused
            // or removed by the update calls below.
            HVOverlayViews::removeSublayer(root, HVScriptCommand_displayMessageIconLayerName);
            HVOverlayViews::removeSublayer(root, HVScriptCommand_hiliteMessage::hiliteLayerName);
            // Remembered for a later hide whose own view or window may be gone by then.
            sharedRootView() = root;
            // From here on the order matters: each step reads the frame set by an earlier one.
            updateTextLayer(*text, command.textAlignment, root, command.positionInWindow(*text));
            updateBackgroundLayer(root, command.backgroundPadding.has_value(),
                                  command.backgroundPadding.value_or(HVEdgeInsets{}), command.cornerRadius);
            updateShadowLayer(root);
            updatePointerLayer(root, command.anchor, command.pointerLength, 3);
        }
        // Reached without a root too, so a message that has no place to appear does not hold up
        // the script.
        command.complete();
    });
}

void HVScriptCommand_displayMessage::updateLayerPositions() const
{
    QWidget *root = rootView();
    // A frame change can arrive before the bubble is drawn or after it was taken away; there is
    // then nothing to move.
    const auto text = layerOfKind(root, textLayerName, Kind::text);
    if (!text)
        return;
    // The text and its size are taken from the layer, so the message callback is not asked again.
    // The position is, which lets the bubble follow its target.
    const QSizeF size = text->frame.size();
    text->frame = QRectF(positionInWindow(text->text) - QPointF(size.width() / 2, size.height() / 2), size);
    // Background, shadow and pointer are derived from the moved text again, in the same order as
    // when the bubble was first shown.
    updateBackgroundLayer(root, backgroundPadding.has_value(), backgroundPadding.value_or(HVEdgeInsets{}),
                          cornerRadius);
    updateShadowLayer(root);
    updatePointerLayer(root, anchor, pointerLength, 3);
}

void HVScriptCommand_displayMessage::cleanup() const
{
    // Cleared even if no root is found below, so that no later frame change reaches this bubble.
    observers().clear();
    QWidget *root = rootView();
    // The command's own root comes first; the remembered one serves when its view or window no
    // longer gives any.
    if (!root)
        root = sharedRootView();
    if (root)
        removeMessageLayers(root);
}

// ---- message window

namespace {

// The message window's own background: a rounded plate of light glass, cut to its rounded outline and drawn
// opaque (frosted glass over a mid grey).
class HVMessageWindowPanel : public HVScriptControllerPanel {
public:
    explicit HVMessageWindowPanel(double cornerRadius) : m_cornerRadius(cornerRadius)
    {
        setObjectName(QStringLiteral("HVScriptCommand_displayMessageWindow"));
        // Closing the window also deletes it, so the shared pointer must not be relied on after a
        // close.
        setAttribute(Qt::WA_DeleteOnClose);
        // Qt then does not clear the widget before painting, so paintEvent has to cover the whole
        // rectangle with an opaque colour.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    double cornerRadius() const { return m_cornerRadius; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), opaque(QColor::fromRgbF(0.93f, 0.93f, 0.95f, 0.55f), QColor(128, 128, 128)));
    }
    void resizeEvent(QResizeEvent *event) override
    {
        // The outline depends on the size and is therefore rebuilt at every resize, such as when a
        // longer message widens the window.
        setOutline(roundedOutline(size(), m_cornerRadius));
        HVScriptControllerPanel::resizeEvent(event);
    }

private:
    double m_cornerRadius;
};

} // namespace

QPointer<HVScriptControllerPanel> &HVScriptCommand_displayMessageWindow::standaloneWindow()
{
    // There is at most one message window here, reused from message to message until it is closed.
    static QPointer<HVScriptControllerPanel> window;
    return window;
}

std::optional<HVMessageText> HVScriptCommand_displayMessageWindow::attributedString() const
{
    return styledMessage(message, scriptEngine);
}

QPointF HVScriptCommand_displayMessageWindow::positionOnScreen(const HVMessageText &text) const
{
    const QPointF point = position ? position() : QPointF();
    const HVEdgeInsets m = placementMargins(backgroundPadding, pointerLength);
    // The result is the centre in screen points with y growing upwards. Unlike the bubble's
    // placement it is not flipped here; placeWindow does that.
    return HVOverlayGeometry::adjustPosition(point, anchor, text.naturalSize(), m.top, m.left, m.bottom, m.right);
}

QWidget *HVScriptCommand_displayMessageWindow::placeWindow(const HVMessageText &text) const
{
    const QPointF centre = positionOnScreen(text);
    const HVEdgeInsets p = backgroundPadding.value_or(HVEdgeInsets{});
    // The window covers text and padding: 100 by 20 with a padding of 10 gives 120 by 40. The
    // pointer's length shifts the centre but does not enlarge the window.
    const QSizeF size = text.naturalSize() + QSizeF(p.left + p.right, p.top + p.bottom);
    HVScriptControllerPanel *window = standaloneWindow();
    // A window that is already open is moved and resized instead of being replaced.
    if (!window) {
        window = new HVMessageWindowPanel(cornerRadius);
        standaloneWindow() = window;
    }
    // The one place where the screen point becomes one of Qt's, with the screen's height.
    const QRectF frame(centre - QPointF(size.width() / 2, size.height() / 2), size);
    window->placeAt(HVScriptPosition::toGlobal(frame).toRect(), nullptr, false);
    return window;
}

void HVScriptCommand_displayMessageWindow::updateLayers(const HVMessageText &text) const
{
    // Sizing comes first, because the text is centred in the content rectangle that results from
    // it.
    QWidget *window = placeWindow(text);
    QWidget *content = HVOverlayViews::contentView(window);
    if (!content)
        return;
    HVScriptCommand_displayMessage::updateTextLayer(text, textAlignment, content, QRectF(content->rect()).center());
    // Same routine as for the bubble, but with the window's own fill opacity. The bubble's shadow
    // step is left out here.
    HVScriptCommand_displayMessage::updateBackgroundLayer(content, backgroundPadding.has_value(),
                                                          backgroundPadding.value_or(HVEdgeInsets{}), cornerRadius,
                                                          windowFillAlpha);
    HVScriptCommand_displayMessage::updatePointerLayer(content, anchor, pointerLength, 3);
}

void HVScriptCommand_displayMessageWindow::cleanup(QWidget *contentView)
{
    // The view passed in may be a bubble's root instead of the window's content, so the layers are
    // removed explicitly and not left to the closing window.
    HVScriptCommand_displayMessage::removeMessageLayers(contentView);
    if (QWidget *window = standaloneWindow()) {
        // Forgotten before closing, so that a message shown meanwhile makes a new window and does
        // not reuse the one going away.
        standaloneWindow() = nullptr;
        window->close();
    }
}

void HVScriptCommand_displayMessageWindow::cancel()
{
    // An open message window goes first. Without one, the layers on the last bubble's root are
    // removed, so the hide that names no window also takes away a bubble.
    if (QWidget *window = standaloneWindow())
        cleanup(HVOverlayViews::contentView(window));
    else if (QWidget *root = HVScriptCommand_displayMessage::sharedRootView())
        cleanup(root);
}

void HVScriptCommand_displayMessageWindow::execute()
{
    // The lambda is mutable because it calls cancel on its copy, which is not a const method.
    HVOverlayDispatch::onMain(queue, [command = *this]() mutable {
        if (const std::optional<HVMessageText> text = command.attributedString()) {
            // The window must exist before its leftovers can be removed; updateLayers then places
            // it again with the same text.
            QWidget *content = HVOverlayViews::contentView(command.placeWindow(*text));
            HVOverlayViews::removeSublayer(content, HVScriptCommand_displayMessageIconLayerName);
            HVOverlayViews::removeSublayer(content, HVScriptCommand_hiliteMessage::hiliteLayerName);
            command.updateLayers(*text);
        } else {
            command.cancel();
        }
        command.complete();
    });
}

// ---- message highlight

void HVScriptCommand_hiliteMessage::updateLayers() const
{
    // A command that gives no window means the message window, if one is open.
    QWidget *target = window ? window() : nullptr;
    if (!target)
        target = HVScriptCommand_displayMessageWindow::standaloneWindow();
    QWidget *content = HVOverlayViews::contentView(target);
    using Bubble = HVScriptCommand_displayMessage;
    const auto text = layerOfKind(content, Bubble::textLayerName, Kind::text);
    const auto background = HVOverlayViews::sublayer(content, Bubble::backgroundLayerName);
    // The plate copies the background's shape, so a message without a background is not
    // highlighted, and its text does not pulse either.
    if (!text || !background)
        return;
    HVLayerHostView *host = layersOf(content, false);
    auto plate = host->createSublayer(hiliteLayerName, Kind::plain);
    // Directly beneath the background at 990, so the colour shows through the translucent fill and
    // the text stays on top.
    plate->zPosition = 985;
    plate->backgroundColor = color;
    plate->frame = background->frame;
    plate->cornerRadius = background->cornerRadius;
    // A negative duration counts as zero; 0.25 seconds become 250 milliseconds.
    const int milliseconds = int(std::lround(std::max(0.0, duration) * 1000));
    host->animate(text, pulseKey, &HVOverlayLayer::scale, 1.0, 1.1, milliseconds, true);
}

void HVScriptCommand_hiliteMessage::execute()
{
    const HVScriptCommand_hiliteMessage command = *this;
    HVOverlayDispatch::onMain(queue, [command] {
        command.updateLayers();
        // Completes as soon as the pulse has been started; the script does not wait for its end.
        command.complete();
    });
}

void HVScriptCommand_hiliteMessage::cancel()
{
    HVOverlayViews::removeSublayer(HVOverlayViews::contentView(window ? window() : nullptr), hiliteLayerName);
}

// ---- moving the message window, its background and icons

QRectF HVScriptCommand_moveMessageWindow::frameFor(QPointF point, HVAnchorPoint anchor, QSizeF size)
{
    // The anchor's point of the window, from its lower left corner; the corner is rounded, so that a corner
    // anchor lands on a whole point exactly whatever the size.
    const QPointF anchored = HVOverlayGeometry::position(QRectF(QPointF(), size), anchor, 0);
    const QPointF origin = point - anchored;
    // An origin of 439.5 becomes 440, as std::round takes halves away from zero. The size is
    // passed through unrounded.
    return QRectF(QPointF(std::round(origin.x()), std::round(origin.y())), size);
}

void HVScriptCommand_moveMessageWindow::execute()
{
    const HVScriptCommand_moveMessageWindow command = *this;
    HVOverlayDispatch::onMain(queue, [command] {
        // Without a message window there is nothing to move, and the command just completes.
        if (HVScriptControllerPanel *window = HVScriptCommand_displayMessageWindow::standaloneWindow()) {
            const QPointF point = command.position ? command.position() : QPointF();
            // Asked for with the window's present size, so that the anchor refers to the window as
            // it is now.
            const QRect frame = window->geometryFor(
                HVScriptPosition::toGlobal(frameFor(point, command.anchor, QSizeF(window->size()))).toRect());
            if (command.animated) {
                // No start value is set, so Qt begins from the geometry the window has at the
                // start. As a child of the window the animation goes away with it, and otherwise
                // deletes itself when it stops.
                auto *move = new QPropertyAnimation(window, "geometry", window);
                move->setDuration(animationMilliseconds);
                move->setEndValue(frame);
                move->start(QAbstractAnimation::DeleteWhenStopped);
            } else {
                window->setGeometry(frame);
            }
        }
        // Not tied to the end of the animation: the next command can run while the window is still
        // moving.
        command.complete();
    });
}

void HVScriptCommand_setMessageBackground::execute()
{
    const HVScriptCommand_setMessageBackground command = *this;
    HVOverlayDispatch::onMain(queue, [command] {
        QWidget *target = command.view ? command.view() : nullptr;
        if (!target)
            target = HVOverlayViews::contentView(command.window ? command.window() : nullptr);
        using Bubble = HVScriptCommand_displayMessage;
        // A background without text has nothing to surround, so an absent message leaves the view
        // untouched.
        if (target && layerOfKind(target, Bubble::textLayerName, Kind::text)) {
            Bubble::updateBackgroundLayer(target, command.backgroundPadding.has_value(),
                                          command.backgroundPadding.value_or(HVEdgeInsets{}), command.cornerRadius);
            // The shadow is cut to the background's frame and has to follow it. When no padding is
            // given the background has just been removed, and this call removes the shadow too.
            Bubble::updateShadowLayer(target);
        }
        command.complete();
    });
}

QRectF HVScriptCommand_displayMessageIcon::iconFrame(const QRectF &textFrame, QSizeF size, Position position)
{
    // The distance from the text's edge to the icon's centre, which leaves 6 between the edges:
    // with the text ending at 250, an icon 16 wide is centred at 264 and begins at 256.
    const double gap = 6 + size.width() / 2;
    const double x = position == Position::right ? textFrame.right() + gap : textFrame.left() - gap;
    return QRectF(QPointF(x, textFrame.center().y()) - QPointF(size.width() / 2, size.height() / 2), size);
}

void HVScriptCommand_displayMessageIcon::setIcon(const QImage &image) const
{
    QWidget *content = HVOverlayViews::contentView(window ? window() : nullptr);
    const auto text = layerOfKind(content, HVScriptCommand_displayMessage::textLayerName, Kind::text);
    if (!text)
        return;
    HVLayerHostView *host = layersOf(content, false);
    auto layer = HVOverlayViews::sublayer(content, sublayerName);
    // An icon already shown keeps its layer and gets the new image and frame; a layer of another
    // kind under that name is not used.
    if (!layer || layer->kind != Kind::image) {
        layer = host->createSublayer(sublayerName, Kind::image);
        layer->zPosition = 1000;
    }
    layer->image = image;
    // Placed beside the text's present frame, so the message has to be shown before its icon.
    layer->frame = iconFrame(text->frame, image.deviceIndependentSize(), position);
    host->refresh();
}

void HVScriptCommand_displayMessageIcon::execute()
{
    const HVScriptCommand_displayMessageIcon command = *this;
    HVOverlayDispatch::onMain(queue, [command] {
        // A null icon is the request to remove the one shown.
        if (!command.icon.isNull())
            command.setIcon(command.icon);
        else
            command.removeIcon();
        command.complete();
    });
}

void HVScriptCommand_displayMessageIcon::removeIcon() const
{
    HVOverlayViews::removeSublayer(HVOverlayViews::contentView(window ? window() : nullptr), sublayerName);
}

void HVScriptCommand_displayMessageIcon::cancel()
{
    removeIcon();
}

// ---- factories

namespace HVScriptCommands {

namespace {

HVScriptCommand_displayMessage bubble(std::function<HVOptionalMessage()> message, Qt::Alignment textAlignment,
                                      std::function<QWidget *()> view, std::function<QWidget *()> window,
                                      std::function<QPointF()> position, HVAnchorPoint anchor,
                                      std::optional<HVEdgeInsets> backgroundPadding, double cornerRadius,
                                      std::optional<double> pointerLength)
{
    // Stands in for a callback that was not given, so that both view and window can be called and
    // answer null.
    const auto none = [] { return static_cast<QWidget *>(nullptr); };
    HVScriptCommand_displayMessage command;
    command.message = std::move(message);
    command.textAlignment = textAlignment;
    command.view = view ? std::move(view) : none;
    command.window = window ? std::move(window) : none;
    command.position = std::move(position);
    command.anchor = anchor;
    command.backgroundPadding = backgroundPadding;
    command.cornerRadius = cornerRadius;
    command.pointerLength = pointerLength;
    return command;
}

} // namespace

HVAnyScriptCommand displayMessage(std::function<HVOptionalMessage()> message, Qt::Alignment textAlignment,
                                  std::function<QWidget *()> view, HVAnchorPoint anchor, double inset,
                                  std::optional<HVEdgeInsets> backgroundPadding, double cornerRadius,
                                  std::optional<double> pointerLength)
{
    // Worked out when the bubble is placed and again when it is moved, from the view's size at
    // that time, so the bubble keeps to the named point of a resized view.
    const auto position = [view, anchor, inset] {
        QWidget *v = view ? view() : nullptr;
        return v ? HVOverlayGeometry::position(QRectF(v->rect()), anchor, inset) : QPointF();
    };
    // The bubble lies beyond the named point and faces back at it.
    return bubble(std::move(message), textAlignment, view, {}, position, opposite(anchor), backgroundPadding,
                  cornerRadius, pointerLength);
}

// Here the anchor is passed on unchanged: it names the bubble's own point that lies at the
// position, where the overload above takes a point of the view and turns it round.
HVAnyScriptCommand displayMessage(std::function<HVOptionalMessage()> message, Qt::Alignment textAlignment,
                                  std::function<QWidget *()> view, std::function<QPointF()> position,
                                  HVAnchorPoint anchor, std::optional<HVEdgeInsets> backgroundPadding,
                                  double cornerRadius, std::optional<double> pointerLength)
{
    return bubble(std::move(message), textAlignment, std::move(view), {}, std::move(position), anchor,
                  backgroundPadding, cornerRadius, pointerLength);
}

HVAnyScriptCommand displayMessageInWindow(std::function<HVOptionalMessage()> message, Qt::Alignment textAlignment,
                                          std::function<QWidget *()> window, std::function<QPointF()> position,
                                          HVAnchorPoint anchor, std::optional<HVEdgeInsets> backgroundPadding,
                                          double cornerRadius, std::optional<double> pointerLength)
{
    // With no view given, the target falls back to the window's content view.
    return bubble(std::move(message), textAlignment, {}, std::move(window), std::move(position), anchor,
                  backgroundPadding, cornerRadius, pointerLength);
}

HVAnyScriptCommand hideMessage(std::function<QWidget *()> view)
{
    // The empty message makes execute clean up; position and anchor are placeholders that a hide
    // does not use.
    return displayMessage([] { return HVOptionalMessage(); }, Qt::AlignHCenter, std::move(view),
                          [] { return QPointF(); }, HVAnchorPoint::center);
}

HVAnyScriptCommand hideMessageInWindow(std::function<QWidget *()> window)
{
    return displayMessageInWindow([] { return HVOptionalMessage(); }, Qt::AlignHCenter, std::move(window),
                                  [] { return QPointF(); }, HVAnchorPoint::center);
}

// With neither view nor window this overload makes the message window command, whose position is a
// screen point with y growing upwards.
HVAnyScriptCommand displayMessage(std::function<HVOptionalMessage()> message, Qt::Alignment textAlignment,
                                  std::function<QPointF()> screenPosition, HVAnchorPoint anchor,
                                  std::optional<HVEdgeInsets> backgroundPadding, double cornerRadius,
                                  std::optional<double> pointerLength)
{
    HVScriptCommand_displayMessageWindow command;
    command.message = std::move(message);
    command.textAlignment = textAlignment;
    command.position = std::move(screenPosition);
    command.anchor = anchor;
    command.backgroundPadding = backgroundPadding;
    command.cornerRadius = cornerRadius;
    command.pointerLength = pointerLength;
    return command;
}

HVAnyScriptCommand hideMessage()
{
    // Without text the command runs its cancel, so the position callback is not called.
    return displayMessage([] { return HVOptionalMessage(); }, Qt::AlignHCenter, [] { return QPointF(); },
                          HVAnchorPoint::center);
}

HVAnyScriptCommand moveMessageWindow(std::function<QPointF()> screenPosition, HVAnchorPoint anchor, bool animated)
{
    HVScriptCommand_moveMessageWindow command;
    command.position = std::move(screenPosition);
    command.anchor = anchor;
    command.animated = animated;
    return command;
}

namespace {

HVScriptCommand_setMessageBackground backgroundCommand(std::function<QWidget *()> view,
                                                       std::function<QWidget *()> window,
                                                       std::optional<HVEdgeInsets> padding, double cornerRadius)
{
    HVScriptCommand_setMessageBackground command;
    command.view = std::move(view);
    command.window = std::move(window);
    command.backgroundPadding = padding;
    command.cornerRadius = cornerRadius;
    return command;
}

} // namespace

// Leaving the padding out removes the background of the message shown.
HVAnyScriptCommand setMessageBackground(std::function<QWidget *()> view, std::optional<HVEdgeInsets> padding,
                                        double cornerRadius)
{
    return backgroundCommand(std::move(view), {}, padding, cornerRadius);
}

HVAnyScriptCommand setMessageBackgroundInWindow(std::function<QWidget *()> window, std::optional<HVEdgeInsets> padding,
                                                double cornerRadius)
{
    return backgroundCommand({}, std::move(window), padding, cornerRadius);
}

HVAnyScriptCommand displayMessageIcon(const QImage &icon, std::function<QWidget *()> window,
                                      HVScriptCommand_displayMessageIcon::Position position)
{
    HVScriptCommand_displayMessageIcon command;
    command.icon = icon;
    command.window = std::move(window);
    command.position = position;
    return command;
}

// An empty window callback highlights the message window; a bubble needs the window that holds it.
HVAnyScriptCommand hiliteMessage(std::function<QWidget *()> window, const QColor &color, double duration)
{
    HVScriptCommand_hiliteMessage command;
    command.window = std::move(window);
    command.color = color;
    command.duration = duration;
    return command;
}

} // namespace HVScriptCommands
