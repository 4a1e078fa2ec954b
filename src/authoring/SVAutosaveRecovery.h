#pragma once

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

// Copies of edited documents that the program keeps while it does not autosave them in place, so that a
// session that is killed or crashes loses no more than the last moments of work. Each copy is a whole
// package "<identity>.svs" in the folder "Autosave Information" of the program's data folder, written by an
// autosave elsewhere (a full save beside it, moved into place in one step), and held through the lock file
// "<identity>.svs.lock" beside it: the process of the document keeps an exclusive flock on it for as long as
// the document lives there, and the kernel drops the lock when the process ends, however it ends. A copy
// whose lock can be taken is therefore one that no running session holds: the next start reopens it. A copy
// records the package it was made of in the attribute SVDocumentPathExtendedAttributeName (none for a
// document that was never saved). Any thread, one claim at a time.
class SVAutosaveRecovery {
public:
    static const QString folderName;       // "Autosave Information"
    static const QString lockSuffix;       // ".lock"
    static const QString unreadableSuffix; // ".unreadable"

    // Where the copies are: "Autosave Information" in the program's data folder, unless another folder was
    // set (an empty one restores it).
    static QString folder();
    static void setFolder(const std::optional<QString> &folder);

    // The place of one copy, held by this process while the object lives; the copy itself stays when the
    // claim goes, for the next start to find.
    class Claim {
    public:
        ~Claim();
        Claim(const Claim &) = delete;
        Claim &operator=(const Claim &) = delete;
        const QString &path() const { return m_path; }
        QUrl url() const { return QUrl::fromLocalFile(m_path); }
        // Removes the copy, then its lock file; the claim holds nothing afterwards. A copy that cannot be
        // removed whole is logged, and keeps its lock file for the next start.
        void discard();
        // Renames the copy "<name>.unreadable" (kept, never removed) with one line in the log, and lets go.
        void setAside(const QString &reason);

    private:
        friend class SVAutosaveRecovery;
        Claim(QString path, QByteArray lockPath, int lock);
        void release();

        QString m_path;
        QByteArray m_lockPath;
        int m_lock = -1;
    };

    // A place for a copy of the document with this identity: "<identity>.svs", or "<identity> 2.svs" and on
    // when another document holds that name or a session that ended left its copy there. An identity that
    // is no plain name (letters, digits and dashes) gives a fresh one. None, logged, when the folder cannot
    // be made or no lock can be taken.
    static std::unique_ptr<Claim> claim(const QString &identity);
    // Every copy in the folder that no running session holds, claimed for the caller, oldest first; what
    // killed autosaves left beside them is swept, and so are the lock files of places no copy came to.
    static std::vector<std::unique_ptr<Claim>> claimAbandonedCopies();

    // The package a copy was made of, as its attribute records it.
    static std::optional<QUrl> originOf(const QString &copy);
    // Records it; a file system without extended attributes loses it (logged), and the copy is kept.
    static void setOrigin(const QString &copy, const std::optional<QUrl> &origin);
};
