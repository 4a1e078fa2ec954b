#pragma once

#include "SVDraggedFile.h"

#include <QStringList>
#include <functional>
#include <memory>

// One file promised by a drag source: the file is written into a temporary folder only once the drop has
// been performed and the receiver is started. The identifier and the type are the ones the source
// announced, known before anything is written. The received files are removed once the receiver goes,
// which is after the import that used them: the drop's import holds the receiver until it has copied
// the file into the package.
class SVFilePromiseReceiver : public SVDraggedFile {
public:
    // What a drag source promises: the names and types of its files, and the work that writes them into a
    // folder (run off the main thread). The work answers the files it wrote, or throws.
    struct Promise {
        QStringList fileNames;
        QStringList fileTypes;
        std::function<QList<QUrl>(const QString &folder)> deliver;
    };
    // Domain of the receiver's own error: the source wrote no file, or the receiver was not started.
    static const QString errorDomain;

    explicit SVFilePromiseReceiver(Promise promise);
    // A receiver whose source tells the arrival itself (fileDidArrive, failed): it counts as started.
    SVFilePromiseReceiver(const QString &identifier, const std::optional<QString> &uti);
    ~SVFilePromiseReceiver() override;

    // The folder promised files are written below: the user's temporary folder.
    static QUrl tmpFolderURL();

    // The temporary folder's URL with the first promised file name; without a name a fresh random name
    // at every read.
    QString identifier() const override;
    // The first promised type; none when the source announced none.
    std::optional<QString> uti() const override;
    bool isTrackType() const override { return false; }
    // Waits for the file: the first file the source wrote, with its metadata. Before start() the
    // receiver's own error at once.
    SVPromise<Local> local() const override;
    // The metadata read once the file has arrived; empty before.
    platform::PlistDictionary mediaMetadata() const override;
    qint64 slideCount() const override { return 0; }

    // Asks the source to write its files; returns at once. Only the first call does anything: a promise
    // settles once however many files the source writes.
    void start();
    bool isStarted() const;

    // The promised file has been written; its metadata is read off the main thread.
    void fileDidArrive(const QUrl &url) const;
    void failed(std::exception_ptr error) const;

    // Every file the source wrote, in its order (empty before it has).
    QList<QUrl> receivedFiles() const;

private:
    struct State;
    std::optional<QString> m_identifier;
    std::optional<QString> m_uti;
    Promise m_source;
    std::shared_ptr<State> m_state;
};

// The error of a receiver that has no file to give.
class SVFilePromiseReceiverError : public std::runtime_error {
public:
    SVFilePromiseReceiverError();
    int code() const { return 0; }
};
