#pragma once

#include <QString>
#include <QTextDocument>
#include <memory>
#include <stdexcept>

class QPrinter;

// Printed HTML laid out on the pages of one printer, then drawn on it. The text engine knows no
// page-break-inside, so the blocks meant to stay on one page are found by the marker that the style sheet
// gives the class "no-page-break" (a block user state, see SVMacPrinting.css): each is measured, together
// with the table that follows its block (a script row), and one that would cross a page's foot is moved
// whole to the next page, unless it is taller than a page. Main thread only.
class SVPrintedPages {
public:
    class Error : public std::runtime_error {
    public:
        enum class Code { cannotWrite };
        Error(Code code, const QString &message);
        Code code() const { return m_code; }

    private:
        Code m_code;
    };

    // The block user state of the blocks to keep on one page.
    static constexpr int keepTogetherState = 1;

    // The printed HTML as the text engine reads it: it takes the widths of images and cells as plain
    // numbers of pixels (1/96 inch, scaled to the device) and ignores "128px", so the unit is dropped from
    // those two.
    static QString textEngineHTML(const QString &html);

    // `html` with `styleSheet` as its default style sheet, absolute paths loading as local files, laid out on
    // the printer's printable area (its paper less its margins) in the printer's own units.
    SVPrintedPages(const QString &html, const QString &styleSheet, QPrinter &printer);
    ~SVPrintedPages();
    SVPrintedPages(const SVPrintedPages &) = delete;
    SVPrintedPages &operator=(const SVPrintedPages &) = delete;

    int pageCount() const;
    const QTextDocument &document() const { return *m_document; }

    // Draws the pages on the printer: its page range (all pages when it names none) and, where the
    // printer cannot make copies itself, each copy. Throws Error (cannotWrite) when the output cannot be
    // opened or written, a file that ends up missing or empty included.
    void print() const;

private:
    void keepBlocksTogether();

    QPrinter &m_printer;
    std::unique_ptr<QTextDocument> m_document;
};
