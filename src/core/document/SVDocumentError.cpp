/*
 * Turns an error value into its name and builds the exception's what() from it: the name alone
 * without a detail, otherwise both, as in "corruptedFileFormat: no working directory".
 */
#include "SVDocumentError.h"

QString toString(SVDocumentError error)
{
    switch (error) {
    case SVDocumentError::unknownFileFormat:
        return QStringLiteral("unknownFileFormat");
    case SVDocumentError::corruptedFileFormat:
        return QStringLiteral("corruptedFileFormat");
    case SVDocumentError::tooLargeForMemory:
        return QStringLiteral("tooLargeForMemory");
    }
    // Reached only by a value that is none of the enumerators.
    return QString();
}

SVDocumentException::SVDocumentException(SVDocumentError error, const QString &detail)
    : std::runtime_error(
          (detail.isEmpty() ? toString(error) : toString(error) + QStringLiteral(": ") + detail).toStdString()),
      m_error(error), m_detail(detail)
{
}
