#pragma once

#include "SVAuthoringDocument.h"

#include "import/SVDraggedFile.h"
#include "import/SVMediaImporter.h"
#include "import/SVPromise.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/NotificationCenter.h"

#include "layers/SVMediaObject.h"
#include <QTimer>
#include <QVariantMap>

#include <QPointer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QProgressDialog;
class QWidget;
class SVImportProgress;
class SVMediaFileRef;
class SVMediaObject;
class SVModelObject;
struct SVPaneContext;
class SVVisualObject;
namespace SVImageAI {
class PointOfInterestAnalyzer;
}
class SVMacDocumentWindow;
class SVMacDocumentWindowController;
class SVSaveProgressSheet;

// The program's document: an authoring document with its window. It makes the window and the routers
// between the window's controllers and the slideshow, holds the media import, and
// finds the panes of its window through its window controller. Members are grouped by
// concern; each group's code lives in a file of its own (SVMacAuthoringDocument<Concern>.cpp).
class SVMacAuthoringDocument : public SVAuthoringDocument {
public:
    SVMacAuthoringDocument();
    ~SVMacAuthoringDocument() override;

    // Ends the open undo group of the document's undo manager; nothing without one.
    void endUndoGrouping();

    // ---- Window and controller lookup ----
    // The window controller, then the routers and the menu table; undo is recorded from then on.
    void makeWindowControllers() override;
    SVMacDocumentWindowController *windowController() const { return m_windowController.get(); }
    // The window of the root view controller's view; none before the window has loaded.
    QWidget *window() const;
    // Shows the window (made first when there is none) and brings it to the front.
    void showWindows();
    // What the panes of this document's window work with: the window controller's context once the window
    // has the document; before, the document alone, with no command to run.
    SVPaneContext paneContext();

    // ---- Closing ----
    // (SVMacAuthoringDocumentClosing.cpp)
    // The window's answers to the document's questions: alerts, save progress, playback, usage events.
    // The document controller installs them in every document it keeps; a document made without it asks
    // nothing.
    SVAuthoringDocumentHooks windowHooks();
    // The user closes the window. Runs the close check, then asks about unsaved changes: Save (a document
    // never saved asks for a place first), Don't Save or Cancel. True when the document may close now; a
    // save that must wait for file work in flight closes the document itself once it has succeeded.
    virtual bool windowShouldClose();
    // Closes the document and its window: the controllers let go, the window goes, closeHandler runs,
    // and the chooser comes back when no document is left.
    virtual void close();
    bool isClosed() const { return m_closed; }
    // Called once the document has closed (the document controller forgets it).
    std::function<void(SVMacAuthoringDocument &)> closeHandler;
    // Set by the window controller with its routers: stops the window's running playback at once, without
    // fading out.
    std::function<void()> stopRunningPlayback;
    void prepareForClosing() override;
    // The playback panes go with the document's other controllers.
    void documentWillClose() override;
    // The window became the active one: the media use counts are recounted on the next turn, so that the
    // media browser's badges show this slideshow's uses.
    void windowDidBecomeMain();
    // (end of closing)

    // ---- Routers: toolbar and bottom bar (SVMacAuthoringDocumentRouters.cpp) ----
    // The window controller's routes; closing stops a running playback; the remote's volume follows the bar.
    void makeRouters() override;
    // (end of routers)

    // ---- Save progress (SVMacAuthoringDocumentCommands.cpp) ----
    // The sheet that shows a save's progress on the document window; the progress may change on any
    // thread, the sheet follows on the main queue. The observation tokens go into the caller's list.
    void showSaveProgress(const std::shared_ptr<class SVProgress> &progress,
                          std::vector<platform::Cancellable> &observers);
    void hideSaveProgress();
    QWidget *saveProgressSheet() const;
    // The sheet those show and hide, made on first use.
    SVSaveProgressSheet &saveProgress() const;
    // (end of save progress)

    // ---- Problems of the window's commands ----
    // Tells the user why a command of the window could not do its work. Unset: a message box over the window.
    std::function<void(const QString &message)> reportCommandProblem;
    // (end of command problems)

    // ---- Media import and media files (SVMacAuthoringDocumentMediaFiles.cpp) ----
    // Brings files and dragged items in as layers (made at first use, over this document).
    SVMediaImporter &mediaImporter();
    using ImportError = SVMediaImporter::ImportError;
    using ImportException = SVMediaImporter::ImportException;
    using DraggedFilePointer = SVMediaImporter::DraggedFilePointer;
    using FileRefResult = SVMediaImporter::FileRefResult;
    using VisualObjects = SVMediaImporter::VisualObjects;
    // The importer's, forwarded.
    SVPromise<VisualObjects> visualObjectsPromise(const std::vector<DraggedFilePointer> &items,
                                                  const std::shared_ptr<SVImportProgress> &progress,
                                                  const std::shared_ptr<QStringList> &refused);
    std::shared_ptr<SVVisualObject> visualObject(const QUrl &url);

    // Lets the window take files dropped from the file manager. Called once the window exists.
    void installMediaFileHandlers();
    SVPromise<std::vector<std::shared_ptr<SVModelObject>>> importFiles(const QList<QUrl> &urls);
    // Shows why an import failed. Unset: a message box (left open, not waited for).
    std::function<void(const QString &message)> showImportFailure;
    // (end of media files)

protected:
    // The window controller's panes that serve this document.
    std::vector<ControllerPointer> viewControllers() const override;

private:
    std::unique_ptr<SVMacDocumentWindowController> m_windowController;
    bool m_closed = false;
    std::weak_ptr<SVMacAuthoringDocument> weakSelf() const;

    // -- private: closing --
    struct SaveProgressSheet;
    std::shared_ptr<SaveProgressSheet> m_saveProgress;
    void showSaveProgressSheet(const std::shared_ptr<SVProgress> &progress);
    void hideSaveProgressSheet();
    void showMissingMediaAlert();
    // (end of private closing)

    // -- private: commands --
    mutable std::shared_ptr<SVSaveProgressSheet> m_saveProgressSheet;
    // (end of private commands)

    // -- private: media files --
    // Inserts imported layers at the slide index as one undo step "Insert", selected, the playhead there.
    std::vector<std::shared_ptr<SVModelObject>> insertImportedLayers(const VisualObjects &layers, qsizetype index);
    bool refusesImports() const;
    std::shared_ptr<SVMediaImporter> m_mediaImporter;
    // (end of private media files)

    // -- private: assistants --
    // (end of private assistants)
};
