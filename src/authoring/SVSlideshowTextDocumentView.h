#pragma once

#include "SVSlideshowTextView.h"

#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

// The edited text in Qt's form: a QTextDocument (not owned) with a cursor that holds the selection and the
// format of the next typed characters, as a text widget over a layer keeps them. Formatting edits are
// written back run by run in one edit block of the document, so that its own undo and the cursor stay;
// an edit that changes the characters refills the document.
class SVSlideshowTextDocumentView : public SVSlideshowTextView {
public:
    explicit SVSlideshowTextDocumentView(QTextDocument *document);

    QTextDocument *document() const { return m_document; }
    QTextCursor &cursor() { return m_cursor; }

    // Converted from the document at each call; empty once the document is gone.
    const SVAttributedString &textStorage() const override;
    void editTextStorage(const std::function<void(SVAttributedString &)> &edit) override;
    SVAttributedString::Range selectedRange() const override;
    void setSelectedRange(SVAttributedString::Range range);
    SVTextAttributes typingAttributes() const override;
    void setTypingAttributes(const SVTextAttributes &attributes) override;
    void didChangeText() override;
    void setTextDidChangeHandler(std::function<void()> handler) { m_textDidChange = std::move(handler); }

private:
    QPointer<QTextDocument> m_document;
    QTextCursor m_cursor;
    mutable SVAttributedString m_storage;
    // The paragraph style of the next typed paragraph; the document's blocks keep theirs until then.
    std::optional<SVTextAttributes::ParagraphStyle> m_typingParagraphStyle;
    std::function<void()> m_textDidChange;
};
