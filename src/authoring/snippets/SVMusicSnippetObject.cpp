/*
 * Presents a music snippet package as a media browser object: finds its sound, gathers the
 * metadata and turns that into labelled rows. loadMetadata merges the snippet's own facts with the
 * tags of the audio file, and localizedMetadata later reads the merged map by the same keys. Value
 * types matter along this path, because a row appears only when its value has the type that the
 * loading side stores.
 */
#include "SVMusicSnippetObject.h"

#include "snippets/SVSnippetPackage.h"
#include "snippets/SVSnippetTexts.h"

#include "document/SVTypeIdentifier.h"
#include "model/SVSnippetInfo.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/MetadataKeys.h"
#include "platform/media/AudioMetadataReader.h"
#include "platform/mediabrowser/FolderListing.h"

#include <QDir>
#include <QLocale>

#include <cmath>

using platform::mediabrowser::FolderListing;
using platform::mediabrowser::Metadata;
using platform::mediabrowser::ObjectError;
using platform::mediabrowser::ObjectMetadataEntry;
namespace keys = platform::metadata;

// The file facts of this platform keep where a file came from under the one key that the rows read too.
const QString SVMusicSnippetObject::whereFromsAttributeName = keys::whereFromsKey;

namespace {
// Shared by audioMetadata, which stores under it, and localizedMetadata, which reads it back.
const QString composerKey = QStringLiteral("composer");
}

std::optional<QUrl> SVMusicSnippetObject::previewItemURL(const QUrl &packageURL)
{
    // The Files folder is checked before it is listed, so a URL that is not local, or a folder
    // that fails the package test, gives no sound.
    if (!packageURL.isLocalFile() ||
        !SVSnippetPackage::isInsidePackage(packageURL.toLocalFile(), QStringLiteral("Files")))
        return std::nullopt;
    try {
        for (const FolderListing::Entry &entry :
             FolderListing::list(QDir(packageURL.toLocalFile()).filePath(QStringLiteral("Files")))) {
            // Nothing is followed out of the package.
            if (entry.isDirectory || entry.isLink)
                continue;
            const std::optional<QString> uti = SVTypeIdentifier::forFile(entry.path);
            // The first audio file in listing order wins; any further ones are ignored.
            if (uti && SVTypeIdentifier::conforms(*uti, SVTypeIdentifier::audio))
                return QUrl::fromLocalFile(entry.path);
        }
    } catch (const std::exception &) {
    }
    // A folder that cannot be listed ends here as well, so callers see it as a package without
    // sound.
    return std::nullopt;
}

Metadata SVMusicSnippetObject::audioMetadata(const QString &path)
{
    const platform::media::AudioFileMetadata file = platform::media::AudioMetadataReader::metadata(path);
    Metadata metadata;
    // Stores a tag only when it has text, so an empty tag cannot replace a value from the snippet
    // when loadMetadata merges the maps.
    const auto text = [&](const QString &tag, const QString &key) {
        if (const QString value = file.tags.value(tag); !value.isEmpty())
            metadata.insert(key, value);
    };
    text(QStringLiteral("title"), keys::titleKey);
    text(QStringLiteral("album"), keys::albumKey);
    text(QStringLiteral("composer"), composerKey);
    text(QStringLiteral("genre"), keys::genreKey);
    // Several artists come in one tag, separated by semicolons: "A;;B" gives the two entries A and
    // B.
    if (const QString artist = file.tags.value(QStringLiteral("artist")); !artist.isEmpty())
        metadata.insert(keys::authorsKey, artist.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    bool isNumber = false;
    const double tempo = file.tags.value(QStringLiteral("tbpm")).toDouble(&isNumber);
    // A missing tag is an empty text, which fails the conversion, so no tempo is stored rather
    // than 0.
    if (isNumber && std::isfinite(tempo))
        metadata.insert(keys::tempoKey, tempo);
    QStringList whereFroms;
    if (const QString address = file.tags.value(QStringLiteral("woaf")); !address.isEmpty())
        whereFroms.append(address);
    // Inserted even when empty: loadMetadata recognises the empty list and may fill in the
    // creator's address.
    metadata.insert(keys::whereFromsKey, whereFroms);
    if (file.durationSeconds)
        metadata.insert(keys::durationKey, *file.durationSeconds);
    return metadata;
}

Metadata SVMusicSnippetObject::loadMetadata() const
{
    platform::logMedia().verbose(QStringLiteral("SVMusicSnippetObject.loadMetadata(for:data:) ") + identifier());
    const std::optional<QUrl> sound = previewItemURL();
    // Settings are looked up only once a sound is found, so the single null test below covers
    // both, and the sound can be dereferenced after it.
    const std::shared_ptr<SVSettings> settings = sound ? SVSnippetPackage::settings(url()) : nullptr;
    if (!settings)
        throw ObjectError(ObjectError::Code::metadataFailed,
                          QStringLiteral("The music snippet %1 has no sound or no settings").arg(path()));
    Metadata metadata = loadSnippetMetadata();
    const Metadata song = audioMetadata(sound->toLocalFile());
    // Keys present in both maps end with the song's value, so this loop must follow the snippet's
    // own metadata.
    for (auto entry = song.begin(); entry != song.end(); ++entry)
        metadata.insert(entry.key(), entry.value());
    const QVariant whereFroms = metadata.value(keys::whereFromsKey);
    const QString creator = settings->snippetInfo() ? settings->snippetInfo()->creatorURL() : QString();
    // An address from the audio file takes precedence; the creator's is used only when the list is
    // empty. The prefix test admits both http and https and keeps out an empty text.
    if (whereFroms.typeId() == QMetaType::QStringList && whereFroms.toStringList().isEmpty() &&
        creator.startsWith(QLatin1String("http")))
        metadata.insert(whereFromsAttributeName, QStringList{creator});
    return metadata;
}

std::vector<ObjectMetadataEntry> SVMusicSnippetObject::localizedMetadata() const
{
    std::vector<ObjectMetadataEntry> rows;
    // With no metadata loaded the map is empty, and only the file size row, which does not depend
    // on it, can appear.
    const Metadata facts = metadata().value_or(Metadata());
    const auto label = [](const char *text) { return SVSnippetTexts::localized(QString::fromLatin1(text)); };
    const auto nonEmptyText = [&](const QString &key) -> std::optional<QString> {
        const QVariant value = facts.value(key);
        if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
            return std::nullopt;
        return value.toString();
    };
    // Rows are shown in the order they are pushed. The action holds its own copy of the URL, so it
    // does not depend on this object still existing.
    if (const auto title = nonEmptyText(keys::titleKey))
        rows.push_back(row(label("Song"), *title, [file = url()] { SVSnippetTexts::reveal(file); }));
    // Two conditions apply: the value must be a double, and the formatter must return a text for
    // it.
    if (const QVariant duration = facts.value(keys::durationKey); duration.typeId() == QMetaType::Double)
        if (const auto text = SVSnippetTexts::shortTimecodeText(duration.toDouble()))
            rows.push_back(row(label("Duration"), *text));
    if (const auto album = nonEmptyText(keys::albumKey))
        rows.push_back(row(label("Album"), *album));
    if (const QVariant authors = facts.value(keys::authorsKey);
        authors.typeId() == QMetaType::QStringList && !authors.toStringList().isEmpty())
        rows.push_back(row(label("Artist"), authors.toStringList().join(QLatin1Char('\n'))));
    if (const auto composer = nonEmptyText(composerKey))
        rows.push_back(row(label("Composer"), *composer));
    if (const auto genre = nonEmptyText(keys::genreKey))
        rows.push_back(row(label("Genre"), *genre));
    if (auto size = fileSizeRow(label("File Size")))
        rows.push_back(std::move(*size));
    // Shown with one decimal in the user's locale: 120 becomes "120.0 BPM", or "120,0 BPM" where a
    // comma is the decimal sign.
    if (const QVariant tempo = facts.value(keys::tempoKey);
        tempo.typeId() == QMetaType::Double && std::isfinite(tempo.toDouble()))
        rows.push_back(row(label("Tempo"), QLocale().toString(tempo.toDouble(), 'f', 1) + QStringLiteral(" BPM")));
    if (const QVariant whereFroms = facts.value(keys::whereFromsKey);
        whereFroms.typeId() == QMetaType::QStringList && !whereFroms.toStringList().isEmpty()) {
        const QUrl address(whereFroms.toStringList().first(), QUrl::StrictMode);
        // Only the first address is considered, and it needs a scheme to be opened. Returning
        // early is harmless because this is the last row; a row added below would be lost for such
        // an address.
        if (!address.isValid() || address.scheme().isEmpty())
            return rows;
        rows.push_back(row(label("URL"), address.toString(), [address] { SVSnippetTexts::open(address); }));
    }
    return rows;
}
