#include "FolderListing.h"

#include "MediaBrowserTypes.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform::mediabrowser {

namespace {

bool hasPackageExtension(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return !suffix.isEmpty() && FolderListing::packageExtensions().contains(suffix);
}

fs::file_status statusWithoutFollowing(const QString &path)
{
    std::error_code error;
    return fs::symlink_status(fs::path(QFile::encodeName(path).toStdString()), error);
}

void throwIfCancelled(const CancelFlag &cancel, const QString &folder)
{
    if (cancel && cancel->load(std::memory_order_relaxed))
        throw ContainerError(ContainerError::Code::cancelled, QStringLiteral("Listing %1 was left").arg(folder));
}

} // namespace

const QStringList &FolderListing::packageExtensions()
{
    static const QStringList extensions{QStringLiteral("svs")};
    return extensions;
}

bool FolderListing::isPackage(const QString &path)
{
    return fs::is_directory(statusWithoutFollowing(path)) && hasPackageExtension(path);
}

bool FolderListing::isPlainFolder(const QString &path)
{
    return fs::is_directory(statusWithoutFollowing(path)) && !hasPackageExtension(path);
}

std::vector<FolderListing::Entry> FolderListing::list(const QString &folder, Hidden hidden, const CancelFlag &cancel)
{
    throwIfCancelled(cancel, folder);
    std::error_code error;
    fs::directory_iterator iterator(fs::path(QFile::encodeName(folder).toStdString()), error);
    if (error) {
        throw ContainerError(ContainerError::Code::listingFailed,
                             QStringLiteral("The folder %1 could not be listed: %2")
                                 .arg(folder, QString::fromStdString(error.message())));
    }
    std::vector<Entry> entries;
    qsizetype seen = 0;
    for (const fs::directory_entry &item : iterator) {
        if (++seen % 256 == 0)
            throwIfCancelled(cancel, folder);
        // Names that are not valid UTF-8 come out with replacement characters: they show, and whatever
        // then asks for the file by that name finds none.
        const QString name = QFile::decodeName(QByteArray::fromStdString(item.path().filename().string()));
        if (hidden == Hidden::skip && isHiddenName(name))
            continue;
        // The entry's own type comes with the listing (no call per file where the file system tells it);
        // only a link is followed, to see what it stands for.
        std::error_code statusError;
        Entry entry;
        entry.isLink = item.is_symlink(statusError);
        if (statusError)
            continue;
        bool isDirectory = false;
        if (entry.isLink) {
            const fs::file_status status = item.status(statusError);
            if (statusError || !fs::exists(status) || (fs::is_directory(status) && !hasPackageExtension(name)))
                continue;
            isDirectory = fs::is_directory(status);
        } else {
            isDirectory = item.is_directory(statusError);
            if (statusError)
                continue;
        }
        entry.path = QFile::decodeName(QByteArray::fromStdString(item.path().string()));
        entry.name = name;
        entry.isDirectory = isDirectory;
        entry.isPackage = entry.isDirectory && hasPackageExtension(name);
        // Asked of folders alone: a file's own read fails where it is opened, and a folder of thousands of
        // photos then lists with no call per file beyond the listing's.
        entry.isReadable = !entry.isDirectory || ::access(item.path().c_str(), R_OK | X_OK) == 0;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace platform::mediabrowser
