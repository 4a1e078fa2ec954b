#pragma once

#include "pane/SVPaneContext.h"

#include "platform/widgets/HVMenuItemHandler.h"

#include <functional>
#include <memory>
#include <stdexcept>

class QAction;
class QPrinter;
class QWidget;
class SVMacPrintingViewController;

// The printing of a document window: the layout chosen by the print item, the preflight that renders the
// previews, the print dialog over the window and the pages sent to the printer. Made by the window
// controller with the window's pane context; keeps the printer and the last printing controller.
class SVPrintCommands : public std::enable_shared_from_this<SVPrintCommands> {
public:
    class PrintError : public std::runtime_error {
    public:
        enum class Code { notAvailable };
        explicit PrintError(Code code);
        Code code() const { return m_code; }

    private:
        Code m_code;
    };

    explicit SVPrintCommands(SVPaneContext context);

    // The print menu items: the item's tag is the layout, kept under "layout"; once the previews are
    // ready the print flow runs. Any other sender (none included) is ignored, as is a gone document.
    void printDocument(QAction *sender);
    // The handler of the print items ("file.print.*"): printDocument(), enabled while the document is there
    // and no preparation runs.
    HVMenuItemHandlers menuItemHandlers();
    // A new printing controller laid out on the window's printer (margins set), kept as
    // printingViewController(); throws PrintError when it has no view, SVMacPrintingViewController::Error
    // when its page could not be made (no style sheet).
    std::shared_ptr<SVMacPrintingViewController> printOperation();
    std::shared_ptr<SVMacPrintingViewController> printingViewController() const { return m_printingViewController; }
    // The printer of the window, made on first use.
    QPrinter &printInfo();
    // The print dialog; true prints. Tests put a printer-to-file in its place.
    std::function<bool(QPrinter &printer, QWidget *window)> runPrintPanel;
    // Prints through the panel; a failure (no page, pages that cannot be written) is logged and shown as an
    // error. True when the pages went to the printer.
    bool runPrintOperation();

private:
    SVPaneContext m_context;
    std::shared_ptr<QPrinter> m_printInfo;
    std::shared_ptr<SVMacPrintingViewController> m_printingViewController;
};
