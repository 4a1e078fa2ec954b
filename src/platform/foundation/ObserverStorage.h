#pragma once

#include "KeyValueChange.h"
#include "Subject.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace platform {

class KeyValueObservation;

// What an object allocates once someone observes it or subscribes to it. A subclass of Object may keep
// its own rarely used state in a subclass of this record (see Object::makeSideRecord), so that an object
// pays one pointer and at most one allocation for both.
class ObserverStorage {
public:
    virtual ~ObserverStorage() = default;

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
    // In the order they were made, which is the order observers hear of a change. An ended registration
    // keeps its place without an observation until the ended ones outnumber the others (each observation
    // knows where its registrations stand, so ending one does not search the list of a much observed
    // object); whoever walks the list passes over them.
    std::vector<Registration> registrations;
    std::size_t endedRegistrations = 0;
    std::vector<PendingChange> pending;
    // Set once observers or subscribers have used the record: from then on it stays with the object.
    bool observed = false;
};

} // namespace platform
