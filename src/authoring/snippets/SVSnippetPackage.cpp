/*
 * Reads a snippet package's property list from disk or from bytes and counts facts from its
 * slides. A URL passes the link check and the size cap before its bytes go to the parser, and the
 * resulting dictionary feeds both the settings and the counting. Reading functions answer an
 * unusable package with an empty result, whereas the functions that produce facts throw
 * ObjectError. No state is kept between calls, so a caller that needs several things from one
 * package should parse once and pass the dictionary on.
 */
#include "SVSnippetPackage.h"

#include "model/SVSnippetInfo.h"
#include "slideshow/SVSettings.h"

#include "platform/coding/PlistValue.h"
#include "platform/coding/PropertyList.h"
#include "platform/foundation/MetadataKeys.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;
using platform::mediabrowser::Metadata;
using platform::mediabrowser::ObjectError;

namespace {

const QString slidesKey = QStringLiteral("slides");
const QString visualItemsKey = QStringLiteral("visualItems");
const QString audioItemsKey = QStringLiteral("audioItems");

// A property list of a snippet holds no more values than a long show; beyond that it is refused unread.
constexpr platform::PropertyList::Limits snippetLimits{256, qint64(1) << 22, qint64(1) << 26};

// The type must be boolean: a missing key or an integer 1 counts as false.
bool isTrue(const platform::PlistDictionary &item, const QString &key)
{
    const platform::PlistValue *value = item.find(key);
    return value && value->type() == platform::PlistValue::Type::boolean && value->toBool();
}

// The entries of a list that are dictionaries; none when the value is no list of dictionaries alone.
const platform::PlistArray *dictionaryList(const platform::PlistValue *value)
{
    const platform::PlistArray *list = value ? value->arrayIf() : nullptr;
    if (!list)
        return nullptr;
    // One entry of another type rejects the whole list, which is why callers dereference
    // dictionaryIf() on the entries without a check. An empty list passes, so a snippet with no
    // slides is valid and gets a slideCount of 0.
    for (const platform::PlistValue &entry : *list)
        if (!entry.dictionaryIf())
            return nullptr;
    return list;
}

[[noreturn]] void metadataFailed(const QString &why)
{
    throw ObjectError(ObjectError::Code::metadataFailed, why);
}

} // namespace

const QString SVSnippetPackage::propertyListName = QStringLiteral("Slideshow.plist");

bool SVSnippetPackage::isInsidePackage(const QString &package, const QString &relativePath)
{
    // The package itself may be a link (the pack installer links snippets into the tree); below it, no link
    // is followed.
    std::error_code error;
    // canonical() resolves links in the package path and fails when it does not exist. The
    // components below are then appended to a path free of links.
    fs::path path = fs::canonical(fs::path(QFile::encodeName(package).toStdString()), error);
    if (error || !fs::is_directory(fs::symlink_status(path, error)))
        return false;
    for (const QString &component : relativePath.split(u'/')) {
        // An empty component comes from an empty path, a leading slash or a doubled one. Together
        // with "." and ".." it is refused, so the path can only go downwards from the package.
        if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
            return false;
        path /= QFile::encodeName(component).toStdString();
        // Every level is tested, not just the last: for "QuickLook/Thumbnail.jpg" a link at
        // "QuickLook" already fails. symlink_status looks at the entry itself, where status would
        // follow the link and hide it.
        const fs::file_status status = fs::symlink_status(path, error);
        if (error || fs::is_symlink(status) || !fs::exists(status))
            return false;
    }
    return true;
}

std::optional<platform::PlistDictionary> SVSnippetPackage::propertyList(const QUrl &packageURL)
{
    if (!packageURL.isLocalFile())
        return std::nullopt;
    const QString package = packageURL.toLocalFile();
    if (!isInsidePackage(package, propertyListName))
        return std::nullopt;
    QFile file(QDir(package).filePath(propertyListName));
    // The size is tested before opening, so an oversized file costs no read.
    if (file.size() > largestPropertyList || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for one byte beyond the cap. If the file has grown since the size test, the result is
    // longer than the cap and the overload for bytes refuses it, instead of parsing a truncated
    // list.
    return propertyList(file.read(largestPropertyList + 1));
}

std::optional<platform::PlistDictionary> SVSnippetPackage::propertyList(const QByteArray &bytes)
{
    if (bytes.size() > largestPropertyList)
        return std::nullopt;
    try {
        const platform::PlistValue root = platform::PropertyList::read(bytes, snippetLimits);
        // Returned as a copy, because the dictionary belongs to the local root value.
        if (const platform::PlistDictionary *dictionary = root.dictionaryIf())
            return *dictionary;
    } catch (const std::exception &) {
        // Malformed or oversized: the snippet has no property list to offer.
    }
    return std::nullopt;
}

std::shared_ptr<SVSettings> SVSnippetPackage::settings(const QUrl &packageURL)
{
    // Reads the file anew on each call. A caller that already holds the dictionary should use the
    // other overload.
    const std::optional<platform::PlistDictionary> document = propertyList(packageURL);
    return document ? settings(*document) : nullptr;
}

std::shared_ptr<SVSettings> SVSnippetPackage::settings(const platform::PlistDictionary &document)
{
    return SVSettings::settingsFromDocumentPlist(document);
}

void SVSnippetPackage::addSnippetMetadata(Metadata &metadata, const platform::PlistDictionary &document,
                                          const SVSettings &settings)
{
    // Tested before anything is inserted, so this failure leaves the caller's metadata unchanged.
    // The overflow failure further down can leave it partly filled; both callers in these files
    // work on a local copy that is lost with the exception.
    const platform::PlistArray *slides = dictionaryList(document.find(slidesKey));
    if (!slides)
        metadataFailed(QStringLiteral("The snippet's property list holds no list of slides"));

    metadata.insert(platform::metadata::widthKey, settings.width());
    metadata.insert(platform::metadata::heightKey, settings.height());
    const auto info = settings.snippetInfo();
    // Both keys are inserted even without snippet info, as false and an empty string, so readers
    // find them in either case.
    metadata.insert(QStringLiteral("universal"), info ? info->universal() : false);
    metadata.insert(QStringLiteral("creatorURL"), info ? info->creatorURL() : QString());

    qint64 visualItems = 0;
    qint64 discardable = 0;
    qint64 placeholders = 0;
    qint64 audioItems = 0;
    qint64 audioLength = 0;
    double audioDuration = 0;
    // For two slides, one with three visual items (one a placeholder) and a sound of lifetime 100
    // and duration 2.5, the other with neither list, the results are slideCount 2, visualItemCount
    // 3, placeholderVisualItemCount 1, audioItemCount 1, audioItemLength 100 and audioItemDuration
    // 2.5.
    for (const platform::PlistValue &slideValue : *slides) {
        const platform::PlistDictionary &slide = *slideValue.dictionaryIf();
        // Unlike the slide list, a missing or mixed item list is no failure: the slide simply adds
        // nothing to these counts.
        if (const platform::PlistArray *layers = dictionaryList(slide.find(visualItemsKey))) {
            visualItems += qint64(layers->size());
            for (const platform::PlistValue &layer : *layers) {
                discardable += isTrue(*layer.dictionaryIf(), QStringLiteral("discardable"));
                placeholders += isTrue(*layer.dictionaryIf(), QStringLiteral("placeholder"));
            }
        }
        if (const platform::PlistArray *sounds = dictionaryList(slide.find(audioItemsKey))) {
            // Every sound is counted here, including those whose lifetime or duration is skipped
            // below.
            audioItems += qint64(sounds->size());
            for (const platform::PlistValue &soundValue : *sounds) {
                const platform::PlistDictionary &sound = *soundValue.dictionaryIf();
                const platform::PlistValue *lifetime = sound.find(QStringLiteral("lifetime"));
                // Summed with wrap-around checks: a hostile list must not overflow into nonsense.
                if (lifetime && lifetime->type() == platform::PlistValue::Type::integer &&
                    __builtin_add_overflow(audioLength, lifetime->toInteger(), &audioLength))
                    metadataFailed(QStringLiteral("The snippet's audio lifetimes overflow"));
                const platform::PlistValue *duration = sound.find(QStringLiteral("duration"));
                // Reals alone are summed: a duration stored as the integer 3 adds nothing.
                if (duration && duration->type() == platform::PlistValue::Type::real)
                    audioDuration += duration->toReal();
            }
        }
    }
    metadata.insert(QStringLiteral("slideCount"), qint64(slides->size()));
    metadata.insert(QStringLiteral("visualItemCount"), visualItems);
    metadata.insert(QStringLiteral("discardableVisualItemCount"), discardable);
    metadata.insert(QStringLiteral("placeholderVisualItemCount"), placeholders);
    metadata.insert(QStringLiteral("audioItemCount"), audioItems);
    metadata.insert(QStringLiteral("audioItemLength"), audioLength);
    metadata.insert(QStringLiteral("audioItemDuration"), audioDuration);
}

Metadata SVSnippetPackage::snippetMetadata(const QByteArray &propertyListBytes)
{
    // Works without a package on disk, so the result lacks the file facts, such as the size, that
    // a snippet object adds from its base.
    const std::optional<platform::PlistDictionary> document = propertyList(propertyListBytes);
    if (!document)
        metadataFailed(QStringLiteral("The snippet's property list cannot be read"));
    const std::shared_ptr<SVSettings> snippetSettings = settings(*document);
    if (!snippetSettings)
        metadataFailed(QStringLiteral("The snippet's property list holds no settings"));
    Metadata metadata;
    addSnippetMetadata(metadata, *document, *snippetSettings);
    return metadata;
}

std::optional<QString> SVSnippetPackage::thumbnailPath(const QUrl &packageURL)
{
    const QString relative = QStringLiteral("QuickLook/Thumbnail.jpg");
    if (!packageURL.isLocalFile() || !isInsidePackage(packageURL.toLocalFile(), relative))
        return std::nullopt;
    // Built on the URL as given, not on the resolved path, so it may still lead through a link at
    // the package itself.
    return QDir(packageURL.toLocalFile()).filePath(relative);
}
