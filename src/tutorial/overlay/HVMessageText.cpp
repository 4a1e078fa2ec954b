/*
 * Holds styled runs in the order they were appended and lays them out on demand with a
 * QTextDocument. Measuring and drawing go through the same layOut(), so the size from
 * naturalSize() fits the document that document() hands out.
 */
#include "HVMessageText.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <cmath>

HVMessageText::HVMessageText(const QString &text, const QFont &font, const QColor &color)
{
    append(text, font, color);
}

HVMessageText &HVMessageText::append(const QString &text, const QFont &font, const QColor &color)
{
    m_runs.push_back({text, font, color});
    return *this;
}

QString HVMessageText::plainText() const
{
    QString text;
    for (const Run &run : m_runs)
        text += run.text;
    return text;
}

namespace {

std::unique_ptr<QTextDocument> layOut(const std::vector<HVMessageText::Run> &runs, Qt::Alignment alignment)
{
    auto document = std::make_unique<QTextDocument>();
    // Without this, Qt's default margin around the document would add to the measured size.
    document->setDocumentMargin(0);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::NoWrap);
    document->setDefaultTextOption(option);
    QTextCursor cursor(document.get());
    QTextBlockFormat block;
    block.setAlignment(alignment);
    cursor.setBlockFormat(block);
    for (const HVMessageText::Run &run : runs) {
        QTextCharFormat format;
        format.setFont(run.font);
        format.setForeground(run.color);
        // Line feeds start new blocks of the same alignment, so that every line is aligned.
        const QStringList lines = run.text.split(QLatin1Char('\n'));
        // The first piece goes on in the current block, so runs without a line feed share a line;
        // each further piece starts a block.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock(block, format);
            cursor.insertText(lines[i], format);
        }
    }
    return document;
}

} // namespace

// Rounded up so that no fraction of a line is cut off; with no runs the size is QSizeF's invalid
// -1 by -1, not zero.
QSizeF HVMessageText::naturalSize() const
{
    if (m_runs.empty())
        return {};
    const auto document = layOut(m_runs, Qt::AlignLeft);
    document->setTextWidth(-1);
    return {std::ceil(document->idealWidth()), std::ceil(document->size().height())};
}

std::unique_ptr<QTextDocument> HVMessageText::document(Qt::Alignment alignment) const
{
    auto document = layOut(m_runs, alignment);
    // Centring and right alignment need a definite width to work against; the -1 from an empty
    // text leaves the width open.
    document->setTextWidth(naturalSize().width());
    return document;
}

namespace HVOverlayStyle {

QColor systemGreen()
{
    return QColor(40, 205, 65);
}

} // namespace HVOverlayStyle

HVMessageText HVMessageText::chapterCaption(const QString &label, const QString &title)
{
    QFont labelFont = QGuiApplication::font();
    labelFont.setPixelSize(20);
    labelFont.setWeight(QFont::Light);
    QFont titleFont = QGuiApplication::font();
    titleFont.setPixelSize(44);
    titleFont.setWeight(QFont::Bold);
    // The line feed ends the label's run, so the title starts in the second block.
    HVMessageText text(label + u'\n', labelFont, Qt::white);
    text.append(title, titleFont, Qt::white);
    return text;
}
