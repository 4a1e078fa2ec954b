/*
 * Turns stored file URLs into local paths; blank identifiers and file URLs without a usable local
 * path give nothing.
 */
#include "LegacyDataController.h"

#include <QUrl>

namespace platform::mediabrowser {

std::optional<QString> LegacyDataController::updatedIdentifier(const QString &identifier)
{
    const QString trimmed = identifier.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
        const QUrl url(trimmed);
        if (url.isValid() && url.isLocalFile() && !url.toLocalFile().isEmpty())
            return url.toLocalFile();
        return std::nullopt;
    }
    // Returned with its surrounding spaces, as the trimmed copy serves only the checks above.
    return identifier;
}

} // namespace platform::mediabrowser
