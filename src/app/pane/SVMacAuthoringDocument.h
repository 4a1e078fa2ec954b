#pragma once

#include "SVAuthoringDocument.h"
#include "pane/SVPaneContext.h"

#include "platform/foundation/Cancellable.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class SVMacDocumentWindowController;
class SVProgress;

// The program's document: an authoring document with its window. It makes, shows and owns its window
// controller, which holds everything the window does (panes, routers, menu table, media import); the
// document keeps the document's life: reading, saving, autosaving, closing and its undo manager. The close
// decisions live in SVMacAuthoringDocumentClosing.cpp.
class SVMacAuthoringDocument : public SVAuthoringDocument {
public:
    SVMacAuthoringDocument();
    ~SVMacAuthoringDocument() override;

    // ---- The window controller ----
    // The window controller, then its routers and the menu table; undo is recorded from then on.
    void makeWindowControllers() override;
    SVMacDocumentWindowController *windowController() const { return m_windowController.get(); }
    // The documents open in the program, in the order they opened (the document controller's).
    static const std::vector<std::shared_ptr<SVMacAuthoringDocument>> &openDocuments();
    // What the panes of the document's window work with (SVPaneContext); an empty context without a window.
    // For code outside the window that holds the document, such as the remote control.
    SVPaneContext paneContext() const;
    // Shows the window (made first when there is none) and brings it to the front.
    void showWindows();
    // A text field being edited in the window gives up the keyboard, so that it commits its value, as an
    // undo step of its own; nothing while no field is being edited.
    void resignFirstResponder();

    // ---- Closing ----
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
    // ---- Save progress ----
    // When set, a full write of the document calls these instead of showing and hiding its own save
    // progress (the writing thread calls them): show with the write's progress and a list of observation
    // tokens that lives until the write returns, hide after the write.
    std::function<void(const std::shared_ptr<SVProgress> &, std::vector<platform::Cancellable> &)>
        customShowSaveProgress;
    std::function<void()> customHideSaveProgress;
    // The tokens of the write under way, ended when it returns.
    std::vector<platform::Cancellable> &saveProgressObservers() { return m_saveProgressObservers; }

    void prepareForClosing() override;
    // The playback panes go with the document's other controllers.
    void documentWillClose() override;

protected:
    // The window controller's panes that serve this document.
    std::vector<ControllerPointer> viewControllers() const override;

private:
    std::unique_ptr<SVMacDocumentWindowController> m_windowController;
    bool m_closed = false;
    std::vector<platform::Cancellable> m_saveProgressObservers;
};

// The document's window while its root view controller serves the document; none before the window has loaded
// or once the document is closing. For code that holds the document and parents a dialog or compares windows.
QWidget *documentWindow(const SVMacAuthoringDocument &document);
