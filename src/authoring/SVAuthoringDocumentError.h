#pragma once

#include <QString>
#include <stdexcept>

// Why a save or an autosave of the authoring document did not happen though nothing failed: the user
// cancelled it, or it was put off. The package is as it was before.
class SVAuthoringDocumentError : public std::runtime_error {
public:
    enum class Code {
        userCancelled,      // the user declined the save (for example onto a slow volume)
        autosaveSuppressed, // an autosave while a playback or an export runs
        noPackage           // a save in place of a document that has no package yet
    };

    SVAuthoringDocumentError(Code code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(code)
    {
    }
    Code code() const { return m_code; }

private:
    Code m_code;
};
