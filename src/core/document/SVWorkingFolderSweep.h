#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// Working folders outlive a program that is killed: each is several megabytes of links and renders, hidden
// beside a package or in the temporary folder, and the hard-link probe may stay beside a package too.
// Every working folder this program makes holds a lock file (".Slidovia-lock", with the process id) on
// which the process keeps an exclusive flock for as long as the folder is in use; the kernel drops the lock
// when the process ends, however it ends. A folder whose lock file can be locked is therefore stale.
//
// The sweep removes only what is provably ours: a folder named "Slidovia-working-" or ".Slidovia-working-"
// with the six characters mkdtemp adds, owned by this user, holding our lock file as a regular file, and an
// empty probe file ".Slidovia-link-XXXXXX" (or its ".link") of this user not touched for a minute. It never
// follows a symbolic link, does not descend into another file system, and logs each removal. Any thread.
class SVWorkingFolderSweep {
public:
    static const QString lockFileName; // ".Slidovia-lock"

    // Locks the fresh working folder for the life of the process (or until release()), then sweeps the folder
    // that holds it and, when the document has a package elsewhere, the package's folder. A folder that
    // cannot be locked is logged and used all the same; it is merely never swept.
    static void claim(const QString &workingFolder, const std::optional<QUrl> &package = std::nullopt);
    // Drops the lock of a working folder this process claimed; nothing for any other path.
    static void release(const QString &workingFolder);
    // Removes the stale working folders and probe files directly inside `folder`; answers their paths.
    static QStringList sweep(const QString &folder);
    // What the program does at start: sweeps the temporary folder, where working folders of documents
    // without a package on another volume are made.
    static QStringList sweepAtStart();
};
