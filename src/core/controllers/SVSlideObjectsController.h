#pragma once

#include "SVModelObjectsController.h"
#include "text/SVAttributedString.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The selection controller of slides. The set-valued members answer the distinct values of the selected
// slides; writing one gives every selected slide its first member, through the slide's own setter.
class SVSlideObjectsController : public SVModelObjectsController {
public:
    explicit SVSlideObjectsController(std::shared_ptr<platform::UndoManager> undoManager);

    static const QStringList &observedKeyPaths();

    // A slide without a name reads as the empty string.
    std::vector<QString> name() const;
    void setName(const std::vector<QString> &names) { writeValues(names, QStringLiteral("name")); }
    // A slide without notes reads as an empty text.
    std::vector<SVAttributedString> notes() const;
    void setNotes(const std::vector<SVAttributedString> &notes);

    // The value every selected slide agrees on exactly, else none; none without a selected slide.
    // A slide's duration counts the transition out of it (the next slide's) too.
    std::optional<double> uniqueDuration() const;
    std::optional<double> uniqueIncomingTransitionDuration() const;
    // 0 for the last slide of the show.
    std::optional<double> uniqueOutgoingTransitionDuration() const;
};
