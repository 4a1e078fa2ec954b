/*
 * Reads package descriptions from JSON and answers questions about them. fromJSON() is the gate:
 * identifiers are bounded in length and each item path and install folder must pass
 * isPlainRelativePath(), or the whole package is refused by an exception. Optional texts are
 * treated leniently and merely dropped when they have the wrong type.
 */
#include "HVRemoteResourcesPackage.h"

#include "HVRemoteResourcesError.h"

#include <QJsonArray>

namespace {

// Longer texts from outside are not identifiers or names but garbage.
constexpr qsizetype maximumIdentifierLength = 256;
constexpr qsizetype maximumPathLength = 1024;

// A value that is not an object gives an empty map, and an entry that is not a string is passed
// over.
QMap<QString, QString> textsByLanguage(const QJsonValue &value)
{
    QMap<QString, QString> texts;
    const QJsonObject object = value.toObject();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        if (entry.value().isString())
            texts.insert(entry.key(), entry.value().toString());
    }
    return texts;
}

QStringList texts(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.isString())
            list << entry.toString();
    }
    return list;
}

[[noreturn]] void invalid(const QString &message)
{
    throw HVRemoteResourcesError(HVRemoteResourcesError::Code::invalidPackageFile, message);
}

} // namespace

// One item without a folder is enough to ask the user; a package without items never asks.
bool HVRemoteResourcesPackage::shouldPromptForInstallPath() const
{
    for (const auto &item : items) {
        if (item.installPaths.isEmpty())
            return true;
    }
    return false;
}

// An empty list of prefixes matches nothing, unlike a list holding the empty prefix.
bool HVRemoteResourcesPackage::typeMatches(const QStringList &prefixes, const QString &type)
{
    for (const QString &prefix : prefixes) {
        if (type.startsWith(prefix, Qt::CaseSensitive))
            return true;
    }
    return false;
}

std::vector<std::shared_ptr<HVRemoteResourcesPackage>>
HVRemoteResourcesPackage::filtered(const std::vector<std::shared_ptr<HVRemoteResourcesPackage>> &packages,
                                   const QStringList &prefixes)
{
    // The result shares the package objects with the input, so observers of either list watch the
    // same package.
    std::vector<std::shared_ptr<HVRemoteResourcesPackage>> kept;
    for (const auto &package : packages) {
        if (typeMatches(prefixes, package->type))
            kept.push_back(package);
    }
    return kept;
}

bool HVRemoteResourcesPackage::isPlainRelativePath(const QString &path)
{
    if (path.isEmpty() || path.size() > maximumPathLength || path.startsWith(u'/') || path.contains(u'\\') ||
        path.contains(QChar(0)))
        return false;
    // Splitting shows what a prefix test would miss: "Demos/../x" has the component "..", while
    // "a//b" and "a/" each have an empty one.
    for (const QStringView component : QStringView(path).split(u'/')) {
        if (component.isEmpty() || component == u"." || component == u"..")
            return false;
    }
    return true;
}

std::shared_ptr<HVRemoteResourcesPackage> HVRemoteResourcesPackage::fromJSON(const QJsonObject &object,
                                                                             bool needsDownloadURL)
{
    auto package = std::make_shared<HVRemoteResourcesPackage>();
    package->uuid = object.value(QStringLiteral("uuid")).toString();
    // The uuid identifies the package in dependencies and in the index, so it is refused rather
    // than shortened as the type is.
    if (package->uuid.isEmpty() || package->uuid.size() > maximumIdentifierLength)
        invalid(QStringLiteral("A package has no usable uuid."));
    package->type = object.value(QStringLiteral("type")).toString().left(maximumIdentifierLength);
    package->title = textsByLanguage(object.value(QStringLiteral("title")));
    package->description = textsByLanguage(object.value(QStringLiteral("description")));
    // JSON numbers are doubles. Below 9e15 whole numbers are held exactly and fit qint64; a
    // negative or larger size becomes 0.
    const double size = object.value(QStringLiteral("fileSize")).toDouble();
    package->fileSize = size >= 0 && size < 9e15 ? qint64(size) : 0;
    package->downloadURL = object.value(QStringLiteral("downloadURL")).toString();
    if (needsDownloadURL && package->downloadURL.isEmpty())
        invalid(QStringLiteral("The package %1 has no download address.").arg(package->uuid));
    // A null, empty or non-string icon leaves the optional unset.
    if (const QJsonValue icon = object.value(QStringLiteral("iconURL")); icon.isString() && !icon.toString().isEmpty())
        package->iconURL = icon.toString();
    package->dependencies = texts(object.value(QStringLiteral("dependencies")));
    // Leaving "items" out is allowed and gives a package with none, but a null there is refused
    // like other values that are not lists.
    const QJsonValue items = object.value(QStringLiteral("items"));
    if (!items.isUndefined() && !items.isArray())
        invalid(QStringLiteral("The items of the package %1 are not a list.").arg(package->uuid));
    for (const QJsonValue &value : items.toArray()) {
        const QJsonObject entry = value.toObject();
        HVRemoteResourceItem item;
        item.path = entry.value(QStringLiteral("path")).toString();
        item.installPaths = texts(entry.value(QStringLiteral("installPaths")));
        // A single bad path rejects the package, not just the item.
        if (!isPlainRelativePath(item.path))
            invalid(QStringLiteral("An item of the package %1 has no plain relative path.").arg(package->uuid));
        for (const QString &folder : item.installPaths) {
            if (!isPlainRelativePath(folder))
                invalid(QStringLiteral("The install folder \"%1\" of the package %2 climbs out of the content folder.")
                            .arg(folder.left(maximumPathLength), package->uuid));
        }
        package->items.push_back(std::move(item));
    }
    return package;
}
