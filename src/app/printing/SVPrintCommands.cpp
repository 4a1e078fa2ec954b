/*
 * Runs a print from menu item to printer. The print item stores its layout and starts the
 * preflight, whose completion calls runPrintOperation(); that builds a printing controller through
 * printOperation(), asks in the dialog and then prints. All steps work on the one printer that
 * printInfo() holds, so margins, paper and dialog choices meet there. Failures on the way are
 * thrown as exceptions and caught in runPrintOperation(), which turns them into a log entry, an
 * error message and false.
 */
#include "SVPrintCommands.h"

#include "SVMacPrintingViewController.h"
#include "preferences/SVAppPreferences.h"

#include "SVAuthoringDocument.h"
#include "pane/SVMacModalPrompts.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>

// The text reaches the user as the detail of the message that runPrintOperation() presents.
SVPrintCommands::PrintError::PrintError(Code code)
    : std::runtime_error("The slideshow cannot be printed: its pages could not be laid out."), m_code(code)
{
}

SVPrintCommands::SVPrintCommands(SVPaneContext context) : m_context(std::move(context))
{
}

QPrinter &SVPrintCommands::printInfo()
{
    // Later calls get the same printer, so what was chosen in one dialog carries over to the next
    // print.
    if (!m_printInfo)
        m_printInfo = std::make_shared<QPrinter>(QPrinter::HighResolution);
    return *m_printInfo;
}

void SVPrintCommands::printDocument(QAction *sender)
{
    const auto document = m_context.lockedDocument();
    if (!sender || !document)
        return;
    bool isNumber = false;
    const int tag = sender->data().toInt(&isNumber);
    // Stored before the preflight starts, because the layout is read back from the user defaults
    // when the page is made. An item without a numeric tag stores 0, the script.
    platform::prefs().setValue(SVAppPreferences::shared().printLayout, isNumber ? tag : 0);
    // The preflight can outlast the window. With a weak pointer its completion then does nothing
    // instead of keeping these commands alive; weak_from_this() needs the object to be owned by a
    // shared_ptr.
    const std::weak_ptr<SVPrintCommands> weak = weak_from_this();
    SVMacPrintingViewController::preflightPrinting(document, [weak] {
        if (const auto commands = weak.lock())
            commands->runPrintOperation();
    });
}

HVMenuItemHandlers SVPrintCommands::menuItemHandlers()
{
    const std::weak_ptr<SVPrintCommands> weak = weak_from_this();
    HVMenuItemHandler print;
    print.identifier = QStringLiteral("file.print.*");
    print.isEnabled = [weak](QAction &) {
        const auto commands = weak.lock();
        // A second preflight cannot be started from the menu while one is running.
        return commands && commands->m_context.lockedDocument() && !SVMacPrintingViewController::isPreparing();
    };
    print.action = [weak](QAction &item) {
        if (const auto commands = weak.lock())
            commands->printDocument(&item);
    };
    return {print};
}

std::shared_ptr<SVMacPrintingViewController> SVPrintCommands::printOperation()
{
    QPrinter &printer = printInfo();
    printer.setPageMargins(QMarginsF(SVMacPrintingViewController::margin, SVMacPrintingViewController::margin,
                                     SVMacPrintingViewController::margin, SVMacPrintingViewController::margin),
                           QPageLayout::Point);
    auto controller = SVMacPrintingViewController::make();
    // Document and printer must both be set before view() is called, since loading the view reads
    // them to size and fill it.
    controller->setDocument(m_context.lockedDocument());
    controller->setPrintInfo(&printer);
    // The text view lays the HTML out as soon as it has it: nothing to wait for before printing.
    controller->view();
    // Kept before the checks below, so printingViewController() returns this controller even when
    // they throw.
    m_printingViewController = controller;
    if (!controller->webView())
        throw PrintError(PrintError::Code::notAvailable);
    // The page could not be made (its style sheet is missing): nothing is printed, not even a blank page.
    if (!controller->isRendered())
        throw SVMacPrintingViewController::Error(SVMacPrintingViewController::Error::Code::notAvailable);
    return controller;
}

bool SVPrintCommands::runPrintOperation()
{
    QWidget *parent = m_context.window;
    try {
        const auto controller = printOperation();
        QPrinter &printer = printInfo();
        const bool accepted = runPrintPanel ? runPrintPanel(printer, parent) : [&] {
            QPrintDialog dialog(&printer, parent);
            // Paper size, orientation and scaling are on the dialog's properties page.
            dialog.setOption(QAbstractPrintDialog::PrintToFile);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange);
            return dialog.exec() == QDialog::Accepted;
        }();
        // Cancelling returns false just as a failure does, but without a log entry or message.
        if (!accepted)
            return false;
        controller->print(printer);
        return true;
    } catch (const std::exception &error) {
        platform::logGeneral().error(QStringLiteral("SVPrintCommands.runPrintOperation() ERROR ") +
                                     QString::fromUtf8(error.what()));
        // A printer that could not start stays "active" and refuses every later setting; the next print
        // gets a new one on the same paper.
        if (m_printInfo && m_printInfo->printerState() != QPrinter::Idle) {
            auto fresh = std::make_shared<QPrinter>(QPrinter::HighResolution);
            // Only the page layout is carried over; printer, page range and copies start from
            // their defaults again.
            fresh->setPageLayout(m_printInfo->pageLayout());
            m_printInfo = std::move(fresh);
        }
        SVMacModalPrompts::presentError(parent,
                                        platform::localized(QStringLiteral("The slideshow could not be printed."),
                                                            QStringLiteral("SVMacPrintingViewController")),
                                        QString::fromUtf8(error.what()));
        return false;
    }
}
