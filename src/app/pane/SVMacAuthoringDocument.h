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

// The program's document as its window and the window's areas see it: an authoring document with a window.
// The shell makes it (SVMacWindowedAuthoringDocument, which owns the window controller and keeps the
// document's life: reading, saving, autosaving and closing); the areas ask it only what is declared here.
class SVMacAuthoringDocument : public SVAuthoringDocument {
public:
    ~SVMacAuthoringDocument() override;

    // The documents open in the program, in the order they opened (the document controller's).
    static std::vector<std::shared_ptr<SVMacAuthoringDocument>> openDocuments();
    // Where openDocuments() reads them: the document controller sets it when it is made.
    static void setOpenDocuments(std::function<std::vector<std::shared_ptr<SVMacAuthoringDocument>>()> source);

    // What the panes of the document's window work with (SVPaneContext); an empty context without a window.
    // For code outside the window that holds the document, such as the remote control.
    virtual SVPaneContext paneContext() const = 0;
    // The document's window while its root view controller serves the document; none before the window has
    // loaded or once the document is closing (see documentWindow()).
    virtual QWidget *window() const = 0;
    // The controller of the document's window, which makes and routes its panes; none before it is made. For
    // the window's own code: no area includes its header.
    virtual SVMacDocumentWindowController *windowController() const = 0;
    // A text field being edited in the window gives up the keyboard, so that it commits its value, as an
    // undo step of its own; nothing while no field is being edited.
    virtual void resignFirstResponder() = 0;
    // True once the document has closed.
    virtual bool isClosed() const = 0;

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

private:
    std::vector<platform::Cancellable> m_saveProgressObservers;
};

// The document's window while its root view controller serves the document; none before the window has loaded
// or once the document is closing. For code that holds the document and parents a dialog or compares windows.
QWidget *documentWindow(const SVMacAuthoringDocument &document);
