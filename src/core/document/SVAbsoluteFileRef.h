#pragma once

#include "SVFileRef.h"

#include <QUrl>
#include <memory>
#include <optional>

// A file anywhere on disk, by absolute path: where a media file was imported from. Its one field is fixed
// when the reference is made or read.
class SVAbsoluteFileRef : public SVFileRef {
public:
    enum class Key { absolutePath, initialPath };
    friend QString toString(Key key);

    // Null unless the URL is a file URL.
    static std::shared_ptr<SVAbsoluteFileRef> make(const QUrl &url);

    // Use make(); public for make_shared.
    explicit SVAbsoluteFileRef(std::optional<QUrl> absoluteURL);
    // "absolutePath", else the older "initialPath"; a mistyped entry throws the decoder's error.
    explicit SVAbsoluteFileRef(const platform::StructuredDecoder &decoder);
    // The same keys; a mistyped entry counts as absent.
    SVAbsoluteFileRef(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                      const std::shared_ptr<platform::Object> &parent);
    // "absolutePath" only; the location is a hint.
    explicit SVAbsoluteFileRef(platform::KeyedUnarchiver &coder);
    ~SVAbsoluteFileRef() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    std::optional<QUrl> url() const override { return m_absoluteURL; }
    // Read from a stored form (structured, copies included, property list or keyed archive): the location
    // is then a hint for relinking, never a file to open on its own, as a package or an archive may name
    // any file of the user's.
    bool isReadFromDocument() const { return m_readFromDocument; }

    // The path, or "nil".
    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    static void registerArchiveClass();

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    // A stored path is a file system path, not a URL string.
    static std::optional<QUrl> urlFromPath(const QString &path);

    std::optional<QUrl> m_absoluteURL;
    bool m_readFromDocument = false;
};
