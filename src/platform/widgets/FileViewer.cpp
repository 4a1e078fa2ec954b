/*
 * Shows a file in the file manager over the session bus and falls back to opening its folder.
 * reveal() builds the call and a callback, then hands both to the override or to callSessionBus();
 * the callback decides from the reply whether openFolder() is needed. Both overrides are
 * function-local statics, and an empty one selects the real implementation.
 */
#include "FileViewer.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <memory>

namespace platform {

namespace {

// A file manager that has not answered by then is taken as absent, and the folder opens.
constexpr int answerTimeoutMilliseconds = 2000;

FileViewer::BusCall &busCallOverride()
{
    static FileViewer::BusCall call;
    return call;
}

FileViewer::FolderOpener &folderOpenerOverride()
{
    static FileViewer::FolderOpener opener;
    return opener;
}

void callSessionBus(const QDBusMessage &call, const std::function<void(const std::optional<QDBusMessage> &)> &answered)
{
    QDBusConnection session = QDBusConnection::sessionBus();
    // Without a bus the callback runs at once, so the folder is opened before reveal() returns.
    if (!session.isConnected()) {
        answered(std::nullopt);
        return;
    }
    // The watcher has no parent, so it must outlive this function on the heap and is released by
    // the handler below.
    auto *watcher = new QDBusPendingCallWatcher(session.asyncCall(call, answerTimeoutMilliseconds));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [answered](QDBusPendingCallWatcher *done) {
        const QDBusMessage reply = done->reply();
        // Deferred because the watcher is still emitting the signal that runs this handler.
        done->deleteLater();
        answered(reply);
    });
}

void openFolder(const QUrl &folder)
{
    if (const auto &opener = folderOpenerOverride())
        opener(folder);
    else
        QDesktopServices::openUrl(folder);
}

} // namespace

QUrl FileViewer::folderOf(const QUrl &file)
{
    return QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
}

void FileViewer::reveal(const QUrl &file)
{
    // Other URLs have no local folder to fall back to, so nothing happens.
    if (!file.isLocalFile())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The items, and the start-up notification identifier, which we do not have.
    call << QStringList{file.toString()} << QString();
    const QUrl folder = folderOf(file);
    // Captures the folder by value, since the reply may come after reveal() has returned.
    const auto answered = [folder](const std::optional<QDBusMessage> &reply) {
        // An error reply, such as one for a timeout, counts as no answer, just like a missing bus.
        if (!reply || reply->type() != QDBusMessage::ReplyMessage)
            openFolder(folder);
    };
    if (const auto &override = busCallOverride())
        override(call, answered);
    else
        callSessionBus(call, answered);
}

void FileViewer::setBusCall(BusCall call)
{
    busCallOverride() = std::move(call);
}

void FileViewer::setFolderOpener(FolderOpener opener)
{
    folderOpenerOverride() = std::move(opener);
}

} // namespace platform
