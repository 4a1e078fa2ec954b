#pragma once

#include "SVPromise.h"

#include "platform/coding/PlistDictionary.h"

#include <QHash>
#include <QList>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

// An item being dragged into a document: a file, a file promise being received or a media browser item.
// The type tests answer from uti(); an item without a type identifier conforms to nothing.
class SVDraggedFile {
public:
    // The item on the local disk, with what is known of it.
    struct Local {
        QUrl url;
        platform::PlistDictionary metadata;
    };

    virtual ~SVDraggedFile() = default;

    virtual QString identifier() const = 0;
    virtual std::optional<QString> uti() const = 0;
    virtual bool isSnippetType() const;
    virtual bool isVisualType() const;
    virtual bool isImageType() const;
    virtual bool isVideoType() const;
    virtual bool isAudioType() const;
    virtual bool isTextType() const;
    virtual bool isPDFType() const;
    virtual bool isRTFType() const;
    virtual bool isTrackType() const = 0;
    // Settles on the main queue once the file is local, or with the error that kept it from becoming so.
    virtual SVPromise<Local> local() const = 0;
    virtual platform::PlistDictionary mediaMetadata() const = 0;
    virtual qint64 slideCount() const = 0;

    // The shared type tests on a type identifier.
    static bool isSnippetType(const std::optional<QString> &uti);
    static bool isImageType(const std::optional<QString> &uti);
    static bool isVideoType(const std::optional<QString> &uti);
    static bool isAudioType(const std::optional<QString> &uti);
    static bool isTextType(const std::optional<QString> &uti);
    static bool isPDFType(const std::optional<QString> &uti);
    static bool isRTFType(const std::optional<QString> &uti);

    // The metadata of a local file by its kind: the image's, the movie's or the sound's properties, the
    // entry "slideCount" of a slideshow document, else nothing. Never throws; any thread.
    static platform::PlistDictionary mediaMetadata(const QUrl &url);
    // The number of entries of the "slides" array of a slideshow package's "Slideshow.plist"; 0 when
    // unreadable.
    static qint64 snippetSlideCount(const QUrl &url);
};

// The files of the drag in progress, process-wide and one drag at a time: filled when a drag enters a
// drop target, read by its drop handlers instead of the drag's data, emptied when the drag ends. Beside
// them the metadata that the drag source already knew of its file URLs, so that the drop need not read
// every file again. Main thread only.
class SVDraggedFileCache {
public:
    using Files = std::vector<std::shared_ptr<SVDraggedFile>>;

    // Every file of the current drag, in the drag's order.
    static const Files &mediaFiles();
    static void setMediaFiles(Files files);
    static std::optional<platform::PlistDictionary> metadata(const QUrl &url);
    static void setMetadata(const QUrl &url, const platform::PlistDictionary &metadata);

    // Refills mediaFiles from a drag's data: media browser items when the drag carries them, else its
    // local file URLs, else image bytes without a URL as one file promise; else nothing. No promise is
    // started and no URL is opened.
    static void prepare(const QMimeData &data);
    // Starts every promise receiver of mediaFiles; once the drop has been performed.
    static void startReceivingPromisedFiles();
    // Empties mediaFiles and the metadata; when the drag has ended, dropped or not.
    static void clear();

    // The drag carries a URL list.
    static bool containsFileURLs(const QMimeData &data);
    // The local file URLs of the list, in order: other schemes and files on other hosts are skipped.
    static QList<QUrl> fileURLs(const QMimeData &data);

private:
    static QHash<QUrl, platform::PlistDictionary> &entries();
};

// A file on the local disk as a dragged item.
class SVURLDraggedFile : public SVDraggedFile {
public:
    explicit SVURLDraggedFile(const QUrl &url);

    const QUrl &url() const { return m_url; }

    // The URL's absolute text.
    QString identifier() const override;
    std::optional<QString> uti() const override;
    // A GPX route file.
    bool isTrackType() const override;
    // The URL itself with the metadata cached for the current drag, else with the file's metadata, read
    // off the main thread.
    SVPromise<Local> local() const override;
    platform::PlistDictionary mediaMetadata() const override;
    // Of a slideshow document its slides, else 0 for a sound and 1 for anything else.
    qint64 slideCount() const override;

private:
    QUrl m_url;
    mutable std::optional<std::optional<QString>> m_uti;
};
