/*
 * Builds a player folder from a zipped template and puts the document's slideshow inside it.
 * save() unpacks the template into the temporary folder, moves the unpacked folder to the
 * destination under the player's name, then has the document save a copy and copies that copy's
 * content into the player. Failures in unpacking, saving or copying are caught and passed to the
 * completion handler through finish(), which first removes the temporary folder. That folder must
 * therefore belong to this one job.
 */
#include "SVPlayerMakerController.h"

#include "document/SVDocumentConstants.h"
#include "document/SVMacDocument.h"
#include "platform/foundation/LogCategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <filesystem>
#include <zip.h>

namespace {

QString pathIn(const QUrl &folder, const QString &name)
{
    return QDir(folder.toLocalFile()).filePath(name);
}

void removeTree(const QString &path)
{
    // The error_code form keeps a failed removal from throwing; a path that does not exist is no
    // error either.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path.toStdString()), ignored);
}

[[noreturn]] void unpackFailed(const QString &why)
{
    throw SVPlayerMakerController::Error(SVPlayerMakerController::Error::Code::unpackFailed, why);
}

} // namespace

SVPlayerMakerController::SVPlayerMakerController(std::shared_ptr<SVMacDocument> document, QUrl tmpFolderURL)
    : m_document(std::move(document)), m_tmpFolderURL(std::move(tmpFolderURL))
{
}

QUrl SVPlayerMakerController::defaultZipURL() const
{
    // A template set explicitly wins even if no file is there; save() then reports it as missing
    // rather than falling back.
    if (m_templateURL.isValid() && !m_templateURL.isEmpty())
        return m_templateURL;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(templateName));
#ifdef SLIDOVIA_PLAYER_TEMPLATE
    // A program run from the build tree finds the template where the build made it.
    if (!QFileInfo::exists(beside))
        return QUrl::fromLocalFile(QStringLiteral(SLIDOVIA_PLAYER_TEMPLATE));
#endif
    return QUrl::fromLocalFile(beside);
}

QString SVPlayerMakerController::playerName() const
{
    QString name;
    if (m_document)
        if (const auto url = m_document->fileURL())
            name = QFileInfo(url->path()).fileName();
    // A document that was never saved has no file name, so its player becomes Untitled.app;
    // Trip.svs becomes Trip.app.
    if (name.isEmpty())
        name = QStringLiteral("Untitled.svs");
    name.replace(QStringLiteral(".svs"), QStringLiteral(".app"));
    return name;
}

void SVPlayerMakerController::unzip(const QUrl &archive, const QUrl &folder)
{
    int code = 0;
    const QByteArray path = QFile::encodeName(archive.toLocalFile());
    zip_t *zip = zip_open(path.constData(), ZIP_RDONLY, &code);
    if (!zip)
        unpackFailed(QStringLiteral("The player template %1 cannot be read").arg(archive.toLocalFile()));
    // Closes the archive on every way out, including the throws below; discarding fits because
    // nothing is written to it.
    const std::unique_ptr<zip_t, decltype(&zip_discard)> owner(zip, &zip_discard);
    const QDir target(folder.toLocalFile());
    // The trailing slash makes the comparison stop at a whole folder name: with the root /tmp/a/,
    // the entry ../ab/x resolves to /tmp/ab/x and is refused, though it begins with /tmp/a.
    const QString root = QDir::cleanPath(target.absolutePath()) + QLatin1Char('/');
    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            unpackFailed(QStringLiteral("The player template is damaged"));
        const QString name = QString::fromUtf8(stat.name);
        // Entries are confined to the folder: no absolute names, nothing climbing out.
        const QString destination = QDir::cleanPath(target.absoluteFilePath(name));
        if (QDir::isAbsolutePath(name) || !(destination + QLatin1Char('/')).startsWith(root))
            unpackFailed(QStringLiteral("The player template holds an entry outside its folder: %1").arg(name));
        // A name ending in a slash is a folder entry and has no data to read.
        if (name.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(destination);
            continue;
        }
        // An archive may list a file before its folder, or not list the folder at all, so the
        // parents are made here.
        QDir().mkpath(QFileInfo(destination).absolutePath());
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!file)
            unpackFailed(QStringLiteral("The player template entry %1 cannot be read").arg(name));
        QFile out(destination);
        bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        char buffer[65536];
        zip_int64_t read = 0;
        // Ends at 0 (end of entry), at a negative count (read error) or when a write falls short;
        // the last two are told apart from a good end by read and ok below.
        while (ok && (read = zip_fread(file, buffer, sizeof buffer)) > 0)
            ok = out.write(buffer, read) == read;
        // Closed before the check, because unpackFailed() throws and no owner object holds this
        // handle.
        zip_fclose(file);
        if (!ok || read < 0)
            unpackFailed(QStringLiteral("The player template entry %1 cannot be written").arg(name));
        // Programs keep their execute bits (stored as Unix attributes).
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // The upper 16 bits hold the Unix mode: 0755 & 0111 is not zero, so the file becomes
        // executable, while 0644 & 0111 is 0 and leaves it alone. One execute bit of the three is
        // enough to set them all.
        if (zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0111))
            out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                               QFileDevice::ExeOther);
    }
}

void SVPlayerMakerController::finish(const CompletionHandler &completionHandler, std::exception_ptr error)
{
    // Removes the staging folder and the saved copy together, before the handler runs, so the
    // handler cannot use anything in there. A null error means success.
    removeTree(m_tmpFolderURL.toLocalFile());
    if (completionHandler)
        completionHandler(error);
}

void SVPlayerMakerController::save(const QUrl &destinationFolder, bool replaceExisting,
                                   CompletionHandler completionHandler)
{
    const QString player = pathIn(destinationFolder, playerName());
    try {
        // Refused before anything is unpacked, so an existing player stays untouched unless
        // replacing was asked for.
        if (QFileInfo::exists(player) && !replaceExisting)
            throw Error(Error::Code::playerExists, QStringLiteral("%1 exists already").arg(player));
        const QUrl archive = defaultZipURL();
        if (!QFileInfo::exists(archive.toLocalFile()))
            throw Error(Error::Code::missingTemplate,
                        QStringLiteral("The player template %1 is missing").arg(archive.toLocalFile()));
        // Unpacked aside first, so that nothing in the destination changes unless the template is whole.
        const QString staging =
            pathIn(m_tmpFolderURL, QStringLiteral("template-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        QDir().mkpath(staging);
        unzip(archive, QUrl::fromLocalFile(staging));
        const QString unpacked = QDir(staging).filePath(QString::fromLatin1(templateFolder));
        // The archive must hold the player under this one top folder; other entries stay in
        // staging and go with it.
        if (!QFileInfo(unpacked).isDir())
            throw Error(Error::Code::unpackFailed,
                        QStringLiteral("The player template holds no %1").arg(templateFolder));
        QDir().mkpath(destinationFolder.toLocalFile());
        // The old player goes only once the new one is fully unpacked, and it has to go first,
        // since a rename cannot replace a folder that has content.
        if (QFileInfo::exists(player))
            removeTree(player);
        std::filesystem::rename(unpacked.toStdString(), player.toStdString());
    } catch (...) {
        // The exception is captured while it is still being handled; outside the catch block there
        // would be none to pass on.
        finish(completionHandler, std::current_exception());
        return;
    }
    // The handler is moved away only here, after the last path on which the catch block could
    // still need it.
    embedSlideshowContent(QUrl::fromLocalFile(player), std::move(completionHandler));
}

void SVPlayerMakerController::embedSlideshowContent(const QUrl &player, CompletionHandler completionHandler)
{
    const QUrl copy = QUrl::fromLocalFile(pathIn(m_tmpFolderURL, QStringLiteral("Document.svs")));
    // The callback holds this reference, so the controller lives until the save reports back, even
    // if the caller has let go of it. It requires the controller to be owned by a shared_ptr.
    auto self = shared_from_this();
    m_document->save(copy, SVDocumentFileUTI, SVMacDocument::SaveOperation::saveTo,
                     [self, copy, player, completionHandler](const SVMacDocument::SaveResult &result) {
                         std::exception_ptr error = result.error;
                         // A save can end without an error and still have written nothing; that
                         // counts as a failure, so no content is copied from a package that is not
                         // there.
                         if (!error && !result.written)
                             error = std::make_exception_ptr(std::runtime_error("The slideshow could not be saved"));
                         if (!error) {
                             // Caught here so that finish() still runs, clearing the temporary
                             // folder and reporting the error.
                             try {
                                 copyContentFiles(copy, player);
                             } catch (...) {
                                 error = std::current_exception();
                             }
                         }
                         self->finish(completionHandler, error);
                     });
}

void SVPlayerMakerController::copyContentFiles(const QUrl &package, const QUrl &player)
{
    // The package is a folder, and its plist is copied without a check, unlike the two folders
    // below, which are skipped when the package has none.
    SVDocument::fastCopyFile(QUrl::fromLocalFile(pathIn(package, QStringLiteral("Slideshow.plist"))),
                             QUrl::fromLocalFile(pathIn(player, QStringLiteral("Slideshow.plist"))));
    for (const char *name : {"Files", "Cache"}) {
        const QString folder = QString::fromLatin1(name);
        const QString source = pathIn(package, folder);
        if (QFileInfo(source).isDir())
            SVDocument::fastCopyFiles(QUrl::fromLocalFile(source), QUrl::fromLocalFile(pathIn(player, folder)), false);
    }
}
