#pragma once

#include <QString>

namespace platform {

class UndoManager;

// One drag or slider movement as one undo step. begin() opens a long-lived group; the changes that
// follow, over as many event-loop turns as the movement lasts, register their own undo steps into it
// through the ordinary setters; commit() closes it as one step under the given name, and cancel() puts
// back the state from before begin() and leaves no step at all. A movement that changed nothing leaves no
// step either. Without a manager the changes simply happen and cancel() has nothing to restore them by.
class UndoBeforeAfterStep {
public:
    explicit UndoBeforeAfterStep(UndoManager *manager) : m_manager(manager) {}
    // A movement still open is cancelled: a panel that goes away mid-drag leaves the model as before it.
    ~UndoBeforeAfterStep();

    // Starts a movement; a movement already open goes on unchanged.
    void begin();
    bool isActive() const { return m_active; }
    // Ends the movement as one step named `name`; nothing while no movement is open.
    void commit(const QString &name);
    // Ends the movement, undoing its changes without registering anything; nothing while none is open.
    void cancel();

    UndoBeforeAfterStep(const UndoBeforeAfterStep &) = delete;
    UndoBeforeAfterStep &operator=(const UndoBeforeAfterStep &) = delete;

private:
    // Closes groups that the movement's changes opened and left open, down to the movement's own.
    void closeInnerGroups();

    UndoManager *m_manager;
    bool m_active = false;
    int m_level = 0;
};

} // namespace platform
