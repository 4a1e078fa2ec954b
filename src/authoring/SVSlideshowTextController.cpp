/*
 * Reads and changes the font, colour, alignment, kerning and leading of slideshow text. Reading
 * and writing pick their target alike: the text view being edited if there is one, else the
 * selected text layers. Font, colour and alignment setters go through formatLayersAndView(), which
 * also brings smart groups along when layers are edited, and then store the value as the default
 * for new text. Kerning and leading go through editSpacing() and do neither. Layer edits pass
 * through applyToText(), which writes each changed text back inside an undo group. The static
 * functions at the end keep the defaults in the preferences.
 */
#include "SVSlideshowTextController.h"

#include "SVAuthoringPreferences.h"
#include "SVFontCatalog.h"
#include "SVSlideshowTextAuthoringHost.h"

#include "controllers/SVSlideshowController.h"
#include "controllers/SVTextObjectsController.h"
#include "document/SVDocument.h"
#include "document/SVDocumentValues.h"
#include "layers/SVTextObject.h"
#include "text/SVAttributedStringArchive.h"

#include "platform/foundation/SelectionValue.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UserDefaults.h"

#include <QVariantMap>

#include <algorithm>
#include <chrono>
#include <cmath>

using Range = SVAttributedString::Range;
using Alignment = SVTextAttributes::Alignment;
using ParagraphStyle = SVTextAttributes::ParagraphStyle;

namespace {

// Fonts tried, in order, when the text being typed has none.
const double fallbackFontSize = 72.0;

// Takes one value out of a run's attributes; none means that the run does not carry it. The same
// getter serves typing attributes, a selected range and whole layers, so the three cases agree on
// what counts as missing.
template <class T> using Getter = std::function<std::optional<T>(const SVTextAttributes &)>;

// A font with an empty family name counts as no family, so it adds nothing to a scan.
std::optional<QString> familyOf(const SVTextAttributes &attributes)
{
    if (!attributes.font || attributes.font->family.isEmpty())
        return std::nullopt;
    return attributes.font->family;
}

std::optional<QString> faceOf(const SVTextAttributes &attributes)
{
    if (!attributes.font)
        return std::nullopt;
    return attributes.font->faceName();
}

std::optional<double> sizeOf(const SVTextAttributes &attributes)
{
    if (!attributes.font)
        return std::nullopt;
    return attributes.font->pointSize;
}

std::optional<QColor> colorOf(const SVTextAttributes &attributes)
{
    return attributes.foregroundColor;
}

std::optional<ParagraphStyle> styleOf(const SVTextAttributes &attributes)
{
    return attributes.paragraphStyle;
}

// One step of the unique-value scan: gathers the values of the text's runs in the range, until they differ.
template <class T>
void gatherValues(const SVAttributedString &text, const std::optional<Range> &range, const Getter<T> &get,
                  platform::DistinctValues<T> &values)
{
    text.enumerate(range, [&](const SVTextAttributes &attributes, Range) {
        // The enumeration has no way to stop early, so once two values differ the remaining runs
        // are passed over here.
        if (values.isMixed())
            return;
        // A run without the attribute is skipped and does not make the result mixed: a red run
        // beside one without a colour still reads as red.
        if (const std::optional<T> value = get(attributes))
            values.add(*value);
    });
}

// The value shared by the layers in selection order; the scan ends at the first layer after which it
// holds none, so a first layer without text or without the attribute gives none.
template <class T>
std::optional<T> uniqueValue(const std::vector<std::shared_ptr<SVTextObject>> &layers, const Getter<T> &get)
{
    platform::DistinctValues<T> values;
    for (const auto &layer : layers) {
        if (const auto &text = layer->text())
            gatherValues(*text, std::nullopt, get, values);
        // The order of the layers matters: a layer without text followed by a Helvetica layer
        // gives none, while the same two the other way round give Helvetica, because the value is
        // already held when the empty layer is reached.
        if (values.isEmpty() || values.isMixed())
            break;
    }
    return values.unique();
}

// Unlike gatherValues(), this goes through every run and keeps each different value, for the
// callers that show all values of a mixed selection.
template <class T>
void collect(const SVAttributedString &text, const std::optional<Range> &range, const Getter<T> &get,
             std::set<T> &values)
{
    text.enumerate(range, [&](const SVTextAttributes &attributes, Range) {
        if (const std::optional<T> value = get(attributes))
            values.insert(*value);
    });
}

// Colours are gathered in a list because QColor has no ordering for a std::set. The list keeps
// them in the order of first appearance, without duplicates, across all layers that are passed the
// same list.
void collectColors(const SVAttributedString &text, const std::optional<Range> &range, QList<QColor> &colors)
{
    text.enumerate(range, [&](const SVTextAttributes &attributes, Range) {
        if (attributes.foregroundColor && !colors.contains(*attributes.foregroundColor))
            colors.append(*attributes.foregroundColor);
    });
}

// Layers without text add nothing and do not end the scan, in contrast to uniqueValue(). The set
// can therefore hold one value where the single reader gives none.
template <class T> std::set<T> valueSet(const std::vector<std::shared_ptr<SVTextObject>> &layers, const Getter<T> &get)
{
    std::set<T> values;
    for (const auto &layer : layers) {
        if (const auto &text = layer->text())
            collect(*text, std::nullopt, get, values);
    }
    return values;
}

// Keeps a missing paragraph style apart from a real alignment; alignment() turns the missing one
// into -1.
std::optional<int> codeOf(const std::optional<ParagraphStyle> &style)
{
    if (!style)
        return std::nullopt;
    return SVSlideshowTextController::alignmentCode(style->alignment);
}

// The selection, unless it is empty: then none, for the typing attributes.
std::optional<Range> selectionOf(const SVSlideshowTextView &view)
{
    const Range range = view.selectedRange();
    if (range.length <= 0)
        return std::nullopt;
    return range;
}

// Kerning and leading act on the selection, or on the character before a caret inside the text.
std::optional<Range> spacingRange(const SVSlideshowTextView &view)
{
    const Range range = view.selectedRange();
    if (range.length > 0)
        return range;
    // A caret at the very start has no character before it, and one at the very end is left out
    // too. In a text of 5 a caret at 3 gives {2, 1}, while carets at 0 and 5 give none.
    if (range.location <= 0 || range.location >= view.textStorage().length())
        return std::nullopt;
    return Range{range.location - 1, 1};
}

// Turns negative spacing into a line height factor below 1: -40 gives 1 - 0.2 = 0.8. From -198
// downwards the result stays at 0.01, so the factor does not reach zero or turn negative.
double lineHeightMultipleFor(double lineSpacing)
{
    return std::clamp(1.0 + lineSpacing / 200.0, 0.01, 1.0);
}

void setLineSpacing(ParagraphStyle &style, double lineSpacing)
{
    style.lineSpacing = lineSpacing;
    // Negative spacing is expressed through the line height factor as well; zero and positive
    // spacing leave the factor as it is.
    if (lineSpacing < 0.0)
        style.lineHeightMultiple = lineHeightMultipleFor(lineSpacing);
}

// ---- Run edits of kerning and leading ----

void setKern(SVAttributedString &text, const std::optional<Range> &range, double kern)
{
    text.modifyAttributes(range, [kern](SVTextAttributes &attributes) { attributes.kern = kern; });
}

// Adds a step scaled by the size of each run's font, so that mixed sizes move in proportion. At 36
// points a step of 2 adds 36 / 72 * 2 = 1, and a run with kerning 1 ends at 2. A run without a
// font counts as 72 points and one without kerning starts from 0.
void adjustKern(SVAttributedString &text, const std::optional<Range> &range, double step)
{
    text.modifyAttributes(range, [step](SVTextAttributes &attributes) {
        const double pointSize = attributes.font ? attributes.font->pointSize : fallbackFontSize;
        attributes.kern = pointSize / 72.0 * step + attributes.kern.value_or(0.0);
    });
}

// Takes the attribute away instead of setting it to 0. collectKerning() reports 0 for both.
void removeKern(SVAttributedString &text, const std::optional<Range> &range)
{
    text.modifyAttributes(range, [](SVTextAttributes &attributes) { attributes.kern.reset(); });
}

void setLeading(SVAttributedString &text, const std::optional<Range> &range, double leading)
{
    text.modifyAttributes(range, [leading](SVTextAttributes &attributes) {
        // Starting from the run's own style keeps its alignment and its other paragraph settings;
        // a run without a style gets a default one.
        ParagraphStyle style = attributes.paragraphStyle.value_or(ParagraphStyle{});
        setLineSpacing(style, leading);
        attributes.paragraphStyle = style;
    });
}

void adjustLeadingBy(SVAttributedString &text, const std::optional<Range> &range, double step)
{
    text.modifyAttributes(range, [step](SVTextAttributes &attributes) {
        // Runs without a paragraph style are left alone here, whereas setLeading() gives them one.
        // Each run moves from its own spacing, so differences between runs remain: 2 and 6 with a
        // step of 1 become 3 and 7.
        if (attributes.paragraphStyle)
            setLineSpacing(*attributes.paragraphStyle, attributes.paragraphStyle->lineSpacing + step);
    });
}

// Both fields that setLineSpacing() can write are cleared together. The style itself stays,
// because it also carries the alignment.
void removeLeading(SVAttributedString &text, const std::optional<Range> &range)
{
    text.modifyAttributes(range, [](SVTextAttributes &attributes) {
        if (attributes.paragraphStyle) {
            attributes.paragraphStyle->lineSpacing = 0.0;
            attributes.paragraphStyle->lineHeightMultiple = 0.0;
        }
    });
}

// A run without kerning counts as 0 instead of being skipped as in collect(), so a text kerned by
// 2 in one half gives {0, 2}.
void collectKerning(const SVAttributedString &text, const std::optional<Range> &range, std::set<double> &values)
{
    text.enumerate(range,
                   [&](const SVTextAttributes &attributes, Range) { values.insert(attributes.kern.value_or(0.0)); });
}

// Reports the stored line spacing, not the line height factor; a run without a paragraph style
// counts as 0.
void collectLeading(const SVAttributedString &text, const std::optional<Range> &range, std::set<double> &values)
{
    text.enumerate(range, [&](const SVTextAttributes &attributes, Range) {
        values.insert(attributes.paragraphStyle ? attributes.paragraphStyle->lineSpacing : 0.0);
    });
}

platform::UserDefaults &prefs()
{
    return platform::prefs();
}

const SVAuthoringPreferences &rows()
{
    return SVAuthoringPreferences::shared();
}

} // namespace

// ---- Fonts ----

QStringList SVSlideshowTextController::fontFamilies() const
{
    return SVFontCatalog::families();
}

// Gives one entry per family, its name set in its own Regular face, for lists that preview the
// fonts. A family for which the catalog has no such font still gets its entry, in the system font.
QList<SVAttributedString> SVSlideshowTextController::attributedFontFamilies(const QColor &color, double size) const
{
    QList<SVAttributedString> entries;
    for (const QString &family : fontFamilies()) {
        SVTextAttributes attributes;
        attributes.font =
            SVFontCatalog::font(family, QStringLiteral("Regular"), size).value_or(SVFontCatalog::systemFont(size));
        attributes.foregroundColor = color;
        entries.append(SVAttributedString(family, attributes));
    }
    return entries;
}

QStringList SVSlideshowTextController::fontNames(const QString &family) const
{
    return SVFontCatalog::fontNames(family);
}

QString SVSlideshowTextController::fontDisplayName(const QString &fontName) const
{
    return SVFontCatalog::displayName(fontName);
}

QString SVSlideshowTextController::fontFaceDisplayName(const QString &fontName) const
{
    return SVFontCatalog::faceDisplayName(fontName);
}

QString SVSlideshowTextController::fontFaceName(const QString &fontName) const
{
    return SVFontCatalog::faceName(fontName);
}

std::optional<SVTextFont> SVSlideshowTextController::newFont(const QString &family, const QString &face,
                                                             double size) const
{
    return SVFontCatalog::font(family, face, size);
}

// Names come family by family in the catalog's order; they are neither sorted nor united across
// families.
QStringList SVSlideshowTextController::installedFontNames() const
{
    QStringList names;
    for (const QString &family : fontFamilies())
        names += fontNames(family);
    return names;
}

namespace {

// Unites the names of all text layers of the slideshow, selected or not. The std::set drops
// duplicates and sorts, so the result does not depend on the order of the layers. Without a
// document or slideshow controller it is empty.
QStringList unitedNames(const std::shared_ptr<SVDocument> &document,
                        const std::function<const QStringList &(const SVTextObject &)> &names)
{
    const std::shared_ptr<SVSlideshowController> controller = document ? document->slideshowController() : nullptr;
    if (!controller)
        return {};
    std::set<QString> united;
    for (const auto &layer : controller->textObjects()) {
        for (const QString &name : names(*layer))
            united.insert(name);
    }
    return QStringList(united.begin(), united.end());
}

} // namespace

QStringList SVSlideshowTextController::usedFontNames() const
{
    // The return type is spelled out because a lambda would otherwise return a copy, and the
    // reference handed on by the std::function would then point to a destroyed temporary.
    return unitedNames(document(),
                       [](const SVTextObject &layer) -> const QStringList & { return layer.usedFontNames(); });
}

QStringList SVSlideshowTextController::missingFontNames() const
{
    return unitedNames(document(),
                       [](const SVTextObject &layer) -> const QStringList & { return layer.missingFontNames(); });
}

// ---- Target ----

void SVSlideshowTextController::routeTextFormatting(const std::shared_ptr<SVSlideshowTextView> &textView)
{
    // From here on the readers and setters work on this view instead of the selected layers; null
    // sends them back to the layers.
    setEditingTextView(textView);
}

std::vector<std::shared_ptr<SVTextObject>> SVSlideshowTextController::selectedTextObjects() const
{
    const std::shared_ptr<SVDocument> owner = document();
    const std::shared_ptr<SVSlideshowController> controller = owner ? owner->slideshowController() : nullptr;
    if (!controller || !controller->textObjectsController())
        return {};
    std::vector<std::shared_ptr<SVTextObject>> layers;
    for (const auto &object : controller->textObjectsController()->selectedObjects()) {
        auto layer = std::dynamic_pointer_cast<SVTextObject>(object);
        // One selected object that is not a text layer empties the whole result, so a selection
        // that is not purely text is neither read nor formatted, rather than being handled in
        // part.
        if (!layer)
            return {};
        layers.push_back(std::move(layer));
    }
    return layers;
}

// Edits a copy of each layer's text and hands it back through setText(), so the layer learns of
// the change as a whole. Layers without text are skipped. The edit runs once per layer and must
// not carry state from one to the next.
void SVSlideshowTextController::applyToText(const std::vector<std::shared_ptr<SVTextObject>> &layers,
                                            const std::function<void(SVAttributedString &)> &edit)
{
    const std::shared_ptr<SVDocument> owner = document();
    // Every layer's change is one step for the user.
    const platform::UndoGroupGuard group(owner && !layers.empty() ? owner->undoManager() : nullptr);
    for (const auto &layer : layers) {
        if (!layer->text())
            continue;
        SVAttributedString text = *layer->text();
        edit(text);
        layer->setText(text);
    }
}

// Must run after the layers have their new text, since it copies the content they hold at that
// moment to the other members of their groups. It reads the selection again and does nothing if
// the slideshow controller is not an authoring host.
void SVSlideshowTextController::updateTextSmartGroups()
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        return;
    auto *host = dynamic_cast<SVSlideshowTextAuthoringHost *>(owner->slideshowController().get());
    if (!host)
        return;
    for (const auto &layer : selectedTextObjects()) {
        // False leaves the transforms of the other members unadjusted; formatting passes on
        // content alone.
        if (layer->isInSmartGroup())
            host->updateSmartGroupContentWithMasterVisualObject(layer, false);
    }
}

// Renders again the text layers with a localized token when the document's language differs from
// the preferred one. It covers every text layer of the slideshow, not just the selected ones.
void SVSlideshowTextController::updateLocalizedTextLayers()
{
    const std::shared_ptr<SVDocument> owner = document();
    const std::shared_ptr<SVSlideshowController> controller = owner ? owner->slideshowController() : nullptr;
    // The cast of a null pointer gives null, so this one test covers a missing document, a missing
    // controller and a document that is not being authored. Past it, both owner and controller can
    // be used without a check.
    if (!dynamic_cast<SVSlideshowTextAuthoringHost *>(controller.get()))
        return;
    if (owner->languageCode() == SVDocumentValues::preferredLanguageCode())
        return;
    for (const auto &layer : controller->textObjects()) {
        if (!layer->containsLocalizedToken())
            continue;
        layer->discardRenderedPNG();
        layer->render(false, std::chrono::milliseconds(10));
    }
}

// ---- Formatting values ----

namespace {

// Reads one value from the typing attributes (empty selection) or the selection of a text view, else from
// the selected layers with the unique-value scan.
template <class T>
std::optional<T> readSingle(const std::shared_ptr<SVSlideshowTextView> &view,
                            const std::vector<std::shared_ptr<SVTextObject>> &layers, const Getter<T> &get,
                            const std::function<std::optional<T>(const SVAttributedString &, Range)> &inRange)
{
    // The view wins over the layers even when its answer is none; the layers are not asked as a
    // second choice.
    if (!view)
        return uniqueValue(layers, get);
    if (const std::optional<Range> range = selectionOf(*view))
        return inRange(view->textStorage(), *range);
    // With a mere caret the answer is the format that the next typed character will get, not that
    // of the text around it.
    return get(view->typingAttributes());
}

// Range reader for values read here run by run: none if the range holds different values or no
// value.
template <class T> std::optional<T> scanRange(const SVAttributedString &text, Range range, const Getter<T> &get)
{
    platform::DistinctValues<T> values;
    gatherValues(text, range, get, values);
    return values.unique();
}

// Counterpart of readSingle() with the same choice of target. A caret yields at most one value,
// taken from the typing attributes.
template <class T>
std::set<T> readSet(const std::shared_ptr<SVSlideshowTextView> &view,
                    const std::vector<std::shared_ptr<SVTextObject>> &layers, const Getter<T> &get)
{
    if (!view)
        return valueSet(layers, get);
    std::set<T> values;
    if (const std::optional<Range> range = selectionOf(*view))
        collect(view->textStorage(), range, get, values);
    else if (const std::optional<T> value = get(view->typingAttributes()))
        values.insert(*value);
    return values;
}

} // namespace

std::optional<QString> SVSlideshowTextController::fontFamily() const
{
    return readSingle<QString>(editingTextView(), selectedTextObjects(), familyOf,
                               [](const SVAttributedString &text, Range range) { return text.fontFamily(range); });
}

std::set<QString> SVSlideshowTextController::fontFamilyValues() const
{
    return readSet<QString>(editingTextView(), selectedTextObjects(), familyOf);
}

std::optional<QString> SVSlideshowTextController::fontFace() const
{
    return readSingle<QString>(editingTextView(), selectedTextObjects(), faceOf,
                               [](const SVAttributedString &text, Range range) { return text.fontFace(range); });
}

std::set<QString> SVSlideshowTextController::fontFaceValues() const
{
    return readSet<QString>(editingTextView(), selectedTextObjects(), faceOf);
}

// None stands for mixed sizes as well as for no size; fontSizeValues() tells the two apart, with
// several sizes or an empty set.
std::optional<double> SVSlideshowTextController::fontSize() const
{
    return readSingle<double>(editingTextView(), selectedTextObjects(), sizeOf,
                              [](const SVAttributedString &text, Range range) { return text.fontSize(range); });
}

std::set<double> SVSlideshowTextController::fontSizeValues() const
{
    return readSet<double>(editingTextView(), selectedTextObjects(), sizeOf);
}

std::optional<QColor> SVSlideshowTextController::textColor() const
{
    return readSingle<QColor>(
        editingTextView(), selectedTextObjects(), colorOf,
        [](const SVAttributedString &text, Range range) { return scanRange<QColor>(text, range, colorOf); });
}

// Written out instead of using readSet(), which needs an ordered type. The target rule is the
// same: selection, typing attributes, then layers.
QList<QColor> SVSlideshowTextController::textColorValues() const
{
    QList<QColor> colors;
    if (const auto view = editingTextView()) {
        if (const std::optional<Range> range = selectionOf(*view))
            collectColors(view->textStorage(), range, colors);
        else if (const auto color = view->typingAttributes().foregroundColor)
            colors.append(*color);
        return colors;
    }
    for (const auto &layer : selectedTextObjects()) {
        if (const auto &text = layer->text())
            collectColors(*text, std::nullopt, colors);
    }
    return colors;
}

// Answers the alignment code, or -1 when the styles are mixed or missing.
int SVSlideshowTextController::alignment() const
{
    // Whole paragraph styles are compared, so runs that differ in line spacing alone read as mixed.
    const std::optional<ParagraphStyle> style = readSingle<ParagraphStyle>(
        editingTextView(), selectedTextObjects(), styleOf,
        [](const SVAttributedString &text, Range range) { return scanRange<ParagraphStyle>(text, range, styleOf); });
    return codeOf(style).value_or(-1);
}

// The getter reduces each style to its alignment before comparing. Two centred runs with line
// spacing 0 and 4 therefore give one code here, although alignment() answers -1 for them.
std::set<int> SVSlideshowTextController::alignmentValues() const
{
    return readSet<int>(editingTextView(), selectedTextObjects(),
                        [](const SVTextAttributes &attributes) { return codeOf(attributes.paragraphStyle); });
}

namespace {

// A text view with a selection gets the range edit and a change notice; one with a caret gets its typing
// attributes changed by `typing`; without a text view, each selected layer gets the edit over its whole
// text and the layers' smart groups follow, all in one undo step.
void formatLayersAndView(SVSlideshowTextController &controller,
                         const std::function<void(SVAttributedString &, const std::optional<Range> &)> &edit,
                         const std::function<void(SVTextAttributes &)> &typing)
{
    if (const auto view = controller.editingTextView()) {
        if (const std::optional<Range> range = selectionOf(*view)) {
            // The range was taken before the edit, and the notice follows it, so whoever listens
            // sees the finished text.
            view->editTextStorage([&](SVAttributedString &text) { edit(text, range); });
            view->didChangeText();
        } else {
            // The typing attributes come as a copy, so the changed copy has to be set again. No
            // change notice is sent, because the text itself is unchanged.
            SVTextAttributes attributes = view->typingAttributes();
            typing(attributes);
            view->setTypingAttributes(attributes);
        }
        return;
    }
    const std::vector<std::shared_ptr<SVTextObject>> layers = controller.selectedTextObjects();
    const std::shared_ptr<SVDocument> owner = controller.document();
    // Opened before applyToText(), which opens a group of its own inside this one, and kept until
    // the function ends. Without it the copies to the smart group members would fall outside the
    // layers' undo step.
    const platform::UndoGroupGuard group(owner && !layers.empty() ? owner->undoManager() : nullptr);
    controller.applyToText(layers, [&](SVAttributedString &text) { edit(text, std::nullopt); });
    controller.updateTextSmartGroups();
}

// The typing font, else the first installed of the fallback fonts, else the system font.
SVTextFont typingFont(const SVSlideshowTextController &controller, const SVTextAttributes &attributes)
{
    if (attributes.font)
        return *attributes.font;
    // The callers replace one property of the result and keep the rest, so a size chosen without a
    // typing font ends up on Gill Sans Regular if that is installed.
    for (const char *family : {"Gill Sans", "Helvetica"}) {
        if (auto font = controller.newFont(QString::fromLatin1(family), QStringLiteral("Regular"), fallbackFontSize))
            return *font;
    }
    return SVFontCatalog::systemFont(fallbackFontSize);
}

} // namespace

void SVSlideshowTextController::setFontFamily(const std::optional<QString> &family)
{
    // None means that no family was chosen, for instance when a mixed value is passed back;
    // neither the text nor the stored default changes.
    if (!family)
        return;
    formatLayersAndView(
        *this, [&](SVAttributedString &text, const std::optional<Range> &range) { text.setFontFamily(*family, range); },
        [&](SVTextAttributes &attributes) {
            SVTextFont font = typingFont(*this, attributes);
            // Only the family is replaced here; size and face stay those of the typing font, or of
            // the fallback font if there was none.
            font.family = *family;
            attributes.font = font;
        });
    // Stored whatever the target was, even if nothing was selected, so choosing a family with an
    // empty selection still sets it for new text.
    setDefaultFontFamily(family);
}

// One family can be applied at a time, so the first in sort order is taken: {"Arial", "Gill Sans"}
// sets Arial. An empty set changes nothing.
void SVSlideshowTextController::setFontFamilyValues(const std::set<QString> &families)
{
    if (!families.empty())
        setFontFamily(*families.begin());
}

// Same course as setFontFamily(), with the face name as the replaced property: edit the target,
// then store the default.
void SVSlideshowTextController::setFontFace(const std::optional<QString> &face)
{
    if (!face)
        return;
    formatLayersAndView(
        *this, [&](SVAttributedString &text, const std::optional<Range> &range) { text.setFontFace(*face, range); },
        [&](SVTextAttributes &attributes) {
            SVTextFont font = typingFont(*this, attributes);
            font.setFaceName(*face);
            attributes.font = font;
        });
    setDefaultFontFace(face);
}

void SVSlideshowTextController::setFontFaceValues(const std::set<QString> &faces)
{
    if (!faces.empty())
        setFontFace(*faces.begin());
}

void SVSlideshowTextController::setFontSize(const std::optional<double> &size)
{
    // A font needs a positive size; anything else would be stored as a broken font.
    if (!size || !std::isfinite(*size) || *size <= 0.0)
        return;
    formatLayersAndView(
        *this, [&](SVAttributedString &text, const std::optional<Range> &range) { text.setFontSize(*size, range); },
        [&](SVTextAttributes &attributes) {
            SVTextFont font = typingFont(*this, attributes);
            font.pointSize = *size;
            attributes.font = font;
        });
    setDefaultFontSize(*size);
}

// The set is ordered, so the smallest size is the one applied: {12, 24} sets 12. Its check is left
// to setFontSize().
void SVSlideshowTextController::setFontSizeValues(const std::set<double> &sizes)
{
    if (!sizes.empty())
        setFontSize(*sizes.begin());
}

void SVSlideshowTextController::setTextColor(const std::optional<QColor> &color)
{
    if (!color)
        return;
    formatLayersAndView(
        *this, [&](SVAttributedString &text, const std::optional<Range> &range) { text.setTextColor(*color, range); },
        [&](SVTextAttributes &attributes) { attributes.foregroundColor = *color; });
    setDefaultFontColor(*color);
}

// The list is not sorted, so the first colour as the caller ordered it is applied.
void SVSlideshowTextController::setTextColorValues(const QList<QColor> &colors)
{
    if (!colors.isEmpty())
        setTextColor(colors.first());
}

void SVSlideshowTextController::setAlignment(int code)
{
    // A code without a matching alignment ends here, before the text or the stored default is
    // touched.
    const std::optional<Alignment> alignment = alignmentFromCode(code);
    if (!alignment)
        return;
    formatLayersAndView(
        *this,
        [&](SVAttributedString &text, const std::optional<Range> &range) { text.setAlignment(*alignment, range); },
        [&](SVTextAttributes &attributes) {
            // The existing style is the starting point, so changing the alignment keeps the line
            // spacing of the typing attributes.
            ParagraphStyle style = attributes.paragraphStyle.value_or(ParagraphStyle{});
            style.alignment = *alignment;
            attributes.paragraphStyle = style;
        });
    setDefaultTextAlignment(*alignment);
}

void SVSlideshowTextController::setAlignmentValues(const std::set<int> &codes)
{
    if (!codes.empty())
        setAlignment(*codes.begin());
}

// ---- Kerning and leading ----

namespace {

using SpacingRead = void (*)(const SVAttributedString &, const std::optional<Range> &, std::set<double> &);
using SpacingEdit = std::function<void(SVAttributedString &, const std::optional<Range> &)>;

// Gathers kerning or leading over the same range that a non-exact editSpacing() changes. A caret
// at the start or end of the text gives an empty set.
std::set<double> readSpacing(const SVSlideshowTextController &controller, SpacingRead read)
{
    std::set<double> values;
    if (const auto view = controller.editingTextView()) {
        if (const std::optional<Range> range = spacingRange(*view))
            read(view->textStorage(), range, values);
        return values;
    }
    for (const auto &layer : controller.selectedTextObjects()) {
        // An empty text is left out, so it contributes no value at all, not a 0.
        if (const auto &text = layer->text(); text && !text->isEmpty())
            read(*text, std::nullopt, values);
    }
    return values;
}

// In a text view the range follows the caret rule or, with `exact`, the selection as it is; the view is
// told of a change even when the range was empty. Layers are edited over their whole text, with neither
// smart groups nor defaults touched.
void editSpacing(SVSlideshowTextController &controller, bool exact, const SpacingEdit &edit)
{
    if (const auto view = controller.editingTextView()) {
        const Range selection = view->selectedRange();
        // With a caret at 3 in a text of 5, the caret rule gives {2, 1} and the exact rule gives
        // none. Typing attributes are not touched in either case.
        const std::optional<Range> range =
            exact ? (selection.length > 0 ? std::optional<Range>(selection) : std::nullopt) : spacingRange(*view);
        if (range)
            view->editTextStorage([&](SVAttributedString &text) { edit(text, range); });
        view->didChangeText();
        return;
    }
    controller.applyToText(controller.selectedTextObjects(), [&](SVAttributedString &text) {
        if (!text.isEmpty())
            edit(text, std::nullopt);
    });
}

} // namespace

std::set<double> SVSlideshowTextController::kerningValues() const
{
    return readSpacing(*this, collectKerning);
}

// Gives all runs the same kerning, the smallest value of the set, as an absolute number that is
// not scaled by the font size. An infinite or NaN value is refused before it can reach the
// attributes.
void SVSlideshowTextController::setKerningValues(const std::set<double> &values)
{
    if (values.empty() || !std::isfinite(*values.begin()))
        return;
    const double kern = *values.begin();
    editSpacing(*this, false,
                [kern](SVAttributedString &text, const std::optional<Range> &range) { setKern(text, range, kern); });
}

// With a caret inside the text this changes the character before it, by the caret rule of
// spacingRange(). The step is relative, so repeated calls add up.
void SVSlideshowTextController::adjustKerning(double step)
{
    if (!std::isfinite(step))
        return;
    editSpacing(*this, false,
                [step](SVAttributedString &text, const std::optional<Range> &range) { adjustKern(text, range, step); });
}

// Needs a real selection in a text view; a caret leaves the kerning as it is. Without a view the
// whole text of each selected layer is reset.
void SVSlideshowTextController::resetKerning()
{
    editSpacing(*this, true, removeKern);
}

std::set<double> SVSlideshowTextController::leadingValues() const
{
    return readSpacing(*this, collectLeading);
}

// Replaces the line spacing of every run in the range with the smallest value of the set; negative
// values also set the line height factor, so -40 stores spacing -40 and factor 0.8.
void SVSlideshowTextController::setLeadingValues(const std::set<double> &values)
{
    if (values.empty() || !std::isfinite(*values.begin()))
        return;
    const double leading = *values.begin();
    editSpacing(*this, false, [leading](SVAttributedString &text, const std::optional<Range> &range) {
        setLeading(text, range, leading);
    });
}

// In a text view it acts on the selected range alone, without the caret rule that
// setLeadingValues() follows.
void SVSlideshowTextController::adjustLeading(double step)
{
    if (!std::isfinite(step))
        return;
    editSpacing(*this, true, [step](SVAttributedString &text, const std::optional<Range> &range) {
        adjustLeadingBy(text, range, step);
    });
}

void SVSlideshowTextController::resetLeading()
{
    editSpacing(*this, true, removeLeading);
}

// ---- Controller protocol ----

void SVSlideshowTextController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // The old document is fetched before m_document is overwritten, since clearing needs it to
    // unregister. If it no longer exists there is nothing to unregister from.
    const std::shared_ptr<SVDocument> previous = m_document.lock();
    m_document = document;
    // shared_from_this() requires that a shared_ptr already owns this controller; it cannot be
    // called on a controller created on the stack or from its constructor.
    if (document)
        document->addController(std::static_pointer_cast<SVSlideshowTextController>(shared_from_this()));
    else if (previous)
        previous->removeController(*this);
}

// ---- Defaults for new text ----

const QString SVSlideshowTextController::prefsKeyPrefix = QStringLiteral("default-text-");
const QString SVSlideshowTextController::fontFamilyKey = QStringLiteral("fontFamily");
const QString SVSlideshowTextController::fontFaceKey = QStringLiteral("fontFace");
const QString SVSlideshowTextController::fontSizeKey = QStringLiteral("fontSize");
const QString SVSlideshowTextController::fontColorKey = QStringLiteral("fontColor");
const QString SVSlideshowTextController::alignmentKey = QStringLiteral("alignment");

// Joins the common prefix and a key name: "fontSize" becomes "default-text-fontSize".
QString SVSlideshowTextController::prefsKey(const QString &keyName)
{
    return prefsKeyPrefix + keyName;
}

void SVSlideshowTextController::registerDefaultTextPrefs()
{
    prefs().registerDefaults(rows());
}

std::optional<QString> SVSlideshowTextController::defaultFontFamily()
{
    return prefs().stringValue(rows().textFontFamily);
}

// None removes the stored entry instead of writing an empty name. setFontFamily() does not reach
// that branch, as it returns early on none.
void SVSlideshowTextController::setDefaultFontFamily(const std::optional<QString> &family)
{
    if (family)
        prefs().setValue(rows().textFontFamily, *family);
    else
        prefs().removeObject(rows().textFontFamily);
}

std::optional<QString> SVSlideshowTextController::defaultFontFace()
{
    return prefs().stringValue(rows().textFontFace);
}

void SVSlideshowTextController::setDefaultFontFace(const std::optional<QString> &face)
{
    if (face)
        prefs().setValue(rows().textFontFace, *face);
    else
        prefs().removeObject(rows().textFontFace);
}

double SVSlideshowTextController::defaultFontSize()
{
    return prefs().doubleValue(rows().textFontSize);
}

// Stores the number as given; setFontSize() has already refused sizes that are not finite and
// positive before it calls this.
void SVSlideshowTextController::setDefaultFontSize(double size)
{
    prefs().setValue(rows().textFontSize, size);
}

// White is the answer both when no colour data is found and when the data cannot be read back as a
// colour.
QColor SVSlideshowTextController::defaultFontColor()
{
    const std::optional<QByteArray> data = prefs().dataValue(rows().textFontColor);
    const std::optional<QColor> color = data ? SVAttributedStringArchive::colorFromArchivedData(*data) : std::nullopt;
    return color.value_or(QColor(Qt::white));
}

void SVSlideshowTextController::setDefaultFontColor(const QColor &color)
{
    const QByteArray data = SVAttributedStringArchive::archivedColorData(color);
    // A colour that yields no archive data leaves the earlier default in place.
    if (data.isEmpty())
        return;
    prefs().setValue(rows().textFontColor, data);
}

// A stored number that matches no alignment reads as left, so callers need no case for it.
SVTextAttributes::Alignment SVSlideshowTextController::defaultTextAlignment()
{
    return alignmentFromCode(prefs().integerValue(rows().textAlignment)).value_or(Alignment::left);
}

void SVSlideshowTextController::setDefaultTextAlignment(SVTextAttributes::Alignment alignment)
{
    prefs().setValue(rows().textAlignment, qint64(alignmentCode(alignment)));
}

// The enumerator's own number serves as the code, in the preferences too. Renumbering the
// enumeration would change the meaning of values already stored.
int SVSlideshowTextController::alignmentCode(SVTextAttributes::Alignment alignment)
{
    return static_cast<int>(alignment);
}

// The way back from alignmentCode(). It takes 64 bits, the width in which the preferences hold the
// code, so a large stored number is judged before any narrowing here.
std::optional<SVTextAttributes::Alignment> SVSlideshowTextController::alignmentFromCode(qint64 code)
{
    return SVTextAttributes::alignmentFromRaw(code);
}
