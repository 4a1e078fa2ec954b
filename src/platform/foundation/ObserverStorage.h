#pragma once

#include "KeyValueChange.h"
#include "Subject.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace platform {

class KeyValueObservation;

// What an object allocates once someone observes it or subscribes to it.
class ObserverStorage {
public:
    struct Registration {
        QString key;
        std::shared_ptr<KeyValueObservation> observation;
        std::size_t level;
    };
    struct Hit {
        std::shared_ptr<KeyValueObservation> observation;
        std::size_t level;
        bool direct; // the registered key itself changed, not a key it depends on
        QVariant oldValue;
    };
    // A change announced by willChange and not yet completed by didChange.
    struct PendingChange {
        QString key;
        KeyValueChange::Kind kind;
        std::vector<qsizetype> indexes;
        std::vector<Hit> hits;
    };

    Subject<> willChange;
    std::vector<Registration> registrations;
    std::vector<PendingChange> pending;
};

} // namespace platform
