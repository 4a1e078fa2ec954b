/*
 * Turns the bytes of a string table into a hash of keys and values. Reading a path loads the
 * bytes, decoding picks the encoding and rejects malformed text, and a single-pass recursive
 * parser then walks the decoded text with one cursor and a line counter. The first fault throws an
 * Error, so a caller gets a whole table or none.
 */
#include "StringsFile.h"

#include <QFile>
#include <QStringDecoder>

namespace platform {

namespace {

// Keeps a reference to the text, which must outlive the parser. `pos_` moves forward through it,
// and `line_` serves only the error reports.
class Parser {
public:
    explicit Parser(const QString &text) : text_(text) {}

    StringsFile::Table parse()
    {
        StringsFile::Table table;
        // Blanks are skipped before each end test, so trailing space or a closing comment does not
        // count as the start of another entry.
        for (skipBlanks(); !atEnd(); skipBlanks()) {
            const QString key = readString();
            skipBlanks();
            // Stands for the short form: in "key"; no '=' follows and the value stays the key.
            QString value = key;
            if (peek() == u'=') {
                ++pos_;
                skipBlanks();
                value = readString();
                skipBlanks();
            } else if (peek() != u';') {
                fail(StringsFile::Error::Code::expectedEquals, QStringLiteral("expected '=' after a key"));
            }
            if (peek() != u';')
                fail(StringsFile::Error::Code::expectedSemicolon, QStringLiteral("expected ';' after an entry"));
            ++pos_;
            table.insert(key, value);
        }
        return table;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    // Past the end this gives a null character, which matches none of the characters tested for,
    // so callers can look ahead without a bounds check.
    QChar peek(qsizetype ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : QChar(); }

    [[noreturn]] void fail(StringsFile::Error::Code code, const QString &message) const
    {
        throw StringsFile::Error(code, line_, message);
    }

    // Steps over a character that may be a newline. Code that moves `pos_` directly does so only
    // over characters known not to be one; otherwise the line count would drift.
    void advance()
    {
        if (text_[pos_] == u'\n')
            ++line_;
        ++pos_;
    }

    // White space and comments.
    void skipBlanks()
    {
        while (!atEnd()) {
            if (peek().isSpace()) {
                advance();
            } else if (peek() == u'/' && peek(1) == u'/') {
                while (!atEnd() && peek() != u'\n')
                    advance();
            } else if (peek() == u'/' && peek(1) == u'*') {
                const int startLine = line_;
                pos_ += 2;
                while (!atEnd() && !(peek() == u'*' && peek(1) == u'/'))
                    advance();
                if (atEnd())
                    throw StringsFile::Error(StringsFile::Error::Code::unterminatedComment, startLine,
                                             QStringLiteral("comment without its closing */"));
                pos_ += 2;
            } else {
                return;
            }
        }
    }

    static bool isBareCharacter(QChar c)
    {
        return (c.unicode() < 0x80 && c.isLetterOrNumber()) || QStringView(u"_$+/:.-").contains(c);
    }

    QString readString()
    {
        if (peek() == u'"')
            return readQuoted();
        const qsizetype start = pos_;
        // A slash is a bare character, but one that opens a comment ends the word: a/b//c reads as
        // a/b.
        while (!atEnd() && isBareCharacter(peek()) && !(peek() == u'/' && (peek(1) == u'/' || peek(1) == u'*')))
            ++pos_;
        if (pos_ == start)
            fail(StringsFile::Error::Code::expectedString, QStringLiteral("expected a quoted text"));
        return text_.mid(start, pos_ - start);
    }

    QString readQuoted()
    {
        // Quoted text may span lines, so a missing closing quote is reported where the text
        // opened, not at the end of the input.
        const int startLine = line_;
        ++pos_;
        QString result;
        while (!atEnd() && peek() != u'"') {
            if (peek() == u'\\') {
                ++pos_;
                readEscape(result);
            } else {
                result += peek();
                advance();
            }
        }
        if (atEnd())
            throw StringsFile::Error(StringsFile::Error::Code::unterminatedString, startLine,
                                     QStringLiteral("quoted text without its closing quote"));
        ++pos_;
        return result;
    }

    // Entered with the cursor just past the backslash; appends the one UTF-16 unit the escape
    // stands for.
    void readEscape(QString &result)
    {
        if (atEnd())
            fail(StringsFile::Error::Code::unterminatedString, QStringLiteral("quoted text ends in a backslash"));
        const QChar c = peek();
        advance();
        switch (c.unicode()) {
        case 'n':
            result += u'\n';
            return;
        case 't':
            result += u'\t';
            return;
        case 'r':
            result += u'\r';
            return;
        case 'a':
            result += u'\a';
            return;
        case 'b':
            result += u'\b';
            return;
        case 'f':
            result += u'\f';
            return;
        case 'v':
            result += u'\v';
            return;
        case 'U':
        case 'u':
            // Four digits make one unit, so a character beyond U+FFFF takes two escapes, a
            // surrogate pair.
            result += QChar(readDigits(16, 4, 4));
            return;
        default:
            break;
        }
        if (c >= u'0' && c <= u'7') {
            // The first octal digit is already consumed; stepping back lets readDigits count it
            // among its three. \101 gives 1*64 + 0*8 + 1 = 65, 'A', and in \1012 the 2 stays
            // ordinary text.
            --pos_;
            result += QChar(readDigits(8, 1, 3));
            return;
        }
        result += c;
    }

    // Answers -1 for a character that is no digit in the base, such as '9' in base 8 or the null
    // character at the end of the text.
    static int digitValue(QChar c, int base)
    {
        const char16_t u = c.unicode();
        int digit = base;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        return digit < base ? digit : -1;
    }

    char16_t readDigits(int base, int minimum, int maximum)
    {
        int value = 0;
        int count = 0;
        for (int digit = 0; count < maximum && (digit = digitValue(peek(), base)) >= 0; ++count, ++pos_)
            value = value * base + digit;
        // Only the hexadecimal form can fall short: the octal caller has already seen one digit.
        if (count < minimum)
            fail(StringsFile::Error::Code::invalidEscape, QStringLiteral("a \\U escape needs four hexadecimal digits"));
        return static_cast<char16_t>(value);
    }

    const QString &text_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

} // namespace

StringsFile::Error::Error(Code code, int line, const QString &message)
    : std::runtime_error((line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(message) : message).toStdString()),
      code_(code), line_(line)
{
}

StringsFile::Table StringsFile::parse(const QByteArray &data)
{
    const auto encoding = QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    // Decoding happens in the conversion to QString, so the error state means something only after
    // this line.
    const QString text = decoder(data);
    if (decoder.hasError())
        throw Error(Error::Code::invalidEncoding, 0, QStringLiteral("the table is not valid Unicode text"));
    return parseText(text);
}

StringsFile::Table StringsFile::parseText(const QString &text)
{
    return Parser(text).parse();
}

StringsFile::Table StringsFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(Error::Code::cannotRead, 0, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return parse(file.readAll());
}

} // namespace platform
