#pragma once

#include "SVDraggedFile.h"

// One file promised by a drag source: the file arrives later in a temporary folder. local() waits until
// fileDidArrive() or failed() is called (either may come from any thread); the type is the one the
// source announced.
class SVFilePromiseReceiver : public SVDraggedFile {
public:
    SVFilePromiseReceiver(const QString &identifier, const std::optional<QString> &uti);

    QString identifier() const override { return m_identifier; }
    std::optional<QString> uti() const override { return m_uti; }
    bool isTrackType() const override { return false; }
    SVPromise<Local> local() const override { return m_promise; }
    // What is known before the file arrives: nothing.
    platform::PlistDictionary mediaMetadata() const override { return {}; }
    qint64 slideCount() const override { return isAudioType() ? 0 : 1; }

    // The promised file has been written; its metadata is read off the main thread.
    void fileDidArrive(const QUrl &url) const;
    void failed(std::exception_ptr error) const { m_resolver.reject(error); }

private:
    SVFilePromiseReceiver(const QString &identifier, const std::optional<QString> &uti,
                          std::pair<SVPromise<Local>, SVPromise<Local>::Resolver> pending);

    QString m_identifier;
    std::optional<QString> m_uti;
    SVPromise<Local> m_promise;
    SVPromise<Local>::Resolver m_resolver;
};
