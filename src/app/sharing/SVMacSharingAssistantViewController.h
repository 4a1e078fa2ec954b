#pragma once

#include "controls/SVModalSheetController.h"

#include "platform/foundation/HVInstanceInfoMixin.h"

#include <memory>

class SVAuthoringDocument;
class SVMacSharingAssistantView;
class SVMacSharingCoordinator;

// The sheet of the sharing assistant on a document window; it owns the coordinator while it is shown. Done
// stores the settings of the run as the next export defaults; Cancel stores nothing and stops a running
// export. Either way the sheet closes and the document is back in authoring mode (after a cancelled export
// once it has stopped).
class SVMacSharingAssistantViewController : public SVModalSheetController, public HVInstanceInfoMixin {
public:
    // Shows the assistant over the coordinator's presenter (the document window); nothing without document
    // or window.
    static void showSheet(const std::shared_ptr<SVAuthoringDocument> &document,
                          const std::shared_ptr<SVMacSharingCoordinator> &coordinator);
    static std::shared_ptr<SVMacSharingAssistantViewController>
    make(const std::shared_ptr<SVAuthoringDocument> &document,
         const std::shared_ptr<SVMacSharingCoordinator> &coordinator);
    ~SVMacSharingAssistantViewController() override;

    void ok() override;
    void cancel() override;
    void dismiss() override;

    const std::shared_ptr<SVMacSharingCoordinator> &coordinator() const { return m_coordinator; }
    SVMacSharingAssistantView *assistantView();

protected:
    QWidget *loadView() override;

private:
    SVMacSharingAssistantViewController() = default;

    std::weak_ptr<SVAuthoringDocument> m_document;
    std::shared_ptr<SVMacSharingCoordinator> m_coordinator;
};
