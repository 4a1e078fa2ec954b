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
// follows a symbolic link, does not descend into another file system, and logs each removal.
//
// A save that writes beside its package does so in a hidden folder ".<name>.saving-XXXXXX", held through a
// lock file beside it, ".<name>.saving-XXXXXX.lock", on which the saving process keeps an exclusive flock
// until the folder is gone; the lock is beside the folder, not in it, because the folder becomes the new
// package (and the old package takes its name) when the save ends. Files written in a package go through
// "tmp-<name>.XXXXXX", locked the same way by their writer (SVDocumentFileWriter). The next open or save of
// the package removes such folders and files that no live process holds. Any thread.
class SVWorkingFolderSweep {
public:
    static const QString lockFileName; // ".Slidovia-lock"

    // A save's folder beside its target, held by this process while the object lives; the lock file goes
    // when it is destroyed (by then the folder must be gone: moved into place or removed).
    class SavingFolder {
    public:
        // Throws platform::FileError when neither lock file nor folder can be made beside the target.
        explicit SavingFolder(const QString &target);
        ~SavingFolder();
        SavingFolder(const SavingFolder &) = delete;
        SavingFolder &operator=(const SavingFolder &) = delete;
        const QString &path() const { return m_path; }

    private:
        QString m_path;
        QByteArray m_lockPath;
        int m_lock = -1;
    };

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
    // Removes what killed saves of the package left: the saving folders beside it (those of the other
    // packages of its folder too, since a killed Save As leaves them beside a package that never came to be)
    // and the temporary files in it and in its "Files", "Cache" and "QuickLook" folders, where no live
    // process holds them; answers their paths.
    static QStringList sweepSaveLeftovers(const QString &package);
};
