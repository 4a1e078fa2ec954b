#pragma once

#include "SVControllerMode.h"

#include <exception>
#include <memory>

class SVDocument;

// What a document tells the controllers registered with it: open, save, closing, mode. Adopters keep the
// document weakly and register themselves with it when their document is set (see SVDocument::addController).
// An empty exception pointer in the open and save hooks means success. Main thread only.
class SVControllerProtocol {
public:
    virtual ~SVControllerProtocol() = default;

    virtual std::shared_ptr<SVDocument> document() const = 0;
    virtual void setDocument(const std::shared_ptr<SVDocument> &document) = 0;
    virtual SVControllerMode mode() const = 0;
    virtual void setMode(SVControllerMode mode) = 0;
    virtual bool isClosing() const = 0;
    virtual void setIsClosing(bool closing) = 0;

    virtual void documentDidOpen(const std::exception_ptr &error) { (void)error; }
    virtual void documentWillSave() {}
    virtual void documentDidSave(const std::exception_ptr &error) { (void)error; }
    // Let go of what ties the controller to the document's model (undo manager, observers).
    virtual void prepareForClosing() {}
    virtual void documentWillClose() {}

protected:
    SVControllerProtocol() = default;
    SVControllerProtocol(const SVControllerProtocol &) = default;
    SVControllerProtocol &operator=(const SVControllerProtocol &) = default;
};
