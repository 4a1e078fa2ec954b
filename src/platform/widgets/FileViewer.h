#pragma once

#include <QDBusMessage>
#include <QUrl>
#include <functional>
#include <optional>

namespace platform {

// Shows a file to the user in the session's file manager.
struct FileViewer {
    // Sends a method call on the session bus and calls `answered` once with the reply, an error reply when
    // the call failed, or none when there is no session bus.
    using BusCall = std::function<void(const QDBusMessage &call,
                                       std::function<void(const std::optional<QDBusMessage> &)> answered)>;
    // Opens a folder in whatever program the desktop opens folders with.
    using FolderOpener = std::function<void(const QUrl &folder)>;

    // Asks the file manager (org.freedesktop.FileManager1 ShowItems) to show the file selected in its
    // folder; when none answers, opens the folder instead. Returns at once: the answer is waited for on the
    // main loop, so a slow or hung file manager never stalls the window.
    static void reveal(const QUrl &file);

    // The folder that holds the file.
    static QUrl folderOf(const QUrl &file);

    // Replace the session bus and the desktop's folder opener (tests); an empty function restores the real one.
    static void setBusCall(BusCall call);
    static void setFolderOpener(FolderOpener opener);
};

} // namespace platform
