/*
 * Ties a controller to its document, held weakly, and carries a document down a tree of child
 * controllers. A new document is registered with before the prepare hook runs; on null the cleanup
 * hook runs first and the controller unregisters afterwards.
 */
#include "SVMacDocumentViewController.h"

#include "document/SVMacAuthoringDocument.h"

#include "document/SVDocument.h"

void SVMacDocumentViewController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // Locked before the member is overwritten: unregistering needs the old document.
    const auto old = m_document.lock();
    m_document = document;
    if (document) {
        registerWithDocument(document);
        prepare();
    } else {
        cleanup();
        unregisterFromDocument(old);
    }
}

std::shared_ptr<SVMacAuthoringDocument> SVMacDocumentViewController::authoringDocument() const
{
    return std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_document.lock());
}

void SVMacDocumentViewController::registerWithDocument(const std::shared_ptr<SVDocument> &document)
{
    if (document)
        document->addController(std::dynamic_pointer_cast<SVControllerProtocol>(shared_from_this()));
}

void SVMacDocumentViewController::unregisterFromDocument(const std::shared_ptr<SVDocument> &document)
{
    if (document)
        document->removeController(*this);
}

void propagateToChildViewControllers(platform::ViewController &controller,
                                     const std::shared_ptr<SVDocument> &document)
{
    // Asking for the view loads it, so children added while loading are already in the list read
    // next.
    controller.view();
    // A copy: a child may leave the list while it takes the document.
    const auto children = controller.childViewControllers();
    for (const auto &child : children) {
        // A child that does not take documents is passed over, but its own children are still
        // reached.
        if (auto *served = dynamic_cast<SVControllerProtocol *>(child.get()))
            served->setDocument(document);
        propagateToChildViewControllers(*child, document);
    }
}
