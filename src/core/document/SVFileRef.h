#pragma once

#include "SVFileRefProtocol.h"

#include "model/SVModelObject.h"

#include <memory>

// The base of the references through which model objects reach their files. Only url() differs between
// the kinds; every other answer follows from it and asks the file system anew.
class SVFileRef : public SVModelObject, public SVFileRefProtocol {
public:
    ~SVFileRef() override;

    // None in the base.
    std::optional<QUrl> url() const override { return std::nullopt; }
    std::optional<QString> path() const override { return pathOf(url()); }
    bool exists() const override;
    bool isReadable() const override;
    bool isWritable() const override;
    std::optional<QString> uti() const override;

    bool isImageFile() const;
    bool isPDFFile() const;
    // Every movie type counts as video.
    bool isVideoFile() const;
    bool isAudioFile() const;

    // A reference's identity need not survive: a duplicate in the document is replaced silently.
    bool requiresPersistentUUID() const override { return false; }

    // References are the same when they name the same path (or both name none), whatever their kind.
    bool isEqual(const platform::Object &other) const override;
    // Both are file references that name the same path, or both name none.
    static bool sameFile(const platform::Object &a, const platform::Object &b);
    // Both null, or both present and the same file.
    static bool areEqual(const std::shared_ptr<const SVFileRef> &a, const std::shared_ptr<const SVFileRef> &b);
    static std::optional<QString> pathOf(const std::optional<QUrl> &url);
    // The type identifier of an existing file; none when nothing is there.
    static std::optional<QString> utiOf(const QUrl &url);
    static bool isFileURL(const QUrl &url) { return url.isValid() && url.isLocalFile(); }
    // The file URL of `relative` ("Cache/a.png") below the folder URL.
    static QUrl appending(const QUrl &folder, const QString &relative);
    // One path component that stays in its folder: not empty, not "." or "..", without "/" or NUL.
    static bool isPlainFilename(const QString &name);
    // Throws SVDocumentException (corruptedFileFormat) for a name that is not plain, as crafted stored
    // names would reach files outside the document.
    static void requirePlainFilename(const QString &name);
    // Whether the local file lies below the folder, by the path's text with "." and ".." resolved.
    static bool isInsideFolder(const QUrl &url, const std::optional<QUrl> &folder);
    // <root>/<folder>/<name>, or none without a local root or when the name is not plain: every file name
    // built from stored text (identities, cache names) goes through here.
    static std::optional<QUrl> fileInFolder(const std::optional<QUrl> &root, const QString &folder,
                                            const QString &name);

    // The class, "SVFileRef", "SVModelObject", "NSObject".
    QStringList archiveClassChain() const override;
    static QStringList archiveClassChain(const QString &className);

protected:
    SVFileRef();
    // Stores the links as they are (see SVModelObject).
    SVFileRef(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    explicit SVFileRef(const platform::StructuredDecoder &decoder);
    SVFileRef(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
              const std::shared_ptr<platform::Object> &parent);
    explicit SVFileRef(platform::KeyedUnarchiver &coder);

private:
    bool utiConforms(const QString &parent) const;
};
