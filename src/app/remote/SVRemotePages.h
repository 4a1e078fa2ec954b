#pragma once

#include "SVRemotePageComponents.h"

#include "engine/SVEngineState.h"

#include <QString>
#include <memory>

class SVMacAuthoringDocument;

// The three pages of the remote server, each a whole HTML text: the empty page while no document is
// there, the phone page (the current slide above every slide's notes) and the tablet page (every slide
// with its thumbnail, progress and notes). Rendering the phone or tablet page registers its toolbar's
// actions anew.
struct SVRemoteEmptyHTML {
    static QString html();
};

struct SVRemoteiPhoneHTML : SVRemoteMixin {
    SVEngineState engineState = SVEngineState::initializing;

    static QString html(const std::shared_ptr<SVMacAuthoringDocument> &document, SVEngineState engineState,
                        double fontSize = 18.0);
    QString html() const;
};

struct SVRemoteiPadHTML : SVRemoteMixin {
    SVEngineState engineState = SVEngineState::initializing;

    static QString html(const std::shared_ptr<SVMacAuthoringDocument> &document, SVEngineState engineState,
                        double fontSize = 18.0);
    QString html() const;
    // "list" when the show has notes, else "grid".
    QString layout() const;
};
