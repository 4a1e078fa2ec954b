/*
 * Builds, edits, queries and serialises styled text, held as one string plus a list of runs whose
 * lengths add up to the string's length. Range edits pass through clipped(), rebuild the run list
 * with runs split at the range's edges, and end in normalize(), which joins equal neighbours. The
 * formatting setters hand small changes to modifyAttributes(), while the getters read the run
 * pieces that enumerate() visits. Appending and truncating touch only the back of the list. The
 * splicer reads a source through a forward-moving run cursor and builds its result with append().
 */
#include "SVAttributedString.h"

#include "platform/coding/PlistDictionary.h"
#include "platform/foundation/HVInstanceInfoMixin.h"

#include <QFontDatabase>
#include <algorithm>

using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistValue;

// The range is checked before the cast because raw numbers come out of property lists and
// archives: 4 converts, -1 and 5 answer none. The caller picks the fallback; fromPlistValue()
// leaves the paragraph style unset.
std::optional<SVTextAttributes::Alignment> SVTextAttributes::alignmentFromRaw(qint64 raw)
{
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return static_cast<Alignment>(raw);
}

SVAttributedString::SVAttributedString(const QString &text, const SVTextAttributes &attributes)
{
    append(text, attributes);
}

// Keeps the runs in order without a call to normalize(): empty text adds no run, and text styled
// like the last run only lengthens it. Appending "ab" and then "cd" with equal attributes leaves
// one run of 4.
void SVAttributedString::append(const QString &text, const SVTextAttributes &attributes)
{
    if (text.isEmpty())
        return;
    m_string += text;
    if (!m_runs.empty() && m_runs.back().attributes == attributes)
        m_runs.back().length += text.size();
    else
        m_runs.push_back({text.size(), attributes});
}

// A run does not store where it starts, so the lengths are summed to cut out its characters. Going
// through the other append() also joins the first appended run to this text's last one when their
// attributes match.
void SVAttributedString::append(const SVAttributedString &other)
{
    qsizetype position = 0;
    for (const Run &run : other.m_runs) {
        append(other.m_string.mid(position, run.length), run.attributes);
        position += run.length;
    }
}

// Rebuilds the run list around the replaced range. With runs of 3 and 3, replacing {2, 2} by "XYZ"
// keeps 2 of the first run, places 3 and keeps 6 - 4 = 2 of the second. The new text has the first
// run's attributes, so normalize() turns 2, 3, 2 into 5, 2.
void SVAttributedString::replaceCharacters(const Range &range, const QString &text)
{
    const Range within = clipped(range);
    // The style is looked up while the old runs are still in place. The second test overrides the
    // first for an insertion after the start, which continues the character before it. In an empty
    // text neither applies and the attributes stay empty.
    SVTextAttributes inserted;
    if (within.length > 0 || within.location < length())
        inserted = attributesAt(within.location);
    if (within.length == 0 && within.location > 0)
        inserted = attributesAt(within.location - 1);
    const qsizetype end = within.location + within.length;
    std::vector<Run> runs;
    qsizetype start = 0;
    bool placed = false;
    // Adds the new run at most once, however many old runs touch the range. Empty text, which
    // makes the call a deletion, adds none.
    const auto place = [&] {
        if (!placed && !text.isEmpty())
            runs.push_back({text.size(), inserted});
        placed = true;
    };
    for (const Run &run : m_runs) {
        const qsizetype runEnd = start + run.length;
        if (runEnd <= within.location) {
            runs.push_back(run);
        } else {
            if (start < within.location)
                runs.push_back({within.location - start, run.attributes});
            // Comes after the head piece and before the tail, so that the run order matches the
            // characters. A run starting exactly at `end` counts as well: an insertion between two
            // runs lands before the second one.
            if (start <= end)
                place();
            // The max() keeps runs behind the range whole: a run from 8 to 10 with `end` at 5
            // keeps 2, not 5.
            if (runEnd > end)
                runs.push_back({runEnd - std::max(start, end), run.attributes});
        }
        start = runEnd;
    }
    // Needed when no run reaches past the location, as for an insertion at the end or into an
    // empty text; otherwise it does nothing.
    place();
    m_string.replace(within.location, within.length, text);
    m_runs = std::move(runs);
    // The inserted run can equal its neighbour, and a deletion can bring two equal runs together.
    normalize();
}

SVTextAttributes SVAttributedString::defaultStyle()
{
    SVTextAttributes style;
    const QString menlo = QStringLiteral("Menlo");
    const QString family = SVTextFont::isInstalled(menlo)
                               ? SVTextFont::installedFamily(menlo)
                               : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    style.font = SVTextFont{family, 11.0, false, false};
    style.foregroundColor = QColor::fromRgbF(0.0f, 0.8330649f, 0.1186455f, 1.0f);
    return style;
}

// A null object is allowed and leaves just the colour set.
SVTextAttributes SVAttributedString::defaultAttributes(const std::shared_ptr<const HVInstanceInfoMixin> &object)
{
    SVTextAttributes attributes;
    attributes.foregroundColor = QColor::fromRgbF(45.0 / 255.0, 127.0 / 255.0, 193.0 / 255.0, 1.0);
    if (object)
        attributes.object = SVTextAttributes::ObjectAttribute{object->instanceClassName(), object};
    return attributes;
}

SVAttributedString &SVAttributedString::operator+=(const SVAttributedString &other)
{
    append(other);
    return *this;
}

// Takes the default style whatever the style of the text before it; to continue another style,
// pass its attributes to append().
SVAttributedString &SVAttributedString::operator+=(const QString &text)
{
    append(text, defaultStyle());
    return *this;
}

// Reaches only the characters present at the time of the call, so order matters: text appended
// later is not covered, and an empty text stays as it is. Each run's attributes are changed
// through add(), where setAttributes() replaces them outright.
SVAttributedString &SVAttributedString::operator+=(const SVTextAttributes &attributes)
{
    modifyAttributes(std::nullopt, [&attributes](SVTextAttributes &target) { target.add(attributes); });
    return *this;
}

SVAttributedString operator+(SVAttributedString left, const QString &right)
{
    left += right;
    return left;
}

SVAttributedString operator+(const QString &left, const SVAttributedString &right)
{
    SVAttributedString result(left, SVAttributedString::defaultStyle());
    result.append(right);
    return result;
}

SVAttributedString SVAttributedString::valueOr(const std::optional<SVAttributedString> &text, const QString &fallback)
{
    return text ? *text : SVAttributedString(fallback, defaultStyle());
}

// Works backwards, dropping whole runs and then shortening the one that holds the cut. Runs of 3,
// 4 and 2 cut to 5: the last run starts at 7 and goes, the middle one starts at 3 and keeps 5 - 3
// = 2. Removing from the back creates no new neighbours, so normalize() is not needed.
SVTextAttributes SVAttributedString::truncate(qsizetype length)
{
    length = std::max<qsizetype>(length, 0);
    SVTextAttributes removed;
    qsizetype end = m_string.size();
    while (!m_runs.empty() && end > length) {
        Run &last = m_runs.back();
        const qsizetype start = end - last.length;
        if (start >= length) {
            // Overwritten for each run reached, so the value left at the end belongs to the first
            // removed character.
            removed = std::move(last.attributes);
            m_runs.pop_back();
        } else {
            removed = last.attributes;
            last.length = length - start;
        }
        end = start;
    }
    if (length < m_string.size())
        m_string.truncate(length);
    return removed;
}

// The cursor moves forward only, which relies on m_position never going down; all calls together
// therefore pass a run once. A position on a boundary belongs to the run after it: with runs of 3
// and 4, position 3 gives m_run 1 and m_runStart 3.
void SVAttributedStringSplicer::seek()
{
    const std::vector<SVAttributedString::Run> &runs = m_source.runs();
    while (m_run < runs.size() && m_runStart + runs[m_run].length <= m_position) {
        m_runStart += runs[m_run].length;
        ++m_run;
    }
}

// Copies in pieces that end at a run's end or at `end`, whichever comes first. With runs of 3 and
// 4 and the position at 2, copyTo(5) appends the characters 2 to 3 and then 3 to 5. An `end` at or
// before the position copies nothing.
void SVAttributedStringSplicer::copyTo(qsizetype end)
{
    end = std::min(end, m_source.length());
    const std::vector<SVAttributedString::Run> &runs = m_source.runs();
    while (m_position < end) {
        seek();
        if (m_run >= runs.size())
            break;
        const qsizetype pieceEnd = std::min(end, m_runStart + runs[m_run].length);
        m_result.append(m_source.string().mid(m_position, pieceEnd - m_position), runs[m_run].attributes);
        m_position = pieceEnd;
    }
}

// Reads the source, not the text built so far. Ask before skipTo() when an inserted text should
// look like the one it replaces, since skipping moves the position.
SVTextAttributes SVAttributedStringSplicer::attributesHere()
{
    seek();
    return m_run < m_source.runs().size() ? m_source.runs()[m_run].attributes : SVTextAttributes();
}

// The result is moved out, so the splicer has nothing left to give after this call.
SVAttributedString SVAttributedStringSplicer::finish()
{
    copyTo(m_source.length());
    return std::move(m_result);
}

// Walks the runs from the front, so a loop over many positions is better served by enumerate(). A
// negative position also answers empty attributes.
SVTextAttributes SVAttributedString::attributesAt(qsizetype position) const
{
    qsizetype start = 0;
    for (const Run &run : m_runs) {
        if (position >= start && position < start + run.length)
            return run.attributes;
        start += run.length;
    }
    return {};
}

// Turns any request into a range inside the text. Without a range it is the whole text, and a
// negative length counts as 0.
SVAttributedString::Range SVAttributedString::clipped(const std::optional<Range> &range) const
{
    if (!range)
        return {0, length()};
    const qsizetype location = std::clamp<qsizetype>(range->location, 0, length());
    // Measured from the requested location, not the clamped one, so the part before the text is
    // cut off: {-2, 5} becomes {0, 3}. The lower bound `location` keeps the length from turning
    // negative.
    const qsizetype end =
        std::clamp<qsizetype>(range->location + std::max<qsizetype>(range->length, 0), location, length());
    return {location, end - location};
}

// Visits the pieces in text order, with locations counted from the start of the text. Runs of 3
// and 4 with the range {2, 3} give {2, 1} and {3, 2}. An empty range visits nothing.
void SVAttributedString::enumerate(const std::optional<Range> &range,
                                   const std::function<void(const SVTextAttributes &, Range)> &visit) const
{
    const Range within = clipped(range);
    const qsizetype end = within.location + within.length;
    qsizetype start = 0;
    for (const Run &run : m_runs) {
        const qsizetype runEnd = start + run.length;
        const qsizetype from = std::max(start, within.location);
        const qsizetype to = std::min(runEnd, end);
        if (from < to)
            visit(run.attributes, {from, to - from});
        start = runEnd;
    }
}

// Splits a run that crosses the range's edges into up to three pieces and changes the inner one: a
// run of 10 with the range {4, 3} becomes 4, 3 and 3.
void SVAttributedString::modifyAttributes(const std::optional<Range> &range,
                                          const std::function<void(SVTextAttributes &)> &change)
{
    const Range within = clipped(range);
    if (within.length == 0)
        return;
    const qsizetype end = within.location + within.length;
    std::vector<Run> runs;
    qsizetype start = 0;
    for (const Run &run : m_runs) {
        const qsizetype runEnd = start + run.length;
        const qsizetype from = std::max(start, within.location);
        const qsizetype to = std::min(runEnd, end);
        if (from >= to) {
            runs.push_back(run);
        } else {
            if (from > start)
                runs.push_back({from - start, run.attributes});
            // The change works on a copy, so the pieces cut from the same run on either side keep
            // the old attributes.
            Run changed{to - from, run.attributes};
            change(changed.attributes);
            runs.push_back(std::move(changed));
            if (runEnd > to)
                runs.push_back({runEnd - to, run.attributes});
        }
        start = runEnd;
    }
    // The old runs live until this point, so attributes passed by reference out of this text's own
    // runs stay valid while the pieces are built.
    m_runs = std::move(runs);
    normalize();
}

void SVAttributedString::setAttributes(const SVTextAttributes &attributes, const std::optional<Range> &range)
{
    modifyAttributes(range, [&attributes](SVTextAttributes &target) { target = attributes; });
}

// Drops empty runs and joins equal neighbours: 2 and 3 of one style followed by 1 of another
// become 5 and 1. Equality compares the run lists, so an edit that skipped this could make two
// texts of the same look differ.
void SVAttributedString::normalize()
{
    std::vector<Run> merged;
    for (Run &run : m_runs) {
        if (run.length <= 0)
            continue;
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().length += run.length;
        else
            merged.push_back(std::move(run));
    }
    m_runs = std::move(merged);
}

// A run that differs from its own archivable() form holds something an archive would leave out.
bool SVAttributedString::hasUnarchivableAttributes() const
{
    return std::any_of(m_runs.begin(), m_runs.end(),
                       [](const Run &run) { return !(run.attributes.archivable() == run.attributes); });
}

void SVAttributedString::setFontFamily(const QString &family, const std::optional<Range> &range)
{
    modifyAttributes(range, [&family](SVTextAttributes &attributes) {
        if (attributes.font) {
            attributes.font->family = family;
        } else {
            // A run without a font gets the family's regular face at 72 points.
            attributes.font = SVTextFont{family, 72.0, false, false};
        }
    });
}

void SVAttributedString::setFontSize(double pointSize, const std::optional<Range> &range)
{
    modifyAttributes(range, [pointSize](SVTextAttributes &attributes) {
        if (attributes.font)
            attributes.font->pointSize = pointSize;
    });
}

void SVAttributedString::setFontFace(const QString &face, const std::optional<Range> &range)
{
    modifyAttributes(range, [&face](SVTextAttributes &attributes) {
        if (attributes.font)
            attributes.font->setFaceName(face);
    });
}

void SVAttributedString::setTextColor(const QColor &color, const std::optional<Range> &range)
{
    modifyAttributes(range, [&color](SVTextAttributes &attributes) { attributes.foregroundColor = color; });
}

// Starts from the run's present paragraph style, so that its line spacing and line height survive
// the change of alignment.
void SVAttributedString::setAlignment(SVTextAttributes::Alignment alignment, const std::optional<Range> &range)
{
    modifyAttributes(range, [alignment](SVTextAttributes &attributes) {
        SVTextAttributes::ParagraphStyle style = attributes.paragraphStyle.value_or(SVTextAttributes::ParagraphStyle{});
        style.alignment = alignment;
        attributes.paragraphStyle = style;
    });
}

namespace {

// The common value of the runs that carry one: none as soon as two differ.
template <class T, class Get>
std::optional<T> commonValue(const SVAttributedString &text, const std::optional<SVAttributedString::Range> &range,
                             Get get)
{
    std::optional<T> result;
    bool mixed = false;
    // The visit cannot stop enumerate(), so once two values differ the remaining calls return at
    // once.
    text.enumerate(range, [&](const SVTextAttributes &attributes, SVAttributedString::Range) {
        if (mixed)
            return;
        const std::optional<T> value = get(attributes);
        // A run without the value is no difference: sizes 12, none, 12 give 12, while 12, none, 14
        // give none.
        if (!value)
            return;
        if (!result)
            result = value;
        else if (!(*result == *value))
            mixed = true;
    });
    return mixed ? std::nullopt : result;
}

// Stores red, green, blue and alpha whatever the colour's own spec, so a colour held as HSV reads
// back as RGB.
PlistValue colorValue(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return PlistValue(PlistArray{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()});
}

// An absent key, a value that is no array or a count other than 4 leaves the colour unset without
// failing the whole text.
std::optional<QColor> colorFrom(const PlistValue *value)
{
    const PlistArray *components = value ? value->arrayIf() : nullptr;
    if (!components || components->size() != 4)
        return std::nullopt;
    return QColor::fromRgbF(float((*components)[0].toReal()), float((*components)[1].toReal()),
                            float((*components)[2].toReal()), float((*components)[3].toReal()));
}

} // namespace

// An empty family counts as no family, so such a run does not make the range mixed.
std::optional<QString> SVAttributedString::fontFamily(const std::optional<Range> &range) const
{
    return commonValue<QString>(*this, range, [](const SVTextAttributes &attributes) -> std::optional<QString> {
        if (!attributes.font || attributes.font->family.isEmpty())
            return std::nullopt;
        return attributes.font->family;
    });
}

std::optional<double> SVAttributedString::fontSize(const std::optional<Range> &range) const
{
    return commonValue<double>(*this, range, [](const SVTextAttributes &attributes) -> std::optional<double> {
        if (!attributes.font)
            return std::nullopt;
        return attributes.font->pointSize;
    });
}

std::optional<QString> SVAttributedString::fontFace(const std::optional<Range> &range) const
{
    return commonValue<QString>(*this, range, [](const SVTextAttributes &attributes) -> std::optional<QString> {
        if (!attributes.font)
            return std::nullopt;
        return attributes.font->faceName();
    });
}

std::optional<QColor> SVAttributedString::textColor(const std::optional<Range> &range) const
{
    return commonValue<QColor>(*this, range,
                               [](const SVTextAttributes &attributes) { return attributes.foregroundColor; });
}

std::optional<SVTextAttributes::Alignment> SVAttributedString::alignment(const std::optional<Range> &range) const
{
    return commonValue<SVTextAttributes::Alignment>(
        *this, range, [](const SVTextAttributes &attributes) -> std::optional<SVTextAttributes::Alignment> {
            if (!attributes.paragraphStyle)
                return std::nullopt;
            return attributes.paragraphStyle->alignment;
        });
}

std::set<QString> SVAttributedString::fontFamilies(const std::optional<Range> &range) const
{
    std::set<QString> families;
    enumerate(range, [&families](const SVTextAttributes &attributes, Range) {
        if (attributes.font && !attributes.font->family.isEmpty())
            families.insert(attributes.font->family);
    });
    return families;
}

std::set<double> SVAttributedString::fontSizes(const std::optional<Range> &range) const
{
    std::set<double> sizes;
    enumerate(range, [&sizes](const SVTextAttributes &attributes, Range) {
        if (attributes.font)
            sizes.insert(attributes.font->pointSize);
    });
    return sizes;
}

std::set<QString> SVAttributedString::fontFaces(const std::optional<Range> &range) const
{
    std::set<QString> faces;
    enumerate(range, [&faces](const SVTextAttributes &attributes, Range) {
        if (attributes.font)
            faces.insert(attributes.font->faceName());
    });
    return faces;
}

// A list searched with contains(), as QColor has no ordering for a std::set; the colours keep the
// order of their first appearance.
QList<QColor> SVAttributedString::textColors(const std::optional<Range> &range) const
{
    QList<QColor> colors;
    enumerate(range, [&colors](const SVTextAttributes &attributes, Range) {
        if (attributes.foregroundColor && !colors.contains(*attributes.foregroundColor))
            colors.append(*attributes.foregroundColor);
    });
    return colors;
}

std::set<SVTextAttributes::Alignment> SVAttributedString::alignments(const std::optional<Range> &range) const
{
    std::set<SVTextAttributes::Alignment> result;
    enumerate(range, [&result](const SVTextAttributes &attributes, Range) {
        if (attributes.paragraphStyle)
            result.insert(attributes.paragraphStyle->alignment);
    });
    return result;
}

SVAttributedString SVAttributedString::stringByReplacing(const SVTextFont &baseFont, const QColor &neutralColor) const
{
    SVAttributedString result;
    qsizetype position = 0;
    for (const Run &run : m_runs) {
        SVTextAttributes attributes;
        attributes.font = baseFont;
        if (run.attributes.font) {
            attributes.font->bold = run.attributes.font->bold;
            attributes.font->italic = run.attributes.font->italic;
        }
        // Saturation is the spread of the channels over the largest one: (200, 150, 150) has 0.25
        // and stays, (200, 190, 190) has 0.05 and turns neutral. A run without a colour turns
        // neutral too.
        const std::optional<QColor> &color = run.attributes.foregroundColor;
        // Greys and blacks take the neutral colour; real colours stay.
        attributes.foregroundColor = color && color->toHsv().hsvSaturationF() > 0.1f ? *color : neutralColor;
        result.append(m_string.mid(position, run.length), attributes);
        position += run.length;
    }
    return result;
}

// Changes a copy. Runs without a colour stay without one, and neighbours that differed only in
// alpha become one run.
SVAttributedString SVAttributedString::stringByReplacingAlpha(double alpha) const
{
    SVAttributedString copy = *this;
    copy.modifyAttributes(std::nullopt, [alpha](SVTextAttributes &attributes) {
        if (attributes.foregroundColor)
            attributes.foregroundColor->setAlphaF(float(alpha));
    });
    return copy;
}

// Entries follow text order and carry only lengths, so their order fixes the positions. An
// optional attribute gets its key only when set, which lets the reader tell a kern of 0 from no
// kern.
PlistValue SVAttributedString::plistValue() const
{
    PlistArray runs;
    for (const Run &run : m_runs) {
        PlistDictionary entry;
        entry.insert(QStringLiteral("length"), PlistValue(run.length));
        const SVTextAttributes &a = run.attributes;
        if (a.font) {
            entry.insert(QStringLiteral("family"), PlistValue(a.font->family));
            entry.insert(QStringLiteral("size"), PlistValue(a.font->pointSize));
            entry.insert(QStringLiteral("bold"), PlistValue(a.font->bold));
            entry.insert(QStringLiteral("italic"), PlistValue(a.font->italic));
        }
        if (a.foregroundColor)
            entry.insert(QStringLiteral("color"), colorValue(*a.foregroundColor));
        if (a.backgroundColor)
            entry.insert(QStringLiteral("backgroundColor"), colorValue(*a.backgroundColor));
        if (a.paragraphStyle) {
            // Written for any paragraph style, because the reader takes this key as the sign that
            // there is one and reads the spacings only then.
            entry.insert(QStringLiteral("alignment"), PlistValue(static_cast<qint64>(a.paragraphStyle->alignment)));
            if (a.paragraphStyle->lineSpacing != 0.0)
                entry.insert(QStringLiteral("lineSpacing"), PlistValue(a.paragraphStyle->lineSpacing));
            if (a.paragraphStyle->lineHeightMultiple != 0.0)
                entry.insert(QStringLiteral("lineHeightMultiple"), PlistValue(a.paragraphStyle->lineHeightMultiple));
        }
        if (a.kern)
            entry.insert(QStringLiteral("kern"), PlistValue(*a.kern));
        if (a.link)
            entry.insert(QStringLiteral("link"), PlistValue(*a.link));
        if (a.attachment)
            entry.insert(QStringLiteral("attachment"), PlistValue(*a.attachment));
        if (a.shadowColor)
            entry.insert(QStringLiteral("shadowColor"), colorValue(*a.shadowColor));
        runs.push_back(PlistValue(std::move(entry)));
    }
    PlistDictionary dictionary;
    dictionary.insert(QStringLiteral("string"), PlistValue(m_string));
    dictionary.insert(QStringLiteral("runs"), PlistValue(std::move(runs)));
    return PlistValue(std::move(dictionary));
}

// Strict about structure and lenient about attributes: a run that is no dictionary or does not fit
// the string rejects the whole text, while an unknown alignment just leaves the paragraph style
// unset.
std::optional<SVAttributedString> SVAttributedString::fromPlistValue(const PlistValue &value)
{
    const PlistDictionary *dictionary = value.dictionaryIf();
    if (!dictionary)
        return std::nullopt;
    const PlistValue *string = dictionary->find(QStringLiteral("string"));
    const PlistValue *runs = dictionary->find(QStringLiteral("runs"));
    if (!string || !string->stringIf() || !runs || !runs->arrayIf())
        return std::nullopt;
    const QString text = *string->stringIf();
    SVAttributedString result;
    qsizetype position = 0;
    for (const PlistValue &runValue : *runs->arrayIf()) {
        const PlistDictionary *entry = runValue.dictionaryIf();
        if (!entry)
            return std::nullopt;
        const qint64 length = entry->value(QStringLiteral("length")).toInteger(-1);
        // The fallback of -1 is caught here along with zero. In a string of 5 at position 3, a
        // length of 2 passes and 3 is rejected.
        if (length <= 0 || position + length > text.size())
            return std::nullopt;
        SVTextAttributes a;
        if (const PlistValue *family = entry->find(QStringLiteral("family")))
            a.font = SVTextFont{family->toString(), entry->value(QStringLiteral("size")).toReal(12.0),
                                entry->value(QStringLiteral("bold")).toBool(),
                                entry->value(QStringLiteral("italic")).toBool()};
        a.foregroundColor = colorFrom(entry->find(QStringLiteral("color")));
        a.backgroundColor = colorFrom(entry->find(QStringLiteral("backgroundColor")));
        if (const PlistValue *alignment = entry->find(QStringLiteral("alignment"))) {
            if (const auto raw = SVTextAttributes::alignmentFromRaw(alignment->toInteger(-1)))
                a.paragraphStyle =
                    SVTextAttributes::ParagraphStyle{*raw, entry->value(QStringLiteral("lineSpacing")).toReal(0.0),
                                                     entry->value(QStringLiteral("lineHeightMultiple")).toReal(0.0)};
        }
        if (const PlistValue *kern = entry->find(QStringLiteral("kern")))
            a.kern = kern->toReal(0.0);
        if (const PlistValue *link = entry->find(QStringLiteral("link")))
            a.link = link->toString();
        if (const PlistValue *attachment = entry->find(QStringLiteral("attachment")))
            a.attachment = attachment->toData();
        a.shadowColor = colorFrom(entry->find(QStringLiteral("shadowColor")));
        result.append(text.mid(position, length), a);
        position += length;
    }
    // The runs must cover the string exactly: 5 characters with runs adding up to 4 are rejected,
    // an empty string with no runs is accepted.
    if (position != text.size())
        return std::nullopt;
    return result;
}
