#pragma once

#include "document/SVMacDocument.h"

#include "platform/foundation/NotificationCenter.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <mutex>
#include <optional>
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
    // A document that has never been saved works in a folder of its own, made on first use, so that media
    // can be imported before the first save.
    std::optional<QUrl> workingDirectoryURL() const override;
    void documentWillClose() override;
    std::shared_ptr<SVAuthoringSlideshowController> authoringController() const;

protected:
    // SVMacDocument::create() calls it.
    friend class SVMacDocument;
    void initialize() override;

private:
    void removeNewDocumentFolder();

    std::vector<platform::NotificationCenter::Token> m_undoObservers;
    mutable std::mutex m_newDocumentFolderLock;
    mutable std::optional<QString> m_newDocumentFolder;
};
