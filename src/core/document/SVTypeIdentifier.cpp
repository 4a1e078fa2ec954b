/*
 * Answers questions about file types from one fixed table of rows, searched from the top. Lookups
 * by extension or MIME type return the first row that matches, so the order of the rows decides
 * between candidates. Conformance is found by following the parent identifiers from row to row.
 * forFile() combines these steps: folder or file first, then the extension, then the contents
 * through QMimeDatabase.
 */
#include "SVTypeIdentifier.h"

#include "SVDocumentConstants.h"

#include <QFileInfo>
#include <QMimeDatabase>

// The table spells these identifiers out again; the two must agree, or conformance tests against
// these constants would fail.
const QString SVTypeIdentifier::image = QStringLiteral("public.image");
const QString SVTypeIdentifier::movie = QStringLiteral("public.movie");
const QString SVTypeIdentifier::audio = QStringLiteral("public.audio");
const QString SVTypeIdentifier::pdf = QStringLiteral("com.adobe.pdf");

const QList<SVTypeIdentifier::Row> &SVTypeIdentifier::table()
{
    // Built on the first call and kept, so the row pointers handed out by row() stay valid. A
    // parent named here needs a row of its own for the walk in conforms() to go on past it.
    static const QList<Row> rows{
        {SVDocumentFileUTI, {"svs"}, {"application/x-slidovia-slideshow"}, {"com.apple.package"}},
        {SVDocumentPlayerUTI, {"app"}, {"application/x-slidovia-player"}, {"com.apple.package"}},
        {"com.apple.package", {}, {"inode/directory"}, {"public.directory"}},
        {"public.directory", {}, {"inode/directory"}, {"public.item"}},
        {"public.data", {}, {"application/octet-stream"}, {"public.item"}},
        {"public.item", {}, {}, {}},
        {"public.content", {}, {}, {}},
        {"public.image", {}, {}, {"public.data", "public.content"}},
        {"public.jpeg", {"jpg", "jpeg", "jpe"}, {"image/jpeg"}, {"public.image"}},
        {"public.png", {"png"}, {"image/png"}, {"public.image"}},
        {"public.tiff", {"tif", "tiff"}, {"image/tiff"}, {"public.image"}},
        {"public.heic", {"heic"}, {"image/heic"}, {"public.image"}},
        {"public.heif", {"heif"}, {"image/heif"}, {"public.image"}},
        {"com.compuserve.gif", {"gif"}, {"image/gif"}, {"public.image"}},
        {"com.microsoft.bmp", {"bmp"}, {"image/bmp"}, {"public.image"}},
        {"org.webmproject.webp", {"webp"}, {"image/webp"}, {"public.image"}},
        {"public.svg-image", {"svg"}, {"image/svg+xml"}, {"public.image"}},
        {"com.adobe.pdf", {"pdf"}, {"application/pdf"}, {"public.data", "public.content"}},
        {"public.audiovisual-content", {}, {}, {"public.data", "public.content"}},
        {"public.movie", {}, {}, {"public.audiovisual-content"}},
        {"public.mpeg-4", {"mp4", "m4v"}, {"video/mp4", "video/x-m4v"}, {"public.movie"}},
        {"com.apple.quicktime-movie", {"mov", "qt"}, {"video/quicktime"}, {"public.movie"}},
        {"public.avi", {"avi"}, {"video/x-msvideo"}, {"public.movie"}},
        {"org.matroska.mkv", {"mkv"}, {"video/x-matroska"}, {"public.movie"}},
        {"org.webmproject.webm", {"webm"}, {"video/webm"}, {"public.movie"}},
        {"public.audio", {}, {}, {"public.audiovisual-content"}},
        {"public.mp3", {"mp3"}, {"audio/mpeg"}, {"public.audio"}},
        {"public.mpeg-4-audio", {"m4a"}, {"audio/mp4", "audio/x-m4a"}, {"public.audio"}},
        {"com.microsoft.waveform-audio", {"wav"}, {"audio/x-wav", "audio/wav", "audio/vnd.wave"}, {"public.audio"}},
        {"public.aiff-audio", {"aif", "aiff"}, {"audio/x-aiff", "audio/aiff"}, {"public.audio"}},
        {"org.xiph.flac", {"flac"}, {"audio/flac", "audio/x-flac"}, {"public.audio"}},
        {"org.xiph.ogg-audio", {"ogg", "oga"}, {"audio/ogg", "audio/x-vorbis+ogg"}, {"public.audio"}},
        {"public.xml-property-list", {"plist"}, {"application/x-plist"}, {"public.data"}},
        {"public.rtf", {"rtf"}, {"text/rtf", "application/rtf"}, {"public.data", "public.content"}},
        // A folder holding the text as TXT.rtf beside its pictures.
        {"com.apple.rtfd", {"rtfd"}, {}, {"com.apple.package", "public.content"}},
        {"public.plain-text", {"txt"}, {"text/plain"}, {"public.data", "public.content"}},
    };
    return rows;
}

const SVTypeIdentifier::Row *SVTypeIdentifier::row(const QString &identifier)
{
    for (const Row &entry : table()) {
        if (entry.identifier == identifier)
            return &entry;
    }
    return nullptr;
}

std::optional<QString> SVTypeIdentifier::forExtension(const QString &extension)
{
    // The table holds lower case without a dot: "JPG" finds public.jpeg, ".jpg" finds nothing.
    const QString lower = extension.toLower();
    if (lower.isEmpty())
        return std::nullopt;
    for (const Row &entry : table()) {
        if (entry.extensions.contains(lower))
            return entry.identifier;
    }
    return std::nullopt;
}

std::optional<QString> SVTypeIdentifier::forMimeType(const QString &mimeType)
{
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForName(mimeType);
    // The database knows aliases and parents ("audio/x-wav" is "audio/vnd.wave" there).
    QStringList names{mimeType};
    // The order is the priority: the name as given, then the canonical name, the aliases and last
    // the direct parents, so a parent such as text/plain decides only when nothing closer is in
    // the table.
    if (type.isValid())
        names << type.name() << type.aliases() << type.parentMimeTypes();
    for (const QString &name : names) {
        for (const Row &entry : table()) {
            // Rows without extensions are passed over, so inode/directory and
            // application/octet-stream yield no generic identifier here.
            if (!entry.extensions.isEmpty() && entry.mimeTypes.contains(name))
                return entry.identifier;
        }
    }
    return std::nullopt;
}

std::optional<QString> SVTypeIdentifier::forFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        const std::optional<QString> package = forExtension(info.suffix());
        // Conformance to a package is required so that a folder named "trip.jpg" is a
        // public.directory, not a public.jpeg, while "notes.rtfd" is com.apple.rtfd.
        if (package && conforms(*package, QStringLiteral("com.apple.package")))
            return package;
        return QStringLiteral("public.directory");
    }
    // A known extension settles it without opening the file, even when the contents are of another
    // type.
    if (std::optional<QString> byName = forExtension(info.suffix()))
        return byName;
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(info, QMimeDatabase::MatchContent);
    // The default type, application/octet-stream, means that the contents were not recognised.
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    return forMimeType(type.name());
}

std::optional<QString> SVTypeIdentifier::preferredExtension(const QString &identifier)
{
    const Row *entry = row(identifier);
    // Abstract types such as public.image have a row but no extensions.
    if (!entry || entry->extensions.isEmpty())
        return std::nullopt;
    return entry->extensions.first();
}

std::optional<QString> SVTypeIdentifier::preferredMimeType(const QString &identifier)
{
    const Row *entry = row(identifier);
    if (!entry || entry->mimeTypes.isEmpty())
        return std::nullopt;
    return entry->mimeTypes.first();
}

bool SVTypeIdentifier::conforms(const QString &identifier, const QString &to)
{
    // Compared before the lookup, so an identifier outside the table still conforms to itself.
    if (identifier == to)
        return true;
    const Row *entry = row(identifier);
    if (!entry)
        return false;
    // The table has no cycles, so the walk ends.
    for (const QString &parent : entry->conformsTo) {
        // Depth first through the parents: public.jpeg reaches public.item by way of public.image
        // and public.data.
        if (conforms(parent, to))
            return true;
    }
    return false;
}

QStringList SVTypeIdentifier::namePatterns(const QString &identifier)
{
    QStringList patterns;
    for (const Row &row : table()) {
        if (row.identifier != identifier && conforms(row.identifier, identifier)) {
            // Patterns come in table order, preferred extension first: public.audio begins with
            // *.mp3, *.m4a and *.wav.
            for (const QString &extension : row.extensions)
                patterns << QStringLiteral("*.") + extension;
        }
    }
    return patterns;
}
