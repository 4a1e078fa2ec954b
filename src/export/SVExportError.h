#pragma once

#include <QString>
#include <stdexcept>

// The export service's own failures. The code is the case position; the domain is the type's name.
// Failures of the file system and of the movie writer travel as their own errors (a std::exception with
// their text), not as one of these.
class SVExportError : public std::runtime_error {
public:
    enum class Code {
        loadFailed,
        prepareFailed,
        renderFailed,
        moveFailed,
        outOfMemory,
        diskFull,
        fileNotFound,
        userCanceled,
    };
    static constexpr const char *domain = "SlidoviaExport.SVExportError";

    explicit SVExportError(Code code) : SVExportError(code, caseName(code)) {}
    // The case with a reason for people; the code stays what callers compare.
    SVExportError(Code code, const QString &reason)
        : std::runtime_error(reason.toStdString()), m_code(code), m_reason(reason)
    {
    }

    Code code() const { return m_code; }
    int position() const { return static_cast<int>(m_code); }
    // The case's name ("userCanceled").
    QString localizedDescription() const { return caseName(m_code); }
    const QString &reason() const { return m_reason; }
    bool operator==(const SVExportError &other) const { return m_code == other.m_code; }

    static QString caseName(Code code)
    {
        switch (code) {
        case Code::loadFailed:
            return QStringLiteral("loadFailed");
        case Code::prepareFailed:
            return QStringLiteral("prepareFailed");
        case Code::renderFailed:
            return QStringLiteral("renderFailed");
        case Code::moveFailed:
            return QStringLiteral("moveFailed");
        case Code::outOfMemory:
            return QStringLiteral("outOfMemory");
        case Code::diskFull:
            return QStringLiteral("diskFull");
        case Code::fileNotFound:
            return QStringLiteral("fileNotFound");
        case Code::userCanceled:
            return QStringLiteral("userCanceled");
        }
        return {};
    }

private:
    Code m_code;
    QString m_reason;
};
