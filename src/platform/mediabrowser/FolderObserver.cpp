/*
 * Watches a folder and its direct plain subfolders and merges bursts of changes into one call.
 * Each directory signal restarts a single-shot timer; when it runs out, the watched paths are
 * rebuilt and changeHandler is called.
 */
#include "FolderObserver.h"

#include "FolderListing.h"

#include <QFileSystemWatcher>

namespace platform::mediabrowser {

FolderObserver::FolderObserver(const QUrl &url, int debounceMilliseconds) : m_url(url)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMilliseconds);
    QObject::connect(&m_debounce, &QTimer::timeout, this, [this] {
        // Comes before the handler, so new subfolders are already watched when it looks at the
        // folder.
        rewatch();
        if (changeHandler)
            changeHandler();
    });
}

FolderObserver::~FolderObserver() = default;

void FolderObserver::start()
{
    if (m_watcher)
        return;
    m_watcher = new QFileSystemWatcher(this);
    // Starting a running timer begins its interval anew: at 500 ms, changes at 0 and 300 give one
    // call at 800.
    QObject::connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_debounce.start(); });
    rewatch();
}

void FolderObserver::stop()
{
    m_debounce.stop();
    delete m_watcher;
    m_watcher = nullptr;
}

void FolderObserver::rewatch()
{
    if (!m_watcher)
        return;
    // Cleared first, so subfolders that are gone do not linger.
    if (const QStringList watched = m_watcher->directories(); !watched.isEmpty())
        m_watcher->removePaths(watched);
    const QString root = m_url.toLocalFile();
    if (!FolderListing::isPlainFolder(root))
        return;
    QStringList paths{root};
    try {
        for (const FolderListing::Entry &entry : FolderListing::list(root))
            if (entry.isPlainFolder())
                paths.append(entry.path);
    } catch (const std::exception &) {
        // The folder itself is still watched.
    }
    m_watcher->addPaths(paths);
}

} // namespace platform::mediabrowser
