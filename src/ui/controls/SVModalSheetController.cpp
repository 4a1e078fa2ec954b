/*
 * Runs the life of a sheet from presentation to dismissal. Presenting wraps the view in a dialog,
 * adds the controller to a shared list that owns it, subscribes to appearance changes and shows
 * the dialog. Dismissal undoes this in a fixed order and drops the list's reference, which may be
 * the last one. Callbacks hold the controller weakly, so the list and outside owners alone decide
 * how long it lives. Controllers must be owned by a shared_ptr before they are presented.
 */
#include "SVModalSheetController.h"

#include "SVSheetAppearance.h"

#include "platform/widgets/HVAppearance.h"

#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The owning list of presented controllers, oldest first.
std::vector<std::shared_ptr<SVModalSheetController>> &presented()
{
    static std::vector<std::shared_ptr<SVModalSheetController>> sheets;
    return sheets;
}

// Returns the pointer by reference so that setAppearance() can assign it. It is not owned: an
// appearance set here must live until it is replaced or reset with null.
SVAppearance *&appearanceOverride()
{
    static SVAppearance *appearance = nullptr;
    return appearance;
}

} // namespace

SVAppearance &SVModalSheetController::appearance()
{
    SVAppearance *chosen = appearanceOverride();
    return chosen ? *chosen : SVAppearance::shared();
}

void SVModalSheetController::setAppearance(SVAppearance *appearance)
{
    appearanceOverride() = appearance;
}

SVModalSheetController::~SVModalSheetController()
{
    // The QPointer is null if the parent window has already destroyed the dialog, and deleting
    // null does nothing.
    delete m_sheet.data();
}

void SVModalSheetController::ok()
{
    dismiss();
}

void SVModalSheetController::cancel()
{
    // A virtual call: a subclass that overrides ok() but not cancel() gets its ok() on Cancel,
    // Escape and the close button too.
    ok();
}

void SVModalSheetController::dismiss()
{
    // Clearing the focus below can run handlers that call dismiss() again; the nested call returns
    // here.
    if (m_dismissing)
        return;
    m_dismissing = true;
    // Done while the view is still in its window, so that a field being edited loses the focus and
    // can commit its text, as SVNumericTextField does.
    if (QWidget *window = viewIfLoaded() ? viewIfLoaded()->window() : nullptr) {
        if (QWidget *focused = window->focusWidget())
            focused->clearFocus();
    }
    m_observers.clear();
    // Keeps this controller alive to the end of the call, though the presenter lets go of it here.
    std::shared_ptr<SVModalSheetController> self;
    auto &sheets = presented();
    const auto found =
        std::find_if(sheets.begin(), sheets.end(), [this](const auto &sheet) { return sheet.get() == this; });
    if (found != sheets.end()) {
        self = *found;
        sheets.erase(found);
    }
    if (QDialog *sheet = m_sheet.data()) {
        m_sheet.clear();
        // The view stays with the controller, so that a later presentation can show it again.
        if (QWidget *view = viewIfLoaded(); view && view->parentWidget() == sheet)
            view->setParent(nullptr);
        // Disconnected before hiding, so that no signal of the closing dialog leads back into
        // cancel().
        sheet->disconnect();
        sheet->hide();
        // Deleted later because this call may come from the dialog's own rejected signal, and the
        // dialog must survive until that returns.
        sheet->deleteLater();
    }
    m_dismissing = false;
}

void SVModalSheetController::updateAppearance()
{
    // Qualified because the local variable of the same name hides the static function.
    const auto appearance = SVModalSheetController::appearance().appearance();
    if (m_sheet)
        applySheetAppearance(*m_sheet, appearance);
    if (QWidget *view = viewIfLoaded())
        applySheetAppearance(*view, appearance);
}

void SVModalSheetController::viewWillAppear()
{
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_observers.push_back(appearance().objectWillChange().sink([weak] {
        if (auto self = std::static_pointer_cast<SVModalSheetController>(weak.lock()))
            self->updateAppearance();
    }));
    updateAppearance();
}

void SVModalSheetController::presentAsSheet(QWidget *presenter)
{
    // A sheet already shown is left as it is, whichever presenter is passed.
    if (m_sheet)
        return;
    QWidget *parentWindow = presenter ? presenter->window() : nullptr;
    auto *sheet = new QDialog(parentWindow, Qt::Sheet | Qt::Dialog);
    sheet->setWindowModality(parentWindow ? Qt::WindowModal : Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view());
    m_sheet = sheet;
    presented().push_back(std::static_pointer_cast<SVModalSheetController>(shared_from_this()));
    // Escape and the window's close button cancel.
    QObject::connect(sheet, &QDialog::rejected, sheet, weakAction(&SVModalSheetController::cancel));
    // Needs m_sheet to be set, since it styles the dialog as well as the view, and comes before
    // show() so that the sheet first appears in the right colours.
    viewWillAppear();
    sheet->show();
}

std::function<void()> SVModalSheetController::weakAction(void (SVModalSheetController::*action)())
{
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The call through the member pointer is virtual, so passing the base's cancel runs the
    // subclass's override. The locked pointer keeps the controller alive during the action.
    return [weak, action] {
        if (const auto self = std::static_pointer_cast<SVModalSheetController>(weak.lock()))
            (self.get()->*action)();
    };
}

std::vector<std::shared_ptr<SVModalSheetController>> SVModalSheetController::presentedSheets()
{
    return presented();
}

void SVModalSheetController::dismissSheetsOver(const QWidget *window)
{
    // The search starts at the dialog's parent, so a sheet does not count as being over itself.
    // With sheet B over sheet A over a window, B's chain passes through A to the window, and both
    // match.
    const auto isOver = [window](const QDialog *dialog) {
        for (const QWidget *owner = dialog->parentWidget(); owner; owner = owner->parentWidget())
            if (owner == window)
                return true;
        return false;
    };
    // Newest first, as a sheet presented from another one goes before it; each dismissal changes the list. A
    // sheet whose window went without it goes too.
    for (const auto &sheet : std::vector(presented().rbegin(), presented().rend())) {
        const QDialog *dialog = sheet->sheet();
        if (!window || !dialog || isOver(dialog))
            sheet->dismiss();
    }
}

void SVModalSheetController::dismissAll()
{
    dismissSheetsOver(nullptr);
    // A subclass that does not reach the base dismissal still lets go here.
    presented().clear();
}

double SVModalSheetController::borderedTextFieldOpacity(bool isDark, bool isEnabled)
{
    // Light sheets give 1.0, or 0.33 when disabled; dark ones 0.07, or about 0.023.
    const double base = isDark ? 0.07 : 1.0;
    return isEnabled ? base : base * 0.33;
}

void SVModalSheetController::borderedTextField(QLineEdit &textField, bool isEnabled, bool, bool)
{
    QColor white(Qt::white);
    white.setAlphaF(static_cast<float>(borderedTextFieldOpacity(platform::isDarkMode(textField), isEnabled)));
    QPalette palette = textField.palette();
    palette.setColor(QPalette::Base, white);
    textField.setPalette(palette);
    textField.setAutoFillBackground(true);
}
