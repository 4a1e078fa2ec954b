/*
 * Prints the slideshow from pages laid out by a text view. printDocument stores the chosen layout,
 * lets the preflight run and then calls runPrintOperation, which has printOperation build and
 * check the pages before the print panel opens. Both work on the one QPrinter that printInfo
 * creates on first use, so the panel's settings are the ones the pages are printed with. A
 * PrintError from the layout ends in runPrintOperation.
 */
#include "SVMacAuthoringDocument.h"

#include "preferences/SVAppPreferences.h"
#include "printing/SVMacPrintingViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"

#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

SVMacAuthoringDocument::PrintError::PrintError(Code code)
    : std::runtime_error("The slideshow cannot be printed: its pages could not be laid out."), m_code(code)
{
}

QPrinter &SVMacAuthoringDocument::printInfo()
{
    if (!m_printInfo)
        m_printInfo = std::make_shared<QPrinter>(QPrinter::HighResolution);
    return *m_printInfo;
}

void SVMacAuthoringDocument::printDocument(QAction *sender)
{
    if (!sender)
        return;
    bool isNumber = false;
    const int tag = sender->data().toInt(&isNumber);
    // Stored before the preflight starts, because the layout is not handed on as an argument. An
    // action with data 2 stores 2; one whose data is no number stores 0.
    platform::prefs().setValue(SVAppPreferences::shared().printLayout, isNumber ? tag : 0);
    // Held weakly, so that a pending preflight does not keep a closed document alive; if it is
    // gone by then, nothing is printed.
    std::weak_ptr<SVMacAuthoringDocument> weak = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    SVMacPrintingViewController::preflightPrinting(std::static_pointer_cast<SVDocument>(shared_from_this()), [weak] {
        if (auto document = weak.lock())
            document->runPrintOperation();
    });
}

std::shared_ptr<SVMacPrintingViewController> SVMacAuthoringDocument::printOperation()
{
    QPrinter &printer = printInfo();
    // Set for each operation anew, since the printer is reused and the panel may have changed its
    // margins.
    printer.setPageMargins(QMarginsF(SVMacPrintingViewController::margin, SVMacPrintingViewController::margin,
                                     SVMacPrintingViewController::margin, SVMacPrintingViewController::margin),
                           QPageLayout::Point);
    auto controller = SVMacPrintingViewController::make();
    controller->setDocument(std::static_pointer_cast<SVDocument>(shared_from_this()));
    controller->setPrintInfo(&printer);
    // The text view lays the HTML out as soon as it has it: nothing to wait for before printing.
    controller->view();
    m_printingViewController = controller;
    if (!controller->webView() || controller->webView()->document()->isEmpty())
        throw PrintError(PrintError::Code::notAvailable);
    return controller;
}

// False stands for a cancelled panel as well as for a failure; only the failure is logged and,
// over a visible window, shown.
bool SVMacAuthoringDocument::runPrintOperation()
{
    QWidget *parent = window();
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
        if (!accepted)
            return false;
        controller->webView()->document()->print(&printer);
        return true;
    } catch (const std::exception &error) {
        platform::logGeneral().error(QStringLiteral("SVMacAuthoringDocument.runPrintOperation() ERROR ") +
                                     QString::fromUtf8(error.what()));
        if (parent && parent->isVisible())
            QMessageBox::warning(parent, QString(), QString::fromUtf8(error.what()));
        return false;
    }
}
