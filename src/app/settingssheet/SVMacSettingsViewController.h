#pragma once

#include "controls/SVModalSheetController.h"

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVMacAuthoringDocument;
class SVSettings;
struct SVPaneContext;

// The slideshow settings sheet on a document window. Its panes edit a copy of the show's settings of its
// own (made without a document, so that edits register no undo and reach no document; the copy holds model
// objects of its own, the snippet info and the guides included). OK ends the editing in the sheet, then
// copies the edited values into the show's settings as one undo step "Settings" and, when the stage size
// changed, refits every layer and the background and foreground to the new size in the same step and
// rebuilds the editing stages. Cancel throws the copy away. Main thread only.
class SVMacSettingsViewController : public SVModalSheetController {
public:
    // The user default that opens the sheet each time a document window has loaded; nothing writes it.
    static inline const QString showSettingsSheetKey = QStringLiteral("showSettingsSheet");

    // The menu item "slideshow.settings": always enabled, it opens the sheet for the context's document.
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context);
    // Shows the sheet on the document's window, with its usage event logged; nothing without a window.
    static void showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document);
    // On the next turn of the main queue, shows the sheet when the user default asks for it.
    static void showSheetIfRequested(const std::shared_ptr<SVMacAuthoringDocument> &document);

    static std::shared_ptr<SVMacSettingsViewController> make(const std::shared_ptr<SVMacAuthoringDocument> &document);
    ~SVMacSettingsViewController() override;

    std::shared_ptr<SVMacAuthoringDocument> document() const { return m_document.lock(); }
    std::shared_ptr<SVSettings> docSettings() const { return m_docSettings.lock(); }
    const std::shared_ptr<SVSettings> &tmpSettings() const { return m_tmpSettings; }

    // Applies the copy to the show (nothing when the document, its authoring controller or either settings
    // object is gone) and closes the sheet.
    void ok() override;
    // Closes the sheet; the show stays as it was.
    void cancel() override;

protected:
    QWidget *loadView() override;
    void viewWillAppear() override;

private:
    explicit SVMacSettingsViewController(const std::shared_ptr<SVMacAuthoringDocument> &document);
    void endEditing();

    std::weak_ptr<SVMacAuthoringDocument> m_document;
    std::weak_ptr<SVSettings> m_docSettings;
    std::shared_ptr<SVSettings> m_tmpSettings;
};
