/*
 * Builds tables of key paths and starting values for whole effects, and copies, pastes or resets
 * the values of such a table on the current selection. Copy, paste and reset ask for the selection
 * when they run, and for the table once there is a selection, so nothing is cached between calls.
 * Copy goes straight to the shared pasteboard, while paste and reset pass their write to
 * performStep, which wraps it in an undo group. The menu entries call these same methods through a
 * pointer to the object, so it has to outlive them.
 */
#include "SVEffectsGroupActions.h"

#include "SVOptionsContext.h"

#include "model/SVEnvelope.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/HVUndoGroupingHelper.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/VariantConverter.h"

#include <QWidget>

namespace {

using Table = SVModelPasteboard::KeyPathValues;

QVariant constantEnvelope()
{
    return platform::VariantConverter<std::shared_ptr<SVEnvelope>>::toVariant(SVEnvelope::constant());
}

// The switch, the amount and the numeric parameters of the effect in its slot.
Table effectTable(const QString &slot, std::initializer_list<std::pair<const char *, double>> parameters)
{
    // The switch and the amount come first, then the parameters in the given order. For slot
    // "effectSepia" with {"tone", 0.5} the paths are effectSepia.enabled, effectSepia.amount and
    // effectSepia.tone.
    Table table{{slot + QStringLiteral(".enabled"), QVariant(false)},
                {slot + QStringLiteral(".amount"), constantEnvelope()}};
    for (const auto &[key, value] : parameters)
        table.emplace_back(slot + QLatin1Char('.') + QLatin1String(key), QVariant(value));
    return table;
}

QString optionsText(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacOptionsView"));
}

} // namespace

namespace SVEffectDefaultValues {

Table grayscale()
{
    return effectTable(QStringLiteral("effectGrayscale"), {{"red", 0.0}, {"green", 0.0}, {"blue", 0.0}});
}

Table sepia()
{
    return effectTable(QStringLiteral("effectSepia"), {{"tone", 0.5}});
}

Table vignette()
{
    return effectTable(QStringLiteral("effectVignette"), {{"factor", 0.5}, {"radius", 1.0}, {"feather", 0.5}});
}

Table film()
{
    return effectTable(QStringLiteral("effectFilm"),
                       {{"grain", 0.5}, {"scratches", 0.5}, {"blotches", 0.5}, {"jitter", 0.5}, {"flicker", 0.5}});
}

Table video()
{
    return effectTable(QStringLiteral("effectVideo"), {{"lineWidth", 1.5}, {"lineContrast", 0.5}, {"flicker", 0.25}});
}

Table merged(std::initializer_list<Table> tables)
{
    // A plain concatenation: a key path found in two tables stays in the result twice, so the
    // callers' tables should cover different slots.
    Table all;
    for (const Table &table : tables)
        all.insert(all.end(), table.begin(), table.end());
    return all;
}

QStringList keyPaths(const Table &table)
{
    QStringList paths;
    for (const auto &entry : table)
        paths.append(entry.first);
    return paths;
}

} // namespace SVEffectDefaultValues

// Both functions are called later without a check, so neither may be empty: calling an empty
// std::function throws.
SVEffectsGroupActions::SVEffectsGroupActions(const QWidget *control, Selection selection, Defaults defaults)
    : m_control(control), m_selection(std::move(selection)), m_defaults(std::move(defaults))
{
}

bool SVEffectsGroupActions::canCopyValues() const
{
    // Without a selection the answer is false, and the table of defaults is not built at all.
    const auto selection = m_selection();
    return selection && SVModelPasteboard::shared().canCopyValues(SVEffectDefaultValues::keyPaths(m_defaults()),
                                                                  std::nullopt, *selection, false);
}

bool SVEffectsGroupActions::canPasteValues() const
{
    const auto selection = m_selection();
    return selection && SVModelPasteboard::shared().canPasteValues(SVEffectDefaultValues::keyPaths(m_defaults()),
                                                                   std::nullopt, *selection, false);
}

void SVEffectsGroupActions::copyValues() const
{
    // Copying changes nothing in the document: no undo step, no name.
    if (const auto selection = m_selection())
        SVModelPasteboard::shared().copyValues(SVEffectDefaultValues::keyPaths(m_defaults()), std::nullopt, *selection);
}

void SVEffectsGroupActions::pasteValues() const
{
    performStep([this](HVSelectionController &selection) {
        SVModelPasteboard::shared().pasteValues(SVEffectDefaultValues::keyPaths(m_defaults()), std::nullopt, selection);
    });
}

void SVEffectsGroupActions::resetValues() const
{
    performStep(
        [this](HVSelectionController &selection) { SVModelPasteboard::shared().resetValues(selection, m_defaults()); });
}

void SVEffectsGroupActions::performStep(const std::function<void(HVSelectionController &)> &write) const
{
    // Returns before a group is opened, so a missing selection leaves the undo history alone.
    const auto selection = m_selection();
    if (!selection)
        return;
    // The step is named while it is open: one that wrote nothing is dropped with its name.
    platform::HVUndoGroupingHelper step;
    // A control with no context, or a context whose manager is gone, gives a null manager; the
    // write below still runs.
    const auto context = SVOptionsContext::of(m_control);
    // The manager has to be set before the group opens, and the write has to fall between begin
    // and end to belong to the step.
    step.setUndoManager(context ? context->undoManager.lock() : nullptr);
    step.beginUndoGrouping();
    write(*selection);
    step.endUndoGrouping(optionsText("Effects"));
}

// The entries capture this object by pointer and afterEdit by copy, so the callback may go out of
// scope once the specs are built.
HVMenuItemSpecs SVEffectsGroupActions::menuItems(std::function<void()> afterEdit) const
{
    HVMenuItemSpec copy;
    copy.title = optionsText("Copy");
    copy.isEnabled = [this] { return canCopyValues(); };
    copy.action = [this] { copyValues(); };

    HVMenuItemSpec paste;
    paste.title = optionsText("Paste");
    paste.isEnabled = [this] { return canPasteValues(); };
    // The callback runs after the write, so it sees the new values. It also runs when there was no
    // selection and nothing was written.
    paste.action = [this, afterEdit] {
        pasteValues();
        if (afterEdit)
            afterEdit();
    };

    HVMenuItemSpec reset;
    reset.title = optionsText("Reset");
    // Reset stays enabled even without a selection; choosing it then ends early in performStep.
    reset.isEnabled = [] { return true; };
    reset.action = [this, afterEdit] {
        resetValues();
        if (afterEdit)
            afterEdit();
    };
    return {copy, paste, reset};
}
