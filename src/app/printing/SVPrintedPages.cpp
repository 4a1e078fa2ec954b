#include "SVPrintedPages.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <cmath>

namespace {

QString cannotWriteMessage(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("The pages could not be written to \u201C%1\u201D.").arg(printer.outputFileName());
    return QStringLiteral("The pages could not be sent to the printer \u201C%1\u201D.").arg(printer.printerName());
}

} // namespace

SVPrintedPages::Error::Error(Code code, const QString &message)
    : std::runtime_error(message.toStdString()), m_code(code)
{
}

QString SVPrintedPages::textEngineHTML(const QString &html)
{
    // Attribute values and texts come escaped from the HTML builder, so no text can look like a tag here.
    static const QRegularExpression pixelWidth(QStringLiteral("(<(?:img|td)\\b[^>]*\\bwidth=\"\\d+)px\""));
    return QString(html).replace(pixelWidth, QStringLiteral("\\1\""));
}

SVPrintedPages::SVPrintedPages(const QString &html, const QString &styleSheet, QPrinter &printer)
    : m_printer(printer), m_document(std::make_unique<QTextDocument>())
{
    // Text, margins and pictures are measured for the printer, as its pages will show them.
    m_document->documentLayout()->setPaintDevice(&printer);
    m_document->setDefaultStyleSheet(styleSheet);
    m_document->setBaseUrl(QUrl::fromLocalFile(QDir::rootPath()));
    m_document->setHtml(textEngineHTML(html));
    m_document->setPageSize(QSizeF(printer.width(), printer.height()));
    keepBlocksTogether();
}

SVPrintedPages::~SVPrintedPages() = default;

int SVPrintedPages::pageCount() const
{
    return m_document->pageCount();
}

void SVPrintedPages::keepBlocksTogether()
{
    QAbstractTextDocumentLayout *layout = m_document->documentLayout();
    const double pageHeight = m_document->pageSize().height();
    if (!(pageHeight > 0))
        return;
    // The block and, for a script row, its table after it; asked anew after every move, as the layout
    // below a moved block changes.
    const auto extent = [layout](const QTextBlock &block) {
        QRectF rect = layout->blockBoundingRect(block);
        const QTextBlock next = block.next();
        if (QTextTable *table = next.isValid() ? QTextCursor(next).currentTable() : nullptr)
            rect = rect.united(layout->frameBoundingRect(table));
        return rect;
    };
    const auto crossesPageFoot = [pageHeight](const QRectF &rect) {
        return std::floor(rect.top() / pageHeight) != std::floor(std::nextafter(rect.bottom(), 0.0) / pageHeight);
    };
    // The layout runs in steps as it is asked; a format changed while it is part way leaves the rest
    // unlaid, so each change comes after a finished layout and is followed by one.
    const auto finishLayout = [this] { m_document->pageCount(); };
    finishLayout();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        if (block.userState() != keepTogetherState || !crossesPageFoot(extent(block)))
            continue;
        QTextCursor cursor(block);
        const QTextBlockFormat before = block.blockFormat();
        QTextBlockFormat moved;
        moved.setPageBreakPolicy(before.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        cursor.mergeBlockFormat(moved);
        finishLayout();
        // Taller than a page: it crosses a foot wherever it starts, so it stays where it was.
        if (crossesPageFoot(extent(block))) {
            cursor.setBlockFormat(before);
            finishLayout();
        }
    }
}

void SVPrintedPages::print() const
{
    const int pages = pageCount();
    int first = 1;
    int last = pages;
    if (m_printer.fromPage() > 0 || m_printer.toPage() > 0) {
        first = std::max(1, m_printer.fromPage());
        last = m_printer.toPage() > 0 ? std::min(pages, m_printer.toPage()) : pages;
    }
    const int copies = m_printer.supportsMultipleCopies() ? 1 : std::max(1, m_printer.copyCount());
    const bool fileOutput = m_printer.outputFormat() == QPrinter::PdfFormat;

    QPainter painter;
    if (!painter.begin(&m_printer))
        throw Error(Error::Code::cannotWrite, cannotWriteMessage(m_printer));
    const QSizeF page = m_document->pageSize();
    QAbstractTextDocumentLayout *layout = m_document->documentLayout();
    bool written = true;
    bool firstPage = true;
    for (int copy = 0; copy < copies && written; ++copy) {
        for (int number = first; number <= last && written; ++number) {
            const int index = m_printer.pageOrder() == QPrinter::LastPageFirst ? last - (number - first) : number;
            if (!firstPage)
                written = m_printer.newPage();
            firstPage = false;
            painter.save();
            const QRectF view(0, (index - 1) * page.height(), page.width(), page.height());
            painter.translate(0, -view.top());
            painter.setClipRect(view);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = view;
            // Text without a colour of its own prints black, whatever the desktop's palette.
            context.palette.setColor(QPalette::Text, Qt::black);
            layout->draw(&painter, context);
            painter.restore();
        }
    }
    written = painter.end() && written;
    if (written && fileOutput) {
        const QFileInfo file(m_printer.outputFileName());
        written = file.exists() && file.size() > 0;
    }
    if (!written)
        throw Error(Error::Code::cannotWrite, cannotWriteMessage(m_printer));
}
