#pragma once

#include "snippets/SVSnippetFolderSource.h"

#include <QUrl>
#include <optional>

// The sources of the snippet library's visual sections: each lists the plain folders directly below its
// root that it accepts, in its own order, as visual snippet containers. The kinds differ only in root,
// names skipped, names accepted and order.
class SVVisualSnippetSource : public SVSnippetFolderSource {
public:
    // No filter: a visual snippet filter of its own.
    explicit SVVisualSnippetSource(std::shared_ptr<platform::mediabrowser::FolderFilter> filter = nullptr);

    // Worker thread. Throws ContainerError: unsupportedFilter, listingFailed (also for a root that does not
    // exist). Empty without a root.
    std::vector<std::shared_ptr<platform::mediabrowser::Container>>
    loadVisualSnippetContainers(const std::optional<QVariantMap> &state,
                                const std::shared_ptr<platform::mediabrowser::Object::Filter> &filter) const;

    virtual std::optional<QUrl> rootFolder() const;
    virtual std::optional<QStringList> blacklist() const { return std::nullopt; }
    virtual std::optional<QStringList> whitelist() const { return std::nullopt; }
    // The folders' order; this one: by name, stably, as the desktop orders names (case aside, numbers by
    // value, by the user's language).
    virtual std::vector<QUrl> sort(std::vector<QUrl> folders) const;
    static std::vector<QUrl> sortByName(std::vector<QUrl> folders);
};

// The built-in categories: every folder of the root but "Music", "MY-SNIPPETS" and "Downloads", by priority.
class SVCategoriesSnippetSource : public SVVisualSnippetSource {
public:
    using SVVisualSnippetSource::SVVisualSnippetSource;
    std::optional<QStringList> blacklist() const override;
    // By category priority, higher first, stably: folders of equal priority keep the listing's order.
    std::vector<QUrl> sort(std::vector<QUrl> folders) const override;
    // "Intros" 1000 ... "Wedding" -1000; 0 for other names.
    static qint64 priority(const QString &folderName);
};

// The user's own snippets: "MY-SNIPPETS" alone.
class SVCustomSnippetSource : public SVVisualSnippetSource {
public:
    using SVVisualSnippetSource::SVVisualSnippetSource;
    std::optional<QStringList> whitelist() const override;
};

// The downloaded packs: the folders of "Downloads", by name.
class SVDownloadsSnippetSource : public SVVisualSnippetSource {
public:
    using SVVisualSnippetSource::SVVisualSnippetSource;
    std::optional<QUrl> rootFolder() const override;
};
