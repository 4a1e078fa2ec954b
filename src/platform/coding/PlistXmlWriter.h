#pragma once

#include "PlistValue.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <string_view>

namespace platform {

class CodingError;

// How nesting shows in the XML form. `tabs` is libplist's layout; `none` is the same lines without their
// leading tabs: readers skip the whitespace between elements either way, the lines still compare with
// an indented list's when leading whitespace is ignored, and a large document's tabs are a quarter of its
// bytes.
enum class XmlIndent { tabs, none };

// Writes the XML form straight from our value tree, byte for byte as libplist's XML writer lays it out
// (lists are compared and merged as text): tabs for indent, base64 lines sized by the tag's indent, reals
// as "%.17g" with "0.0" for zero, only "<", ">" and "&" escaped; unindented, the same without the tabs.
// Throws CodingError (invalidValue) for what PropertyList::write refuses.
class PlistXmlWriter {
public:
    static QByteArray write(const PlistValue &value, XmlIndent indent = XmlIndent::tabs);
};

// The same XML form written piece by piece, so that an encoder can write what it encodes without building
// a tree first. A value at `indent` starts with its tabs and ends with its line end; containers are an
// opening tag, their entries one level deeper, and a closing tag. Throws what PlistXmlWriter throws.
class PlistXmlStream {
public:
    // Takes bytes that are final, in order; throws to stop the writing.
    using Sink = std::function<void(const char *bytes, qsizetype count)>;

    // The document header is written at once; finish() adds the footer and hands the bytes over. A
    // refusal is thrown where it happens and again by finish(), even when a caller went on after it.
    explicit PlistXmlStream(XmlIndent indent = XmlIndent::tabs);
    QByteArray finish();

    // From now on, whenever more than `held` bytes wait, all but the last `held` go to the sink (a large
    // document need not be held whole), and finish() hands the sink the rest and answers no bytes.
    // Positions keep counting from the document's start. A rewind or splice that would reach into bytes
    // already handed over cannot be made: the stream then goes on writing nothing that counts, and
    // finish() throws ReachedBack, after which the document is to be written again without a sink.
    void spillTo(Sink sink, qsizetype held);
    struct ReachedBack {};

    void value(const PlistValue &value, int indent);
    // `tag` with its line end ("<dict>\n"), after `indent` tabs.
    void openTag(std::string_view tag, int indent);
    void closeTag(std::string_view tag, int indent);
    void key(const QString &key, int indent);

    qsizetype position() const { return spilled_ + size_; }
    // Takes back what was written after the position.
    void rewind(qsizetype position);
    // Puts what was written from `replacement` on in the place of the bytes from `from` to `to`
    // (from <= to <= replacement): a value written again, or written late.
    void splice(qsizetype from, qsizetype to, qsizetype replacement);

private:
    [[noreturn]] void fail(const QString &why);
    void checkDepth(int indent);
    void append(std::string_view text);
    char *grow(qsizetype count);
    void tabs(int count);
    void integer(qint64 number);
    void real(double number);
    void date(const QDateTime &value);
    void data(const QByteArray &bytes, int indent);
    void text(const QString &string);
    void character(char c);

    void spill();

    QByteArray bytes_;
    // The bytes held in bytes_, and those before them already handed to the sink.
    qsizetype size_ = 0;
    qsizetype spilled_ = 0;
    Sink sink_;
    qsizetype held_ = 0;
    bool reachedBack_ = false;
    XmlIndent indent_;
    std::shared_ptr<const CodingError> failure_;
};

} // namespace platform
