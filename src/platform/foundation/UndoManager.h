#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <type_traits>

namespace platform {

class UndoManagerPrivate;

// The undo manager the model relies on: steps registered with a target and a name, redo registered by
// the handler that undoes, groups by event-loop turn and explicit nested groups, registration switched
// off for bulk work, discardable steps, removal by target, and notifications (on the default notification
// centre, with the manager as object). Main thread only.
class UndoManager {
public:
    using Handler = std::function<void()>;

    UndoManager();
    virtual ~UndoManager();

    // Registers one step. `target` identifies the object the step belongs to (for removeAllActions);
    // the handler is kept until the step is undone or removed, the target only as an identity.
    // Outside any group, with groupsByEvent off, the step is a group of its own.
    virtual void registerUndo(const void *target, const QString &name, Handler handler);

    // One undo step named by the calling function; on undo the handler gets the target, and a step that
    // the handler registers becomes the redo. The target is held weakly: when it is gone, the step does
    // nothing. The handler's type is taken from the target, so a lambda can be passed as it is.
    template <class T>
    void registerUndoOperation(const std::shared_ptr<T> &target, const QString &callingFunction,
                               std::function<void(std::type_identity_t<T> &)> handler)
    {
        std::weak_ptr<T> weak = target;
        registerUndo(target.get(), callingFunction, [weak, handler = std::move(handler)] {
            if (auto strong = weak.lock())
                handler(*strong);
        });
    }

    // Both close an automatic (per-turn) group first, and throw UndoManagerError while an explicit group
    // is open or when called from inside an undo or redo handler.
    virtual void undo();
    virtual void redo();
    bool canUndo() const;
    bool canRedo() const;
    bool isUndoing() const;
    bool isRedoing() const;

    // Groups: every step registered between begin and end (nested pairs included) is one undo step.
    // With groupsByEvent on, steps registered outside any explicit group are grouped per event-loop turn.
    // A group opened explicitly stays open across event-loop turns until its end. endUndoGrouping()
    // without an open group throws UndoManagerError.
    virtual void beginUndoGrouping();
    virtual void endUndoGrouping();
    // The automatic group counts as a level.
    int groupingLevel() const;
    bool groupsByEvent() const;
    void setGroupsByEvent(bool on);

    // Registration switched off: registerUndo drops steps while the count is above zero.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const;
    void makeChangesWithoutUndoRegistration(const std::function<void()> &changes);

    // Marks the innermost open group (else the top undo step). A group opened inside a discardable one is
    // discardable too; a closing group leaves its parent discardable only if both are.
    void setActionIsDiscardable(bool discardable);
    bool undoActionIsDiscardable() const;
    bool redoActionIsDiscardable() const;
    // The changes form one group of their own, marked discardable.
    void makeDiscardableChanges(const std::function<void()> &changes);
    // The changes form one group of their own.
    void withLocalUndoGroup(const std::function<void()> &changes);
    // The group of a whole gesture: it closes a pending automatic group first, so that the gesture is
    // one step of its own, and stays open until its end.
    void beginLongLivedUndoGrouping();
    void endLongLivedUndoGrouping();
    // Closes the innermost open group without keeping it: its steps run in reverse, as an undo would run
    // them, so that what they changed is as it was when the group opened, and whatever they register is
    // dropped, so no undo or redo step remains of the group. Throws UndoManagerError without an open group.
    void revertUndoGrouping();

    // Names the open top-level group, or else the top undo step: names are set after the change.
    virtual void setActionName(const QString &name);
    QString undoActionName() const;
    QString redoActionName() const;
    // The names the steps of the next undo (redo) were registered under, in registration order.
    QStringList undoStepNames() const;
    QStringList redoStepNames() const;

    void removeAllActions();
    void removeAllActions(const void *target);

    // 0 means unlimited.
    void setLevelsOfUndo(int levels);
    int levelsOfUndo() const;

    // Notifications, with the names the platform used.
    static const char *const didOpenUndoGroupNotification;
    static const char *const willCloseUndoGroupNotification;
    static const char *const didCloseUndoGroupNotification;
    static const char *const checkpointNotification;
    static const char *const willUndoChangeNotification;
    static const char *const didUndoChangeNotification;
    static const char *const willRedoChangeNotification;
    static const char *const didRedoChangeNotification;
    // User-info key of the did-close notification of a top-level group: whether it is discardable.
    static const char *const groupIsDiscardableKey;

    UndoManager(const UndoManager &) = delete;
    UndoManager &operator=(const UndoManager &) = delete;

private:
    std::unique_ptr<UndoManagerPrivate> d;
};

} // namespace platform
