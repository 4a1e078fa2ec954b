/*
 * Bridges a Qt text document and the attributed string that formatting code works on. Reads
 * convert the whole document afresh; an edit runs on a converted copy, and only a changed result
 * is written back. The cursor supplies selection and typing format, while a pending paragraph
 * style is kept beside it until the selection is set again. Edits do not call the change handler
 * themselves; that takes a separate didChangeText().
 */
#include "SVSlideshowTextDocumentView.h"

#include "text/SVTextDocumentConverter.h"

#include <QTextBlock>

#include <algorithm>

SVSlideshowTextDocumentView::SVSlideshowTextDocumentView(QTextDocument *document)
    : m_document(document), m_cursor(document)
{
}

const SVAttributedString &SVSlideshowTextDocumentView::textStorage() const
{
    // The returned reference points at this one member, so the next call overwrites what an
    // earlier caller still holds.
    m_storage = m_document ? SVTextDocumentConverter::attributedString(*m_document) : SVAttributedString();
    return m_storage;
}

void SVSlideshowTextDocumentView::editTextStorage(const std::function<void(SVAttributedString &)> &edit)
{
    if (!m_document)
        return;
    const SVAttributedString before = SVTextDocumentConverter::attributedString(*m_document);
    SVAttributedString text = before;
    edit(text);
    if (text == before)
        return;
    // Read before the refill, which replaces the content the cursor's positions refer to;
    // setSelectedRange() then clamps it to the new length.
    const SVAttributedString::Range selection = selectedRange();
    if (text.string() != before.string()) {
        SVTextDocumentConverter::fill(*m_document, text);
        m_cursor = QTextCursor(m_document);
        setSelectedRange(selection);
        return;
    }
    // Paragraph breaks are one position in the document as in the text, so the runs map one to one.
    QTextCursor writer(m_document);
    writer.beginEditBlock();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        writer.setPosition(block.position());
        writer.setBlockFormat(SVTextDocumentConverter::blockFormat(text.attributesAt(block.position())));
    }
    text.enumerate(std::nullopt, [&](const SVTextAttributes &attributes, SVAttributedString::Range range) {
        writer.setPosition(int(range.location));
        writer.setPosition(int(range.location + range.length), QTextCursor::KeepAnchor);
        writer.setCharFormat(SVTextDocumentConverter::charFormat(attributes));
    });
    writer.endEditBlock();
}

SVAttributedString::Range SVSlideshowTextDocumentView::selectedRange() const
{
    // Start and end are ordered whichever way the selection was made; a bare caret gives length 0.
    return {m_cursor.selectionStart(), m_cursor.selectionEnd() - m_cursor.selectionStart()};
}

void SVSlideshowTextDocumentView::setSelectedRange(SVAttributedString::Range range)
{
    if (!m_document)
        return;
    // characterCount() includes the final paragraph separator: "Hello" counts 6, so end is 5, and
    // a range at 3 of length 10 selects 3 to 5.
    const int end = std::max(0, m_document->characterCount() - 1);
    const int start = int(std::clamp<qsizetype>(range.location, 0, end));
    m_typingParagraphStyle.reset();
    m_cursor.setPosition(start);
    m_cursor.setPosition(int(std::clamp<qsizetype>(start + range.length, start, end)), QTextCursor::KeepAnchor);
}

SVTextAttributes SVSlideshowTextDocumentView::typingAttributes() const
{
    SVTextAttributes attributes = SVTextDocumentConverter::attributes(m_cursor.charFormat(), m_cursor.blockFormat());
    // The pending style wins over the caret's block, which setTypingAttributes() leaves unchanged.
    if (m_typingParagraphStyle)
        attributes.paragraphStyle = m_typingParagraphStyle;
    return attributes;
}

void SVSlideshowTextDocumentView::setTypingAttributes(const SVTextAttributes &attributes)
{
    // Only the format of the next characters changes, not the paragraph around the caret.
    m_cursor.setCharFormat(SVTextDocumentConverter::charFormat(attributes));
    m_typingParagraphStyle = attributes.paragraphStyle;
}

void SVSlideshowTextDocumentView::didChangeText()
{
    if (m_textDidChange)
        m_textDidChange();
}
