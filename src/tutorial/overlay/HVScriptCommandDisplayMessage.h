#pragma once

#include "HVAnchorPoint.h"
#include "HVMessageText.h"
#include "HVOverlayViews.h"
#include "HVScriptCommand.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

// What a message shows and where: shared by the bubble and the message window.
struct HVMessageLook {
    // Evaluated each time the text is needed; nothing hides the message.
    std::function<HVOptionalMessage()> message;
    Qt::Alignment textAlignment = Qt::AlignHCenter;
    // The point the message refers to, with y growing upwards: for a bubble in the target view's bounds, for
    // the message window on the screens (from the bottom edge of the primary screen).
    std::function<QPointF()> position;
    // The point of the message that faces `position`.
    HVAnchorPoint anchor = HVAnchorPoint::center;
    // Of the background (and of the message window, fixed when it is made).
    double cornerRadius = 12;
    // None: no pointer.
    std::optional<double> pointerLength;
};

// A message bubble drawn over a window next to a view: the text, on a translucent rounded background with a
// soft shadow and a pointer bar to the point it refers to. It is drawn as named layers of the content view
// of the target view's window, so there is at most one bubble per window; showing a new one reuses them.
struct HVScriptCommand_displayMessage : HVScriptCommandImpl<HVScriptCommand_displayMessage, HVScriptCommandCancellable>,
                                        HVMessageLook {
    static inline const QString textLayerName = QStringLiteral("HVScriptCommand_displayMessage.textLayer");
    static inline const QString backgroundLayerName = QStringLiteral("HVScriptCommand_displayMessage.backgroundLayer");
    static inline const QString shadowLayerName = QStringLiteral("HVScriptCommand_displayMessage.shadowLayer");
    static inline const QString pointerLayerName = QStringLiteral("HVScriptCommand_displayMessage.pointerLayer");
    static inline const HVEdgeInsets defaultPadding{12, 32, 12, 32};

    std::function<QWidget *()> view;
    // Used when `view` yields nothing: its content view is the target.
    std::function<QWidget *()> window;
    // None: no background (and no shadow or pointer).
    std::optional<HVEdgeInsets> backgroundPadding = defaultPadding;

    void execute() override;
    void cancel() override { cleanup(); }
    void cleanup() const;

    QWidget *targetView() const;
    // The content view of the target view's window; none without one.
    QWidget *rootView() const;
    std::optional<HVMessageText> messageString() const;
    // The centre of the text in the root view's coordinates.
    QPointF positionInWindow(const HVMessageText &text) const;
    // Moves the layers after the target view moved, without animation.
    void updateLayerPositions() const;

    // The layer steps, shared with the message window.
    static void updateTextLayer(const HVMessageText &text, Qt::Alignment alignment, QWidget *root, QPointF centre);
    // `fillAlpha` is the grey's when the layer is made: the bubble's is nearly opaque.
    static void updateBackgroundLayer(QWidget *root, bool visible, const HVEdgeInsets &padding, double cornerRadius,
                                      double fillAlpha = 0.9);
    static void updateShadowLayer(QWidget *root);
    static void updatePointerLayer(QWidget *root, HVAnchorPoint anchor, std::optional<double> pointerLength,
                                   double lineWidth);
    static void updateCriticalRegions(QWidget *root, bool visible);
    // The background's rectangle on screen; empty when the root is in no window.
    static QRectF backgroundScreenRect(QWidget *root);
    // The root of the most recent bubble: where a hide goes when the command names no view.
    static QPointer<QWidget> &sharedRootView();
    static HVFrameObservers &observers();
    // Removes every layer of a message (the bubble's, the icon and the highlight plate).
    static void removeMessageLayers(QWidget *root);
};

// The floating message window: a borderless rounded panel above the program's windows that shows a text at a
// point of the screen, drawn as a bubble is. There is at most one; it is reused until a hide closes it.
struct HVScriptCommand_displayMessageWindow
    : HVScriptCommandImpl<HVScriptCommand_displayMessageWindow, HVScriptCommandCancellable>,
      HVMessageLook {
    static inline const HVEdgeInsets defaultPadding{12, 72, 12, 72};

    std::optional<HVEdgeInsets> backgroundPadding = defaultPadding;

    void execute() override;
    void cancel() override;

    std::optional<HVMessageText> attributedString() const;
    // The centre of the text on screen (y growing upwards, as the position is given).
    QPointF positionOnScreen(const HVMessageText &text) const;
    // Makes or reuses the window and places it for the text; none without a text.
    QWidget *placeWindow(const HVMessageText &text) const;
    void updateLayers(const HVMessageText &text) const;
    static void cleanup(QWidget *contentView);
    // The message window's background is fainter: the window's own glass shows through it.
    static constexpr double windowFillAlpha = 0.2;

    static QPointer<HVScriptControllerPanel> &standaloneWindow();
};

// Draws attention to the message shown in a window (or in the message window): a plate of the given colour
// under its translucent background, and the text swelling once to 110 % and back.
struct HVScriptCommand_hiliteMessage : HVScriptCommandImpl<HVScriptCommand_hiliteMessage, HVScriptCommandCancellable> {
    static inline const QString hiliteLayerName = QStringLiteral("HVScriptCommand_hiliteMessage.hiliteLayer");
    // The pulse's animation key on the text layer.
    static inline const QString pulseKey = QStringLiteral("scale");

    std::function<QWidget *()> window;
    QColor color;
    // Of each half of the pulse, in seconds.
    double duration = 0;

    void execute() override;
    void cancel() override;
    void updateLayers() const;
};

// The name of the layer that holds an icon beside a message.
inline const QString HVScriptCommand_displayMessageIconLayerName =
    QStringLiteral("HVScriptCommand_displayMessageIcon.iconLayer");

// Moves the open message window so that its `anchor` point lands on a point of the screen; nothing without a
// message window.
struct HVScriptCommand_moveMessageWindow
    : HVScriptCommandImpl<HVScriptCommand_moveMessageWindow, HVScriptCommandCancellable> {
    // A point of the screen in the screen's own coordinates.
    std::function<QPointF()> position;
    HVAnchorPoint anchor = HVAnchorPoint::center;
    bool animated = false;

    void execute() override;
    void cancel() override {}

    // The frame of a window of `size` whose `anchor` point lies at `point`, both on the screen with y growing
    // upwards: the frame's origin is its lower left corner, rounded to whole points.
    static QRectF frameFor(QPointF point, HVAnchorPoint anchor, QSizeF size);
    // Of an animated move, in milliseconds.
    static constexpr int animationMilliseconds = 200;
};

// Changes or removes the background of the message already shown in a view (or a window's content view):
// the text and the pointer stay as they are.
struct HVScriptCommand_setMessageBackground : HVScriptCommandImpl<HVScriptCommand_setMessageBackground> {
    // The view itself is used, not its window's content view.
    std::function<QWidget *()> view;
    std::function<QWidget *()> window;
    // None: the background goes.
    std::optional<HVEdgeInsets> backgroundPadding;
    double cornerRadius = 12;

    void execute() override;
};

// An image beside the text of the message shown in a window (a bubble or the message window), 6 points
// from the text and centred on it vertically; no image takes the icon away.
struct HVScriptCommand_displayMessageIcon
    : HVScriptCommandImpl<HVScriptCommand_displayMessageIcon, HVScriptCommandCancellable> {
    enum class Position { left, right };
    static inline const QString sublayerName = HVScriptCommand_displayMessageIconLayerName;

    QImage icon;
    std::function<QWidget *()> window;
    Position position = Position::left;

    void execute() override;
    void cancel() override;
    void setIcon(const QImage &image) const;
    void removeIcon() const;
    // The icon's frame beside a text's frame, for an image of `size` (in points).
    static QRectF iconFrame(const QRectF &textFrame, QSizeF size, Position position);
};

namespace HVScriptCommands {

// A bubble outside the `anchor` point of the view (inset by `inset`), pointing back at it.
HVAnyScriptCommand
displayMessage(std::function<HVOptionalMessage()> message, Qt::Alignment textAlignment, std::function<QWidget *()> view,
               HVAnchorPoint anchor, double inset,
               std::optional<HVEdgeInsets> backgroundPadding = HVScriptCommand_displayMessage::defaultPadding,
               double cornerRadius = 12, std::optional<double> pointerLength = std::nullopt);
// A bubble whose `anchor` point faces a point of the view (y growing upwards).
HVAnyScriptCommand
displayMessage(std::function<HVOptionalMessage()> message, Qt::Alignment textAlignment, std::function<QWidget *()> view,
               std::function<QPointF()> position, HVAnchorPoint anchor,
               std::optional<HVEdgeInsets> backgroundPadding = HVScriptCommand_displayMessage::defaultPadding,
               double cornerRadius = 12, std::optional<double> pointerLength = std::nullopt);
// The same in a window's content view.
HVAnyScriptCommand
displayMessageInWindow(std::function<HVOptionalMessage()> message, Qt::Alignment textAlignment,
                       std::function<QWidget *()> window, std::function<QPointF()> position, HVAnchorPoint anchor,
                       std::optional<HVEdgeInsets> backgroundPadding = HVScriptCommand_displayMessage::defaultPadding,
                       double cornerRadius = 12, std::optional<double> pointerLength = std::nullopt);
HVAnyScriptCommand hideMessage(std::function<QWidget *()> view);
HVAnyScriptCommand hideMessageInWindow(std::function<QWidget *()> window);

// The message window at a point of the screen.
HVAnyScriptCommand
displayMessage(std::function<HVOptionalMessage()> message, Qt::Alignment textAlignment,
               std::function<QPointF()> screenPosition, HVAnchorPoint anchor,
               std::optional<HVEdgeInsets> backgroundPadding = HVScriptCommand_displayMessageWindow::defaultPadding,
               double cornerRadius = 12, std::optional<double> pointerLength = std::nullopt);
// Closes the message window.
HVAnyScriptCommand hideMessage();

HVAnyScriptCommand hiliteMessage(std::function<QWidget *()> window, const QColor &color, double duration);

HVAnyScriptCommand moveMessageWindow(std::function<QPointF()> screenPosition, HVAnchorPoint anchor, bool animated);
// For a view: that view holds the message (for a bubble, pass its window's content view).
HVAnyScriptCommand setMessageBackground(std::function<QWidget *()> view, std::optional<HVEdgeInsets> padding,
                                        double cornerRadius = 12);
HVAnyScriptCommand setMessageBackgroundInWindow(std::function<QWidget *()> window, std::optional<HVEdgeInsets> padding,
                                                double cornerRadius = 12);
// A null image removes the icon.
HVAnyScriptCommand displayMessageIcon(
    const QImage &icon, std::function<QWidget *()> window,
    HVScriptCommand_displayMessageIcon::Position position = HVScriptCommand_displayMessageIcon::Position::left);

} // namespace HVScriptCommands
