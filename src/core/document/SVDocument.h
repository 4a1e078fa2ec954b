#pragma once

#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/Object.h"

#include "model/SVControllerMode.h"
#include "slideshow/SVCheckpoint.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QUrl>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {
class UndoManager;
}

class SVControllerProtocol;
class SVSettings;
class SVSlideObject;
class SVSlideshowController;

// What model objects need of the document they belong to: its undo manager, the registry of the
// identities in use, the document-wide lock override and whether it is being opened. The document class
// of the program derives from it and adds the rest.
class SVDocument : public platform::Object {
public:
    SVDocument();
    ~SVDocument() override;

    // Null when the document keeps no undo history; model objects then register no undo steps.
    virtual platform::UndoManager *undoManager() const;
    void setUndoManager(std::shared_ptr<platform::UndoManager> undoManager);

    // Identity string -> instance identifier of the model object registered under it. Main thread only,
    // without a lock.
    QHash<QString, QString> &uuidValidationRegistry() { return m_uuidValidationRegistry; }
    const QHash<QString, QString> &uuidValidationRegistry() const { return m_uuidValidationRegistry; }

    bool overrideLocked() const { return m_overrideLocked; }
    void setOverrideLocked(bool overrideLocked) { m_overrideLocked = overrideLocked; }

    // While true, change announcements and update requests of the document's objects are held back.
    bool isOpening() const { return m_isOpening; }
    void setOpening(bool opening) { m_isOpening = opening; }

    // File work in flight (media loads among it); a save waits until it is empty. Copies share the count.
    platform::DispatchGroup fileIOGroup() const { return m_fileIOGroup; }

    // The saved package, none until the document has been saved or opened from one.
    std::optional<QUrl> packageURL() const;
    void setPackageURL(const std::optional<QUrl> &url);
    // The working copy of the package that edits write into ("Files", "Cache"); none before it exists.
    std::optional<QUrl> workingDirectoryURL() const;
    void setWorkingDirectoryURL(const std::optional<QUrl> &url);
    // False when the document may not write files (a read-only or preview document).
    bool allowSaving() const { return m_allowSaving.load(); }
    void setAllowSaving(bool allow) { m_allowSaving.store(allow); }
    // Set from any thread when files were written to the working "Cache" or "Files" folder.
    bool cacheNeedsSaving() const { return m_cacheNeedsSaving.load(); }
    void setCacheNeedsSaving(bool needs) { m_cacheNeedsSaving.store(needs); }
    bool filesNeedsSaving() const { return m_filesNeedsSaving.load(); }
    void setFilesNeedsSaving(bool needs) { m_filesNeedsSaving.store(needs); }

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
    // Removes the entry under the key whatever it holds; a slideshow controller clears slideshowController().
    void removeController(const SVControllerProtocol &controller, const std::optional<QString> &key = std::nullopt);
    static QString controllerKey(const SVControllerProtocol &controller, const std::optional<QString> &key);

    SVControllerMode mode() const { return m_mode; }
    // Tells every registered controller too.
    void setMode(SVControllerMode mode);

    std::vector<std::shared_ptr<SVSlideObject>> &slideObjects() { return m_slideObjects; }
    const std::vector<std::shared_ptr<SVSlideObject>> &slideObjects() const { return m_slideObjects; }
    // Present from the document's creation on.
    const std::shared_ptr<SVSettings> &settings() const { return m_settings; }
    // Attaches the settings to this document.
    void setSettings(const std::shared_ptr<SVSettings> &settings);

    const SVCheckpointTimes &checkpointTimes() const { return m_checkpointTimes; }
    void setCheckpointTimes(SVCheckpointTimes times) { m_checkpointTimes = std::move(times); }
    // Counts a request; the list is computed again 0.02 s later, once for every request made until then.
    void setNeedsUpdateCheckpointTimes();
    // Computes the list at once when a request is pending. A request made while the list is being computed
    // (the computation asks for slide spans, which ask for the list) reads the list as it stands.
    void updateCheckpointTimesIfNeeded();

    // After reading: tells the controllers until an open has succeeded, then posts didOpenNotification.
    void didOpen(const std::exception_ptr &error);
    bool hasOpened() const { return m_didOpen; }
    void willSave();
    void didSave(const std::exception_ptr &error);
    void prepareForClosing();
    void documentWillClose();
    bool isClosing() const { return m_isClosing; }

    // ---- Media files in the package (defined in SVDocumentMediaFiles.cpp) ----

    // ---- end of the media files block ----

private:
    std::vector<ControllerPointer> controllerList() const;

    Controllers m_controllers;
    std::shared_ptr<SVSlideshowController> m_slideshowController;
    SVControllerMode m_mode = SVControllerMode::authoring;
    std::vector<std::shared_ptr<SVSlideObject>> m_slideObjects;
    std::shared_ptr<SVSettings> m_settings;
    SVCheckpointTimes m_checkpointTimes;
    quint64 m_checkpointUpdateRequests = 0;
    quint64 m_checkpointUpdatesDone = 0;
    bool m_updatingCheckpointTimes = false;
    bool m_didOpen = false;
    bool m_isClosing = false;

    // ---- end of the controllers block ----

    std::shared_ptr<platform::UndoManager> m_undoManager;
    QHash<QString, QString> m_uuidValidationRegistry;
    bool m_overrideLocked = false;
    bool m_isOpening = false;
    platform::DispatchGroup m_fileIOGroup;
    // The locations are read from background file work too.
    mutable std::mutex m_locationsLock;
    std::optional<QUrl> m_packageURL;
    std::optional<QUrl> m_workingDirectoryURL;
    std::atomic<bool> m_allowSaving{true};
    std::atomic<bool> m_cacheNeedsSaving{false};
    std::atomic<bool> m_filesNeedsSaving{false};
};
