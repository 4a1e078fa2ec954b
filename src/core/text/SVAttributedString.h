#pragma once

#include "SVTextAttributes.h"

#include "platform/coding/PlistValue.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

// A styled text: characters and runs of attributes that cover them without gaps. Adjacent runs with
// equal attributes are merged, so two strings with the same styling compare equal however they were built.
// Positions and lengths count UTF-16 code units, as QString does.
class SVAttributedString {
public:
    struct Run {
        qsizetype length = 0;
        SVTextAttributes attributes;
        bool operator==(const Run &) const = default;
    };
    // Location and length; a range reaching past the end is cut at the end.
    struct Range {
        qsizetype location = 0;
        qsizetype length = 0;
        bool operator==(const Range &) const = default;
    };

    SVAttributedString() = default;
    explicit SVAttributedString(const QString &text, const SVTextAttributes &attributes = {});

    const QString &string() const { return m_string; }
    qsizetype length() const { return m_string.size(); }
    bool isEmpty() const { return m_string.isEmpty(); }
    const std::vector<Run> &runs() const { return m_runs; }

    void append(const QString &text, const SVTextAttributes &attributes = {});
    void append(const SVAttributedString &other);
    // Replaces the characters of the range by the text, which takes the attributes of the first replaced
    // character; for an empty range those of the character before it, else of the one after it.
    void replaceCharacters(const Range &range, const QString &text);
    // Removes the characters from `length` on; answers the attributes of the first one removed (empty ones
    // when none is). Costs time in proportion to what is removed.
    SVTextAttributes truncate(qsizetype length);
    // The attributes at a position; empty ones past the end.
    SVTextAttributes attributesAt(qsizetype position) const;
    // Calls `change` on the attributes of every run piece inside the range (the whole string when absent).
    void modifyAttributes(const std::optional<Range> &range, const std::function<void(SVTextAttributes &)> &change);
    void setAttributes(const SVTextAttributes &attributes, const std::optional<Range> &range = std::nullopt);
    // Every run piece inside the range with its own range.
    void enumerate(const std::optional<Range> &range,
                   const std::function<void(const SVTextAttributes &, Range)> &visit) const;

    bool hasUnarchivableAttributes() const;

    // Range formatting of the text controls.
    void setFontFamily(const QString &family, const std::optional<Range> &range = std::nullopt);
    void setFontSize(double pointSize, const std::optional<Range> &range = std::nullopt);
    // "Regular", "Bold", "Italic" or "Bold Italic"; runs without a font stay as they are.
    void setFontFace(const QString &face, const std::optional<Range> &range = std::nullopt);
    void setTextColor(const QColor &color, const std::optional<Range> &range = std::nullopt);
    void setAlignment(SVTextAttributes::Alignment alignment, const std::optional<Range> &range = std::nullopt);
    // The common value over the range, none when runs differ or none carries the attribute.
    std::optional<QString> fontFamily(const std::optional<Range> &range = std::nullopt) const;
    std::optional<double> fontSize(const std::optional<Range> &range = std::nullopt) const;
    std::optional<QString> fontFace(const std::optional<Range> &range = std::nullopt) const;
    std::optional<QColor> textColor(const std::optional<Range> &range = std::nullopt) const;
    std::optional<SVTextAttributes::Alignment> alignment(const std::optional<Range> &range = std::nullopt) const;
    std::set<QString> fontFamilies(const std::optional<Range> &range = std::nullopt) const;
    std::set<double> fontSizes(const std::optional<Range> &range = std::nullopt) const;
    std::set<QString> fontFaces(const std::optional<Range> &range = std::nullopt) const;
    // Each colour once.
    QList<QColor> textColors(const std::optional<Range> &range = std::nullopt) const;
    std::set<SVTextAttributes::Alignment> alignments(const std::optional<Range> &range = std::nullopt) const;
    // The characters in the base font and the neutral colour, keeping each run's bold and italic and the
    // colours whose saturation exceeds 0.1; nothing else is carried over.
    SVAttributedString stringByReplacing(const SVTextFont &baseFont, const QColor &neutralColor) const;
    // Every text colour at the given alpha.
    SVAttributedString stringByReplacingAlpha(double alpha = 1.0) const;

    // ---- Composition ----
    // Plain strings appended by the operators below take this style: "Menlo" (or the system font when it
    // is not installed) at 11 points in a green.
    static SVTextAttributes defaultStyle();
    // A blue text colour and, with an object, the object under its class name.
    static SVTextAttributes defaultAttributes(const std::shared_ptr<const HVInstanceInfoMixin> &object = nullptr);
    SVAttributedString &operator+=(const SVAttributedString &other);
    SVAttributedString &operator+=(const QString &text);
    // Adds the attributes over the whole current length.
    SVAttributedString &operator+=(const SVTextAttributes &attributes);
    friend SVAttributedString operator+(SVAttributedString left, const QString &right);
    friend SVAttributedString operator+(const QString &left, const SVAttributedString &right);
    // The text when present, else the plain string in the default style.
    static SVAttributedString valueOr(const std::optional<SVAttributedString> &text, const QString &fallback);

    // Our own lossless form, for copies within one run of the program: {"string", "runs": [{…}]}.
    platform::PlistValue plistValue() const;
    static std::optional<SVAttributedString> fromPlistValue(const platform::PlistValue &value);

    bool operator==(const SVAttributedString &) const = default;

private:
    Range clipped(const std::optional<Range> &range) const;
    void normalize();

    QString m_string;
    std::vector<Run> m_runs;
};

// Copies a text front to back piece by piece, with texts inserted between the pieces: many replacements cost
// time in proportion to the texts' lengths, where replacing range after range moves the rest every time.
class SVAttributedStringSplicer {
public:
    explicit SVAttributedStringSplicer(const SVAttributedString &source) : m_source(source) {}

    // Where the next piece starts in the source.
    qsizetype position() const { return m_position; }
    // Copies the source from the position up to `end`, with its attributes.
    void copyTo(qsizetype end);
    // Leaves the source out from the position up to `end`.
    void skipTo(qsizetype end) { m_position = std::max(m_position, std::min(end, m_source.length())); }
    // The attributes of the source character at the position; empty ones at the end.
    SVTextAttributes attributesHere();
    void insert(const QString &text, const SVTextAttributes &attributes) { m_result.append(text, attributes); }
    // What is built so far.
    SVAttributedString &result() { return m_result; }
    // Copies the rest of the source and hands the text over.
    SVAttributedString finish();

private:
    // Moves the run cursor to the run that holds the position.
    void seek();

    const SVAttributedString &m_source;
    SVAttributedString m_result;
    qsizetype m_position = 0;
    size_t m_run = 0;
    qsizetype m_runStart = 0;
};
