#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace platform {

// A failure of the property-list, structured and keyed-archive coders. Every bad input ends here, with the
// coding path that led to the failing value.
class CodingError : public std::runtime_error {
public:
    enum class Kind {
        keyNotFound,   // a required key is absent
        typeMismatch,  // a value of another type, or an archived object of a class that is not allowed
        valueNotFound, // a null where a value is required, or an unkeyed container at its end
        dataCorrupted, // unreadable bytes, a number that does not fit, a broken archive
        invalidValue,  // a value that cannot be written
    };

    CodingError(Kind kind, const QString &message, const QStringList &codingPath = {});

    Kind kind() const { return kind_; }
    // The message without the coding path.
    const QString &message() const { return message_; }
    const QStringList &codingPath() const { return codingPath_; }

    static QString kindName(Kind kind);

private:
    Kind kind_;
    QString message_;
    QStringList codingPath_;
};

} // namespace platform
