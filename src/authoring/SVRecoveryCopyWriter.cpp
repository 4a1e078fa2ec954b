/*
 * Passes snapshots from the callers to one writing thread through a single waiting slot, in which
 * a newer snapshot replaces an older one. One lock guards the slot and the flags, and one
 * condition variable serves both directions: it wakes the thread for work and the callers that
 * wait for a write to end. The write itself and the callback run without the lock.
 */
#include "SVRecoveryCopyWriter.h"

#include "SVAutosaveRecovery.h"

#include "document/SVDocument.h"
#include "document/SVDocumentFileWriter.h"
#include "document/SVMacDocument.h"
#include "document/SVWorkingFolderSweep.h"

#include "platform/foundation/LogCategories.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

SVRecoveryCopyWriter::SVRecoveryCopyWriter(QString copy, std::chrono::milliseconds delay, Written written)
    : m_copy(std::move(copy)), m_written(std::move(written)), m_delay(delay)
{
    m_thread = std::thread([this] { run(); });
}

SVRecoveryCopyWriter::~SVRecoveryCopyWriter()
{
    {
        const std::lock_guard guard(m_lock);
        m_stopping = true;
        m_pending.reset();
    }
    m_changed.notify_all();
    // The join waits for the callback too, so the writer must not be destroyed from within it: the
    // thread would join itself.
    m_thread.join();
}

void SVRecoveryCopyWriter::setDelay(std::chrono::milliseconds delay)
{
    {
        const std::lock_guard guard(m_lock);
        m_delay = delay;
    }
    // The thread works out its deadline anew. If the delay drops from 15 s to 5 s when a snapshot
    // has waited 8 s, it is written at once.
    m_changed.notify_all();
}

void SVRecoveryCopyWriter::submit(Snapshot snapshot, bool now)
{
    {
        const std::lock_guard guard(m_lock);
        // Later snapshots keep the first one's time, so steady editing cannot put the write off.
        // With a delay of 15 s and snapshots at 0 s and 10 s, the second is written at 15 s.
        if (!m_pending)
            m_pendingSince = std::chrono::steady_clock::now();
        m_pending = std::move(snapshot);
        // An urgent request stays urgent when an ordinary snapshot replaces the one it came with.
        m_writeNow = m_writeNow || now;
    }
    m_changed.notify_all();
}

void SVRecoveryCopyWriter::flush()
{
    std::unique_lock guard(m_lock);
    // Set only when something waits; otherwise the flag would remain and the next snapshot would
    // skip its delay.
    if (m_pending)
        m_writeNow = true;
    m_changed.notify_all();
    m_changed.wait(guard, [this] { return m_stopping || (!m_pending && !m_writing); });
}

void SVRecoveryCopyWriter::cancel()
{
    std::unique_lock guard(m_lock);
    m_pending.reset();
    m_writeNow = false;
    // The thread may still wake at the old deadline, but finds the slot empty and waits on.
    m_changed.wait(guard, [this] { return !m_writing; });
}

void SVRecoveryCopyWriter::run()
{
    // Below the threads of a show that plays meanwhile (its frames and its sound), which a copy written a
    // moment later does not hurt. Linux gives each thread a nice value of its own.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    std::unique_lock guard(m_lock);
    for (;;) {
        const auto due = [this] {
            return m_stopping ||
                   (m_pending && (m_writeNow || std::chrono::steady_clock::now() >= m_pendingSince + m_delay));
        };
        while (!due()) {
            if (m_pending)
                m_changed.wait_until(guard, m_pendingSince + m_delay);
            else
                m_changed.wait(guard);
        }
        if (m_stopping)
            return;
        const Snapshot snapshot = std::move(*m_pending);
        m_pending.reset();
        m_writeNow = false;
        // Set under the same lock that empties the slot, so flush() and cancel() never see a
        // snapshot as neither waiting nor being written.
        m_writing = true;
        guard.unlock();
        std::exception_ptr error;
        try {
            write(snapshot, m_copy);
        } catch (...) {
            error = std::current_exception();
        }
        // Called before the writing flag falls, so flush() returns after the callback. Calling
        // flush() or cancel() from the callback would therefore wait for itself.
        if (m_written)
            m_written(snapshot.serial, error);
        guard.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}

void SVRecoveryCopyWriter::write(const Snapshot &snapshot, const QString &copy)
{
    // What killed writes of this copy left goes first, so that it never accumulates.
    SVWorkingFolderSweep::sweepSaveLeftovers(copy);
    const SVWorkingFolderSweep::SavingFolder staged(copy);
    const QUrl package = QUrl::fromLocalFile(staged.path());
    try {
        SVDocument::createFolderStructureForPackage(package);
        SVDocument::linkFilesFromWorkingDirectoryToDocumentPackage(
            snapshot.mediaFiles, QUrl::fromLocalFile(QDir(staged.path()).filePath(SVDocument::filesFolderName)), true,
            true);
        if (snapshot.workingDirectory)
            SVDocument::linkCacheFilesToPackage(*snapshot.workingDirectory, package);
        SVDocumentFileWriter::write(QDir(staged.path()).filePath(SVDocument::plistFileName), snapshot.propertyList);
        // Recorded before the move: the copy comes into place with it, in one step.
        SVAutosaveRecovery::setOrigin(staged.path(), snapshot.origin);
        SVMacDocument::movePackageIntoPlace(staged.path(), copy);
    } catch (...) {
        // The error code overload keeps a failed cleanup from replacing the exception that is
        // thrown on.
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(staged.path()).toStdString(), ignored);
        throw;
    }
}
