#pragma once

#include <QString>
#include <stdexcept>

// Why a document package could not be read or written.
enum class SVDocumentError {
    unknownFileFormat,   // a type that is no slideshow, or a property list whose top level is no dictionary
    corruptedFileFormat, // a missing or unreadable property list, or a location the package needs is missing
    tooLargeForMemory,   // a show whose model needs more memory than is free
};

// "unknownFileFormat", "corruptedFileFormat" or "tooLargeForMemory".
QString toString(SVDocumentError error);

// The exception that carries an SVDocumentError; the detail is for logs only.
class SVDocumentException : public std::runtime_error {
public:
    explicit SVDocumentException(SVDocumentError error, const QString &detail = {});

    SVDocumentError error() const { return m_error; }
    const QString &detail() const { return m_detail; }

private:
    SVDocumentError m_error;
    QString m_detail;
};
