#pragma once

#include "platform/mediabrowser/Object.h"

#include <QImage>
#include <QUrl>
#include <optional>

// One snippet package in the browser, described without opening it: its facts come from one read of its
// "Slideshow.plist" (SVSnippetPackage), and every snippet shares one icon, made once per process.
class SVSnippetObject : public platform::mediabrowser::FolderObject {
public:
    explicit SVSnippetObject(const QUrl &url, const std::optional<QString> &name = std::nullopt);

    std::optional<QString> localFileUTI() const override;
    // The shared snippet icon.
    QImage loadThumbnail() const override;
    // The file's facts and the snippet's (SVSnippetPackage::addSnippetMetadata). Throws ObjectError:
    // fileMissing when the package is gone, metadataFailed when its property list, settings or slide list
    // cannot be read.
    platform::mediabrowser::Metadata loadMetadata() const override;
    // "File", "Stage Size" and "File Size".
    std::vector<platform::mediabrowser::ObjectMetadataEntry> localizedMetadata() const override;

    // The icon every snippet shows; made on first use, from any thread, once.
    static const QImage &snippetIcon();

protected:
    // The rows "File" (revealing the package) and "File Size", for the subclasses' tables.
    platform::mediabrowser::ObjectMetadataEntry fileRow(const QString &value) const;
    std::optional<platform::mediabrowser::ObjectMetadataEntry> fileSizeRow(const QString &label) const;
    static platform::mediabrowser::ObjectMetadataEntry row(const QString &label, const QString &value,
                                                           std::function<void()> action = {});
    // The snippet's facts without the music subclass's additions.
    platform::mediabrowser::Metadata loadSnippetMetadata() const;
};
