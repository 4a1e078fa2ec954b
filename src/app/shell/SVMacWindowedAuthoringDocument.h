#pragma once

#include "pane/SVMacAuthoringDocument.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class SVMacDocumentWindowController;

// The program's document: an authoring document with its window. It makes, shows and owns its window
// controller, which holds everything the window does (panes, routers, menu table, media import); the
// document keeps the document's life: reading, saving, autosaving, closing and its undo manager. The close
// decisions live in SVMacWindowedAuthoringDocumentClosing.cpp.
class SVMacWindowedAuthoringDocument : public SVMacAuthoringDocument {
public:
    SVMacWindowedAuthoringDocument();
    ~SVMacWindowedAuthoringDocument() override;

    // ---- The window controller ----
    // The window controller, then its routers and the menu table; undo is recorded from then on.
    void makeWindowControllers() override;
    SVMacDocumentWindowController *windowController() const override { return m_windowController.get(); }
    SVPaneContext paneContext() const override;
    QWidget *window() const override;
    // Shows the window (made first when there is none) and brings it to the front.
    void showWindows();
    void resignFirstResponder() override;

    // ---- Closing ----
    // The user closes the window. Runs the close check, then asks about unsaved changes: Save (a document
    // never saved asks for a place first), Don't Save or Cancel. True when the document may close now; a
    // save that must wait for file work in flight closes the document itself once it has succeeded.
    virtual bool windowShouldClose();
    // Closes the document and its window: the controllers let go, the window goes, closeHandler runs,
    // and the chooser comes back when no document is left.
    virtual void close();
    bool isClosed() const override { return m_closed; }
    // Called once the document has closed (the document controller forgets it).
    std::function<void(SVMacWindowedAuthoringDocument &)> closeHandler;

    void prepareForClosing() override;
    // The playback panes go with the document's other controllers.
    void documentWillClose() override;

protected:
    // The window controller's panes that serve this document.
    std::vector<ControllerPointer> viewControllers() const override;

private:
    std::unique_ptr<SVMacDocumentWindowController> m_windowController;
    bool m_closed = false;
};
