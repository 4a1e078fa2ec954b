#pragma once

#include "SVModelObject.h"

#include <QMap>
#include <QString>
#include <memory>
#include <optional>

// The metadata of a snippet, a slideshow that serves as a reusable piece of others: its names, group,
// revision, oldest usable application build, installation, sort priority and web addresses. Every
// document's settings hold one; an ordinary slideshow keeps the defaults.
class SVSnippetInfo : public SVModelObject {
public:
    struct Values {
        QString identifier;
        QString groupID;
        qint64 revision = 0;
        qint64 minimumApplicationVersion = 0;
        QString installationPath;
        QMap<QString, QString> displayNames;
        bool universal = false;
        qint64 sortPriority = 0;
        QString creatorURL;
        QString sourceURL;

        // Every field but groupID, texts by canonical equivalence.
        bool operator==(const Values &other) const;
    };

    enum class Key {
        identifier,
        groupID,
        revision,
        minimumApplicationVersion,
        installationPath,
        displayNames,
        universal,
        sortPriority,
        creatorURL,
        sourceURL,
    };
    friend QString toString(Key key);
    static std::optional<Key> keyFromString(const QString &text);

    explicit SVSnippetInfo(const std::shared_ptr<SVDocument> &document = {},
                           const std::shared_ptr<platform::Object> &parent = {});

    // Structured road: each key read when present; a mistyped one fails with the decoder's error.
    explicit SVSnippetInfo(const platform::StructuredDecoder &decoder);
    // Property-list road; never fails: entries of another type keep the defaults.
    SVSnippetInfo(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                  const std::shared_ptr<platform::Object> &parent);
    // Keyed-archive road: the numbers and the flag read as 0 and false when absent.
    explicit SVSnippetInfo(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // The whole record at once: no lock test, no announcement, no undo.
    const Values &values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    // dst takes src's record when both exist and are not the same object.
    static void copy(const std::shared_ptr<const SVSnippetInfo> &src, const std::shared_ptr<SVSnippetInfo> &dst);

    // Writes are ignored while locked and when unchanged, otherwise announced and undoable.
    QString identifier() const { return m_values.identifier; }
    void setIdentifier(const QString &identifier);
    QString groupID() const { return m_values.groupID; }
    void setGroupID(const QString &groupID);
    qint64 minimumApplicationVersion() const { return m_values.minimumApplicationVersion; }
    void setMinimumApplicationVersion(qint64 minimumApplicationVersion);
    QString installationPath() const { return m_values.installationPath; }
    void setInstallationPath(const QString &installationPath);
    QMap<QString, QString> displayNames() const { return m_values.displayNames; }
    void setDisplayNames(const QMap<QString, QString> &displayNames);
    bool universal() const { return m_values.universal; }
    void setUniversal(bool universal);
    qint64 sortPriority() const { return m_values.sortPriority; }
    void setSortPriority(qint64 sortPriority);
    QString creatorURL() const { return m_values.creatorURL; }
    void setCreatorURL(const QString &creatorURL);
    QString sourceURL() const { return m_values.sourceURL; }
    void setSourceURL(const QString &sourceURL);
    // Stored directly, also while locked: the settings count every save here.
    qint64 revision() const { return m_values.revision; }
    void setRevision(qint64 revision) { m_values.revision = revision; }

    // A snippet info has no position in a list.
    std::optional<qsizetype> index() const { return std::nullopt; }
    QString description() const override;

    bool operator==(const SVSnippetInfo &other) const { return m_values == other.m_values; }

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    // Keyed archives know snippet infos from here on; called by every reader that may meet one.
    static void registerArchiveClass();

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    Values m_values;
};
