#pragma once

#include "text/SVAttributedString.h"

#include <QString>
#include <memory>

class SVSlideObject;

// The script's cell of a slide's speaker notes, greys printed black.
struct SVSlideObjectNotesHTML {
    std::shared_ptr<SVSlideObject> slideObject;

    // The slide's notes in the user's language; empty when it has none.
    SVAttributedString notes() const;
    QString body() const;
};
