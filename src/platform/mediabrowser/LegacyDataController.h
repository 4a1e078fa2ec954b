#pragma once

#include <QString>
#include <optional>

namespace platform::mediabrowser {

// Identifiers that older versions of the browser stored with a media object, brought to the current form.
class LegacyDataController {
public:
    // The browser names a file by its local path. Older identifiers were "file:" URLs of it; those become
    // the path. An empty identifier names nothing and gives none; any other identifier stays as it is.
    static std::optional<QString> updatedIdentifier(const QString &identifier);
};

} // namespace platform::mediabrowser
