/*
 * Turns a file that a drag source writes later into a promise that settles once. What the work
 * needs lives in a State shared by the receiver and the queued work, so either may end first.
 * start() runs the source's deliver function on the concurrent queue and passes the outcome to
 * State::arrive() or State::fail(); fileDidArrive() and failed() lead to the same two for a source
 * that reports by itself. The first of these to call settle() decides the outcome.
 */
#include "SVFilePromiseReceiver.h"

#include "platform/foundation/SharedQueues.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QUuid>

const QString SVFilePromiseReceiver::errorDomain = QStringLiteral("SVFilePromiseReceiver");

SVFilePromiseReceiverError::SVFilePromiseReceiverError()
    : std::runtime_error(SVFilePromiseReceiver::errorDomain.toStdString() + " error 0")
{
}

struct SVFilePromiseReceiver::State {
    State() : pending(SVPromise<Local>::pending()) {}
    // The files were written for this drop alone; once the receiver and the work writing them are gone,
    // the import has copied them into the package and nothing needs them.
    ~State()
    {
        // An empty path would make QDir mean the current directory, and that would be removed. A
        // receiver told of arrivals by its source has no folder here, so those files are left in
        // place.
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
    }

    // Guards the flags, the received list, the folder and the metadata while work may be running.
    // The promise pair is set at construction and settled only by the winner of settle().
    mutable QMutex mutex;
    bool started = false;
    bool settled = false;
    std::pair<SVPromise<Local>, SVPromise<Local>::Resolver> pending;
    QList<QUrl> received;
    // The folder the receiver made for its files; removed with them.
    QString folder;
    platform::PlistDictionary metadata;

    // True for the first settlement only.
    bool settle()
    {
        QMutexLocker lock(&mutex);
        if (settled)
            return false;
        settled = true;
        return true;
    }
    // The metadata is read off the main thread and stored before the promise settles.
    static void arrive(const std::shared_ptr<State> &state, const QUrl &url)
    {
        // The outcome is claimed before the metadata is read, so a failure reported during the
        // reading no longer changes it.
        if (!state->settle())
            return;
        platform::SharedQueues::concurrent().async([state, url] {
            platform::PlistDictionary read = SVDraggedFile::mediaMetadata(url);
            {
                // The inner scope releases the lock before the promise is fulfilled, so nothing
                // set off by the fulfilment meets a held mutex.
                QMutexLocker lock(&state->mutex);
                state->metadata = read;
            }
            state->pending.second.fulfill(Local{url, std::move(read)});
        });
    }
    static void fail(const std::shared_ptr<State> &state, std::exception_ptr error)
    {
        if (state->settle())
            state->pending.second.reject(error);
    }
};

SVFilePromiseReceiver::SVFilePromiseReceiver(Promise promise)
    : m_source(std::move(promise)), m_state(std::make_shared<State>())
{
    if (!m_source.fileTypes.isEmpty())
        m_uti = m_source.fileTypes.front();
}

SVFilePromiseReceiver::SVFilePromiseReceiver(const QString &identifier, const std::optional<QString> &uti)
    : m_identifier(identifier), m_uti(uti), m_state(std::make_shared<State>())
{
    // With the flag set, local() hands out the waiting promise and start() returns without
    // queueing anything.
    m_state->started = true;
}

SVFilePromiseReceiver::~SVFilePromiseReceiver() = default;

QUrl SVFilePromiseReceiver::tmpFolderURL()
{
    return QUrl::fromLocalFile(QDir::tempPath() + QLatin1Char('/'));
}

QString SVFilePromiseReceiver::identifier() const
{
    if (m_identifier)
        return *m_identifier;
    const QString name =
        m_source.fileNames.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : m_source.fileNames.front();
    return QUrl::fromLocalFile(QDir::tempPath() + QLatin1Char('/') + name).toString(QUrl::FullyEncoded);
}

std::optional<QString> SVFilePromiseReceiver::uti() const
{
    return m_uti;
}

bool SVFilePromiseReceiver::isStarted() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->started;
}

SVPromise<SVDraggedFile::Local> SVFilePromiseReceiver::local() const
{
    if (!isStarted()) {
        auto [promise, resolver] = SVPromise<Local>::pending();
        // This rejected promise is separate from the shared one, which stays open, so local() can
        // be asked again after start().
        resolver.reject(std::make_exception_ptr(SVFilePromiseReceiverError()));
        return promise;
    }
    return m_state->pending.first;
}

platform::PlistDictionary SVFilePromiseReceiver::mediaMetadata() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->metadata;
}

QList<QUrl> SVFilePromiseReceiver::receivedFiles() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->received;
}

void SVFilePromiseReceiver::start()
{
    {
        // Test and change happen under one lock, so two simultaneous calls cannot both queue the
        // delivery.
        QMutexLocker lock(&m_state->mutex);
        if (m_state->started)
            return;
        m_state->started = true;
    }
    // Captures the state and the function but not the receiver, which may be destroyed while the
    // source is still writing.
    platform::SharedQueues::concurrent().async([state = m_state, deliver = m_source.deliver] {
        if (!deliver) {
            State::fail(state, std::make_exception_ptr(SVFilePromiseReceiverError()));
            return;
        }
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/SlidoviaDrop-XXXXXX"));
        // The QTemporaryDir object ends with this function, before the metadata is read and the
        // import has copied the file. Removal is therefore left to the destructor of State.
        folder.setAutoRemove(false);
        if (!folder.isValid()) {
            State::fail(state, std::make_exception_ptr(SVFilePromiseReceiverError()));
            return;
        }
        {
            QMutexLocker lock(&state->mutex);
            // Recorded before the source writes, so that whatever it left behind is removed even
            // when it throws.
            state->folder = folder.path();
        }
        QList<QUrl> files;
        try {
            files = deliver(folder.path());
        } catch (...) {
            State::fail(state, std::current_exception());
            return;
        }
        {
            QMutexLocker lock(&state->mutex);
            // Stored before the promise can settle, so code waiting for local() finds the full
            // list in receivedFiles().
            state->received = files;
        }
        if (files.isEmpty())
            State::fail(state, std::make_exception_ptr(SVFilePromiseReceiverError()));
        else
            State::arrive(state, files.front());
    });
}

void SVFilePromiseReceiver::fileDidArrive(const QUrl &url) const
{
    {
        QMutexLocker lock(&m_state->mutex);
        // Later arrivals are listed as well, although only the first can settle the promise.
        m_state->received.append(url);
    }
    State::arrive(m_state, url);
}

void SVFilePromiseReceiver::failed(std::exception_ptr error) const
{
    State::fail(m_state, error);
}
