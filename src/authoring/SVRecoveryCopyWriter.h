#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Writes the copy that SVAutosaveRecovery keeps of an edited document, on a thread of its own (below the
// program's others in priority) and on its own timer, from a snapshot the document took on the main
// thread: a main thread that is busy for minutes delays the copy of its latest changes but never prevents
// the copy of the snapshot it took last. Each write is a whole package beside the copy, moved into its
// place in one step, so the copy is always the previous one or the new one whole; a write that fails (a
// full disk) leaves the previous one.
//
//     SVRecoveryCopyWriter writer(claim->path(), 15s, [](quint64 serial, std::exception_ptr error) { … });
//     writer.submit(snapshot);        // written once the delay since the first unwritten snapshot is over
//     writer.submit(snapshot, true);  // written at once
//     writer.flush();                 // returns once what was submitted is on disk
//
// Any thread.
class SVRecoveryCopyWriter {
public:
    // What the copy holds; cheap to take, and owning nothing of the document's model.
    struct Snapshot {
        // SVMacDocument::changeSerial() when it was taken.
        quint64 serial = 0;
        QByteArray propertyList;
        // The working files it names; a file gone by the time of the write is left out of the copy.
        QList<QUrl> mediaFiles;
        // Its "Cache" is brought as it is at the time of the write.
        std::optional<QUrl> workingDirectory;
        // The package the document was made of, recorded on the copy (SVAutosaveRecovery::originOf()).
        std::optional<QUrl> origin;
    };
    // After each write, on the writer's thread: the serial of the snapshot written, and the error of a
    // write that failed.
    using Written = std::function<void(quint64 serial, const std::exception_ptr &error)>;

    SVRecoveryCopyWriter(QString copy, std::chrono::milliseconds delay, Written written);
    // Waits for a write in flight; what is not written yet is dropped.
    ~SVRecoveryCopyWriter();
    SVRecoveryCopyWriter(const SVRecoveryCopyWriter &) = delete;
    SVRecoveryCopyWriter &operator=(const SVRecoveryCopyWriter &) = delete;

    const QString &copyPath() const { return m_copy; }
    void setDelay(std::chrono::milliseconds delay);
    // Replaces the snapshot waiting to be written; `now` writes it without waiting for the delay.
    void submit(Snapshot snapshot, bool now = false);
    // Writes what waits at once and returns once it is written (or failed).
    void flush();
    // Drops what waits and waits for a write in flight: nothing comes into the copy's place afterwards.
    void cancel();

    // The write itself, on the calling thread. Throws platform::FileError (or SVDocumentException).
    static void write(const Snapshot &snapshot, const QString &copy);

private:
    void run();

    const QString m_copy;
    const Written m_written;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::chrono::milliseconds m_delay;
    std::optional<Snapshot> m_pending;
    // When the first snapshot not yet written came.
    std::chrono::steady_clock::time_point m_pendingSince;
    bool m_writeNow = false;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread;
};
