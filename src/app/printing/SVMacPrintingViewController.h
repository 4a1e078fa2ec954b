#pragma once

#include "platform/widgets/ViewController.h"

#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <functional>
#include <memory>
#include <stdexcept>

class QPrinter;
class SVDocument;
class SVProgress;

// Prints a slideshow in one of three paper layouts, as HTML laid out in a text view: a script (each
// slide's preview beside its notes), a contact sheet (all previews) or a shot list (the hidden texts).
// Before printing, a preflight renders the previews and text bitmaps the pages need. Main thread only.
class SVMacPrintingViewController : public platform::ViewController {
public:
    enum class Layout { script = 0, contactSheet = 1, shotList = 2 };

    class Error : public std::runtime_error {
    public:
        enum class Code { notAvailable };
        explicit Error(Code code);
        Code code() const { return m_code; }

    private:
        Code m_code;
    };

    // Points on every side of the page.
    static constexpr double margin = 32.0;
    // The user default that names the layout to print.
    static const QString layoutKey;

    static std::shared_ptr<SVMacPrintingViewController> make();

    std::shared_ptr<SVDocument> document() const { return m_document.lock(); }
    void setDocument(const std::shared_ptr<SVDocument> &document) { m_document = document; }
    // The printer whose paper sizes the view; set before the view loads.
    QPrinter *printInfo() const { return m_printInfo; }
    void setPrintInfo(QPrinter *printer) { m_printInfo = printer; }
    // The view that holds the printed HTML; none until the view loaded with a printer set.
    QTextBrowser *webView() const { return m_webView.data(); }

    // 0, 1 and 2 from the user defaults; every other value, and none, is the script.
    static Layout layout();

    // The whole page; throws Error (notAvailable) without the style sheet. Loads it into the view.
    QString renderHTML();
    // True once renderHTML() has made the page, which print() lays out.
    bool isRendered() const { return !m_html.isEmpty(); }
    // Lays the rendered page out on the printer's pages, a script row or shot kept on one page, and prints
    // them. Throws Error (notAvailable) when nothing was rendered, SVPrintedPages::Error when the pages
    // cannot be written.
    void print(QPrinter &printer) const;
    // The markup of the chosen layout.
    QString body() const;

    // Renders what the pages need that is missing, off the main thread, with a progress window that can
    // cancel; then runs the completion on the main queue unless cancelled. Nothing runs without settings
    // or a slideshow controller. At once, on the calling thread, when nothing is missing.
    static void preflightPrinting(const std::shared_ptr<SVDocument> &document, std::function<void()> completionHandler);
    static std::shared_ptr<SVProgress> prepareProgress(qint64 count);
    static void updateProgress(double fraction);
    static void hideProgress();
    static void cancel();
    static bool isPreparing();
    // When the running preparation began (absolute time in seconds): the window shows only after its
    // first second.
    static double progressStartTime();
    static void setProgressStartTime(double time);

    // The resource path of the style sheet.
    static QString styleSheetPath();

protected:
    SVMacPrintingViewController() = default;
    QWidget *loadView() override;

private:
    std::weak_ptr<SVDocument> m_document;
    QPrinter *m_printInfo = nullptr;
    QPointer<QTextBrowser> m_webView;
    // The last page renderHTML() made and the style sheet it was made with.
    QString m_html;
    QString m_styleSheet;
};
