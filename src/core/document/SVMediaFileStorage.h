#pragma once

#include <QHash>
#include <QString>
#include <QUrl>
#include <mutex>
#include <optional>

class SVMediaObject;

// The process-wide store of the files outside a document that copied media objects refer to, so that a
// later paste can import them again. Each record is the file's path; a record is stale once its file no
// longer exists or is no longer readable, and then grants no access.
class SVMediaFileStorage {
public:
    static SVMediaFileStorage &shared();

    SVMediaFileStorage() = default;
    virtual ~SVMediaFileStorage() = default;
    SVMediaFileStorage(const SVMediaFileStorage &) = delete;
    SVMediaFileStorage &operator=(const SVMediaFileStorage &) = delete;

    // Records every file URL the object's references know: the working file in the saved package and in
    // the working directory, its source and original, and the object's original file.
    virtual void add(const SVMediaObject &object);
    // Records an existing file under its path, replacing an earlier record; anything else is dropped.
    virtual void addFile(const QUrl &url);
    // The recorded file for the URL's path while its record is not stale.
    virtual std::optional<QUrl> getScopedURL(const QUrl &url) const;
    // True when the URL's record grants access.
    virtual bool startAccessing(const QUrl &url);
    // Ends access through the URL itself; nothing to release for plain path records.
    virtual void stopAccessing(const QUrl &url);

private:
    mutable std::mutex m_lock;
    QHash<QString, QUrl> m_records;
};
