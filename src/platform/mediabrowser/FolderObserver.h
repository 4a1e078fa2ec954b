#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>

class QFileSystemWatcher;

namespace platform::mediabrowser {

// Tells of changes in a folder and in the plain folders directly inside it (files added, removed, renamed),
// once per burst of changes: the handler runs on the main thread a short while after the last one.
// Packages and links inside are not watched. Main thread.
class FolderObserver : public QObject {
public:
    explicit FolderObserver(const QUrl &url, int debounceMilliseconds = 500);
    ~FolderObserver() override;

    const QUrl &url() const { return m_url; }
    std::function<void()> changeHandler;
    // Starts watching; the folders inside are looked for again after every change.
    void start();
    void stop();
    bool isStarted() const { return m_watcher != nullptr; }

private:
    void rewatch();

    QUrl m_url;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer m_debounce;
};

} // namespace platform::mediabrowser
