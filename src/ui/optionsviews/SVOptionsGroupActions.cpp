/*
 * Supplies the Copy, Paste and Reset items of an option group, the default values behind them and
 * the text that sums up the active effects. Each effect has one table of key paths and defaults,
 * and it serves twice: its keys tell the pasteboard what to copy or paste, and its values are what
 * Reset writes. The group actions ask their selection and defaults functions anew on each use
 * instead of storing the results. Paste and Reset both go through performStep(), which makes each
 * one named undo step; Copy bypasses it.
 */
#include "SVOptionsGroupActions.h"

#include "SVOptionsContext.h"
#include "SVOptionsEditStep.h"

#include "effects/SVBlurEffectObject.h"
#include "effects/SVChromaKeyEffectObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/VariantConverter.h"

#include <QWidget>

namespace {

using Table = SVModelPasteboard::KeyPathValues;

// One source for the amount of the effects that have one, so Reset gives them all the same
// envelope.
QVariant constantEnvelope()
{
    return platform::VariantConverter<std::shared_ptr<SVEnvelope>>::toVariant(SVEnvelope::constant());
}

QVariant envelope(const std::shared_ptr<SVEnvelope> &envelope)
{
    return platform::VariantConverter<std::shared_ptr<SVEnvelope>>::toVariant(envelope);
}

QVariant colour(const std::shared_ptr<SVColor> &color)
{
    return platform::VariantConverter<std::shared_ptr<SVColor>>::toVariant(color);
}

// The switch, then the amount where the effect has one, then the parameters of the effect in its slot.
Table effectTable(const QString &slot, bool hasAmount,
                  std::initializer_list<std::pair<const char *, QVariant>> parameters)
{
    // For the slot effectSepia the table becomes effectSepia.enabled = false, effectSepia.amount,
    // effectSepia.tone = 0.5. Since the switch is false in the defaults, Reset also turns the
    // effect off.
    Table table{{slot + QStringLiteral(".enabled"), QVariant(false)}};
    if (hasAmount)
        table.emplace_back(slot + QStringLiteral(".amount"), constantEnvelope());
    for (const auto &[key, value] : parameters)
        table.emplace_back(slot + QLatin1Char('.') + QLatin1String(key), value);
    return table;
}

// Form for effects with an amount. An effect without one has to pass false to the other form, or
// its table would name an amount key that it lacks.
Table effectTable(const QString &slot, std::initializer_list<std::pair<const char *, QVariant>> parameters)
{
    return effectTable(slot, true, parameters);
}

// The stylize effects share their keys; the comic one has an algorithm too.
Table stylizeTable(const QString &slot, double smoothing, double detail, double inkStroke, double inkFill,
                   double colorSteps, double colorFill)
{
    // The six numbers are passed by position and share one type, so swapped arguments compile
    // without a warning; keep the order of the signature.
    return effectTable(slot, false,
                       {{"smoothing", smoothing},
                        {"detail", detail},
                        {"inkStroke", inkStroke},
                        {"inkFill", inkFill},
                        {"colorSteps", colorSteps},
                        {"colorFill", colorFill}});
}

QString optionsText(const char *key)
{
    // The key is read as Latin-1, so a key with other characters would not be looked up correctly.
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacOptionsView"));
}

} // namespace

QString effectsSummary(const HVSelectionController *selection, std::span<const SVSummaryEffect> effects)
{
    QStringList names;
    for (const SVSummaryEffect &effect : effects) {
        // Names follow the order of the given effects, not the order in which they were switched
        // on. Without a selection no name is collected, and the result is the localized "None".
        if (selection && selection->contains(true, effect.keyPath))
            names << platform::localized(effect.name, effect.table);
    }
    if (names.isEmpty())
        return optionsText("None");
    return names.join(QStringLiteral(", "));
}

namespace SVEffectDefaultValues {

Table mask()
{
    // Whole-number parameters are wrapped in qint64 so that the variant holds an integer; a plain
    // 0.0 or 1.0 makes it a double. With the switch and the amount this table has 7 entries.
    return effectTable(QStringLiteral("effectMask"), {{"maskType", qint64(1)},
                                                      {"width", qint64(1080)},
                                                      {"height", qint64(1080)},
                                                      {"feather", 0.0},
                                                      {"opacity", 1.0}});
}

Table stroke()
{
    // The width is a double here, unlike the integer width of the mask, so the two cannot share a
    // literal.
    return effectTable(QStringLiteral("effectStroke"),
                       {{"placement", qint64(1)}, {"width", 20.0}, {"color", colour(SVColor::white())}});
}

Table shadow()
{
    // Objects such as the colour and the point go through VariantConverter, while numbers convert
    // to QVariant by themselves.
    return effectTable(QStringLiteral("effectShadow"),
                       {{"color", colour(SVColor::black())},
                        {"blurRadius", 20.0},
                        {"offset", platform::VariantConverter<std::shared_ptr<SVPoint>>::toVariant(
                                       std::make_shared<SVPoint>(SVPoint::Values{0.0, -10.0}))}});
}

Table colorCorrection()
{
    return effectTable(QStringLiteral("effectColorCorrection"),
                       {{"saturation", 1.0}, {"contrast", 1.0}, {"gamma", 1.0}, {"tint", colour(SVColor::neutral())}});
}

Table blur()
{
    // Taken from the effect's own constant, so a change there reaches Reset as well.
    return effectTable(QStringLiteral("effectBlur"), {{"radius", SVBlurEffectObject::newEffectRadius}});
}

Table comic()
{
    // The algorithm is appended after the shared stylize keys because the other three effects
    // built that way have no such key; the table ends with 8 entries.
    Table table = stylizeTable(QStringLiteral("effectComic"), 0.5, 0.5, 0.4, 0.0, 5.5, 0.5);
    table.emplace_back(QStringLiteral("effectComic.algorithm"), QVariant(qint64(2)));
    return table;
}

Table watercolor()
{
    return stylizeTable(QStringLiteral("effectWatercolor"), 0.5, 0.5, 0.0, 0.0, 10.0, 0.33);
}

Table etching()
{
    return stylizeTable(QStringLiteral("effectEtching"), 0.0, 1.0, 0.5, 0.1, 5.0, 0.0);
}

Table woodcut()
{
    return stylizeTable(QStringLiteral("effectWoodcut"), 0.0, 1.0, 0.5, 0.25, 5.0, 0.0);
}

Table lensDistortion()
{
    return effectTable(QStringLiteral("effectLensDistortion"), {{"factor", 0.0}});
}

Table chromaKey()
{
    // No amount here. Hue, saturation and luma are envelopes rather than single numbers, and they
    // come from the effect's green screen values, so Reset returns the key to green.
    return effectTable(QStringLiteral("effectChromaKey"), false,
                       {{"maskHue", envelope(SVChromaKeyEffectValues::greenScreenHue())},
                        {"maskSat", envelope(SVChromaKeyEffectValues::greenScreenSaturation())},
                        {"maskLuma", envelope(SVChromaKeyEffectValues::greenScreenLuma())},
                        {"despillColor", colour(SVColor::white())},
                        {"despillFactor", 0.0},
                        {"debug", qint64(0)}});
}

Table blendMode()
{
    return effectTable(QStringLiteral("effectBlendMode"), false, {{"mode", qint64(0)}});
}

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

Table backgroundRemoval()
{
    return effectTable(QStringLiteral("effectBackgroundRemoval"), false, {{"quality", qint64(0)}});
}

Table background()
{
    // No amount: the switch and ten parameters make 11 entries. The three selectors and measures
    // differ in type, shape being an integer and the paddings and widths doubles.
    return effectTable(QStringLiteral("effectBackground"), false,
                       {{"shape", qint64(0)},
                        {"color", colour(SVColor::white())},
                        {"paddingX", 0.0},
                        {"paddingY", 0.0},
                        {"cornerRadius", 50.0},
                        {"arrowVector", platform::VariantConverter<std::shared_ptr<SVPoint>>::toVariant(
                                            std::make_shared<SVPoint>(-100.0, -100.0))},
                        {"arrowWidth", 25.0},
                        {"arrowBend", 0.5},
                        {"spikeLength", 100.0},
                        {"spikeJitter", 0.2}});
}

// Keeps the order of the table and drops the values; for sepia() that gives the enabled, amount
// and tone paths.
QStringList keyPaths(const Table &table)
{
    QStringList paths;
    for (const auto &entry : table)
        paths.append(entry.first);
    return paths;
}

} // namespace SVEffectDefaultValues

// The control is kept as a plain pointer and not owned, so it has to outlive these actions. The
// selection and defaults functions are called without a test and must therefore be set.
SVOptionsGroupActions::SVOptionsGroupActions(const QWidget *control, Selection selection, Defaults defaults,
                                             QString undoName, std::optional<QString> crossPasteEnvelopeKey)
    : m_control(control), m_selection(std::move(selection)), m_defaults(std::move(defaults)),
      m_undoName(std::move(undoName)), m_envelopeKey(std::move(crossPasteEnvelopeKey))
{
}

bool SVOptionsGroupActions::canCopyValues() const
{
    const auto selection = m_selection();
    // The selection is tested first because it is dereferenced for the pasteboard; without one the
    // item is disabled.
    return selection && SVModelPasteboard::shared().canCopyValues(SVEffectDefaultValues::keyPaths(m_defaults()),
                                                                  m_envelopeKey, *selection, false);
}

bool SVOptionsGroupActions::canPasteValues() const
{
    const auto selection = m_selection();
    return selection && SVModelPasteboard::shared().canPasteValues(SVEffectDefaultValues::keyPaths(m_defaults()),
                                                                   m_envelopeKey, *selection, false);
}

void SVOptionsGroupActions::copyValues() const
{
    // Copying changes nothing in the document: no undo step, no name.
    if (const auto selection = m_selection())
        SVModelPasteboard::shared().copyValues(SVEffectDefaultValues::keyPaths(m_defaults()), m_envelopeKey,
                                               *selection);
}

void SVOptionsGroupActions::pasteValues() const
{
    // The whole paste runs inside one step, so a single undo takes back all the key paths it
    // wrote.
    performStep([this](HVSelectionController &selection) {
        SVModelPasteboard::shared().pasteValues(SVEffectDefaultValues::keyPaths(m_defaults()), m_envelopeKey,
                                                selection);
    });
}

void SVOptionsGroupActions::resetValues() const
{
    // Writes the full defaults table, including the enabled key, and not just the parameters.
    performStep(
        [this](HVSelectionController &selection) { SVModelPasteboard::shared().resetValues(selection, m_defaults()); });
}

void SVOptionsGroupActions::performStep(const std::function<void(HVSelectionController &)> &write) const
{
    const auto selection = m_selection();
    // Leaves before a step is opened, so a missing selection does not touch the undo manager.
    if (!selection)
        return;
    // Capturing by reference works because performNamedStep() calls the function before it
    // returns; it must not be stored for later.
    performNamedStep(m_control, m_undoName, [&] { write(*selection); });
}

// The items capture this, so the actions object has to outlive any menu built from them. Enabled
// states are computed when the menu asks, not when the items are made. afterEdit may be empty; it
// follows Paste and Reset but not Copy, which changes nothing in the document.
HVMenuItemSpecs SVOptionsGroupActions::menuItems(std::function<void()> afterEdit) const
{
    HVMenuItemSpec copy;
    copy.title = optionsText("Copy");
    copy.isEnabled = [this] { return canCopyValues(); };
    copy.action = [this] { copyValues(); };

    HVMenuItemSpec paste;
    paste.title = optionsText("Paste");
    paste.isEnabled = [this] { return canPasteValues(); };
    paste.action = [this, afterEdit] {
        pasteValues();
        if (afterEdit)
            afterEdit();
    };

    HVMenuItemSpec reset;
    reset.title = optionsText("Reset");
    // Stays enabled without a selection too; resetValues() then writes nothing, yet afterEdit
    // still runs.
    reset.isEnabled = [] { return true; };
    reset.action = [this, afterEdit] {
        resetValues();
        if (afterEdit)
            afterEdit();
    };
    return {copy, paste, reset};
}
