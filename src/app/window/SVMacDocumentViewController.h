#pragma once

#include "controllers/SVControllerProtocol.h"

#include "platform/foundation/HVInstanceInfoMixin.h"
#include "platform/widgets/ViewController.h"

#include <memory>

class SVDocument;
class SVMacAuthoringDocument;

// A view controller of the document window that serves one document: setting a document registers the
// controller with it under its class name and calls prepare(); setting none calls cleanup() and
// unregisters it from the old one. Subclasses keep the document weakly through this base.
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

protected:
    SVMacDocumentViewController() = default;

    virtual void prepare() {}
    virtual void cleanup() {}
    // The registration step alone, for subclasses that order it differently.
    void registerWithDocument(const std::shared_ptr<SVDocument> &document);
    void unregisterFromDocument(const std::shared_ptr<SVDocument> &document);
    void storeDocument(const std::shared_ptr<SVDocument> &document) { m_document = document; }

private:
    std::weak_ptr<SVDocument> m_document;
    SVControllerMode m_mode = SVControllerMode::authoring;
    bool m_isClosing = false;
};

// Hands the document (or none) to every child of the controller, depth first: each child that serves
// documents gets it set, then its own children. The controller's view is loaded first.
void propagateToChildViewControllers(platform::ViewController &controller,
                                     const std::shared_ptr<SVDocument> &document);
