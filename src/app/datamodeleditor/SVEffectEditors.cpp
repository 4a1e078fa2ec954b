/*
 * Chooses the list of property rows shown for an effect, by the effect's run-time class name. A
 * static table, filled on the first call of effectEditorOf(), maps class names to editors whose
 * lists start with three shared rows and go on with the kind's own. Classes not in the table get
 * the generic editor. effect() wraps this lookup in a single row, so that one static editor can
 * stand for effects of differing kinds: its kind is looked up when the row is made, and the chosen
 * rows are built into one column.
 */
#include "SVEffectEditors.h"

#include "SVEditorRows.h"

#include "effects/SVEffectKindTable.h"

#include "platform/foundation/Localization.h"

#include <QHash>
#include <QVBoxLayout>

namespace sveditors {

using namespace svrows;
using Context = SVEditorContext;

namespace {

// The rows every effect begins with, then the kind's own.
SVClassEditor effectEditor(const QString &className, std::initializer_list<Row> own, QStringList leftOut = {})
{
    // A kind's own rows follow these three: for the entry "tone" alone the editor lists locked,
    // enabled, amount, tone. The rows are copied into the vector because the braced list's storage
    // ends with the caller's expression.
    std::vector<SVEditorRow> rows = rowsOf({"locked", "enabled", "amount"});
    for (const Row &entry : own)
        rows.push_back(entry.row);
    return {className, rows, leftOut};
}

SVClassEditor effectEditor(const char *className, std::initializer_list<Row> own, QStringList leftOut = {})
{
    return effectEditor(QString::fromLatin1(className), own, std::move(leftOut));
}

} // namespace

const SVClassEditor &effectEditorOf(const SVModelObject &effect)
{
    // The background shapes and stroke placements by the names the raw editor gives them.
    static const std::vector<std::pair<qint64, QString>> shapes{
        {0, platform::localized(QStringLiteral("box"), QStringLiteral("SVBackgroundEffectObject"))},
        {1, platform::localized(QStringLiteral("speechBubble"), QStringLiteral("SVBackgroundEffectObject"))},
        {2, platform::localized(QStringLiteral("thoughtBubble"), QStringLiteral("SVBackgroundEffectObject"))},
        {3, platform::localized(QStringLiteral("actionBubble"), QStringLiteral("SVBackgroundEffectObject"))}};
    // Each pair is the stored number and the text for it, so a stored 1 reads "centered". These
    // lists replace the choices the model would give.
    static const std::vector<std::pair<qint64, QString>> placements{
        {0, QStringLiteral("inside")}, {1, QStringLiteral("centered")}, {2, QStringLiteral("outside")}};
    // The raw value of a choice that the editor offers without the pop-up of its traits' options.
    const auto raw = [](const char *key) { return number(QString::fromLatin1(key)); };
    // Filled once, by a lambda that is called on the spot, so its reference captures of the locals
    // above are used only while they exist. The table is const afterwards, which keeps references
    // to its entries valid for callers.
    static const QHash<QString, SVClassEditor> editors = [&] {
        QHash<QString, SVClassEditor> all;
        // The key is the editor's own class name. A second editor with the same name would replace
        // the first, so later additions win.
        const auto add = [&all](const SVClassEditor &editor) { all.insert(editor.className, editor); };
        add(effectEditor("SVBackgroundEffectObject",
                         {enumeration(QStringLiteral("shape"), shapes), "color", "paddingX", "paddingY", "cornerRadius",
                          "arrowVector", "arrowWidth", "arrowBend", "spikeLength", "spikeJitter"},
                         // Follows from the arrow's vector.
                         {QStringLiteral("arrowLength")}));
        add(effectEditor("SVBackgroundRemovalEffectObject", {raw("quality")}, {QStringLiteral("fileRef")}));
        add(effectEditor("SVBlendModeEffectObject", {raw("mode")}));
        add(effectEditor("SVBlurEffectObject", {"radius"}));
        add(effectEditor("SVChromaKeyEffectObject",
                         {"maskHue", "maskSat", "maskLuma", "despillColor", "despillFactor", raw("debug")}));
        add(effectEditor("SVColorCorrectionEffectObject", {"tint", "saturation", "contrast", "gamma"}));
        add(effectEditor("SVFilmEffectObject", {"grain", "scratches", "blotches", "jitter", "flicker"}));
        add(effectEditor("SVGrayscaleEffectObject", {"red", "green", "blue"}));
        add(effectEditor("SVLensDistortionEffectObject", {"center", "factor", "radius"}));
        add(effectEditor("SVMaskEffectObject", {"maskType", "width", "height", "feather", "opacity"},
                         {QStringLiteral("fileRef"), QStringLiteral("transforms"), QStringLiteral("size"),
                          QStringLiteral("filename")}));
        add(effectEditor("SVSepiaEffectObject", {"tone"}));
        add(effectEditor("SVShadowEffectObject", {"color", "blurRadius", "offset"}));
        add(effectEditor("SVStrokeEffectObject",
                         {"color", "width", enumeration(QStringLiteral("placement"), placements)}));
        // The drawing looks share their fields.
        svForEachEffectKind([&](const SVEffectKindRow &row, auto kind) {
            // Only the type carried by the tag is used. The test is made at compile time and also
            // holds for classes derived indirectly, so a drawing look added to the kind table gets
            // these seven rows without a change here.
            if constexpr (std::is_base_of_v<SVStylizeEffectObject, typename decltype(kind)::type>)
                add(effectEditor(row.className, {"smoothing", "detail", "inkStroke", "inkFill", "colorSteps",
                                                 "colorFill", "algorithm"}));
        });
        add(effectEditor("SVVideoEffectObject", {"lineWidth", "lineContrast", "flicker"}));
        add(effectEditor("SVVignetteEffectObject", {"factor", "radius", "feather"}));
        return all;
    }();
    // The effect's actual class decides, whatever base type the caller holds it by.
    const auto found = editors.constFind(effect.instanceClassName());
    // Both branches are const references to existing editors, so the result refers to the table's
    // entry or the generic editor and not to a temporary copy.
    return found == editors.constEnd() ? generic() : *found;
}

const SVClassEditor &effect()
{
    // The single row has an empty key because it stands for a whole list and not for one property.
    static const SVClassEditor editor{QStringLiteral("SVEffectObject"),
                                      {{QString(),
                                        [](const Context &context) -> QWidget * {
                                            // Looked up each time the row is made, from the
                                            // context's object, which must not be null here.
                                            const SVClassEditor &own = effectEditorOf(*context.object);
                                            QWidget *rows = sveditor::column();
                                            // The column carries the chosen editor's class name,
                                            // so the widget tree tells which kind's rows were
                                            // built.
                                            rows->setObjectName(own.className);
                                            // The inner rows get the same context, so they read
                                            // and write the effect itself.
                                            for (const SVEditorRow &row : own.rows) {
                                                // A row may make no widget; it is then skipped and
                                                // leaves no gap in the column.
                                                if (QWidget *widget = row.make(context))
                                                    sveditor::columnLayout(rows)->addWidget(widget);
                                            }
                                            return rows;
                                        }}},
                                      {}};
    return editor;
}

} // namespace sveditors
