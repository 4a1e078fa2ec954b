/*
 * Reduces a media selection to a single file URL, or to none when the selection gives no single
 * answer. One query gathers working-file URLs over the whole selection; the other needs exactly
 * one selected object and tries several key paths through urlAt().
 */
#include "SVMediaObjectsController.h"

#include "platform/foundation/KeyValueError.h"
#include "platform/foundation/PropertyTable.h"

namespace {

std::optional<QUrl> urlAt(const platform::Object &object, const QString &keyPath)
{
    try {
        return platform::VariantConverter<std::optional<QUrl>>::fromVariant(object.value(keyPath))
            .value_or(std::nullopt);
    } catch (const platform::KeyValueError &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<QUrl> SVMediaObjectsController::uniqueWorkingFileURL() const
{
    const std::vector<QUrl> urls = values<QUrl>(QStringLiteral("workingFileRef.url"));
    if (urls.size() != 1)
        return std::nullopt;
    return urls.front();
}

std::optional<QUrl> SVMediaObjectsController::uniqueOriginalFileURL() const
{
    const platform::ObjectList selected = selectedObjects();
    if (selected.size() != 1 || !selected.front()->propertyTable().find(QStringLiteral("workingFileRef")))
        return std::nullopt;
    const platform::Object &object = *selected.front();
    // The order is the priority: a path that raises a KeyValueError or holds no URL gives none in
    // urlAt(), so the next one is tried.
    for (const char *keyPath : {"originalFileRef.url", "workingFileRef.originalURL", "workingFileRef.sourceURL"}) {
        if (auto url = urlAt(object, QString::fromLatin1(keyPath)))
            return url;
    }
    return std::nullopt;
}
