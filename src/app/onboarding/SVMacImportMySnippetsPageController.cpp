#include "SVMacImportMySnippetsPageController.h"

#include "SVMacOnboardingPages.h"

#include "preferences/SVAppPreferences.h"

#include "snippets/SVSnippetsController.h"

#include "platform/foundation/FileError.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::FileError;

SVMacImportMySnippetsPageController::FolderChooser &folderChooser()
{
    static SVMacImportMySnippetsPageController::FolderChooser chooser;
    return chooser;
}

SVMacImportMySnippetsPageController::Alert &alertHook()
{
    static SVMacImportMySnippetsPageController::Alert alert;
    return alert;
}

// Paths are handled as the file system's bytes, so that a name that is not valid UTF-8 is copied as it is.
using Path = QByteArray;

Path encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString shown(const Path &path)
{
    return QFile::decodeName(path);
}

// lstat(): the entry itself, never what a link points to. None when there is nothing.
std::optional<struct stat> entryStatus(const Path &path)
{
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0)
        return std::nullopt;
    return status;
}

bool isSnippetName(const Path &name)
{
    // Hidden entries are no snippets of the user's (a half-written copy, a desktop's folder settings).
    return !name.startsWith('.') && name.endsWith(".svs");
}

// The entries of one folder level, hidden ones included, in byte order; throws FileError.
QByteArrayList listFolder(const Path &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        throw FileError::fromErrno(errno, QStringLiteral("Cannot list"), shown(folder));
    QByteArrayList names;
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
        errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0)
        throw FileError::fromErrno(readError, QStringLiteral("Cannot list"), shown(folder));
    std::sort(names.begin(), names.end());
    return names;
}

void copyFile(const Path &from, const Path &to, mode_t mode)
{
    const int source = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0)
        throw FileError::fromErrno(errno, QStringLiteral("Cannot read"), shown(from));
    const int target =
        ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, (mode & 0777) | 0600);
    if (target < 0) {
        const int code = errno;
        ::close(source);
        throw FileError::fromErrno(code, QStringLiteral("Cannot create"), shown(to));
    }
    char buffer[64 * 1024];
    int failure = 0;
    Path failedPath;
    for (;;) {
        const ssize_t count = ::read(source, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            failure = errno;
            failedPath = from;
            break;
        }
        for (ssize_t written = 0; written < count && failure == 0;) {
            const ssize_t step = ::write(target, buffer + written, static_cast<size_t>(count - written));
            if (step < 0 && errno == EINTR)
                continue;
            if (step < 0) {
                failure = errno;
                failedPath = to;
            } else {
                written += step;
            }
        }
        if (failure != 0)
            break;
    }
    ::close(source);
    if (::close(target) != 0 && failure == 0) {
        failure = errno;
        failedPath = to;
    }
    if (failure != 0)
        throw FileError::fromErrno(failure, QStringLiteral("Cannot copy"), shown(failedPath));
}

// The text of a link, as written (never resolved); empty when unreadable.
Path linkText(const Path &path)
{
    Path buffer(4096, '\0');
    const ssize_t length = ::readlink(path.constData(), buffer.data(), std::size_t(buffer.size()));
    if (length <= 0 || length >= buffer.size())
        return Path();
    buffer.truncate(qsizetype(length));
    return buffer;
}

// Whether a link with the text `target`, in a folder `depth` levels below the snippet's own, points to a
// place inside the snippet without leaving it on the way: relative, and never climbing above the snippet.
bool staysInside(int depth, const Path &target)
{
    if (target.isEmpty() || target.startsWith('/'))
        return false;
    for (const QByteArray &piece : target.split('/')) {
        if (piece == "..")
            --depth;
        else if (!piece.isEmpty() && piece != ".")
            ++depth;
        if (depth < 0)
            return false;
    }
    return true;
}

// Copies the folder `from`, `depth` levels below the snippet's own, to the new folder `to`, never through
// a link.
void copyTree(const Path &from, const Path &to, int depth)
{
    // A package is a few levels deep; a deeper tree is a loop made some other way, or not a snippet.
    if (depth > 32)
        throw FileError(ELOOP, QStringLiteral("Too deeply nested: %1").arg(shown(from)));
    for (const Path &name : listFolder(from)) {
        const Path source = from + '/' + name;
        const Path target = to + '/' + name;
        const std::optional<struct stat> status = entryStatus(source);
        if (!status)
            throw FileError::fromErrno(errno, QStringLiteral("Cannot read"), shown(source));
        if (S_ISDIR(status->st_mode)) {
            if (::mkdir(target.constData(), 0700) != 0)
                throw FileError::fromErrno(errno, QStringLiteral("Cannot create"), shown(target));
            copyTree(source, target, depth + 1);
            ::chmod(target.constData(), (status->st_mode & 0777) | 0700);
        } else if (S_ISREG(status->st_mode)) {
            copyFile(source, target, status->st_mode);
        } else if (S_ISLNK(status->st_mode)) {
            const Path linkTarget = linkText(source);
            // A link out of the snippet would bring in, or later expose, files that are not the snippet's.
            if (staysInside(depth, linkTarget) && ::symlink(linkTarget.constData(), target.constData()) != 0)
                throw FileError::fromErrno(errno, QStringLiteral("Cannot create"), shown(target));
        }
        // Devices, pipes and sockets are no part of a snippet.
    }
}

void removeQuietly(const Path &path)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path.constData()), ignored);
}

// Copies one snippet folder under a hidden temporary name in `destinationFolder`, then moves it to its
// own name, which must still be free; on any failure the temporary copy goes again.
void copySnippet(const Path &source, const Path &destinationFolder, const Path &name)
{
    Path temporary = destinationFolder + "/.import-" + name + ".XXXXXX";
    if (!::mkdtemp(temporary.data()))
        throw FileError::fromErrno(errno, QStringLiteral("Cannot create a temporary folder in"),
                                   shown(destinationFolder));
    try {
        copyTree(source, temporary, 0);
        const std::optional<struct stat> status = entryStatus(source);
        ::chmod(temporary.constData(), status ? ((status->st_mode & 0777) | 0700) : 0755);
        const Path target = destinationFolder + '/' + name;
        if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0)
            throw FileError::fromErrno(errno, QStringLiteral("Cannot move into place"), shown(target));
    } catch (...) {
        removeQuietly(temporary);
        throw;
    }
}

// The byte names of importableSnippets(); empty when the source cannot be listed.
QByteArrayList importableEntries(const Path &source, const Path &destination)
{
    QByteArrayList names;
    try {
        names = listFolder(source);
    } catch (const FileError &) {
        return {};
    }
    QByteArrayList importable;
    for (const Path &name : std::as_const(names)) {
        if (!isSnippetName(name))
            continue;
        // A link is never followed out of the old folder, and a plain file of that name is no snippet.
        const std::optional<struct stat> status = entryStatus(source + '/' + name);
        if (!status || !S_ISDIR(status->st_mode))
            continue;
        // Anything of that name already there (a link, even a dangling one, included) keeps its place.
        if (entryStatus(destination + '/' + name))
            continue;
        importable << name;
    }
    return importable;
}

} // namespace

void SVMacImportMySnippetsPageController::setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

void SVMacImportMySnippetsPageController::setAlert(Alert alert)
{
    alertHook() = std::move(alert);
}

std::optional<QString> SVMacImportMySnippetsPageController::sourceFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return std::nullopt;
    return data + QStringLiteral("/Slidovia5/Snippets/MY-SNIPPETS");
}

std::optional<QString> SVMacImportMySnippetsPageController::srcURL()
{
    const std::optional<QString> folder = sourceFolder();
    if (!folder || !entryStatus(encoded(*folder)))
        return std::nullopt;
    return folder;
}

std::optional<QString> SVMacImportMySnippetsPageController::destinationFolder()
{
    const std::optional<QUrl> folder = SVSnippetsController::shared().userSnippetsFolderURL();
    if (!folder)
        return std::nullopt;
    return folder->toLocalFile();
}

bool SVMacImportMySnippetsPageController::shouldShow()
{
    if (platform::prefs().checkedValue(SVAppPreferences::shared().importMySnippetsIgnore).toBool())
        return false;
    // Without the old folder the snippet tree is not asked for: it would be made on the way.
    const std::optional<QString> source = srcURL();
    if (!source)
        return false;
    const std::optional<QString> destination = destinationFolder();
    return destination && !importableSnippets(*source, *destination).isEmpty();
}

void SVMacImportMySnippetsPageController::reset()
{
    platform::prefs().setValue(SVAppPreferences::shared().importMySnippetsIgnore, false);
}

QStringList SVMacImportMySnippetsPageController::importableSnippets(const QString &source, const QString &destination)
{
    QStringList names;
    for (const Path &name : importableEntries(encoded(source), encoded(destination)))
        names << shown(name);
    return names;
}

SVMacImportMySnippetsPageController::ImportResult
SVMacImportMySnippetsPageController::importSnippets(const QString &source, const QString &destination)
{
    if (!entryStatus(encoded(destination)) && !QDir().mkpath(destination))
        throw FileError(EACCES, QStringLiteral("Cannot create %1").arg(destination));
    // Listed here for the error: importableEntries() answers an unreadable folder with no names.
    listFolder(encoded(source));
    ImportResult result;
    for (const Path &name : importableEntries(encoded(source), encoded(destination))) {
        try {
            copySnippet(encoded(source) + '/' + name, encoded(destination), name);
            result.copied << shown(name);
        } catch (const std::exception &error) {
            result.failures << QStringLiteral("%1: %2").arg(shown(name), QString::fromUtf8(error.what()));
        }
    }
    return result;
}

QString SVMacImportMySnippetsPageController::title() const
{
    return onboarding::text("import-snippets.title-short");
}

std::optional<QString> SVMacImportMySnippetsPageController::goForwardButtonTitle() const
{
    return onboarding::text("import-snippets.import");
}

QWidget *SVMacImportMySnippetsPageController::view()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SVMacImportMySnippetsPageController.view"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(onboarding::headerLabel(onboarding::text("import-snippets.title")));
    layout->addWidget(onboarding::bodyLabel(onboarding::text("import-snippets.message")));
    layout->addStretch(1);
    return page;
}

void SVMacImportMySnippetsPageController::willCancel(Completion completion)
{
    platform::prefs().setValue(SVAppPreferences::shared().importMySnippetsIgnore, true);
    completion(nullptr);
}

std::optional<QString> SVMacImportMySnippetsPageController::selectFolder(const QString &startFolder)
{
    if (folderChooser())
        return folderChooser()(startFolder);
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDirectory(startFolder);
    dialog.setLabelText(QFileDialog::LookIn, onboarding::text("import-snippets.prompt"));
    dialog.setWindowTitle(onboarding::text("import-snippets.prompt"));
    dialog.setLabelText(QFileDialog::Accept, onboarding::text("import-snippets.import"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

void SVMacImportMySnippetsPageController::willGoForward(Completion completion)
{
    const std::optional<QString> source = srcURL();
    const std::optional<QString> destination = destinationFolder();
    // The old folder went while the page was shown: nothing to import, and nothing to remember.
    if (!source) {
        completion(nullptr);
        return;
    }
    const std::optional<QString> chosen = selectFolder(*source);
    if (!chosen) {
        completion(nullptr);
        return;
    }
    if (QFileInfo(*chosen).canonicalFilePath() != QFileInfo(*source).canonicalFilePath()) {
        const QString title = onboarding::text("import-snippets.error");
        if (alertHook()) {
            alertHook()(title);
        } else {
            QMessageBox box(QMessageBox::Critical, title, QString(), QMessageBox::Ok, QApplication::activeWindow());
            box.exec();
        }
        completion(nullptr);
        return;
    }
    const auto fail = [&completion](const QString &description) {
        platform::logGeneral().error(
            QStringLiteral("SVMacImportMySnippetsPageController.willGoForward(completionHandler:) %1")
                .arg(description));
        completion(std::make_exception_ptr(HVLocalizedError(onboarding::text("import-snippets.failed"), description)));
    };
    if (!destination) {
        fail(onboarding::text("import-snippets.no-destination"));
        return;
    }
    try {
        const ImportResult result = importSnippets(*source, *destination);
        if (!result.failures.isEmpty()) {
            fail(result.failures.join(u'\n'));
            return;
        }
    } catch (const std::exception &error) {
        fail(QString::fromUtf8(error.what()));
        return;
    }
    platform::prefs().setValue(SVAppPreferences::shared().importMySnippetsIgnore, true);
    completion(nullptr);
}
