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

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// lstat(): the entry itself, never what a link points to. None when there is nothing.
std::optional<struct stat> entryStatus(const QString &path)
{
    struct stat status {};
    if (::lstat(encoded(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

bool isSnippetName(const QString &name)
{
    // Hidden entries are no snippets of the user's (a half-written copy, a desktop's folder settings).
    return !name.startsWith(u'.') && QFileInfo(name).suffix() == QStringLiteral("svs");
}

// The entries of one folder level, hidden ones included, in name order; throws FileError.
QStringList listFolder(const QString &folder)
{
    DIR *dir = ::opendir(encoded(folder).constData());
    if (!dir)
        throw FileError::fromErrno(errno, QStringLiteral("Cannot list"), folder);
    QStringList names;
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << QFile::decodeName(name);
        errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0)
        throw FileError::fromErrno(readError, QStringLiteral("Cannot list"), folder);
    names.sort();
    return names;
}

void copyFile(const QString &from, const QString &to, mode_t mode)
{
    const int source = ::open(encoded(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0)
        throw FileError::fromErrno(errno, QStringLiteral("Cannot read"), from);
    const int target =
        ::open(encoded(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, (mode & 0777) | 0600);
    if (target < 0) {
        const int code = errno;
        ::close(source);
        throw FileError::fromErrno(code, QStringLiteral("Cannot create"), to);
    }
    char buffer[64 * 1024];
    int failure = 0;
    QString failedPath;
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
        throw FileError::fromErrno(failure, QStringLiteral("Cannot copy"), failedPath);
}

// The text of a link, as written (never resolved); empty when unreadable.
QString linkText(const QString &path)
{
    QByteArray buffer(4096, '\0');
    const ssize_t length = ::readlink(encoded(path).constData(), buffer.data(), std::size_t(buffer.size()));
    if (length <= 0 || length >= buffer.size())
        return QString();
    buffer.truncate(int(length));
    return QFile::decodeName(buffer);
}

// Whether the link at `link` (its text `target`) points to a place inside `root` without leaving it on the
// way: relative, and never climbing above `root`.
bool staysInside(const QString &root, const QString &link, const QString &target)
{
    if (target.isEmpty() || target.startsWith(u'/'))
        return false;
    const QString folder = QFileInfo(link).path();
    const QString relativeFolder = QDir(root).relativeFilePath(folder);
    int depth = relativeFolder == QStringLiteral(".") ? 0 : int(relativeFolder.split(u'/').size());
    for (const QString &piece : target.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == QStringLiteral(".."))
            --depth;
        else if (piece != QStringLiteral("."))
            ++depth;
        if (depth < 0)
            return false;
    }
    return true;
}

// Copies the folder `from` (inside the snippet `root`) to the new folder `to`, never through a link.
void copyTree(const QString &root, const QString &from, const QString &to, int depth)
{
    // A package is a few levels deep; a deeper tree is a loop made some other way, or not a snippet.
    if (depth > 32)
        throw FileError(ELOOP, QStringLiteral("Too deeply nested: %1").arg(from));
    for (const QString &name : listFolder(from)) {
        const QString source = from + u'/' + name;
        const QString target = to + u'/' + name;
        const std::optional<struct stat> status = entryStatus(source);
        if (!status)
            throw FileError::fromErrno(errno, QStringLiteral("Cannot read"), source);
        if (S_ISDIR(status->st_mode)) {
            if (::mkdir(encoded(target).constData(), 0700) != 0)
                throw FileError::fromErrno(errno, QStringLiteral("Cannot create"), target);
            copyTree(root, source, target, depth + 1);
            ::chmod(encoded(target).constData(), (status->st_mode & 0777) | 0700);
        } else if (S_ISREG(status->st_mode)) {
            copyFile(source, target, status->st_mode);
        } else if (S_ISLNK(status->st_mode)) {
            const QString linkTarget = linkText(source);
            // A link out of the snippet would bring in, or later expose, files that are not the snippet's.
            if (staysInside(root, source, linkTarget) &&
                ::symlink(encoded(linkTarget).constData(), encoded(target).constData()) != 0)
                throw FileError::fromErrno(errno, QStringLiteral("Cannot create"), target);
        }
        // Devices, pipes and sockets are no part of a snippet.
    }
}

void removeQuietly(const QString &path)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(encoded(path).constData()), ignored);
}

// Copies one snippet folder under a hidden temporary name in `destinationFolder`, then moves it to its
// own name, which must still be free; on any failure the temporary copy goes again.
void copySnippet(const QString &source, const QString &destinationFolder, const QString &name)
{
    QByteArray temporary = encoded(destinationFolder + QStringLiteral("/.import-") + name + QStringLiteral(".XXXXXX"));
    if (!::mkdtemp(temporary.data()))
        throw FileError::fromErrno(errno, QStringLiteral("Cannot create a temporary folder in"), destinationFolder);
    const QString copy = QFile::decodeName(temporary);
    try {
        copyTree(source, source, copy, 0);
        const std::optional<struct stat> status = entryStatus(source);
        ::chmod(temporary.constData(), status ? ((status->st_mode & 0777) | 0700) : 0755);
        const QString target = destinationFolder + u'/' + name;
        if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, encoded(target).constData(), RENAME_NOREPLACE) != 0)
            throw FileError::fromErrno(errno, QStringLiteral("Cannot move into place"), target);
    } catch (...) {
        removeQuietly(copy);
        throw;
    }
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
    if (!folder || !entryStatus(*folder))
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
    try {
        names = listFolder(source);
    } catch (const FileError &) {
        return {};
    }
    QStringList importable;
    for (const QString &name : std::as_const(names)) {
        if (!isSnippetName(name))
            continue;
        // A link is never followed out of the old folder, and a plain file of that name is no snippet.
        const std::optional<struct stat> status = entryStatus(source + u'/' + name);
        if (!status || !S_ISDIR(status->st_mode))
            continue;
        // Anything of that name already there (a link, even a dangling one, included) keeps its place.
        if (entryStatus(destination + u'/' + name))
            continue;
        importable << name;
    }
    return importable;
}

SVMacImportMySnippetsPageController::ImportResult
SVMacImportMySnippetsPageController::importSnippets(const QString &source, const QString &destination)
{
    if (!entryStatus(destination) && !QDir().mkpath(destination))
        throw FileError(EACCES, QStringLiteral("Cannot create %1").arg(destination));
    // Listed here for the error: importableSnippets() answers an unreadable folder with no names.
    listFolder(source);
    ImportResult result;
    for (const QString &name : importableSnippets(source, destination)) {
        try {
            copySnippet(source + u'/' + name, destination, name);
            result.copied << name;
        } catch (const std::exception &error) {
            result.failures << QStringLiteral("%1: %2").arg(name, QString::fromUtf8(error.what()));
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
