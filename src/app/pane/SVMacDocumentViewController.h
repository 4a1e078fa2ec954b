#pragma once

#include "controllers/SVControllerProtocol.h"
#include "pane/SVPaneContext.h"

#include "platform/foundation/HVInstanceInfoMixin.h"
#include "platform/widgets/ViewController.h"

#include <memory>

class SVDocument;
class SVMacAuthoringDocument;

// A view controller of the document window that serves one document: setting a document calls prepare(),
// setting none calls cleanup(). The document is kept weakly; the window controller that holds the pane tells
// it of the document's open, save, closing and mode.
class SVMacDocumentViewController : public platform::ViewController,
                                    public SVControllerProtocol,
                                    public HVInstanceInfoMixin {
public:
    std::shared_ptr<SVDocument> document() const override { return m_document.lock(); }
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    SVControllerMode mode() const override { return m_mode; }
    void setMode(SVControllerMode mode) override { m_mode = mode; }
    bool isClosing() const override { return m_isClosing; }
    void setIsClosing(bool closing) override { m_isClosing = closing; }

    // The document as the program's authoring document, or none.
    std::shared_ptr<SVMacAuthoringDocument> authoringDocument() const;
    // What the pane works with in its window; empty until the window gives it one.
    const SVPaneContext &context() const { return m_context; }
    void setContext(SVPaneContext context) { m_context = std::move(context); }

protected:
    SVMacDocumentViewController() = default;

    virtual void prepare() {}
    virtual void cleanup() {}

private:
    std::weak_ptr<SVDocument> m_document;
    SVPaneContext m_context;
    SVControllerMode m_mode = SVControllerMode::authoring;
    bool m_isClosing = false;
};

// Whether the pane serves the document: it has been handed it, and the document is not closing.
bool paneServes(const SVControllerProtocol &pane, const SVDocument &document);
// The pane when it serves the document, else none.
template <class Pane> std::shared_ptr<Pane> servingPane(const SVDocument *document, const std::shared_ptr<Pane> &pane)
{
    return document && pane && paneServes(*pane, *document) ? pane : nullptr;
}

// Hands the document (or none) to every child of the controller, depth first: each child that serves
// documents gets it set, then its own children. The controller's view is loaded first.
void propagateToChildViewControllers(platform::ViewController &controller, const std::shared_ptr<SVDocument> &document);
