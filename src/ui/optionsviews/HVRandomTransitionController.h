#pragma once

#include "slideshow/SVTransitionType.h"

#include "platform/foundation/Binding.h"
#include "platform/foundation/Object.h"

#include <QString>
#include <memory>
#include <vector>

class SVTransitionObject;

// The one keeper of the types that random transitions draw from. It holds no list of its own: it works on
// the process-wide candidates of the transition types and stores them in the preferences, as a JSON array
// of the types' numbers under "SVTransitionType-candidates", at every change. It announces each change.
class HVRandomTransitionController : public platform::Object {
public:
    static inline const QString prefsKey = QStringLiteral("SVTransitionType-candidates");

    // Made on first use, which loads the stored list.
    static HVRandomTransitionController &shared();

    // Reads the stored list: an array of type numbers becomes the candidates (and is stored again); missing
    // or unreadable data, or a number that names no real type, leaves the candidates as they are.
    void loadPrefs();
    void savePrefs() const;

    std::vector<SVTransitionType> candidates() const;
    void setCandidates(const std::vector<SVTransitionType> &candidates);
    // Whether the type is a candidate; writing true appends it at the end, false removes it, each stored
    // at once after the announcement.
    platform::Binding<bool> binding(SVTransitionType type);
    // Gives each transition, in order, the random type, which it replaces at once by a drawn candidate.
    void apply(const std::vector<std::shared_ptr<SVTransitionObject>> &transitions) const;

private:
    HVRandomTransitionController() = default;
};
