/*
 * Draws a frame, with an optional text label, over a widget or a part of one, and takes it away
 * again. execute() hops to the main queue and either adds a highlight or, for an empty identifier,
 * removes the present ones. Adding clears the old overlays, finds the target, lays an overlay on
 * it, styles its layers and reports the framed screen area to the window controller. The static
 * list of overlays is the state shared by all commands, so one command can remove what another
 * drew. The builder functions at the end only fill in a command.
 */
#include "HVScriptCommandHiliteView.h"

#include "HVOverlayDispatch.h"
#include "HVScriptCommandDisplayMessage.h"
#include "HVScriptEngine.h"
#include "HVScriptEnvironment.h"
#include "HVScriptWindowController.h"

std::vector<QPointer<HVEventIgnoringView>> &HVScriptCommand_hiliteView::hilitedViews()
{
    // The pointers become null when an overlay is destroyed along with its parent widget, so
    // readers must check each entry.
    static std::vector<QPointer<HVEventIgnoringView>> views;
    return views;
}

void HVScriptCommand_hiliteView::execute()
{
    // The block holds its own copy of the command and so does not depend on this object still
    // existing when it runs.
    const HVScriptCommand_hiliteView command = *this;
    HVOverlayDispatch::onMain(queue, [command] {
        if (!command.id.isEmpty())
            command.addHilite();
        else
            removeHilites();
        // Reached even when addHilite() found no target, so a missing view does not hold up the
        // script.
        command.complete();
    });
}

void HVScriptCommand_hiliteView::addHilite() const
{
    // One highlight at a time: a new one takes the place of the one before.
    removeOverlays(false);
    QWidget *target = nullptr;
    std::optional<QRectF> within;
    // A set part replaces the search by identifier altogether: when it answers none, target stays
    // null and nothing is framed.
    if (part) {
        if (const auto found = part()) {
            target = found->first;
            within = found->second;
        }
    } else {
        QWidget *searched = window ? window() : nullptr;
        target = HVOverlayViews::windowSubviewWithIdentifier(searched, id, method);
    }
    if (!target || !target->window())
        return;
    HVEventIgnoringView *overlay = HVEventIgnoringView::addSubviewMatchingFrame(target);
    if (!overlay)
        return;
    // Listed before the engine is looked up, so that removeOverlays() finds the overlay even after
    // the return below.
    hilitedViews().emplace_back(overlay);
    auto frame = overlay->createSublayer(frameLayerName, HVOverlayLayer::Kind::plain);
    // The strong pointer keeps the engine alive while the reference to its environment is in use.
    const auto engine = scriptEngine.lock();
    if (!engine)
        return;
    const auto &environment = engine->environment();
    const auto colour = [&](const QString &key, QColor fallback) {
        return environment ? environment->value<QColor>(key).value_or(fallback) : fallback;
    };
    const QSizeF bounds = overlay->matchedFrame().size();
    // A target of 100 by 40 with inset 4 gets a frame at (4, 4) of 92 by 32; with inset -4 it is
    // at (-4, -4) and 108 by 48.
    frame->frame = within.value_or(QRectF(QPointF(), bounds)).adjusted(inset, inset, -inset, -inset);
    frame->autoresizes = !within;
    styleFrame(*frame, environment.get(), cornerRadius);
    if (label) {
        const QFont font = environment ? environment->value<QFont>(HVScriptEnvironmentKeys::fontKey)
                                             .value_or(HVScriptEnvironment::defaultMessageFont())
                                       : HVScriptEnvironment::defaultMessageFont();
        auto text = overlay->createSublayer(labelLayerName, HVOverlayLayer::Kind::text);
        text->text = HVMessageText(
            *label, font, colour(HVScriptEnvironmentKeys::hiliteTextColorKey, HVScriptEnvironment::systemYellow()));
        text->alignment = Qt::AlignHCenter;
        const QSizeF size = text->text.naturalSize();
        // The label is centred on the whole view, also when only a part is framed: 80 by 20 text
        // in a 200 by 50 view starts at (60, 15).
        text->frame = QRectF(
            QPointF(bounds.width() / 2, bounds.height() / 2) - QPointF(size.width() / 2, size.height() / 2), size);
        text->zPosition = 1000;
    }
    const QRectF frameInContent = frame->frame.translated(overlay->layerOrigin());
    overlay->refresh();
    if (animated && !overlay->isStackedAboveNativeViews()) {
        // From 1.7 times its size, transparent, onto the target in 0.15 s; the label shows at once. A frame cut
        // to its ring over a native view appears at once: its outline could not follow the shrinking.
        overlay->animate(frame, fadeKey, &HVOverlayLayer::opacity, 0, 1, 150, false);
        overlay->animate(frame, scaleKey, &HVOverlayLayer::scale, 1.7, 1, 150, false);
    }
    if (const auto controller = HVScriptWindowController::shared()) {
        // Layer coordinates become screen coordinates in two steps: a frame at (4, 4) with layer
        // origin (10, 10), in an overlay at (300, 200) on screen, gives a region at (314, 214).
        const QRectF region = frameInContent.translated(QPointF(overlay->mapToGlobal(QPoint(0, 0))));
        controller->addCriticalRegion(region);
        // Kept so that removeOverlays() hands back the same rectangle, even if the target has
        // moved since.
        overlay->criticalRegion = region;
    }
}

void HVScriptCommand_hiliteView::styleFrame(HVOverlayLayer &frame, const HVScriptEnvironment *environment,
                                            double cornerRadius)
{
    const auto colour = [&](const QString &key, QColor fallback) {
        return environment ? environment->value<QColor>(key).value_or(fallback) : fallback;
    };
    QColor fill = HVScriptEnvironment::systemYellow();
    // The transparency belongs to the fallback alone; a fill colour from the environment is used
    // with its own alpha.
    fill.setAlphaF(0.1f);
    frame.backgroundColor = colour(HVScriptEnvironmentKeys::hiliteFillColorKey, fill);
    frame.borderColor = colour(HVScriptEnvironmentKeys::hiliteStrokeColorKey, HVScriptEnvironment::systemYellow());
    frame.borderWidth = 3;
    frame.cornerRadius = cornerRadius;
    frame.zPosition = 1000;
}

void HVScriptCommand_hiliteView::removeHilites()
{
    removeOverlays(true);
}

// The list is emptied before the first overlay is deleted, so the loop runs over its own copy and
// the shared list holds no overlay that is being taken down.
void HVScriptCommand_hiliteView::removeOverlays(bool withBubblePointer)
{
    // Every overlay goes, not only the latest, so that no frame outlives the script that drew it.
    for (const QPointer<HVEventIgnoringView> &overlay : std::exchange(hilitedViews(), {})) {
        if (!overlay)
            continue;
        // Read before the delete below, because the pointer layer is removed from the parent
        // afterwards.
        QWidget *content = overlay->parentWidget();
        if (overlay->criticalRegion) {
            if (const auto controller = HVScriptWindowController::shared())
                controller->removeCriticalRegion(*overlay->criticalRegion);
        }
        delete overlay.data();
        // A bubble's pointer at the highlighted control goes with the highlight; a highlight that only makes
        // way for the next one leaves the bubble that the script may just have pointed at the next control.
        if (withBubblePointer)
            HVOverlayViews::removeSublayer(content, HVScriptCommand_displayMessage::pointerLayerName);
    }
}

namespace HVScriptCommands {

namespace {

HVScriptCommand_hiliteView hilite(const QString &identifier, double inset, double cornerRadius, bool animated)
{
    HVScriptCommand_hiliteView command;
    command.id = identifier;
    command.inset = inset;
    command.cornerRadius = cornerRadius;
    command.animated = animated;
    return command;
}

} // namespace

HVAnyScriptCommand hiliteView(const QString &identifier, HVIdentifierMethod method, std::function<QWidget *()> window,
                              std::optional<QString> label, double inset, double cornerRadius, bool animated)
{
    HVScriptCommand_hiliteView command = hilite(identifier, inset, cornerRadius, animated);
    command.method = method;
    command.window = std::move(window);
    command.label = std::move(label);
    return command;
}

// The name must not be empty: it becomes the command's identifier, and execute() takes an empty
// one as a request to remove highlights.
HVAnyScriptCommand hiliteViewPart(const QString &name,
                                  std::function<std::optional<std::pair<QWidget *, QRectF>>()> part, double inset,
                                  double cornerRadius, bool animated)
{
    HVScriptCommand_hiliteView command = hilite(name, inset, cornerRadius, animated);
    command.part = std::move(part);
    return command;
}

HVAnyScriptCommand unhiliteView()
{
    // The window function only fills the parameter; with an empty identifier execute() goes to
    // removeHilites() without calling it.
    return hiliteView(QString(), HVIdentifierMethod::exactMatch, [] { return static_cast<QWidget *>(nullptr); });
}

} // namespace HVScriptCommands
