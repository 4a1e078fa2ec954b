/*
 * Turns a server's JSON into a list of packages with unique uuids. Faults of the document as a
 * whole throw, while a fault of one package is caught in the loop and becomes a line in `skipped`,
 * so one bad entry does not cost the others.
 */
#include "HVRemoteResourcesIndex.h"

#include "HVRemoteResourcesError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

[[noreturn]] void invalid(const QString &message)
{
    throw HVRemoteResourcesError(HVRemoteResourcesError::Code::invalidPackageFile, message);
}

} // namespace

HVRemoteResourcesIndex HVRemoteResourcesIndex::parse(const QByteArray &json, const QUrl &indexURL)
{
    if (json.size() > maximumSize)
        invalid(QStringLiteral("The package index is larger than %1 bytes.").arg(maximumSize));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        invalid(QStringLiteral("The package index is not JSON: %1.").arg(error.errorString()));
    if (!document.isObject() || !document.object().value(QStringLiteral("packages")).isArray())
        invalid(QStringLiteral("The package index has no list of packages."));
    const QJsonObject root = document.object();
    const QJsonArray list = root.value(QStringLiteral("packages")).toArray();
    if (list.size() > maximumPackageCount)
        invalid(QStringLiteral("The package index lists more than %1 packages.").arg(maximumPackageCount));

    HVRemoteResourcesIndex index;
    index.url = indexURL;
    index.baseURL = indexURL.resolved(QUrl(QStringLiteral(".")));
    if (const QJsonValue base = root.value(QStringLiteral("baseURL")); base.isString() && !base.toString().isEmpty()) {
        QString text = base.toString();
        // Without a final slash, resolving an address would replace the last folder of the base
        // instead of going below it.
        if (!text.endsWith(u'/'))
            text += u'/';
        // The given base may itself be relative to the index's folder, which stays in force if the
        // result is invalid.
        const QUrl url = index.baseURL.resolved(QUrl(text));
        if (url.isValid())
            index.baseURL = url;
    }
    QSet<QString> seen;
    for (qsizetype i = 0; i < list.size(); ++i) {
        try {
            // An entry that is not an object reads as an empty one and fails for want of a uuid.
            auto package = HVRemoteResourcesPackage::fromJSON(list.at(i).toObject(), true);
            if (seen.contains(package->uuid)) {
                index.skipped << QStringLiteral("Package %1 repeats the uuid %2.").arg(i).arg(package->uuid);
                continue;
            }
            // Only a package that was read claims its uuid, so a broken entry does not shut out a
            // later good one.
            seen.insert(package->uuid);
            index.packages.push_back(std::move(package));
        } catch (const HVRemoteResourcesError &skipped) {
            index.skipped << QStringLiteral("Package %1: %2").arg(i).arg(skipped.message());
        }
    }
    return index;
}
