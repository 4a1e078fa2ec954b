#pragma once

#include <QString>
#include <stdexcept>

// Why an editing operation of the authoring controller could not be carried out. The document is left as
// it was before the operation.
class SVAuthoringError : public std::runtime_error {
public:
    enum class Code {
        mediaImportFailed,  // the media file could not be brought into the document
        indexOutOfRange,    // a slide index or the playhead names no place in the show
        noDocument,         // the controller's document has gone
        unreadableDocument, // a snippet document could not be read
    };

    SVAuthoringError(Code code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(code)
    {
    }
    Code code() const { return m_code; }

private:
    Code m_code;
};
