#pragma once

#include "platform/foundation/Subject.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

// One file or folder of a content package: where it lies in the package's archive, and the folders it is
// installed into, relative to the content controller's install folder. No install folder means that the
// user chooses one when the package is installed.
struct HVRemoteResourceItem {
    QString path;
    QStringList installPaths;
    // Where the installation put the item, one location per install folder; empty until installed in this
    // run.
    std::vector<QUrl> installedURLs;
};

// A downloadable content package as its index or its own description gives it. Its observers hear every
// change of its installed state. Main thread only.
//
// The description, in an index's "packages" list or as "package.json" at the top of a package archive:
//
//     {"uuid": "…", "type": "demo", "title": {"en": "…"}, "description": {"en": "…"}, "fileSize": 1234,
//      "downloadURL": "archives/demo.zip", "iconURL": "icons/demo.png", "dependencies": ["<uuid>", …],
//      "items": [{"path": "Demo.svs", "installPaths": ["Demos"]}]}
class HVRemoteResourcesPackage {
public:
    QString uuid;
    // Matched by prefix: "demo", "tutorial", "snippets", …
    QString type;
    // Language code to text.
    QMap<QString, QString> title;
    QMap<QString, QString> description;
    qint64 fileSize = 0;
    // Relative to the index's base address, or absolute.
    QString downloadURL;
    std::optional<QString> iconURL;
    // The uuids of packages to install first.
    QStringList dependencies;
    std::vector<HVRemoteResourceItem> items;

    // True when an item has no install folder of its own.
    bool shouldPromptForInstallPath() const;

    // The description read from JSON; throws HVRemoteResourcesError (invalidPackageFile) for one that is
    // not a package: no uuid, items that are not a list, a path that is not a plain relative path, or
    // (when `needsDownloadURL`) no download address. Entries of the wrong type read as absent.
    static std::shared_ptr<HVRemoteResourcesPackage> fromJSON(const QJsonObject &object, bool needsDownloadURL);

    // A relative path of plain names: not empty, no leading "/", no "\", no NUL, no empty, "." or ".."
    // component, and not longer than a file system takes. Paths from outside are used only in this form.
    static bool isPlainRelativePath(const QString &path);

    // True when one of the prefixes begins `type` (case-sensitive); the empty prefix matches every type.
    static bool typeMatches(const QStringList &prefixes, const QString &type);
    // The packages whose type one of the prefixes begins, in their order.
    static std::vector<std::shared_ptr<HVRemoteResourcesPackage>>
    filtered(const std::vector<std::shared_ptr<HVRemoteResourcesPackage>> &packages, const QStringList &prefixes);

    platform::Publisher<> &changed() { return m_changed; }
    void announceChange() const { m_changed.send(); }

private:
    platform::Subject<> m_changed;
};
