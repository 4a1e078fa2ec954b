#pragma once

#include "SVAuthoringDocumentHooks.h"

#include "document/SVMacDocument.h"

#include "platform/foundation/NotificationCenter.h"

#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "SVAutosaveRecovery.h"
#include "SVRecoveryCopyWriter.h"

class SVAuthoringSlideshowController;
class SVUndoManager;

// The document the program edits: an SVMacDocument that may be saved, keeps an undo manager whose steps
// count as the document's changes (discardable ones do not), and makes the authoring slideshow controller
// as its back-end controller (under "SVSlideshowController", with its helper controllers). Create it
// through SVMacDocument::create<SVAuthoringDocument>() or open<SVAuthoringDocument>(url, type).
//
// A save is quick (the property list and the previews rewritten and the changed "Files" and "Cache"
// mirrored, in the package) or full (a complete package written beside it and moved into place); see
// shouldDoFullSave().
class SVAuthoringDocument : public SVMacDocument {
public:
    SVAuthoringDocument();
    ~SVAuthoringDocument() override;

    // True from the creation of an authoring document until its window has loaded or its reading failed;
    // the application opens no untitled document meanwhile. Any thread.
    static bool isCreatingDocument() { return s_isCreatingDocument.load(); }

    void makeBackendControllers() override;
    // A document that has never been saved works in a folder of its own, made on first use, so that media
    // can be imported before the first save.
    std::optional<QUrl> workingDirectoryURL() const override;
    std::shared_ptr<SVAuthoringSlideshowController> authoringController() const;
    SVUndoManager *authoringUndoManager() const;

    void setHooks(SVAuthoringDocumentHooks hooks) { m_hooks = std::move(hooks); }
    const SVAuthoringDocumentHooks &hooks() const { return m_hooks; }

    // Window loaded: undo is recorded from here on.
    void windowControllerDidLoad() override;
    void readFromURL(const QUrl &url, const QString &typeName) override;
    void didOpen(const std::exception_ptr &error) override;

    // ---- Saving ----
    // Full when forced, when the package needs compacting, for Save As and Save To, for a document without
    // a package and for a package without its "Files" folder; quick otherwise.
    bool shouldDoFullSave(SaveOperation operation) const;
    bool shouldDoQuickSave(SaveOperation operation) const { return !shouldDoFullSave(operation); }
    // The next save is a full save.
    void forceFullSave(bool force = true) { m_performFullSave.store(force); }
    bool isFullSaveForced() const { return m_performFullSave.load(); }
    // The explicit full save command: with media missing the user may save anyway, locate the files (no
    // save) or cancel; a full save of the package with fresh previews follows. Completes with
    // userCancelled when it did not save, and with noPackage for a document never saved (the window
    // asks for a place first).
    void fullSave(SaveCompletion completion = {});
    // Onto a volume without hard links the user is asked first; declining completes with
    // SVAuthoringDocumentError::userCancelled and writes nothing. A Save As gives the settings a new
    // identity, so the new package is another slideshow.
    void save(const QUrl &url, const QString &typeName, SaveOperation operation,
              SaveCompletion completion = {}) override;
    void writeSafely(const QUrl &url, const QString &typeName, SaveOperation operation) override;
    bool writesBesidePlace(const QUrl &url, SaveOperation operation) const override;
    // The shared preview stage views exist from here to didSave().
    void willSave() override;
    void didSave(const std::exception_ptr &error) override;
    // Put off while a playback or an export runs: completes with autosaveSuppressed, so the caller's
    // autosave cycle goes on; the next autosave in authoring saves normally. Meanwhile the changes the
    // package does not hold yet go into the copy elsewhere (see below), so that a crash during the show
    // keeps them.
    void autosave(SaveCompletion completion = {}) override;
    // Autosaving in place: on while the user preference "isAutoSavingEnabled" is (default off), read each
    // time it is asked. Then a change not yet autosaved starts the autosave delay, at whose end the
    // document autosaves in place (a Save, quick when it may be), and so does autosaveIfNeeded(), which
    // the program calls when it stops being the active application. An autosave that fails is reported
    // through the hooks, and the next change tries again.
    //
    // While the document does not autosave in place (the preference is off, or it has no package yet), the
    // same moments write a copy of it elsewhere instead: a package of the edited document (its property
    // list, media and cache) in a place of its own in SVAutosaveRecovery::folder(), held by this process
    // while the document lives, for the next start to reopen should this session end without closing it.
    // The copy is written by an SVRecoveryCopyWriter from a snapshot: the turn that made a change takes one
    // as it ends when that is cheap, and the writer writes it once the autosave delay is over even while
    // the main thread is busy; the autosave moments take a fresh one and have it written at once. The
    // user's package is not touched; a copy that cannot be written is logged only (the user did not ask
    // for it) and leaves the previous copy whole. The copy goes when the document is no longer edited
    // (saved, or undone back to its saved state), when an autosave in place has kept its changes, and when
    // the user chooses Don't Save.
    //
    // While a show plays (or an export runs) the copy is written at the autosave moments whether or not
    // the document autosaves in place, which waits for the show's end: from a snapshot taken as the show
    // began, so that nothing is encoded on the main thread while it plays unless it changes meanwhile.
    static const QString autoSavingEnabledKey;
    static bool autosavesInPlace();
    bool autosavesElsewhere() const;
    void autosaveIfNeeded();
    // Writes the copy elsewhere now, also while a show plays. Completes on the main queue once the copy
    // holds the document as it is now.
    void autosaveElsewhere(SaveCompletion completion = {});
    // The session ends: the changes are kept for the next start before this returns, also while the show
    // plays: in the copy elsewhere, or, for a document that autosaves in place, by an autosave in place,
    // unless file work in flight holds that back (it would wait for the work, and the program may be gone
    // first) or it fails; the copy elsewhere, which waits for nothing, keeps them then.
    void writeRecoveryCopyNow();
    // Where the document's copy is kept, once it has a place.
    std::optional<QUrl> autosaveCopyURL() const;
    // A document reopened from a copy that a session left: it takes the copy's place (and keeps it), and
    // remembers the package the copy was made of, which a Save offers as its place and name.
    void adoptAutosaveCopy(std::unique_ptr<SVAutosaveRecovery::Claim> copy, const std::optional<QUrl> &origin);
    const std::optional<QUrl> &recoveredPackageURL() const { return m_recoveredPackageURL; }
    // The user chose not to keep the changes (Don't Save): the copy goes. A document that closes still
    // edited without being asked (the session ends) keeps its copy for the next start.
    void discardAutosaveCopy();
    std::chrono::milliseconds autosaveDelay() const { return m_autosaveDelay; }
    void setAutosaveDelay(std::chrono::milliseconds delay);
    // Each step gets a snapshot of its own for the recovery copy only while the last snapshot (before the
    // first, the reading of the show opened) took less than this (40 ms unless set): a slower one waits for
    // the autosave timer. Tests on slow builds set it higher.
    void setCheapSnapshotLimit(std::chrono::milliseconds limit) { m_cheapSnapshotLimit = limit; }
    // A change the undo manager marked discardable never makes the document edited.
    void updateChangeCount(ChangeType change, bool discardable);
    using SVMacDocument::updateChangeCount;
    int quickSaveCount() const { return m_quickSaveCount.load(); }
    int fullSaveCount() const { return m_fullSaveCount.load(); }

    // ---- Closing ----
    // The package's "Files" holds more entries than the distinct media files in use. False without a
    // package (and then the stored answer stays as it was).
    bool documentPackageNeedsCompacting();
    // Before the document closes: an edited document whose package needs compacting gets a full save
    // next, and a running playback stops at once. True: the document may close.
    bool canClose();
    // The window is about to close: controllers prepare, and the close report goes out.
    void prepareForClosing() override;
    // Waits for saves in flight, then lets go of the undo history and removes the folders the document
    // made for itself.
    void documentWillClose() override;
    // The close report's properties ("count.*", "session.*").
    QVariantMap closeReport() const;
    double openTimestamp() const { return m_openTimestamp; }

    // Debug: a change that can be undone but leaves the document unedited (a discardable step named
    // "Non Dirty").
    void testNonDirtyUndo();
    int testProperty() const { return m_testProperty; }
    void setTestProperty(int value);

protected:
    // SVMacDocument::create() calls it.
    friend class SVMacDocument;
    void initialize() override;
    // Whether files in the folder can be hard-linked, tried with a scratch file. A folder that cannot be
    // written to counts as linking: the save itself then reports what is wrong.
    virtual bool volumeSupportsHardLinks(const QString &folder) const;
    // A document that is no longer edited needs no copy elsewhere.
    void documentEditedDidTurn() override;

private:
    friend class SVAuthoringDocumentModeWatch;
    // The document's mode turned (SVDocument::setMode() tells its controllers, among them a watch of the
    // document's own): a show that begins with changes neither the package nor the copy holds takes their
    // snapshot for the copy now, before its first frame.
    void modeDidChange(SVControllerMode previous, SVControllerMode mode);
    void removeNewDocumentFolder();
    void quickSave(const QUrl &url, const QString &typeName);
    void scheduleAutosave();
    // The copy elsewhere as the document is now; taken on the main thread. Throws the encoder's error.
    SVRecoveryCopyWriter::Snapshot recoverySnapshot();
    // Hands a fresh snapshot to the writer (made, with the copy's place, on first use). Throws when there
    // is no place for the copy or the model cannot be encoded.
    void submitRecoverySnapshot(bool now);
    // The snapshot of the steps of the turn that just ended, for the writer to write after the delay.
    void takeStepSnapshot();
    // On the main queue after a write of the copy.
    void recoveryCopyWritten(quint64 serial, const std::exception_ptr &error);
    // Answers the autosaves elsewhere that waited for a snapshot up to this serial; false when none did.
    bool completeRecoveryWrites(quint64 upTo, const SaveResult &result);
    // Outside authoring (a playback or an export runs): logged and answered with autosaveSuppressed.
    bool autosaveIsSuppressed(const SaveCompletion &completion) const;
    void fullSave(const QUrl &url, const QString &typeName, bool showsProgress);
    // A quick save now would bring changed "Files" or "Cache" into the package.
    bool quickSaveWritesFiles() const;
    // A quick save now would draw the package's previews again (while a save has its preview stage views).
    bool quickSaveWritesPreviews() const;
    void report(const QString &name, const QVariantMap &properties) const;

    static std::atomic<bool> s_isCreatingDocument;

    SVAuthoringDocumentHooks m_hooks;
    std::vector<platform::NotificationCenter::Token> m_undoObservers;
    mutable std::mutex m_newDocumentFolderLock;
    mutable std::optional<QString> m_newDocumentFolder;
    double m_openTimestamp = 0;
    std::atomic<int> m_quickSaveCount{0};
    std::atomic<int> m_fullSaveCount{0};
    std::atomic<bool> m_performFullSave{false};
    bool m_documentPackageNeedsCompacting = false;
    // The folders the running quick save took from the working directory ("Files", "Cache").
    std::pair<bool, bool> m_savedFolders{false, false};
    int m_testProperty = 0;
    bool m_performingDiscardableStep = false;
    std::chrono::milliseconds m_autosaveDelay{std::chrono::seconds(15)};
    bool m_autosaveScheduled = false;
    // writeRecoveryCopyNow() runs: an autosave is no longer put off for a playback.
    bool m_sessionEnds = false;
    // Main thread.
    std::unique_ptr<SVAutosaveRecovery::Claim> m_autosaveCopy;
    std::optional<QUrl> m_recoveredPackageURL;
    // Writes into m_autosaveCopy's place, so it goes first.
    std::unique_ptr<SVRecoveryCopyWriter> m_recoveryWriter;
    // Tells the writes of a writer given up from those of the current one.
    quint64 m_recoveryWriterGeneration = 0;
    // The autosaves elsewhere waiting for their snapshot (by serial) to be written.
    std::vector<std::pair<quint64, SaveCompletion>> m_recoveryWaiters;
    // The state (SVMacDocument::changeSerial()) of the snapshot handed to the writer last.
    quint64 m_submittedSerial = 0;
    // While a show plays: the snapshot of the document as it is, handed to the writer as often as an
    // autosave moment asks for it (its bytes are shared), so that the main thread encodes nothing then.
    std::optional<SVRecoveryCopyWriter::Snapshot> m_playbackSnapshot;
    bool m_stepSnapshotQueued = false;
    // How long the last snapshot took (before the first, how long reading the show took): a change takes one
    // of its own only while that is short.
    std::chrono::nanoseconds m_lastSnapshotCost{0};
    std::chrono::milliseconds m_cheapSnapshotLimit{40};
};
