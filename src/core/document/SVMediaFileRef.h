#pragma once

#include "model/SVModelObject.h"

#include <QUrl>
#include <optional>

// A media file kept in the document package. For now only the URLs the selection controllers read and the
// coding of the source and original locations that its holders nest in their own stored forms.
class SVMediaFileRef : public SVModelObject {
public:
    struct Values {
        std::optional<QUrl> url;
        std::optional<QUrl> originalURL;
        std::optional<QUrl> sourceURL;
    };

    explicit SVMediaFileRef(Values values = {}, const std::shared_ptr<SVDocument> &document = nullptr,
                            const std::shared_ptr<platform::Object> &parent = nullptr);
    // Every road reads "sourceURL" and "originalURL"; the working file is the source until the package
    // holds a copy of its own.
    explicit SVMediaFileRef(const platform::StructuredDecoder &decoder);
    SVMediaFileRef(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                   const std::shared_ptr<platform::Object> &parent);
    explicit SVMediaFileRef(platform::KeyedUnarchiver &coder);
    ~SVMediaFileRef() override;

    enum class Key { sourceURL, originalURL };
    friend QString toString(Key key);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // The working file; none when it cannot be resolved.
    const std::optional<QUrl> &url() const { return m_values.url; }
    const std::optional<QUrl> &originalURL() const { return m_values.originalURL; }
    const std::optional<QUrl> &sourceURL() const { return m_values.sourceURL; }

    // Same path as the other reference (of either kind), or both without one.
    bool isEqual(const platform::Object &other) const override;

    bool requiresPersistentUUID() const override { return false; }
    // "nil" while no working copy is recorded.
    QString description() const override { return QStringLiteral("nil"); }

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    // Keyed archives know media file references from here on; called by every reader that may meet one.
    static void registerArchiveClass();

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    // Locations are stored as their absolute URL strings; one that does not parse reads as none.
    static std::optional<QUrl> urlFromString(const QString &text);
    // The stored source is the working file's location as far as it is known.
    std::optional<QUrl> storedSourceURL() const;

    Values m_values;
};
