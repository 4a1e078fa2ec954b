/*
 * Holds an edited text with a selection that is cut to fit it, and lets callers change the storage
 * through a callback. Neither editTextStorage() nor insertText() sends the change notice; a caller
 * that wants it calls didChangeText() afterwards.
 */
#include "SVSlideshowTextBuffer.h"

#include <algorithm>

SVSlideshowTextBuffer::SVSlideshowTextBuffer(SVAttributedString text, SVAttributedString::Range selection)
    : m_text(std::move(text))
{
    setSelectedRange(selection);
}

void SVSlideshowTextBuffer::editTextStorage(const std::function<void(SVAttributedString &)> &edit)
{
    edit(m_text);
    // The edit may have shortened the text, so the selection is cut again: {3, 2} becomes {2, 0}
    // in a text of 2.
    setSelectedRange(m_selection);
}

void SVSlideshowTextBuffer::setSelectedRange(SVAttributedString::Range range)
{
    const qsizetype length = m_text.length();
    // The location goes first because the length limit depends on it: in 5 characters {3, 10}
    // becomes {3, 2}.
    range.location = std::clamp<qsizetype>(range.location, 0, length);
    range.length = std::clamp<qsizetype>(range.length, 0, length - range.location);
    m_selection = range;
}

void SVSlideshowTextBuffer::didChangeText()
{
    ++m_textChangeCount;
    if (m_textDidChange)
        m_textDidChange();
}

void SVSlideshowTextBuffer::insertText(const QString &text)
{
    // Characters before the selection, the insertion, then the characters after it, each with their runs.
    const SVAttributedString::Range selection = m_selection;
    SVAttributedString before;
    SVAttributedString after;
    m_text.enumerate(SVAttributedString::Range{0, selection.location},
                     [&](const SVTextAttributes &attributes, SVAttributedString::Range range) {
                         before.append(m_text.string().mid(range.location, range.length), attributes);
                     });
    const qsizetype end = selection.location + selection.length;
    m_text.enumerate(SVAttributedString::Range{end, m_text.length() - end},
                     [&](const SVTextAttributes &attributes, SVAttributedString::Range range) {
                         after.append(m_text.string().mid(range.location, range.length), attributes);
                     });
    before.append(SVAttributedString(text, m_typingAttributes));
    before.append(after);
    m_text = std::move(before);
    // Inserting "XY" over {1, 2} of "abcd" gives "aXYd" with the caret at 3.
    m_selection = SVAttributedString::Range{selection.location + text.size(), 0};
}
