#pragma once

#include "controls/SVModalSheetController.h"

#include "platform/widgets/HVMenuItemHandler.h"

#include <QStringList>
#include <QVariantMap>
#include <memory>

class SVMacAuthoringDocument;
struct SVPaneContext;

// The animation assistant: a sheet on the document window in which the user sets, per kind of layer, the
// default zoom and pan that the automatic animation gives layers, and the speed of those animations. The
// settings are the application's preferences, written the moment a control is changed. OK gives the
// selected layers (when any were selected as the sheet opened) their default animation as one undo step;
// Cancel puts back every preference the sheet edits as it was when the sheet opened. Main thread only.
class SVMacAnimationAssistantViewController : public SVModalSheetController {
public:
    // The menu item "slideshow.animation-assistant": always enabled, it opens the sheet for the context's
    // document.
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context);
    // Shows the sheet on the document's window, with its usage event logged; nothing without a window.
    static void showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document);

    static std::shared_ptr<SVMacAnimationAssistantViewController>
    make(const std::shared_ptr<SVMacAuthoringDocument> &document);
    ~SVMacAnimationAssistantViewController() override;

    std::shared_ptr<SVMacAuthoringDocument> document() const { return m_document.lock(); }
    // Whether layers were selected as the sheet opened: the confirm button then reads "Apply", else "Save".
    bool applies() const { return m_applies; }

    // The preferences the sheet edits, in the order they are saved and restored: the animation speed, the
    // twenty settings by kind of layer and the zoom target of pictures.
    static const QStringList &editedKeys();
    // The values the user has stored under those keys; a key holding only its registered default is not in it.
    static QVariantMap savePrefs();
    // Stores each key's saved value again, and removes the stored value of a key the snapshot does not hold,
    // so that it reads its registered default as it did before.
    static void restorePrefs(const QVariantMap &snapshot);
    // Taken when the controller is made.
    const QVariantMap &savedPrefs() const { return m_savedPrefs; }

    // With layers selected, gives them their default animation as the step "Animation"; then closes.
    void ok() override;
    // Restores the preferences as they were when the sheet opened and closes; no layer changes.
    void cancel() override;

protected:
    QWidget *loadView() override;
    // Titles the sheet's window and gives the keyboard to the sheet's first control.
    void viewWillAppear() override;

private:
    SVMacAnimationAssistantViewController(std::weak_ptr<SVMacAuthoringDocument> document, bool applies);

    std::weak_ptr<SVMacAuthoringDocument> m_document;
    bool m_applies;
    QVariantMap m_savedPrefs;
};
