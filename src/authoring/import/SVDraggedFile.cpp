/*
 * Tells kinds of file apart by type identifier, reads the metadata that suits each kind, and
 * implements the dragged item that is a plain URL. The member tests pass uti() to the static
 * tests, so a subclass that supplies uti() gets them too. The static mediaMetadata() needs nothing
 * but a URL and looks the type up afresh, which lets SVURLDraggedFile::local() run it on a worker
 * queue without touching the item.
 */
#include "SVDraggedFile.h"

#include "document/SVDocument.h"
#include "document/SVDocumentConstants.h"
#include "document/SVTypeIdentifier.h"

#include "platform/coding/PlistValue.h"
#include "platform/coding/PropertyList.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AudioMetadataReader.h"
#include "platform/media/ImageMetadataReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString plainText = QStringLiteral("public.plain-text");
const QString rtf = QStringLiteral("public.rtf");
const QString rtfd = QStringLiteral("com.apple.rtfd");

bool conforms(const std::optional<QString> &uti, const QString &to)
{
    return uti && SVTypeIdentifier::conforms(*uti, to);
}

platform::PlistDictionary dictionaryOf(const QVariantMap &map)
{
    platform::PlistDictionary dictionary;
    for (auto entry = map.begin(); entry != map.end(); ++entry) {
        // The try sits inside the loop so that one unconvertible value costs its own entry and not
        // those after it.
        try {
            dictionary.insert(entry.key(), platform::PlistValue::fromVariant(entry.value()));
        } catch (const std::exception &) {
            // A value no property list can hold is left out; the rest of the file's facts still count.
        }
    }
    return dictionary;
}

void insertTags(platform::PlistDictionary &dictionary, const platform::media::AudioFileMetadata &file)
{
    for (auto tag = file.tags.begin(); tag != file.tags.end(); ++tag)
        dictionary.insert(tag.key(), platform::PlistValue(tag.value()));
    // An unknown duration leaves no entry at all, so a reader can tell it from a duration of zero.
    if (file.durationSeconds)
        dictionary.insert(QStringLiteral("duration"), platform::PlistValue(*file.durationSeconds));
}

} // namespace

bool SVDraggedFile::isSnippetType(const std::optional<QString> &uti)
{
    return conforms(uti, SVDocumentFileUTI);
}
bool SVDraggedFile::isImageType(const std::optional<QString> &uti)
{
    return conforms(uti, SVTypeIdentifier::image);
}
bool SVDraggedFile::isVideoType(const std::optional<QString> &uti)
{
    return conforms(uti, SVTypeIdentifier::movie);
}
bool SVDraggedFile::isAudioType(const std::optional<QString> &uti)
{
    return conforms(uti, SVTypeIdentifier::audio);
}
bool SVDraggedFile::isTextType(const std::optional<QString> &uti)
{
    // RTF is asked for separately, so a rich text item counts as text here and as visual in
    // isVisualType(); callers that branch on both must choose which test comes first.
    return conforms(uti, plainText) || isRTFType(uti);
}
bool SVDraggedFile::isPDFType(const std::optional<QString> &uti)
{
    return conforms(uti, SVTypeIdentifier::pdf);
}
bool SVDraggedFile::isRTFType(const std::optional<QString> &uti)
{
    // The second test is plain equality, so a type that merely conforms to the rtfd identifier
    // does not match. A missing identifier is equal to no string and gives false.
    return conforms(uti, rtf) || uti == rtfd;
}

bool SVDraggedFile::isSnippetType() const
{
    return isSnippetType(uti());
}
bool SVDraggedFile::isVisualType() const
{
    return isImageType() || isVideoType() || isRTFType() || isPDFType();
}
bool SVDraggedFile::isImageType() const
{
    return isImageType(uti());
}
bool SVDraggedFile::isVideoType() const
{
    return isVideoType(uti());
}
bool SVDraggedFile::isAudioType() const
{
    return isAudioType(uti());
}
bool SVDraggedFile::isTextType() const
{
    return isTextType(uti());
}
bool SVDraggedFile::isPDFType() const
{
    return isPDFType(uti());
}
bool SVDraggedFile::isRTFType() const
{
    return isRTFType(uti());
}

platform::PlistDictionary SVDraggedFile::mediaMetadata(const QUrl &url)
{
    // Without a local path there is nothing to read, so a remote URL yields an empty dictionary.
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    const std::optional<QString> uti = SVTypeIdentifier::forFile(path);
    platform::PlistDictionary metadata;
    // The first kind that matches decides, and the later ones are not tried. A slideshow document
    // therefore gets its slide count and nothing else.
    if (isSnippetType(uti)) {
        metadata.insert(QStringLiteral("slideCount"), platform::PlistValue(snippetSlideCount(url)));
    } else if (isImageType(uti)) {
        metadata = dictionaryOf(platform::media::ImageMetadataReader::metadata(path));
    } else if (isVideoType(uti)) {
        const platform::media::AssetFacts facts = platform::media::AssetReader::facts(path);
        // The size is entered only when the reader could make sense of the movie. Tags and
        // duration come from a second reader and are added either way, so a movie may have a
        // duration but no width or height.
        if (facts.isReadable()) {
            metadata.insert(QStringLiteral("width"), platform::PlistValue(facts.naturalSize.width()));
            metadata.insert(QStringLiteral("height"), platform::PlistValue(facts.naturalSize.height()));
        }
        insertTags(metadata, platform::media::AudioMetadataReader::metadata(path));
    } else if (isAudioType(uti)) {
        const platform::media::AudioFileMetadata file = platform::media::AudioMetadataReader::metadata(path);
        insertTags(metadata, file);
        // Sample rate and channels are entered for sounds only; a movie's are not passed on,
        // although the same reader is used.
        if (file.sampleRate)
            metadata.insert(QStringLiteral("sampleRate"), platform::PlistValue(*file.sampleRate));
        if (file.channels)
            metadata.insert(QStringLiteral("channels"), platform::PlistValue(*file.channels));
    }
    return metadata;
}

qint64 SVDraggedFile::snippetSlideCount(const QUrl &url)
{
    // The URL names the package, which is a folder; the list of slides is a file inside it.
    QFile file(QDir(url.toLocalFile()).filePath(SVDocument::plistFileName));
    // A list of slides far larger than any show's is no show: it is not read into memory to be counted.
    constexpr qint64 largestList = qint64(256) << 20;
    // The limit is 256 × 1,048,576 = 268,435,456 bytes, and a file of exactly that size is still
    // read. A missing file reports size 0, passes this test and then fails to open, which also
    // gives 0.
    if (file.size() > largestList || !file.open(QIODevice::ReadOnly))
        return 0;
    try {
        const platform::PlistValue root = platform::PropertyList::read(file.readAll());
        // Each step hands on a null pointer when the shape is not the expected one, so a root that
        // is no dictionary, an absent "slides" entry and one that is no array all end as 0.
        const platform::PlistDictionary *dictionary = root.dictionaryIf();
        const platform::PlistValue *slides = dictionary ? dictionary->find(QStringLiteral("slides")) : nullptr;
        const platform::PlistArray *array = slides ? slides->arrayIf() : nullptr;
        return array ? static_cast<qint64>(array->size()) : 0;
    } catch (const std::exception &) {
        return 0;
    }
}

SVURLDraggedFile::SVURLDraggedFile(const QUrl &url) : m_url(url)
{
}

QString SVURLDraggedFile::identifier() const
{
    return m_url.toString(QUrl::FullyEncoded);
}

std::optional<QString> SVURLDraggedFile::uti() const
{
    // The outer optional says whether the type has been looked up, the inner one what was found. A
    // file without a type is thus looked up once too. The field is written without a lock, so an
    // item's uti() belongs on one thread.
    if (!m_uti)
        m_uti = m_url.isLocalFile() ? SVTypeIdentifier::forFile(m_url.toLocalFile()) : std::nullopt;
    return *m_uti;
}

bool SVURLDraggedFile::isTrackType() const
{
    // Only the name counts, not the content or the type identifier: "Ride.GPX" is a track,
    // "ride.gpx.zip" is not.
    return QFileInfo(m_url.path()).suffix().toLower() == QLatin1String("gpx");
}

SVPromise<SVDraggedFile::Local> SVURLDraggedFile::local() const
{
    auto [promise, resolver] = SVPromise<Local>::pending();
    // The cache has no lock, so it is asked here, before the work moves to another thread. On a
    // hit the promise is already fulfilled when it is returned.
    if (std::optional<platform::PlistDictionary> cached = SVDraggedFileCache::metadata(m_url)) {
        resolver.fulfill(Local{m_url, std::move(*cached)});
        return promise;
    }
    // Reading a movie's or a picture's facts takes time; a drop of many files must not hold the window.
    platform::SharedQueues::concurrent().async([url = m_url, resolver = resolver] {
        // The work holds copies of the URL and the resolver and not the item, which may be
        // destroyed before the reading ends.
        resolver.fulfill(Local{url, SVDraggedFile::mediaMetadata(url)});
    });
    return promise;
}

platform::PlistDictionary SVURLDraggedFile::mediaMetadata() const
{
    return SVDraggedFile::mediaMetadata(m_url);
}

qint64 SVURLDraggedFile::slideCount() const
{
    // A document with 12 slides gives 12, a picture 1 and a sound 0. The document's list is read
    // again on every call, on the caller's thread.
    if (isSnippetType())
        return snippetSlideCount(m_url);
    return isAudioType() ? 0 : 1;
}
