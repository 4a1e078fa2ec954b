/*
 * Takes a document into a pane and passes one down a tree of view controllers.
 */
#include "SVMacDocumentViewController.h"

#include "pane/SVMacAuthoringDocument.h"

#include "document/SVDocument.h"

void SVMacDocumentViewController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // Stored first, so that prepare() can already read document(); in cleanup() it is already
    // none.
    m_document = document;
    if (document)
        prepare();
    else
        cleanup();
}

std::shared_ptr<SVMacAuthoringDocument> SVMacDocumentViewController::authoringDocument() const
{
    return std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_document.lock());
}

bool paneServes(const SVControllerProtocol &pane, const SVDocument &document)
{
    // Compared by address; a pane whose document is gone gives null and does not match.
    return !document.isClosing() && pane.document().get() == &document;
}

void propagateToChildViewControllers(platform::ViewController &controller, const std::shared_ptr<SVDocument> &document)
{
    // Loaded first, so that children added while the view loads are in the list read below.
    controller.view();
    // A copy: a child may leave the list while it takes the document.
    const auto children = controller.childViewControllers();
    for (const auto &child : children) {
        if (auto *served = dynamic_cast<SVControllerProtocol *>(child.get()))
            served->setDocument(document);
        propagateToChildViewControllers(*child, document);
    }
}
