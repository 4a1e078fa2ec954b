#pragma once

#include "text/SVAttributedString.h"

#include <functional>

// The text being edited on the stage, as the text formatting controller sees it: a text storage of styled
// characters, a selection, the attributes that the next typed characters take, and the change notice the
// view wants after its storage was edited. The stage's editing widget adopts it; SVSlideshowTextBuffer is
// the plain in-memory form. Main thread only.
class SVSlideshowTextView {
public:
    virtual ~SVSlideshowTextView() = default;

    virtual const SVAttributedString &textStorage() const = 0;
    // Runs `edit` on the storage as one editing session (begin and end editing around it).
    virtual void editTextStorage(const std::function<void(SVAttributedString &)> &edit) = 0;
    // Location and length in UTF-16 code units; an empty range is the caret.
    virtual SVAttributedString::Range selectedRange() const = 0;
    virtual SVTextAttributes typingAttributes() const = 0;
    virtual void setTypingAttributes(const SVTextAttributes &attributes) = 0;
    // Tells the view that its storage was changed from outside the typing path.
    virtual void didChangeText() = 0;

protected:
    SVSlideshowTextView() = default;
    SVSlideshowTextView(const SVSlideshowTextView &) = default;
    SVSlideshowTextView &operator=(const SVSlideshowTextView &) = default;
};
