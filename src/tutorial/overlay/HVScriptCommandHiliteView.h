#pragma once

#include "HVOverlayViews.h"
#include "HVScriptCommand.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class HVScriptEnvironment;

// Frames the view with an identifier in a window, on a see-through view laid over it that follows it and
// lets the clicks through; an empty identifier takes the highlight away again. There is one highlight at a
// time: a new one replaces the one before.
struct HVScriptCommand_hiliteView : HVScriptCommandImpl<HVScriptCommand_hiliteView, HVScriptCommandCancellable> {
    static inline const QString frameLayerName = QStringLiteral("HVScriptCommand_hiliteView.frame");
    static inline const QString labelLayerName = QStringLiteral("HVScriptCommand_hiliteView.label");
    // The appear animations' keys on the frame layer.
    static inline const QString fadeKey = QStringLiteral("fadeAndScaleAnimation.opacity");
    static inline const QString scaleKey = QStringLiteral("fadeAndScaleAnimation.scale");

    QString id;
    HVIdentifierMethod method = HVIdentifierMethod::exactMatch;
    std::function<QWidget *()> window;
    std::optional<QString> label;
    // Inside the target's edges on every side; negative values draw the frame outside.
    double inset = 0;
    double cornerRadius = 0;
    // The frame fades in while it shrinks onto the target.
    bool animated = false;
    // When set, the frame goes around this part of a view (a rectangle in the view's coordinates: an item
    // the view draws) in place of the view with the identifier; nothing is framed while it answers none.
    std::function<std::optional<std::pair<QWidget *, QRectF>>()> part;

    void execute() override;
    void cancel() override { removeHilites(); }

    // The overlays now shown, the most recent last.
    static std::vector<QPointer<HVEventIgnoringView>> &hilitedViews();
    // Takes every highlight away, and the screen areas reported for them.
    static void removeHilites();
    // The frame's colours (from the environment, else yellow), border and corner radius.
    static void styleFrame(HVOverlayLayer &frame, const HVScriptEnvironment *environment, double cornerRadius);

private:
    void addHilite() const;
    static void removeOverlays(bool withBubblePointer);
};

namespace HVScriptCommands {

HVAnyScriptCommand hiliteView(const QString &identifier, HVIdentifierMethod method, std::function<QWidget *()> window,
                              std::optional<QString> label = std::nullopt, double inset = 0, double cornerRadius = 0,
                              bool animated = false);
HVAnyScriptCommand unhiliteView();
// Frames the part of a view that `part` answers when the command runs (see HVScriptCommand_hiliteView::part);
// `name` stands for it where an identifier would.
HVAnyScriptCommand hiliteViewPart(const QString &name,
                                  std::function<std::optional<std::pair<QWidget *, QRectF>>()> part, double inset = 0,
                                  double cornerRadius = 0, bool animated = false);

} // namespace HVScriptCommands
