#pragma once

#include "SVAppearance.h"

#include "platform/foundation/Cancellable.h"
#include "platform/widgets/ViewController.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include <QDialog>
class QLineEdit;

// The base of the controllers that the program shows as sheets on a document window: a window-modal
// dialog holding the controller's view. OK, Cancel and closing the dialog all end in dismiss(); while it
// is shown the sheet follows the application's appearance. Main thread only.
class SVModalSheetController : public platform::ViewController {
public:
    ~SVModalSheetController() override;

    // Subclasses apply or discard their work and then call the inherited version.
    virtual void ok();
    virtual void cancel();
    // ok() or cancel() as an action for the views and coordinators the sheet makes: it holds the controller
    // weakly, so that those do not keep it alive, and does nothing once it is gone.
    std::function<void()> weakAction(void (SVModalSheetController::*action)());
    // Closes the sheet and ends the appearance subscriptions; the presenter lets the controller go.
    virtual void dismiss();
    // Gives the window and the view the appearance the sheets follow.
    virtual void updateAppearance();

    // Shows the view as a sheet over the window of `presenter` (a free-standing dialog without one). The
    // presented sheet keeps its controller alive until it is dismissed.
    void presentAsSheet(QWidget *presenter);
    QDialog *sheet() const { return m_sheet.data(); }
    bool isPresented() const { return m_sheet != nullptr; }
    // The sheets shown right now, in the order they were presented.
    static std::vector<std::shared_ptr<SVModalSheetController>> presentedSheets();
    // Dismisses the sheets shown over `window` (a document window that closes), or every sheet: no sheet
    // outlives its window, nor the application.
    static void dismissSheetsOver(const QWidget *window);
    static void dismissAll();

    std::size_t observerCount() const { return m_observers.size(); }

    // The appearance the sheets follow: SVAppearance::shared() unless another is set (none restores it).
    static SVAppearance &appearance();
    static void setAppearance(SVAppearance *appearance);

    // The background of a text field on a sheet: white, faint on a dark sheet, fainter still when
    // disabled. The focus and hover flags leave it as it is.
    static void borderedTextField(QLineEdit &textField, bool isEnabled, bool isFirstResponder, bool isHovering);
    static double borderedTextFieldOpacity(bool isDark, bool isEnabled);

protected:
    SVModalSheetController() = default;

    // Before the sheet shows: starts following the appearance (one subscription per appearance).
    virtual void viewWillAppear();

private:
    std::vector<platform::Cancellable> m_observers;
    QPointer<QDialog> m_sheet;
    bool m_dismissing = false;
};
