#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace platform {

class UndoManager;

// One gesture as one undo step: a drag, a slider or wheel movement, a scrub of a number, a picker held
// open. begin() on the press opens a long-lived group; the changes that follow, over as many event-loop
// turns as the gesture lasts, register their own undo steps into it through the ordinary setters;
// commit() on the release closes it as one step, and cancel() (Escape, a lost capture) puts back the state
// from before begin() and leaves no step at all. A gesture that changed nothing leaves no step either.
// Groups that the changes opened and left open, an exception's among them, close with the gesture, so
// none stays open after it. Without a manager the changes simply happen and cancel() has nothing to
// restore them by.
class UndoGesture {
public:
    explicit UndoGesture(UndoManager *manager = nullptr) : m_manager(manager) {}
    // For a manager that may go before the gesture ends (a document closed mid-gesture): the gesture holds
    // it weakly, and once it is gone there is nothing left to close.
    explicit UndoGesture(const std::shared_ptr<UndoManager> &manager);
    // The moved-from gesture is ended without touching the manager.
    UndoGesture(UndoGesture &&other) noexcept;
    // A gesture still open is cancelled: a panel that goes away mid-drag leaves the model as before it.
    ~UndoGesture();

    // Starts the gesture; a gesture already open goes on unchanged.
    void begin();
    bool isActive() const { return m_active; }
    // Ends the gesture as one step named `name`; with no name the step keeps the name its changes gave
    // it. Nothing while no gesture is open, nor when its group is gone (a manager cleared mid-gesture).
    void commit(const QString &name = QString());
    // Ends the gesture, undoing its changes without registering anything; nothing while none is open.
    void cancel();
    // The manager the gesture groups in; null without one, or once a manager held weakly is gone.
    UndoManager *manager() const;

    UndoGesture(const UndoGesture &) = delete;
    UndoGesture &operator=(const UndoGesture &) = delete;
    UndoGesture &operator=(UndoGesture &&) = delete;

private:
    // Ends the gesture and answers its manager when its group is still open; null otherwise.
    UndoManager *end();
    // Closes groups that the gesture's changes opened and left open, down to the gesture's own.
    void closeInnerGroups(UndoManager &manager) const;

    UndoManager *m_manager = nullptr;
    std::optional<std::weak_ptr<UndoManager>> m_sharedManager;
    bool m_active = false;
    int m_level = 0;
};

} // namespace platform
