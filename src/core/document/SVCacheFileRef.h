#pragma once

#include "SVFileRef.h"

#include <atomic>
#include <mutex>

// A file the system generated into the document's "Cache" folder (layer thumbnails, slide previews). Only
// the name is stored; the location is resolved against the document that recorded the file.
//
// Typical use: write the file to <working directory>/Cache/<name>, make the reference from that URL,
// store it in the holder, then call didCreateCacheFile(document, name).
class SVCacheFileRef : public SVFileRef {
public:
    enum class Key { cacheFilename, relativePath, lastKnownPath, initialPath };
    friend QString toString(Key key);

    // Null unless the URL is a file URL; the name is its last component and url() stays none until
    // didCreateCacheFile().
    static std::shared_ptr<SVCacheFileRef> make(const QUrl &url);

    // Use make(); public for make_shared. The name must be plain (see isPlainFilename()).
    explicit SVCacheFileRef(std::optional<QString> cacheFilename = std::nullopt);
    // File I/O: "cacheFilename", else the last component of "relativePath", "lastKnownPath" or
    // "initialPath", resolved against the coder's document; a deep copy reads nothing. Throws the decoder's
    // error for a mistyped entry; a name that leaves the folder is dropped with a log line (no cache file).
    explicit SVCacheFileRef(const platform::StructuredDecoder &decoder);
    // "cacheFilename" only, resolved against `document`; a mistyped entry counts as absent, a name that
    // leaves the folder is dropped as above.
    SVCacheFileRef(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                   const std::shared_ptr<platform::Object> &parent);
    // Nothing of its own: such a reference has no name.
    explicit SVCacheFileRef(platform::KeyedUnarchiver &coder);
    ~SVCacheFileRef() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // <working directory>/Cache/<name> of the recording document; existence is not tested.
    std::optional<QUrl> url() const override;
    // <package>/Cache/<name> of the document the reference is attached to.
    std::optional<QUrl> urlForFileInDocumentPackage() const;

    std::optional<QString> cacheFilename() const;
    std::shared_ptr<SVDocument> cacheDocument() const;
    bool isCreatingCacheFile() const { return m_isCreatingCacheFile.load(); }
    void setCreatingCacheFile(bool creating) { m_isCreatingCacheFile.store(creating); }

    // Records that the caller wrote `filename` into the document's working "Cache" folder; the attached
    // document then needs its cache saved. Throws SVDocumentException for a name that is not plain.
    void didCreateCacheFile(const std::shared_ptr<SVDocument> &document, const QString &filename);

    // "Cache/<name>" while the document lives and the name is set, else "nil".
    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    static void registerArchiveClass();

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    void adoptStoredFilename(const QString &name);

    mutable std::mutex m_lock;
    std::weak_ptr<SVDocument> m_cacheDocument;
    std::optional<QString> m_cacheFilename;
    std::atomic<bool> m_isCreatingCacheFile{false};
};
