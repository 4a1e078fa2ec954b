/*
 * Keeps undo and redo as two stacks of groups, plus a list of groups still open. registerUndo()
 * puts a step into the innermost open group; closing a nested group moves its steps into its
 * parent, and closing the outermost one pushes them on a stack. undo() and redo() take the top
 * group and run its handlers in reverse inside a new group, so what the handlers register becomes
 * the opposite action, with the current activity choosing the stack. By default, steps registered
 * outside a group share an automatic one, closed by a task posted to the main queue.
 */
#include "UndoManager.h"

#include "DispatchQueue.h"
#include "NotificationCenter.h"
#include "UndoManagerError.h"

#include <QVariantMap>
#include <algorithm>
#include <deque>
#include <map>
#include <vector>

namespace platform {

const char *const UndoManager::didOpenUndoGroupNotification = "NSUndoManagerDidOpenUndoGroupNotification";
const char *const UndoManager::willCloseUndoGroupNotification = "NSUndoManagerWillCloseUndoGroupNotification";
const char *const UndoManager::didCloseUndoGroupNotification = "NSUndoManagerDidCloseUndoGroupNotification";
const char *const UndoManager::checkpointNotification = "NSUndoManagerCheckpointNotification";
const char *const UndoManager::willUndoChangeNotification = "NSUndoManagerWillUndoChangeNotification";
const char *const UndoManager::didUndoChangeNotification = "NSUndoManagerDidUndoChangeNotification";
const char *const UndoManager::willRedoChangeNotification = "NSUndoManagerWillRedoChangeNotification";
const char *const UndoManager::didRedoChangeNotification = "NSUndoManagerDidRedoChangeNotification";
const char *const UndoManager::groupIsDiscardableKey = "NSUndoManagerGroupIsDiscardableKey";

namespace {

struct Step {
    // An identity for removeTarget(), compared but not dereferenced here.
    const void *target;
    QString name;
    UndoManager::Handler handler;
};

struct Group {
    std::vector<Step> steps;
    QString name;
    bool discardable = false;
};

struct OpenGroup : Group {
    // Opened by a registration outside any group; closed at the end of the event-loop turn.
    bool automatic = false;
    // Number of the automatic group, matched against the posted end of turn so that a late one
    // cannot close a newer group.
    quint64 turn = 0;
};

enum class Activity { none, undoing, redoing };

} // namespace

class UndoManagerPrivate {
public:
    UndoManager *q = nullptr;
    // The back is the newest group. Neither stack holds a group without steps, since
    // endUndoGrouping() skips those and removeTarget() erases them.
    std::deque<Group> undoStack;
    std::deque<Group> redoStack;
    std::vector<OpenGroup> open; // outermost first
    Activity activity = Activity::none;
    int disableCount = 0;
    bool groupsByEvent = true;
    int levels = 0;
    quint64 turnCounter = 0;
    // The turn ended while explicit groups were still open inside the automatic group.
    bool automaticClosePending = false;
    // Lets a posted end-of-turn find out whether the manager still exists.
    std::shared_ptr<UndoManagerPrivate *> self;

    void post(const char *name, const QVariantMap &userInfo = {}) const
    {
        NotificationCenter::defaultCenter().post(notificationName(name), q, userInfo);
    }

    // Every step posts several notifications: their names are made once.
    static const QString &notificationName(const char *name)
    {
        static const std::map<const char *, QString> names = [] {
            std::map<const char *, QString> made;
            for (const char *known :
                 {UndoManager::didOpenUndoGroupNotification, UndoManager::willCloseUndoGroupNotification,
                  UndoManager::didCloseUndoGroupNotification, UndoManager::checkpointNotification,
                  UndoManager::willUndoChangeNotification, UndoManager::didUndoChangeNotification,
                  UndoManager::willRedoChangeNotification, UndoManager::didRedoChangeNotification})
                made.emplace(known, QString::fromLatin1(known));
            return made;
        }();
        // Looked up by pointer, not by text, so the argument must be one of the class constants
        // listed above; another pointer makes at() throw std::out_of_range.
        return names.at(name);
    }

    void trim(std::deque<Group> &stack) const
    {
        // With levels at 3 and five groups on the stack, the two oldest go; levels at 0 keeps them
        // all.
        while (levels > 0 && static_cast<int>(stack.size()) > levels)
            stack.pop_front();
    }

    void push(std::deque<Group> &stack, Group group)
    {
        stack.push_back(std::move(group));
        trim(stack);
    }

    bool openHasSteps() const
    {
        return std::any_of(open.begin(), open.end(), [](const OpenGroup &group) { return !group.steps.empty(); });
    }

    // The group an undo would undo now: the open one when it holds steps, else the top of the stack.
    const Group *nextUndoGroup() const
    {
        // While a handler runs, the open group is collecting inverse steps and is not what comes
        // next. A group with a name but no steps yet counts, so undoActionName() already answers
        // with that name.
        if (activity == Activity::none && !open.empty() && (openHasSteps() || !open.front().name.isEmpty()))
            return &open.front();
        return undoStack.empty() ? nullptr : &undoStack.back();
    }

    QStringList nextUndoStepNames() const
    {
        QStringList names;
        if (activity == Activity::none && openHasSteps()) {
            // Outermost first is registration order: a parent gets no steps while a group inside
            // it is open.
            for (const OpenGroup &group : open)
                for (const Step &step : group.steps)
                    names << step.name;
        } else if (!undoStack.empty()) {
            for (const Step &step : undoStack.back().steps)
                names << step.name;
        }
        return names;
    }

    void scheduleEndOfTurn(quint64 turn)
    {
        std::weak_ptr<UndoManagerPrivate *> weak = self;
        DispatchQueue::main().async([weak, turn] {
            if (auto manager = weak.lock())
                (*manager)->endOfTurn(turn);
        });
    }

    void endOfTurn(quint64 turn)
    {
        // If undo() closes automatic group 1 and a later registration in the same turn opens group
        // 2, the task posted for 1 finds turn 2 here and leaves that group to its own task.
        if (open.empty() || !open.front().automatic || open.front().turn != turn)
            return; // closed already, by undo() or an explicit end
        // An explicit group still open inside must not be closed here; the endUndoGrouping() that
        // brings the depth back to 1 schedules another end of turn instead.
        if (open.size() == 1)
            q->endUndoGrouping();
        else
            automaticClosePending = true;
    }

    void openAutomaticGroup()
    {
        q->beginUndoGrouping();
        OpenGroup &group = open.back();
        group.automatic = true;
        group.turn = ++turnCounter;
        automaticClosePending = false;
        scheduleEndOfTurn(group.turn);
    }

    void closeAutomaticGroupIfOpen()
    {
        if (open.size() == 1 && open.front().automatic)
            q->endUndoGrouping();
    }

    void closeDownTo(std::size_t level)
    {
        while (open.size() > level)
            q->endUndoGrouping();
    }

    // Runs a group's steps in reverse inside a group of their own, which collects the inverse steps.
    void perform(Group group, Activity what)
    {
        const std::size_t level = open.size();
        activity = what;
        try {
            q->beginUndoGrouping();
            // The inverse group starts with the same name and flag, so a redo is shown under the
            // name its undo had unless a handler sets another.
            open.back().name = group.name;
            open.back().discardable = group.discardable;
            // Steps A, B run as B, A and register their inverses in that order; the opposite
            // action reverses them again and so restores A before B.
            for (auto step = group.steps.rbegin(); step != group.steps.rend(); ++step)
                step->handler();
        } catch (...) {
            // Inverse steps registered before the exception are still filed on their stack; the
            // steps that had not run yet are dropped with the group.
            closeDownTo(level);
            activity = Activity::none;
            throw;
        }
        // Closing comes before the activity is reset, because endUndoGrouping() reads it to choose
        // the stack; in the other order an undo's inverse steps would land back on the undo stack.
        closeDownTo(level);
        activity = Activity::none;
    }

    void checkCanPerform()
    {
        // Tested first because a running undo has a group open too and would otherwise be reported
        // as undoWithOpenGroup.
        if (activity != Activity::none)
            throw UndoManagerError(UndoManagerError::Code::reentrantUndo,
                                   "undo() or redo() called from inside an undo or redo handler");
        if (!open.empty())
            throw UndoManagerError(UndoManagerError::Code::undoWithOpenGroup,
                                   "undo() or redo() called while an undo group is open");
    }

    static void removeTarget(std::vector<Step> &steps, const void *target)
    {
        std::erase_if(steps, [target](const Step &step) { return step.target == target; });
    }

    static void removeTarget(std::deque<Group> &stack, const void *target)
    {
        for (Group &group : stack)
            removeTarget(group.steps, target);
        // An emptied group left on the stack would be an undo that changes nothing.
        std::erase_if(stack, [](const Group &group) { return group.steps.empty(); });
    }
};

UndoManager::UndoManager() : d(std::make_unique<UndoManagerPrivate>())
{
    d->q = this;
    d->self = std::make_shared<UndoManagerPrivate *>(d.get());
}

// Defined here, where UndoManagerPrivate is complete, as unique_ptr needs in order to delete it.
UndoManager::~UndoManager() = default;

void UndoManager::registerUndo(const void *target, const QString &name, Handler handler)
{
    // Returning before the redo stack is cleared keeps redo available through changes made with
    // registration disabled.
    if (!handler || d->disableCount > 0)
        return;
    // A new change makes the redo steps stale, but a step registered by a running handler belongs
    // to the undo or redo itself; clearing then would lose the redo groups still waiting.
    if (d->activity == Activity::none)
        d->redoStack.clear();
    Step step{target, name, std::move(handler)};
    if (!d->open.empty()) {
        d->open.back().steps.push_back(std::move(step));
        return;
    }
    if (d->groupsByEvent) {
        d->openAutomaticGroup();
        d->open.back().steps.push_back(std::move(step));
        return;
    }
    beginUndoGrouping();
    d->open.back().steps.push_back(std::move(step));
    endUndoGrouping();
}

void UndoManager::undo()
{
    // Steps of the current turn may still sit in the automatic group; closing it puts them on the
    // stack, so they are what gets undone. A group that is still open after this makes
    // checkCanPerform() throw.
    if (d->activity == Activity::none)
        d->closeAutomaticGroupIfOpen();
    d->checkCanPerform();
    if (d->undoStack.empty())
        return;
    d->post(willUndoChangeNotification);
    // Taken off the stack before the handlers run, so removeAllActions() called from a handler
    // cannot change the list being iterated.
    Group group = std::move(d->undoStack.back());
    d->undoStack.pop_back();
    d->perform(std::move(group), Activity::undoing);
    d->post(didUndoChangeNotification);
}

void UndoManager::redo()
{
    // Steps in a pending group cleared the redo stack when they were registered, so redo() then
    // finds nothing to do.
    if (d->activity == Activity::none)
        d->closeAutomaticGroupIfOpen();
    d->checkCanPerform();
    if (d->redoStack.empty())
        return;
    d->post(willRedoChangeNotification);
    Group group = std::move(d->redoStack.back());
    d->redoStack.pop_back();
    d->perform(std::move(group), Activity::redoing);
    d->post(didRedoChangeNotification);
}

bool UndoManager::canUndo() const
{
    if (d->activity != Activity::none)
        return false;
    // Steps in an open group count, since undo() closes a pending automatic group before it looks
    // at the stack.
    return !d->undoStack.empty() || d->openHasSteps();
}

bool UndoManager::canRedo() const
{
    return d->activity == Activity::none && !d->redoStack.empty();
}

bool UndoManager::isUndoing() const
{
    return d->activity == Activity::undoing;
}

bool UndoManager::isRedoing() const
{
    return d->activity == Activity::redoing;
}

void UndoManager::beginUndoGrouping()
{
    const bool nested = !d->open.empty();
    OpenGroup group;
    if (nested)
        group.discardable = d->open.back().discardable;
    d->open.push_back(std::move(group));
    if (nested)
        d->post(checkpointNotification);
    d->post(didOpenUndoGroupNotification);
}

void UndoManager::endUndoGrouping()
{
    if (d->open.empty())
        throw UndoManagerError(UndoManagerError::Code::endWithoutBegin, "endUndoGrouping() without an open group");
    // Posted before the group leaves the list, while groupingLevel() still counts it.
    d->post(willCloseUndoGroupNotification);
    OpenGroup closed = std::move(d->open.back());
    d->open.pop_back();
    QVariantMap userInfo;
    const bool observed = NotificationCenter::defaultCenter().hasObservers();
    if (!d->open.empty()) {
        OpenGroup &parent = d->open.back();
        // A child without steps leaves the parent's flag alone. Otherwise a parent without steps
        // takes the child's flag, and one with steps combines both: true and false give false.
        if (!closed.steps.empty()) {
            // Real changes in either make the parent a real step.
            parent.discardable = parent.steps.empty() ? closed.discardable : parent.discardable && closed.discardable;
            std::move(closed.steps.begin(), closed.steps.end(), std::back_inserter(parent.steps));
        }
        // The turn ended while this explicit group was open, so the automatic group gets a new end
        // of turn, which closes it from a later main-queue task.
        if (d->automaticClosePending && d->open.size() == 1 && parent.automatic) {
            d->automaticClosePending = false;
            d->scheduleEndOfTurn(parent.turn);
        }
    } else {
        // A group that registered nothing changed nothing, as a reverted one: no edit for observers.
        if (observed)
            userInfo.insert(QLatin1String(groupIsDiscardableKey), closed.discardable || closed.steps.empty());
        // A group without steps is dropped here, so a gesture that changed nothing adds no undo
        // step. Steps gathered while undoing go to the redo stack, those from a redo or an
        // ordinary change to the undo stack.
        if (!closed.steps.empty()) {
            Group group{std::move(closed.steps), closed.name, closed.discardable};
            d->push(d->activity == Activity::undoing ? d->redoStack : d->undoStack, std::move(group));
        }
    }
    d->post(checkpointNotification);
    d->post(didCloseUndoGroupNotification, userInfo);
}

int UndoManager::groupingLevel() const
{
    return static_cast<int>(d->open.size());
}

bool UndoManager::groupsByEvent() const
{
    return d->groupsByEvent;
}

void UndoManager::setGroupsByEvent(bool on)
{
    d->groupsByEvent = on;
}

void UndoManager::disableUndoRegistration()
{
    // A count rather than a flag, so that pairs can nest: after two disables, one enable still
    // leaves registration off.
    ++d->disableCount;
}

void UndoManager::enableUndoRegistration()
{
    if (d->disableCount == 0)
        throw UndoManagerError(UndoManagerError::Code::enableWithoutDisable,
                               "enableUndoRegistration() without a matching disableUndoRegistration()");
    --d->disableCount;
}

bool UndoManager::isUndoRegistrationEnabled() const
{
    return d->disableCount == 0;
}

void UndoManager::makeChangesWithoutUndoRegistration(const std::function<void()> &changes)
{
    disableUndoRegistration();
    try {
        changes();
    } catch (...) {
        // The count must drop on this path too, or registration would stay off after the
        // exception.
        enableUndoRegistration();
        throw;
    }
    enableUndoRegistration();
}

void UndoManager::setActionIsDiscardable(bool discardable)
{
    if (!d->open.empty())
        d->open.back().discardable = discardable;
    else if (!d->undoStack.empty())
        d->undoStack.back().discardable = discardable;
}

bool UndoManager::undoActionIsDiscardable() const
{
    const Group *group = d->nextUndoGroup();
    return group && group->discardable;
}

bool UndoManager::redoActionIsDiscardable() const
{
    return !d->redoStack.empty() && d->redoStack.back().discardable;
}

void UndoManager::withLocalUndoGroup(const std::function<void()> &changes)
{
    const std::size_t level = d->open.size();
    beginUndoGrouping();
    try {
        changes();
    } catch (...) {
        // The group is closed, not reverted: steps registered before the exception are kept and
        // can be undone.
        d->closeDownTo(level);
        throw;
    }
    d->closeDownTo(level);
}

void UndoManager::makeDiscardableChanges(const std::function<void()> &changes)
{
    withLocalUndoGroup([&] {
        // Set before the changes run, so that groups opened by them inherit the flag.
        setActionIsDiscardable(true);
        changes();
    });
}

void UndoManager::beginLongLivedUndoGrouping()
{
    // Without this the gesture would nest in the turn's pending group and merge with earlier
    // changes into one step. A group opened explicitly is left open, and the gesture nests in it.
    d->closeAutomaticGroupIfOpen();
    beginUndoGrouping();
}

void UndoManager::endLongLivedUndoGrouping()
{
    endUndoGrouping();
}

void UndoManager::revertUndoGrouping()
{
    if (d->open.empty())
        throw UndoManagerError(UndoManagerError::Code::endWithoutBegin, "revertUndoGrouping() without an open group");
    d->post(willCloseUndoGroupNotification);
    OpenGroup reverted = std::move(d->open.back());
    d->open.pop_back();
    // Saved rather than assumed to be none, since a revert may happen inside a running handler.
    // During the revert isUndoing() is true, and with registration off the inverse steps are
    // dropped and the redo stack stays as it is.
    const Activity previous = d->activity;
    d->activity = Activity::undoing;
    ++d->disableCount;
    const auto restore = [&] {
        --d->disableCount;
        d->activity = previous;
    };
    try {
        for (auto step = reverted.steps.rbegin(); step != reverted.steps.rend(); ++step)
            step->handler();
    } catch (...) {
        // Restored before the exception leaves, or the manager would go on reporting an undo with
        // registration off.
        restore();
        throw;
    }
    restore();
    QVariantMap userInfo;
    // Nothing of the group is kept, so for observers it changed nothing.
    if (d->open.empty() && NotificationCenter::defaultCenter().hasObservers())
        userInfo.insert(QLatin1String(groupIsDiscardableKey), true);
    d->post(checkpointNotification);
    d->post(didCloseUndoGroupNotification, userInfo);
}

void UndoManager::setActionName(const QString &name)
{
    // The outermost group is the one whose name survives, as endUndoGrouping() drops the name of a
    // nested group. A name set at depth 3 therefore names the whole step.
    if (!d->open.empty())
        d->open.front().name = name;
    else if (!d->undoStack.empty())
        d->undoStack.back().name = name;
}

QString UndoManager::undoActionName() const
{
    const Group *group = d->nextUndoGroup();
    return group ? group->name : QString();
}

QString UndoManager::redoActionName() const
{
    return d->redoStack.empty() ? QString() : d->redoStack.back().name;
}

QStringList UndoManager::undoStepNames() const
{
    return d->nextUndoStepNames();
}

QStringList UndoManager::redoStepNames() const
{
    QStringList names;
    // Inverse steps are registered in the order the undo ran them: when A, B are undone and each
    // handler registers its inverse under its own name, this lists B, A.
    if (!d->redoStack.empty())
        for (const Step &step : d->redoStack.back().steps)
            names << step.name;
    return names;
}

void UndoManager::removeAllActions()
{
    d->undoStack.clear();
    d->redoStack.clear();
    // Open groups stay open, so that the begin and end calls still pair.
    for (OpenGroup &group : d->open)
        group.steps.clear();
}

void UndoManager::removeAllActions(const void *target)
{
    UndoManagerPrivate::removeTarget(d->undoStack, target);
    UndoManagerPrivate::removeTarget(d->redoStack, target);
    // Unlike on the stacks, an emptied group stays here, because its end call is still to come; it
    // then closes without adding a step.
    for (OpenGroup &group : d->open)
        UndoManagerPrivate::removeTarget(group.steps, target);
}

void UndoManager::setLevelsOfUndo(int levels)
{
    // A negative limit becomes 0, so it also means unlimited. A lower limit takes effect at once,
    // on both stacks.
    d->levels = std::max(0, levels);
    d->trim(d->undoStack);
    d->trim(d->redoStack);
}

int UndoManager::levelsOfUndo() const
{
    return d->levels;
}

} // namespace platform
