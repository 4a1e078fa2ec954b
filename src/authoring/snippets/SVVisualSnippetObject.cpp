/*
 * Represents one snippet package in the browser, with its display name, enabled state, tooltip,
 * thumbnail and metadata rows. make() reads the package's settings once and keeps them, so a
 * change of stage size is answered from memory by the object's own observer. The name is chosen at
 * construction by the preferred language, which a process-wide, mutex-guarded override can
 * replace. The thumbnail is read from the package when it is loaded, and the metadata rows come
 * from the facts the base class holds.
 */
#include "SVVisualSnippetObject.h"

#include "snippets/SVSnippetPackage.h"
#include "snippets/SVSnippetTexts.h"
#include "snippets/SVVisualSnippetFilter.h"

#include "document/SVDocumentValues.h"
#include "model/SVSnippetInfo.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/MetadataKeys.h"
#include "platform/media/ImageFactsReader.h"
#include "platform/mediabrowser/MediaBrowserLogs.h"

#include <QFileInfo>

#include <mutex>

using platform::mediabrowser::Metadata;
using platform::mediabrowser::ObjectError;
using platform::mediabrowser::ObjectMetadataEntry;

namespace {

std::mutex &languageMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<QString> &languageOverride()
{
    static std::optional<QString> code;
    return code;
}

} // namespace

QString SVVisualSnippetObject::preferredLanguageCode()
{
    const std::lock_guard lock(languageMutex());
    // The lock is held until the result has been copied out, since another thread may replace the
    // override.
    return languageOverride() ? *languageOverride() : SVDocumentValues::preferredLanguageCode();
}

void SVVisualSnippetObject::setPreferredLanguageCode(const std::optional<QString> &code)
{
    const std::lock_guard lock(languageMutex());
    // nullopt removes the override, so the document values' language applies again. Objects that
    // already exist keep the name they were built with.
    languageOverride() = code;
}

// The base class is initialised before m_settings, so displayName() still sees the settings before
// they are moved from.
SVVisualSnippetObject::SVVisualSnippetObject(const QUrl &url, std::shared_ptr<SVSettings> settings)
    : SVSnippetObject(url, displayName(url, settings.get())), m_settings(std::move(settings))
{
}

std::shared_ptr<SVVisualSnippetObject> SVVisualSnippetObject::make(const QUrl &url)
{
    auto object = std::make_shared<SVVisualSnippetObject>(url, SVSnippetPackage::settings(url));
    // The observer is stored in the object itself, so it captures a weak pointer; a shared one
    // could keep the object alive through its own member. Subscribing does not set the first
    // enabled state, which the container does after make().
    object->m_observer = platform::NotificationCenter::defaultCenter().addObserver(
        SVVisualSnippetFilter::didChangeStageSizeNotification, nullptr,
        [weak = std::weak_ptr<SVVisualSnippetObject>(object)](const platform::Notification &) {
            // The settings were read once; the test needs no file.
            if (const auto self = weak.lock())
                self->setEnabled(SVVisualSnippetFilter::aspectRatioMatches(self->m_settings.get()));
        });
    return object;
}

QString SVVisualSnippetObject::displayName(const QUrl &url, const SVSettings *settings)
{
    // Only the last suffix is cut: "Intro.v2.svs" falls back to "Intro.v2".
    const QString fallback = QFileInfo(url.toLocalFile()).completeBaseName();
    if (!settings || !settings->snippetInfo())
        return fallback;
    const QMap<QString, QString> names = settings->snippetInfo()->displayNames();
    // The language code must equal a key exactly; with no such entry the file name is used, not
    // another language's name.
    const auto name = names.constFind(preferredLanguageCode());
    return name != names.constEnd() ? *name : fallback;
}

std::optional<QString> SVVisualSnippetObject::comment() const
{
    if (isEnabled())
        return std::nullopt;
    return SVSnippetTexts::localized(QStringLiteral("SVVisualSnippetObject.tooltip.disabled"));
}

QImage SVVisualSnippetObject::loadThumbnail() const
{
    platform::mediabrowser::logFolderSource().verbose(
        QStringLiteral("SVVisualSnippetObject.loadThumbnail(for:data:) ") + identifier());
    const std::optional<QString> file = SVSnippetPackage::thumbnailPath(url());
    // A package without a thumbnail file and a file that yields no image end in the same error
    // below.
    const std::optional<QImage> image =
        file ? platform::media::ImageFactsReader::thumbnail(*file, thumbnailSide) : std::nullopt;
    if (!image || image->isNull())
        throw ObjectError(ObjectError::Code::thumbnailFailed, QStringLiteral("No thumbnail in %1").arg(path()));
    return *image;
}

std::vector<ObjectMetadataEntry> SVVisualSnippetObject::localizedMetadata() const
{
    std::vector<ObjectMetadataEntry> rows{fileRow(name())};
    const Metadata facts = metadata().value_or(Metadata());
    // A missing fact gives an invalid variant, so the type tests below skip its row instead of
    // showing a converted 0 or false. The pixel size is shown only when the snippet is not marked
    // universal, and needs both lengths.
    const QVariant universal = facts.value(QStringLiteral("universal"));
    const QVariant width = facts.value(platform::metadata::widthKey);
    const QVariant height = facts.value(platform::metadata::heightKey);
    const QString format = SVSnippetTexts::localized(QStringLiteral("Format"));
    if (universal.typeId() == QMetaType::Bool && universal.toBool())
        rows.push_back(row(format, SVSnippetTexts::localized(QStringLiteral("Universal"))));
    else if (width.typeId() == QMetaType::LongLong && height.typeId() == QMetaType::LongLong)
        rows.push_back(
            row(format, QStringLiteral("%1 \u00d7 %2 Pixels").arg(width.toLongLong()).arg(height.toLongLong())));
    const QVariant slides = facts.value(QStringLiteral("slideCount"));
    // Only a missing count drops the row; a stored 0 is shown, in the plural form.
    if (slides.typeId() == QMetaType::LongLong)
        rows.push_back(
            row(SVSnippetTexts::localized(QStringLiteral("Slides")), SVSnippetTexts::slidesText(slides.toLongLong())));
    if (auto size = fileSizeRow(SVSnippetTexts::localized(QStringLiteral("File Size"))))
        rows.push_back(std::move(*size));
    return rows;
}
