#pragma once

#include "SVSlideshowTextView.h"

#include <functional>

// An edited text held in memory: the storage, a selection that is kept inside the text, typing attributes
// and a handler for change notices. It serves editors that keep their own widget in step with it, and
// tests.
class SVSlideshowTextBuffer : public SVSlideshowTextView {
public:
    SVSlideshowTextBuffer() = default;
    explicit SVSlideshowTextBuffer(SVAttributedString text, SVAttributedString::Range selection = {});

    const SVAttributedString &textStorage() const override { return m_text; }
    void editTextStorage(const std::function<void(SVAttributedString &)> &edit) override;
    SVAttributedString::Range selectedRange() const override { return m_selection; }
    // Cut to the text.
    void setSelectedRange(SVAttributedString::Range range);
    SVTextAttributes typingAttributes() const override { return m_typingAttributes; }
    void setTypingAttributes(const SVTextAttributes &attributes) override { m_typingAttributes = attributes; }
    void didChangeText() override;

    // Inserts at the selection in the typing attributes and puts the caret after the insertion.
    void insertText(const QString &text);
    // Called by didChangeText().
    void setTextDidChangeHandler(std::function<void()> handler) { m_textDidChange = std::move(handler); }
    int textChangeCount() const { return m_textChangeCount; }

private:
    SVAttributedString m_text;
    SVAttributedString::Range m_selection;
    SVTextAttributes m_typingAttributes;
    std::function<void()> m_textDidChange;
    int m_textChangeCount = 0;
};
