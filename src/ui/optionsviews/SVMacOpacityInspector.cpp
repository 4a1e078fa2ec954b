/*
 * Edits the opacity envelope of the selected layers through a curve row, ready-made curves and the
 * copy, paste and reset entries. refresh() acts on the expansion flag: expanded, it follows the
 * selection and draws its curve; collapsed, it stops the follower and lets go of the selection.
 * The frame gets the curve row as a function, so m_envelopeView is null until that has run, and
 * showCurve() then does nothing. The menu's commands work on m_selection and therefore call
 * follow() first.
 */
#include "SVMacOpacityInspector.h"

#include "SVEnvelopeEditing.h"
#include "SVMultiValueEnvelopeInspectorView.h"
#include "SVMultiValueEnvelopeView.h"
#include "SVOptionsContext.h"
#include "SVOptionsInspectorFrame.h"
#include "SVOptionsSelectionFollower.h"

#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "theme/SVMacActionPopup.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVDisclosureButton.h"

namespace {

// The row, the ready-made curves, the default value, cross-pasting and the follower all use this
// one key; with differing keys an edit by one would not show in another.
const QString opacityEnvelopeKey = QStringLiteral("opacityEnvelope");

QString localizedText(const char *key, const char *english = nullptr)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacOptionsView"), QStringLiteral("-custom"),
                               QString(), english ? QString::fromUtf8(english) : QString());
}

} // namespace

SVMacOpacityInspector::SVMacOpacityInspector(SelectionProvider selectionController, platform::Binding<bool> isExpanded,
                                             QWidget *parent)
    : QWidget(parent), m_selectionProvider(std::move(selectionController))
{
    // undoName() is the group's title too, so the title and the undo step read the same.
    m_frame = std::make_unique<SVOptionsInspectorFrame>(
        this, std::move(isExpanded), undoName(), std::vector<QWidget *>{}, [this] { return actionMenuItems(); },
        std::nullopt, SVOptionsInspectorFrame::Content([this] { return makeCurveRow(); }), [this] { refresh(); });
}

// The row asks for m_selection through a function each time instead of holding the controller, so
// it works on the one follow() set last, and finds null after a collapse.
QWidget *SVMacOpacityInspector::makeCurveRow()
{
    SVMultiValueEnvelopeView::Options options;
    options.xAxisLabel = localizedText("Label.effect.time", "Time");
    options.yAxisLabel = localizedText("Label.effect.opacity", "Opacity");
    // The group's title names the curve: the row has no caption.
    auto *row = new SVMultiValueEnvelopeInspectorView(
        QString(),
        SVMultiValueEnvelopeInspectorView::selectionValues([this] { return m_selection; }, opacityEnvelopeKey),
        std::move(options));
    // From here on showCurve() has a view to draw in; it takes a non-null pointer as the sign that
    // the row exists.
    m_envelopeView = row->envelopeView();
    m_envelopeView->setToolTip(
        localizedText("Tooltip.opacityEnvelope", "How opaque the layer is over the time of its slide"));
    // The curve's edits are named after the group.
    SVOptionsContext::setUndoName(m_envelopeView, undoName());
    return row;
}

SVMacOpacityInspector::~SVMacOpacityInspector() = default;

// Points are time and opacity, both from 0 to 1. On a slide of 10 seconds the layer starts to
// appear at 2 s and is opaque from 3 s; the last two points share the time 1.0, so the drop to 0
// falls on the very end.
std::shared_ptr<SVEnvelope> SVMacOpacityInspector::fadeIn()
{
    return svenvelope::curve({{0.2, 0.0}, {0.3, 1.0}, {1.0, 1.0}, {1.0, 0.0}});
}

// The mirror case: two points at time 0 make the curve jump to opaque at once. On a slide of 10
// seconds it fades from 7 s and is gone at 8 s.
std::shared_ptr<SVEnvelope> SVMacOpacityInspector::fadeOut()
{
    return svenvelope::curve({{0.0, 0.0}, {0.0, 1.0}, {0.7, 1.0}, {0.8, 0.0}});
}

// The first two points of fadeIn() followed by the last two of fadeOut().
std::shared_ptr<SVEnvelope> SVMacOpacityInspector::fadeInOut()
{
    return svenvelope::curve({{0.2, 0.0}, {0.3, 1.0}, {0.7, 1.0}, {0.8, 0.0}});
}

QString SVMacOpacityInspector::undoName()
{
    return localizedText("Opacity");
}

HVDisclosureButton *SVMacOpacityInspector::disclosureButton() const
{
    return m_frame->button();
}

SVMacActionPopup *SVMacOpacityInspector::actionPopup() const
{
    return m_frame->popup();
}

bool SVMacOpacityInspector::isExpanded() const
{
    return m_frame->isExpanded();
}

// follow() comes first so that the curve goes to the current selection, even when the group is
// collapsed and m_selection was dropped. The name is set after the value, so that it goes to the
// step this change made.
void SVMacOpacityInspector::setPreset(const std::shared_ptr<SVEnvelope> &envelope)
{
    follow();
    SVMultiValueEnvelopeView::selectionBinding(m_selection, opacityEnvelopeKey).setValue({envelope});
    setUndoName();
    showCurve();
}

HVMenuItemSpecs SVMacOpacityInspector::actionMenuItems()
{
    HVMenuItemSpecs items = copyPasteResetMenuItems();
    for (HVMenuItemSpec &item : items) {
        // The group's own curve is drawn again after a paste or reset.
        item.action = [this, action = item.action] {
            follow();
            if (action)
                action();
            showCurve();
        };
    }
    // The entries from here on are added after the loop and stay unwrapped, as setPreset() calls
    // follow() and showCurve() itself.
    items.push_back(HVMenuItemSpec::separator());
    const auto preset = [this](const char *title, std::shared_ptr<SVEnvelope> (*make)()) {
        HVMenuItemSpec item;
        item.title = localizedText(title);
        // The curve is made when the entry is chosen, not when the menu is built, so each choice
        // starts from a new envelope.
        item.action = [this, make] { setPreset(make()); };
        return item;
    };
    items.push_back(preset("Constant", &SVEnvelope::box));
    items.push_back(preset("Fade in", &SVMacOpacityInspector::fadeIn));
    items.push_back(preset("Fade out", &SVMacOpacityInspector::fadeOut));
    items.push_back(preset("Fade in/out", &SVMacOpacityInspector::fadeInOut));
    return items;
}

HVSelectionController &SVMacOpacityInspector::selectionController() const
{
    return m_frame->selection(m_selection);
}

// The default is the same box that the "Constant" entry sets.
SVModelPasteboard::KeyPathValues SVMacOpacityInspector::defaultValues() const
{
    return {
        {opacityEnvelopeKey, platform::VariantConverter<std::shared_ptr<SVEnvelope>>::toVariant(SVEnvelope::box())}};
}

std::optional<QString> SVMacOpacityInspector::crossPasteEnvelopeKey() const
{
    return opacityEnvelopeKey;
}

void SVMacOpacityInspector::setUndoName()
{
    const auto context = SVOptionsContext::of(this);
    if (const auto undo = context ? context->undoManager.lock() : nullptr)
        undo->setActionName(undoName());
}

void SVMacOpacityInspector::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void SVMacOpacityInspector::refresh()
{
    m_frame->sync();
    // Collapsed, the group shows no curve: it reads and follows the selection again when it opens.
    if (!isExpanded()) {
        // Stopped before the selection is dropped, so that no change can call showCurve() for a
        // group that has let go of it.
        m_follower.stop();
        m_selection.reset();
        return;
    }
    follow();
    showCurve();
}

// The one place that sets m_selection; the shared pointer keeps the controller alive until
// refresh() finds the group collapsed.
void SVMacOpacityInspector::follow()
{
    // A change of the selection, or of a selected layer's curve object (a ready-made curve, an undo), shows
    // the curve of that moment.
    m_selection = m_follower.follow(this, m_selectionProvider, {opacityEnvelopeKey}, [this] { showCurve(); });
}

void SVMacOpacityInspector::showCurve()
{
    if (!m_envelopeView)
        return;
    // The span goes first, so that the curve is drawn against the duration and transitions of the
    // current slides.
    SVOptionsSelectionFollower::updateSpan(this, *m_envelopeView);
    m_envelopeView->refresh();
}
