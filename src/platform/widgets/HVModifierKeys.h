#pragma once

#include "platform/foundation/Subject.h"

#include <Qt>
#include <memory>

class QObject;

// The modifier keys held down now, as the application's input events report them, and a change notice
// whenever one goes down or up. The shared instance watches every event of the application from its
// first use. Main thread only.
class HVModifierKeys {
public:
    static HVModifierKeys &shared();

    HVModifierKeys();
    ~HVModifierKeys();

    Qt::KeyboardModifiers modifierFlags() const { return m_flags; }
    // Stores the flags and announces a real change.
    void setModifierFlags(Qt::KeyboardModifiers flags);
    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }

    HVModifierKeys(const HVModifierKeys &) = delete;
    HVModifierKeys &operator=(const HVModifierKeys &) = delete;

private:
    class Watcher;

    Qt::KeyboardModifiers m_flags;
    platform::Subject<> m_objectWillChange;
    std::unique_ptr<QObject> m_watcher;
};
