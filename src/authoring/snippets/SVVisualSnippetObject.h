#pragma once

#include "snippets/SVSnippetObject.h"

#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <vector>

class SVSettings;

// A visual snippet (titles, intros, split screens): named from its display names in the user's language,
// shown by the picture it saved of itself, enabled while it fits the shared stage size. Its settings are
// read once, when it is made.
class SVVisualSnippetObject : public SVSnippetObject {
public:
    // Reads the package's settings and follows the shared stage size from then on. Any thread.
    static std::shared_ptr<SVVisualSnippetObject> make(const QUrl &url);

    // Null when the package's settings could not be read.
    const std::shared_ptr<SVSettings> &settings() const { return m_settings; }

    // The display name for the program's language, else the package's name without its extension.
    static QString displayName(const QUrl &url, const SVSettings *settings);
    // The language whose display name is shown: the user's (SVDocumentValues), unless one is set here.
    static QString preferredLanguageCode();
    static void setPreferredLanguageCode(const std::optional<QString> &code);

    // None while enabled; otherwise why the snippet is disabled.
    std::optional<QString> comment() const override;
    // "QuickLook/Thumbnail.jpg" of the package, decoded under the image size limits. Throws ObjectError
    // (thumbnailFailed).
    QImage loadThumbnail() const override;
    // "File", "Format", "Slides" and "File Size".
    std::vector<platform::mediabrowser::ObjectMetadataEntry> localizedMetadata() const override;
    std::optional<QUrl> previewItemURL() const override { return url(); }

    // The longest side a thumbnail is decoded to.
    static constexpr int thumbnailSide = 1024;

    // Protected by intent: objects are made with make().
    SVVisualSnippetObject(const QUrl &url, std::shared_ptr<SVSettings> settings);

private:
    std::shared_ptr<SVSettings> m_settings;
    platform::NotificationCenter::Token m_observer;
};
