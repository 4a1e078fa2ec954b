#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <stdexcept>

namespace platform {

// Reads string tables in the "key" = "value"; format: /* block */ and // line comments, quoted texts with
// the escapes \" \' \\ \n \t \r \a \b \f \v, \Uxxxx or \uxxxx (UTF-16 units) and \ooo (octal), bare words
// of letters, digits and _$+/:.- in place of quoted texts, and "key"; as short for "key" = "key";.
// A later entry for the same key wins. Any other escaped character stands for itself.
class StringsFile {
public:
    class Error : public std::runtime_error {
    public:
        enum class Code {
            cannotRead,
            invalidEncoding,
            unterminatedComment,
            unterminatedString,
            invalidEscape,
            expectedString,
            expectedEquals,
            expectedSemicolon,
        };
        Error(Code code, int line, const QString &message);
        Code code() const { return code_; }
        // 1-based line of the fault; 0 when no line applies.
        int line() const { return line_; }

    private:
        Code code_;
        int line_;
    };

    using Table = QHash<QString, QString>;

    // Data is UTF-8 unless it starts with a UTF-16 or UTF-32 byte order mark.
    static Table parse(const QByteArray &data);
    static Table parseText(const QString &text);
    static Table read(const QString &path);
};

} // namespace platform
