#pragma once

#include <QVariant>
#include <vector>

namespace platform {

// One change as an observer sees it. For list changes, `indexes` (ascending) says where the list
// changed, and the old and new values hold only the elements at those indexes.
struct KeyValueChange {
    enum class Kind { setting, insertion, removal, replacement };

    Kind kind = Kind::setting;
    QVariant oldValue; // present when the observer asked for old values
    QVariant newValue; // present when the observer asked for new values
    std::vector<qsizetype> indexes;
    bool isPrior = false; // true for the notice sent before the change
};

} // namespace platform
