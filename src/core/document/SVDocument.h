#pragma once

#include "platform/coding/CodingTraits.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PropertyList.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RecursiveLock.h"

#include "controllers/SVControllerMode.h"
#include "model/SVUUIDValidationRegistry.h"
#include "slideshow/SVCheckpoint.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {
class HVLogger;
class UndoManager;
} // namespace platform

class QImage;
class SVControllerProtocol;
class SVPreviewStageView;
class SVProgress;
class SVSettings;
class SVSlideObject;
class SVSlideshowController;
struct SVDocumentValues;

// The slideshow document as every part of the model sees it: settings and slides, the values stored with
// them, the undo manager, the controllers and their mode, the checkpoint times, the package and working
// locations with their file-I/O bookkeeping, and the operations that read and write "Slideshow.plist" and
// the package. SVMacDocument adds the file, the type and the open and save cycle.
class SVDocument : public platform::Object {
public:
    SVDocument();
    ~SVDocument() override;

    // Null when the document keeps no undo history; model objects then register no undo steps.
    virtual platform::UndoManager *undoManager() const;
    void setUndoManager(std::shared_ptr<platform::UndoManager> undoManager);

    // Identity string -> instance identifier of the model object registered under it. Main thread only,
    // without a lock.
    SVUUIDValidationRegistry &uuidValidationRegistry() { return m_uuidValidationRegistry; }
    const SVUUIDValidationRegistry &uuidValidationRegistry() const { return m_uuidValidationRegistry; }

    // Counted, so that nested begin/end pairs (a pass inside a pass) keep locks open until the outermost
    // end; true begins, false ends one begin (an end without a begin does nothing).
    bool overrideLocked() const { return m_overrideLockedCount > 0; }
    void setOverrideLocked(bool overrideLocked)
    {
        if (overrideLocked)
            ++m_overrideLockedCount;
        else if (m_overrideLockedCount > 0)
            --m_overrideLockedCount;
    }
    void overrideLockedBegin() { setOverrideLocked(true); }
    void overrideLockedEnd() { setOverrideLocked(false); }

    // While true, change announcements and update requests of the document's objects are held back.
    bool isOpening() const { return m_isOpening; }
    void setOpening(bool opening) { m_isOpening = opening; }

    // File work in flight (media loads among it); a save waits until it is empty. Copies share the count.
    platform::DispatchGroup fileIOGroup() const { return m_fileIOGroup; }

    // The saved package, none until the document has been saved or opened from one.
    std::optional<QUrl> packageURL() const;
    void setPackageURL(const std::optional<QUrl> &url);
    // The working copy of the package that edits write into ("Files", "Cache"); none before it exists. A
    // document that keeps its own working directory makes it here on first use. Any thread.
    virtual std::optional<QUrl> workingDirectoryURL() const;
    void setWorkingDirectoryURL(const std::optional<QUrl> &url);
    // False when the document may not write files (a read-only or preview document).
    bool allowSaving() const { return m_allowSaving.load(); }
    void setAllowSaving(bool allow) { m_allowSaving.store(allow); }
    // Set from any thread when files were written to the working "Cache" or "Files" folder.
    bool cacheNeedsSaving() const { return m_cacheNeedsSaving.load(); }
    void setCacheNeedsSaving(bool needs) { m_cacheNeedsSaving.store(needs); }
    bool filesNeedsSaving() const { return m_filesNeedsSaving.load(); }
    void setFilesNeedsSaving(bool needs) { m_filesNeedsSaving.store(needs); }
    bool quicklookNeedsSaving() const { return m_quicklookNeedsSaving.load(); }
    void setQuicklookNeedsSaving(bool needs) { m_quicklookNeedsSaving.store(needs); }
    // Some file work has entered fileIOGroup() and not yet left it. Never blocks; any thread.
    bool isFileIOBusy() const { return !m_fileIOGroup.isEmpty(); }

    // ---- Values stored with the document ----

    // The program and library that last wrote the document, and the model version of its data.
    const QString &applicationIdentifier() const { return m_applicationIdentifier; }
    void setApplicationIdentifier(const QString &identifier) { m_applicationIdentifier = identifier; }
    qint64 applicationVersion() const { return m_applicationVersion; }
    void setApplicationVersion(qint64 version) { m_applicationVersion = version; }
    qint64 frameworkVersion() const { return m_frameworkVersion; }
    void setFrameworkVersion(qint64 version) { m_frameworkVersion = version; }
    qint64 fileFormatVersion() const { return m_fileFormatVersion; }
    void setFileFormatVersion(qint64 version) { m_fileFormatVersion = version; }
    const QString &languageCode() const { return m_languageCode; }
    void setLanguageCode(const QString &code) { m_languageCode = code; }
    // Free-form values; entries nobody reads survive a read and a write. An entry set anew as a dictionary
    // keeps the keys of the entry it replaces that it does not set itself.
    const platform::PlistDictionary &optionalData() const { return m_optionalData; }
    void setOptionalData(const platform::PlistDictionary &optionalData);

    // Held only; each assignment also registers a cleanup that clears it when the document closes.
    const std::function<void()> &visualTracksDidChangeHandler() const { return m_visualTracksDidChangeHandler; }
    void setVisualTracksDidChangeHandler(std::function<void()> handler);
    // Observation tokens of any kind that live until the document closes.
    std::vector<std::shared_ptr<void>> &observers() { return m_observers; }
    // Runs once, when the document closes.
    void addCleanup(std::function<void()> cleanup);

    // ---- Controllers, slides, settings, checkpoint times and the document's life ----

    using ControllerPointer = std::shared_ptr<SVControllerProtocol>;
    using Controllers = QMap<QString, ControllerPointer>;

    // Posted on the main queue with the document as object.
    static const QString didOpenNotification;
    static const QString didSaveNotification;

    // The manager itself, for controllers that share it.
    const std::shared_ptr<platform::UndoManager> &sharedUndoManager() const { return m_undoManager; }

    // Held strongly until the document closes.
    const Controllers &controllers() const { return m_controllers; }
    const std::shared_ptr<SVSlideshowController> &slideshowController() const { return m_slideshowController; }
    // Under the given key, else the controller's bare class name; replaces what was stored there. A slideshow
    // controller (or subclass) also becomes slideshowController().
    void addController(const ControllerPointer &controller, const std::optional<QString> &key = std::nullopt);
    // Removes the entry under the key whatever it holds; removing the current slideshow controller clears
    // slideshowController().
    void removeController(const SVControllerProtocol &controller, const std::optional<QString> &key = std::nullopt);
    static QString controllerKey(const SVControllerProtocol &controller, const std::optional<QString> &key);

    SVControllerMode mode() const { return m_mode; }
    // Tells every registered controller too.
    void setMode(SVControllerMode mode);

    std::vector<std::shared_ptr<SVSlideObject>> &slideObjects() { return m_slideObjects; }
    const std::vector<std::shared_ptr<SVSlideObject>> &slideObjects() const { return m_slideObjects; }
    // Stores the list as it is (no linking), then sends objectWillChange.
    void setSlideObjects(std::vector<std::shared_ptr<SVSlideObject>> slideObjects);
    // The first place in slideObjects() from which the slides' cached indexes may be out of date: a slide put
    // in, taken out or replaced there moves those after it, and they are numbered again once, when an index
    // is next asked for (SVSlideObject). The largest size_t while every cached index holds.
    std::size_t slideIndexesStaleFrom() const { return m_slideIndexesStaleFrom; }
    void setSlideIndexesStaleFrom(std::size_t index) const { m_slideIndexesStaleFrom = index; }
    // Present from the document's creation on.
    const std::shared_ptr<SVSettings> &settings() const { return m_settings; }
    // Attaches the settings to this document.
    void setSettings(const std::shared_ptr<SVSettings> &settings);

    // A copy, taken under the document's lock: any thread.
    SVCheckpointTimes checkpointTimes() const;
    // Announces "checkpointTimes" to observers around the store.
    void setCheckpointTimes(SVCheckpointTimes times);
    // Counts a request; the list is computed again 0.02 s later, once for every request made until then.
    void setNeedsUpdateCheckpointTimes();
    // Computes the list at once when a request is pending. A request made while the list is being computed
    // (the computation asks for slide spans, which ask for the list) reads the list as it stands.
    void updateCheckpointTimesIfNeeded();
    // Computes the list now, serving every pending request; nothing without a slideshow controller.
    void updateCheckpointTimes();
    quint64 updateCheckpointTimesRequestCount() const { return m_checkpointUpdateRequests; }
    quint64 updateCheckpointTimesDoneCount() const { return m_checkpointUpdatesDone; }
    // "Checkpoints:" and one line per checkpoint, at verbose level (general category by default).
    void logCheckpointTimes(platform::HVLogger *logger = nullptr) const;
    static QStringList checkpointTimesLines(const SVCheckpointTimes &times);
    // The settings' description and every slide's, each followed by a line feed.
    QString dataModelDescription() const;

    // After reading: tells the controllers until an open has succeeded, then posts didOpenNotification.
    virtual void didOpen(const std::exception_ptr &error);
    bool hasOpened() const { return m_didOpen; }
    virtual void willSave();
    // Posts didSaveNotification only for a save without error.
    virtual void didSave(const std::exception_ptr &error);
    virtual void prepareForClosing();
    // The controllers, the settings and the slides hear of it; then the undo stack, the controller table,
    // the cleanups and the observers go. The slideshow controller stays set.
    virtual void documentWillClose();
    bool isClosing() const { return m_isClosing; }

    // ---- "Slideshow.plist" (defined in SVDocumentCoding.cpp) ----

    // The structured road is the one in use; the property-list road stays readable and writable.
    static bool shouldUseCodableFileIO() { return true; }
    // An XML property list of the whole model, written as it is encoded. Throws the encoder's CodingError,
    // and CodingError (invalidValue) for a list the reader would refuse (checkedReadable()).
    QByteArray encodeToPropertyListData() const;
    // The same bytes written to the file at `path` as they are encoded (atomically, as
    // SVDocumentFileWriter writes), so that a large show's property list is never held whole. False, with
    // the file as it was, where they must be made whole first: the encoding rewrote a long stretch it had
    // written, or the list is too large to be known readable by its size. Throws what the encoding and
    // the writer throw.
    bool writeStreamedPropertyListData(const QString &path) const;
    // The limits "Slideshow.plist" is read with, which every save is held to before it writes, so that no
    // save leaves a file that will not open: PropertyList::defaultLimits, which follow the bytes. Tests
    // lower them; any thread.
    static platform::PropertyList::Limits propertyListLimits();
    static void setPropertyListLimits(const platform::PropertyList::Limits &limits);
    // The data when propertyListLimits() admit it, else throws CodingError (invalidValue) saying why.
    static QByteArray checkedReadable(QByteArray data);
    // What encodeToPropertyListData() encodes, and the user info it encodes it with.
    SVDocumentValues storedValues() const;
    platform::CodingUserInfo fileCodingUserInfo() const;
    // Replaces settings, slides, optional data and version fields by those of the data, then upgrades the
    // model; answers whether the upgrade changed anything. Throws the decoder's CodingError, leaving the
    // document as it was.
    bool decodeFromPropertyListData(const QByteArray &data);
    // The top-level dictionary of the property-list road; sets languageCode() to the user's language.
    platform::PlistDictionary plist(const QString &typeName);
    // Takes what the dictionary holds with the right type and upgrades the model; never fails. Answers
    // whether the upgrade changed anything.
    bool read(const platform::PlistDictionary &plist, const QString &typeName);
    // Brings settings and slides to the current model version; answers whether anything changed.
    bool upgradeDataModel();
    // After a read: settings and slides get this document as document and parent, the slides their
    // index and neighbours; then the checkpoint times are computed.
    void attachModelAfterReading();

    // ---- The package on disk (defined in SVDocumentPackage.cpp) ----

    static const QString plistFileName;       // "Slideshow.plist"
    static const QString filesFolderName;     // "Files"
    static const QString cacheFolderName;     // "Cache"
    static const QString quickLookFolderName; // "QuickLook"
    static const QString thumbnailFileName;   // "Thumbnail.jpg"
    static const QString previewFileName;     // "Preview.jpg"

    // Whether the two paths lead to the same folder (or file), links and ".." resolved.
    static bool isSameFolder(const QString &first, const QString &second);
    // The package folder and its "Files", "Cache" and "QuickLook"; a link in place of one of the three is
    // replaced by a real folder. Throws platform::FileError.
    static void createFolderStructureForPackage(const QUrl &packageURL);
    // Folders, missing title files, media files, missing previews and thumbnails with the cache files,
    // Quick Look images, and last "Slideshow.plist", atomically: a failure leaves the previous property
    // list in place. Throws the first error. The progress, when given, counts titles, media files and
    // cache files, and turns indeterminate for the Quick Look step.
    // Media files missing from the working directory are not placed and do not fail the save: their
    // references stay as they were, the package keeps what it holds under their names, and
    // missingFilesOfLastSave() lists them. Once the property list is in place, the package's own files that
    // it no longer names are removed (removeUnreferencedPackageFiles()).
    void performFullSave(const QUrl &packageURL, const QString &typeName, bool encryptImages = false,
                         const std::shared_ptr<SVProgress> &progress = nullptr);
    // The working files the last full save found missing, in reference order.
    const QList<QUrl> &missingFilesOfLastSave() const { return m_missingFilesOfLastSave; }
    // "Slideshow.plist" and its mirror only; a failure is logged and thrown.
    void performQuickSave(const QUrl &packageURL, const QString &typeName);
    // Writes the package's "Slideshow.plist" atomically (a temporary file beside it, then a rename), then
    // mirrors it. Throws platform::FileError when the package file could not be written; a failed mirror
    // is logged only, because the package itself is complete.
    void writePlistFile(const QByteArray &xmlData, const QUrl &packageURL);
    // The mirror step of writePlistFile(): a failure is logged only.
    void mirrorPlistFile(const QUrl &packageURL);
    // A hard link (else a copy) of the package's "Slideshow.plist" in the working directory, and the
    // working directory marked with the package path. Throws platform::FileError.
    void linkPlistFileToWorkingDirectory(const QUrl &packageURL);
    // Records in the working directory's extended attributes which package it belongs to.
    void markWorkingDirectoryWithPackage(const QUrl &packageURL);
    // The package path a folder records in the attribute SVDocumentPathExtendedAttributeName: set throws
    // platform::FileError (a file system without extended attributes among the causes); none when the
    // folder has no such attribute or it cannot be read.
    static void setPackagePathAttribute(const QString &folder, const QString &packagePath);
    static std::optional<QString> packagePathAttribute(const QString &folder);
    // "Thumbnail.jpg" and "Preview.jpg" in the package (and the working directory), rendered on the slide
    // class's two preview stage views; nothing without them or without slides. Never fails. Blocks until
    // each image is rendered on the shared serial queue, so it must not run there.
    void createQuickLookPreviews(const QUrl &packageURL);
    // Every slide renders its preview again and stores it in its preview file.
    void rebuildAllPreviews();
    // One frame of the slide rendered on the stage view on the shared serial queue, waited for here (so
    // never call it there); none without a view, a document or an image, or when the render takes longer
    // than the limit.
    static std::optional<QImage> renderSlideImage(const std::shared_ptr<SVSlideObject> &slide, double fraction,
                                                  const std::shared_ptr<SVPreviewStageView> &stageView);

    // ---- Missing title files, previews and thumbnails (defined in SVDocumentMissingFiles.cpp) ----

    // Text layers without a rendered file: no working file reference, no URL, or no file there.
    qsizetype countMissingTextObjectFiles() const;
    // Slides whose preview is not in memory or has no file reference, plus layers (text layers included)
    // whose thumbnail is not in memory or has no file reference.
    qsizetype countMissingCacheFiles() const;
    // Renders each missing title on the calling thread and waits until its file is written and recorded;
    // answers how many were rendered. Reports through a progress attached to the current one.
    qsizetype renderMissingTextObjectFiles();
    // Renders and stores the missing slide previews (on the slide class's preview stage view; none without
    // it) and layer thumbnails, waits until their files are recorded, and completes its progress. A layer
    // whose thumbnail is on file but not in memory keeps its file, unread.
    void renderMissingPreviewsAndThumbnails();
    // Every slide is asked for a new preview image and file.
    void updateAllSlidePreviews();
    // Seconds: the last checkpoint time once the checkpoints are current; 0 without checkpoints.
    double duration();
    // Returns once the shared serial queue and then the main queue have run what was queued before the
    // call (renders write their files there and record them on the main queue), or after the limit. On the
    // main thread the main queue's events are processed meanwhile. Never call it on the serial queue.
    static void waitForQueuedFileWork(std::chrono::milliseconds limit = std::chrono::seconds(30));

    // Which moment the Quick Look images show.
    struct QuickLookChoice {
        qsizetype slideIndex = 0;
        double fraction = 0.5;
        bool operator==(const QuickLookChoice &other) const = default;
    };
    // None without slides. A negative poster index counts as slide 0; a slide of no length gives 0.0.
    std::optional<QuickLookChoice> quickLookChoice();
    // The JPEG quality of the Quick Look images and slide previews, 0 … 100.
    static constexpr int quickLookJPEGQuality = 80;

    // ---- Media files in the package (defined in SVDocumentMediaFiles.cpp) ----

    using MediaFileRefPointer = std::shared_ptr<class SVMediaFileRef>;
    using CacheFileRefPointer = std::shared_ptr<class SVCacheFileRef>;

    // Hard link where the file system allows it, else a copy; either is made under a temporary name in the
    // destination folder and renamed into place, so the destination is never half-written. Replaces what
    // is at the destination. Throws platform::FileError when neither works.
    static void fastCopyFile(const QUrl &from, const QUrl &to);
    // A hard link at the destination, replacing what is there. Throws platform::FileError.
    static void createHardLink(const QUrl &from, const QUrl &to);
    // Every entry of the source folder, recursively; with pruning, top-level destination entries the
    // source lacks are removed. Goes on after a failed entry and throws the first error at the end.
    static void fastCopyFiles(const QUrl &fromFolder, const QUrl &toFolder, bool removeObsoleteDstFiles = false);
    // Each file or folder into the folder under its own name; throws the first error at the end.
    static void fastCopyFiles(const QList<QUrl> &urls, const QUrl &toFolder);

    // The media file references of the slides' layers and audio items (working file, mask, background
    // removal), then the settings' background and foreground files; duplicates are kept.
    std::vector<MediaFileRefPointer> allMediaFileRefs() const;
    // Each slide's preview, then its layers' thumbnails.
    std::vector<CacheFileRefPointer> allCacheFileRefs() const;

    // Places the file in the working directory's "Files" under a fresh name (reusing the document's own
    // copy of an unchanged file) and, when the document has a package, copies it there in the background.
    // Null without a working directory or for an unreadable source; throws the copy's platform::FileError.
    MediaFileRefPointer importMediaFile(const QUrl &from);

    // The same import in three steps, so that the copying can run off the main thread: planned and
    // finished on the main thread (they read and change the document), copied on any thread.
    struct PlannedMediaFileImport {
        QUrl source;
        QString name;
        // In the working directory's "Files".
        QUrl destination;
        // Where the package's own copy goes; none when the document works in its package.
        std::optional<QUrl> packaged;
        // The document's own unchanged copy is used again under its name: nothing is copied.
        bool reusesCopy = false;
    };
    // None where importMediaFile gives null.
    std::optional<PlannedMediaFileImport> planMediaFileImport(const QUrl &from) const;
    // Nothing for a reused copy. The group (the document's fileIOGroup()) counts the package copy, which
    // is made on the shared serial queue. Throws platform::FileError.
    static void copyPlannedMediaFile(const PlannedMediaFileImport &plan, platform::DispatchGroup group);
    MediaFileRefPointer finishMediaFileImport(const PlannedMediaFileImport &plan);
    // Gives the object a working file from its current working file, the reference's source or original,
    // or its original file, whichever first imports; the outside ones only through SVMediaFileStorage and
    // only when chosen in this session, never a location read from a document or an archive.
    void importMediaFile(class SVMediaObject &object);
    // The reference imported from the URL, else a new one for a same-named file in the working "Files".
    MediaFileRefPointer fileRefForMediaFile(const QUrl &url) const;
    // [prefix][-][uuid].<lower-case extension of the URL>
    static QString uniqueFilename(const QUrl &url, const std::optional<QString> &prefix,
                                  const std::optional<QString> &uuid);

    // Package to working directory. "Files", or the flat contents of those of the older "Images", "Audio"
    // and "Titles" that the package has; throws SVDocumentException or platform::FileError.
    void linkMediaFilesFromDocumentPackageToWorkingDirectory();
    // "Cache"; every error is dropped.
    void linkCacheFilesFromDocumentPackageToWorkingDirectory();
    // Entries already in the destination are kept. Throws SVDocumentException: corruptedFileFormat without
    // package or working directory, unknownFileFormat when the package lacks the folder.
    void linkFilesFromDocumentPackageToWorkingDirectory(const QString &srcFolderName, const QString &dstFolderName);

    // Working directory to package. Only working files are placed: a reference without one never makes a
    // save copy a file from outside the document.
    // Answers the working files that were missing: those are not placed, and the package keeps what it
    // has under their names.
    QList<QUrl> linkMediaFilesFromWorkingDirectoryToDocumentPackage(const QUrl &packageURL, bool allowLinking);
    // The working files a save brings into the package: those of the references, found in the working
    // directory's "Files".
    QList<QUrl> workingMediaFilesToSave() const;
    void linkCacheFilesFromWorkingDirectoryToDocumentPackage(const QUrl &packageURL);
    // What the working directory's "Cache" holds now, linked (else copied) into the package's; a file that
    // cannot be placed is logged only, as it is made again. Any thread.
    static void linkCacheFilesToPackage(const QUrl &workingDirectory, const QUrl &packageURL);
    // A destination that already is the file (a hard link of it) or holds the same bytes is left alone;
    // any other entry of that name, a link among them, is replaced. With reportErrors the first file that
    // can be neither linked nor copied ends the operation with its error. A source that is missing (or is a
    // link) is skipped and answered.
    static QList<QUrl> linkFilesFromWorkingDirectoryToDocumentPackage(const QList<QUrl> &urls, const QUrl &to,
                                                                      bool allowLinking, bool reportErrors);
    // After the property list is in place: removes from the package's "Files" and "Cache" the files of the
    // document's own kinds (imported media, titles, slide previews, layer thumbnails) that the saved
    // version no longer names, and any link under such a name. Any other file stays; nothing is removed
    // from a package the document works in. Throws the first failed removal.
    void removeUnreferencedPackageFiles(const QUrl &packageURL);
    // Removes the folder's entries whose names none of the URLs has; throws the first failure.
    static void deleteFiles(const QUrl &folder, const QList<QUrl> &except);

    // Scrambles the image files of the package's "Files" (SVFileEncryptionController); throws when the
    // folder cannot be listed.
    static void encryptImageFiles(const QUrl &packageURL);

    // ---- end of the media files block ----

protected:
    void setHasOpened(bool opened) { m_didOpen = opened; }
    // Controllers that hear of the document's life (open, save, closing, mode) without being held in its
    // table: the panes of its window, which the window holds. They hear of it before the table's own. None
    // here.
    virtual std::vector<ControllerPointer> viewControllers() const { return {}; }

private:
    // The entries as read, replacing whatever the document held.
    void adoptStoredOptionalData(const platform::PlistDictionary &optionalData);
    std::vector<ControllerPointer> controllerList() const;

    Controllers m_controllers;
    std::shared_ptr<SVSlideshowController> m_slideshowController;
    SVControllerMode m_mode = SVControllerMode::authoring;
    std::vector<std::shared_ptr<SVSlideObject>> m_slideObjects;
    mutable std::size_t m_slideIndexesStaleFrom = std::numeric_limits<std::size_t>::max();
    std::shared_ptr<SVSettings> m_settings;
    QString m_applicationIdentifier;
    qint64 m_applicationVersion = 0;
    qint64 m_frameworkVersion = 0;
    qint64 m_fileFormatVersion = 0;
    QString m_languageCode = QStringLiteral("en");
    platform::PlistDictionary m_optionalData;
    std::function<void()> m_visualTracksDidChangeHandler;
    std::vector<std::shared_ptr<void>> m_observers;
    std::vector<std::function<void()>> m_cleanups;
    // Guards the checkpoint times, which players read from their own threads.
    mutable platform::RecursiveLock m_lock;
    SVCheckpointTimes m_checkpointTimes;
    quint64 m_checkpointUpdateRequests = 0;
    quint64 m_checkpointUpdatesDone = 0;
    bool m_updatingCheckpointTimes = false;
    bool m_didOpen = false;
    bool m_isClosing = false;

    // ---- end of the controllers block ----

    std::shared_ptr<platform::UndoManager> m_undoManager;
    SVUUIDValidationRegistry m_uuidValidationRegistry;
    qint64 m_overrideLockedCount = 0;
    bool m_isOpening = false;
    platform::DispatchGroup m_fileIOGroup;
    // The locations are read from background file work too.
    mutable std::mutex m_locationsLock;
    std::optional<QUrl> m_packageURL;
    std::optional<QUrl> m_workingDirectoryURL;
    std::atomic<bool> m_allowSaving{true};
    std::atomic<bool> m_cacheNeedsSaving{false};
    std::atomic<bool> m_filesNeedsSaving{false};
    std::atomic<bool> m_quicklookNeedsSaving{false};
    QList<QUrl> m_missingFilesOfLastSave;
};
