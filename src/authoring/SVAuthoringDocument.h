#pragma once

#include "document/SVMacDocument.h"

#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <vector>

class SVAuthoringSlideshowController;

// The document the program edits: an SVMacDocument that may be saved, keeps an undo manager whose steps
// count as the document's changes, and makes the authoring slideshow controller as its back-end controller
// (under "SVSlideshowController", with its helper controllers). Create it through
// SVMacDocument::create<SVAuthoringDocument>() or open<SVAuthoringDocument>(url, type).
class SVAuthoringDocument : public SVMacDocument {
public:
    SVAuthoringDocument();
    ~SVAuthoringDocument() override;

    void makeBackendControllers() override;
    std::shared_ptr<SVAuthoringSlideshowController> authoringController() const;

protected:
    // SVMacDocument::create() calls it.
    friend class SVMacDocument;
    void initialize() override;

private:
    std::vector<platform::NotificationCenter::Token> m_undoObservers;
};
