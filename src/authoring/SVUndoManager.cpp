/*
 * Lays a step log and the skipping of discardable steps over the platform undo manager.
 * Registrations, grouping and action names go to the base class and leave their trace in the log,
 * where the first step logged in a top-level group makes its entry and the outermost end closes
 * it. Undo and redo share perform(), which runs on past discardable steps and moves a name between
 * the two lists that feed the menu titles. Changes to the log are sent through m_logChanged.
 */
#include "SVUndoManager.h"

#include "platform/foundation/FileError.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManagerError.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <cerrno>

namespace {

std::atomic<bool> hideDiscardable{true};

const QString table = QStringLiteral("SVUndoManager");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

SVUndoManager::SVUndoManager() = default;

bool SVUndoManager::hideDiscardableSteps()
{
    return hideDiscardable.load();
}

void SVUndoManager::setHideDiscardableSteps(bool hide)
{
    hideDiscardable.store(hide);
}

void SVUndoManager::registerUndo(const void *target, const QString &name, Handler handler)
{
    // Read before the base call, because the handler is moved away there. A registration without a
    // handler, or while registration is disabled, leaves no log step.
    const bool kept = handler && isUndoRegistrationEnabled();
    platform::UndoManager::registerUndo(target, name, std::move(handler));
    // Logged after the base call, so that logStep() sees the grouping level that the registration
    // left.
    if (kept)
        logStep(name, Kind::step, SVUndoCallStack::capture(1));
}

// The stale entry must be closed before the new group begins, or the new group's steps would be
// added to the reverted one.
void SVUndoManager::beginUndoGrouping()
{
    // A top-level group that ended without endUndoGrouping() was reverted.
    if (m_openGroup && groupingLevel() == 0)
        closeGroupEntry(true);
    platform::UndoManager::beginUndoGrouping();
}

void SVUndoManager::endUndoGrouping()
{
    // The base closes first, so that the level and the top undo action below already tell of the
    // finished group. Ends of nested groups return early: one entry spans the outermost group.
    platform::UndoManager::endUndoGrouping();
    if (groupingLevel() != 0)
        return;
    closeGroupEntry(false);
    // During undo and redo the name lists are left to perform(), which moves a name between them
    // once the run is over.
    if (isUndoing() || isRedoing())
        return;
    if (hideDiscardableSteps() && !undoActionIsDiscardable())
        m_nonDiscardableUndoActionNames.append(undoActionName());
    // A new change ends the redo history, so its names go as well, also after a discardable step.
    m_nonDiscardableRedoActionNames.clear();
}

void SVUndoManager::setActionName(const QString &name)
{
    const bool namesClosedStep = groupingLevel() == 0 && !isUndoing() && !isRedoing();
    platform::UndoManager::setActionName(name);
    // Inside a group the open entry is named, after it the last closed one. The weak pointer
    // yields null once that entry has left the log, and then only the base and the name list take
    // the name.
    const auto named = groupingLevel() > 0 ? m_openGroup : namesClosedStep ? m_closedGroup.lock() : nullptr;
    if (named && !isUndoing() && !isRedoing()) {
        named->name = name;
        sendGroupChanged(*named);
    }
    // Commands name their step after closing it: the name recorded at the close is replaced.
    if (namesClosedStep && hideDiscardableSteps() && !undoActionIsDiscardable() &&
        !m_nonDiscardableUndoActionNames.isEmpty())
        m_nonDiscardableUndoActionNames.last() = name;
}

// The logged text gives the operation and the grouping level; the handler receives a localized
// sentence for the user instead. As a group is open, the error step lands in that group's entry.
void SVUndoManager::refuse(const char *operation)
{
    const QString message =
        QStringLiteral("🛑 %1() called with groupingLevel %2").arg(QLatin1String(operation)).arg(groupingLevel());
    logStep(message, Kind::error);
    platform::logGeneral().error(message);
    // The history stays as it is: the open group (a gesture, a command) goes on and closes normally.
    if (m_refusalHandler)
        m_refusalHandler(platform::localized(QStringLiteral("UndoWhileGroupOpen.alert.message"), table,
                                             QStringLiteral("-custom"), {},
                                             QStringLiteral("Finish the current change before you undo or redo.")));
}

void SVUndoManager::undo()
{
    perform(true);
}

void SVUndoManager::redo()
{
    perform(false);
}

void SVUndoManager::perform(bool undoing)
{
    // The marker comes before the attempt, so a refused undo or redo leaves one too.
    addMarker();
    const auto step = [this, undoing] {
        const QString name = undoing ? undoActionName() : redoActionName();
        // Gives "Undo Move" for an action named "Move" and plain "Undo" for one without a name;
        // openGroupEntry() names the entry of the inverse steps with it.
        m_performName =
            (undoing ? QStringLiteral("Undo") : QStringLiteral("Redo")) + (name.isEmpty() ? QString() : u' ' + name);
        // Clears the name even when the base call throws; left set, it would keep
        // closeGroupEntry() from naming later groups after their action.
        struct Clear {
            std::optional<QString> &name;
            ~Clear() { name.reset(); }
        } clear{m_performName};
        undoing ? platform::UndoManager::undo() : platform::UndoManager::redo();
    };
    const auto topIsDiscardable = [this, undoing] {
        return undoing ? undoActionIsDiscardable() : redoActionIsDiscardable();
    };
    const auto more = [this, undoing] { return undoing ? canUndo() : canRedo(); };
    try {
        // The first call closes a pending per-turn group and refuses, having changed nothing, while a group
        // that was opened explicitly is still open.
        bool discardable = hideDiscardableSteps() && topIsDiscardable();
        step();
        // Whether the top is discardable must be asked before each step, as the step replaces the
        // top. With a selection above a move, the first step undoes the selection and the loop
        // then undoes the move and stops. With only discardable steps it runs until none is left.
        while (discardable && more()) {
            discardable = topIsDiscardable();
            step();
        }
    } catch (const platform::UndoManagerError &error) {
        // Other errors pass on to the caller. On either way out the name lists stay untouched.
        if (error.code() != platform::UndoManagerError::Code::undoWithOpenGroup)
            throw;
        refuse(undoing ? "undo" : "redo");
        return;
    }
    // One run moves one name, as it reaches at most one real step: undo names A, B become A, with
    // B first among the redo names, and a redo puts B back at the end.
    if (undoing && !m_nonDiscardableUndoActionNames.isEmpty())
        m_nonDiscardableRedoActionNames.prepend(m_nonDiscardableUndoActionNames.takeLast());
    else if (!undoing && !m_nonDiscardableRedoActionNames.isEmpty())
        m_nonDiscardableUndoActionNames.append(m_nonDiscardableRedoActionNames.takeFirst());
}

QString SVUndoManager::undoMenuTitle(const QString &actionName) const
{
    QString name = actionName;
    // With a discardable step on top, one Undo goes on to the real step below, so the title takes
    // that step's name. Without a recorded name the given one stays.
    if (hideDiscardableSteps() && undoActionIsDiscardable() && !m_nonDiscardableUndoActionNames.isEmpty())
        name = m_nonDiscardableUndoActionNames.last();
    name = fixedActionName(name);
    const QString undoWord =
        platform::localized(QStringLiteral("Undo"), table, QStringLiteral("-custom"), {}, QStringLiteral("Undo"));
    return name.isEmpty() ? undoWord : undoWord + u' ' + name;
}

QString SVUndoManager::redoMenuTitle(const QString &actionName) const
{
    QString name = actionName;
    // The next redo name stands first, because perform() prepends it.
    if (hideDiscardableSteps() && redoActionIsDiscardable() && !m_nonDiscardableRedoActionNames.isEmpty())
        name = m_nonDiscardableRedoActionNames.first();
    name = fixedActionName(name);
    const QString redoWord =
        platform::localized(QStringLiteral("Redo"), table, QStringLiteral("-custom"), {}, QStringLiteral("Redo"));
    return name.isEmpty() ? redoWord : redoWord + u' ' + name;
}

// " Déplacer " becomes "déplacer" in French. A name of blanks alone becomes empty, and the menu
// title is then the bare word.
QString SVUndoManager::fixedActionName(const QString &name) const
{
    const QLocale locale = m_locale.value_or(QLocale());
    if (locale.language() != QLocale::French)
        return name;
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && isBlank(name.at(begin)))
        ++begin;
    while (end > begin && isBlank(name.at(end - 1)))
        --end;
    QString trimmed = name.mid(begin, end - begin);
    if (!trimmed.isEmpty())
        trimmed[0] = trimmed.at(0).toLower();
    return trimmed;
}

std::optional<int> SVUndoManager::maxTopLevelSteps() const
{
    const int levels = levelsOfUndo();
    // The platform manager takes 0 as no limit, which is no value here; the setter maps it back
    // the same way.
    return levels > 0 ? std::optional<int>(levels) : std::nullopt;
}

void SVUndoManager::setMaxTopLevelSteps(std::optional<int> steps)
{
    setLevelsOfUndo(steps.value_or(0));
}

void SVUndoManager::addMarker()
{
    // Markers part the log at its top level, also while a group is open.
    append(Step{m_nextStepID++, QStringLiteral("----"), Kind::marker, nullptr, {}});
}

void SVUndoManager::logStep(const QString &message, Kind kind, SVUndoCallStack stack)
{
    // At level 0 an entry still open belongs to a group that ended without endUndoGrouping(), so
    // it is closed as reverted before the new step is placed.
    if (m_openGroup && groupingLevel() == 0)
        closeGroupEntry(true);
    if (groupingLevel() == 0) {
        append(Step{m_nextStepID++, message, kind, nullptr, std::move(stack)});
        return;
    }
    Group &group = openGroupEntry();
    group.steps.push_back(Step{m_nextStepID++, message, kind, nullptr, std::move(stack)});
    // The entry may have been dropped from the log while its group is open. The group still takes
    // the step, but there is no index to report.
    const std::size_t index = indexOf(group);
    if (index < m_log.size())
        m_logChanged.send(LogChange{LogChange::What::appendedToGroup, index});
}

void SVUndoManager::append(Step step)
{
    m_log.push_back(std::move(step));
    if (m_log.size() > maxLogEntries) {
        // The 20001st entry drops the oldest 10000 and leaves 10001, the new one among them. All
        // indexes shift, hence a reset instead of an appended notice.
        m_log.erase(m_log.begin(), m_log.begin() + static_cast<std::ptrdiff_t>(maxLogEntries / 2));
        m_logChanged.send(LogChange{LogChange::What::reset, 0});
        return;
    }
    m_logChanged.send(LogChange{LogChange::What::appended, m_log.size() - 1});
}

// Made only when a step arrives, so a group without logged steps leaves no entry. The entry shares
// the Group object, so steps pushed later show up in the log by themselves.
SVUndoManager::Group &SVUndoManager::openGroupEntry()
{
    if (!m_openGroup) {
        m_openGroup = std::make_shared<Group>();
        if (isUndoing() || isRedoing())
            m_openGroup->name = m_performName;
        append(Step{m_nextStepID++, m_openGroup->name.value_or(QStringLiteral("Group")), Kind::group, m_openGroup, {}});
    }
    return *m_openGroup;
}

void SVUndoManager::closeGroupEntry(bool reverted)
{
    const std::shared_ptr<Group> group = std::exchange(m_openGroup, nullptr);
    // Also set when there was no entry, so that a later setActionName() does not rename an older
    // group.
    m_closedGroup = group;
    if (!group)
        return;
    // Markers, warnings and errors do not count: a group of these alone, closed normally, has no
    // undo action of its own to take a name or discardability from.
    const bool registered =
        std::any_of(group->steps.begin(), group->steps.end(), [](const Step &step) { return step.kind == Kind::step; });
    bool hidden = reverted;
    if (!reverted && registered) {
        if (!m_performName && !undoActionName().isEmpty())
            group->name = undoActionName();
        // The inverse steps of an undo go onto the redo stack.
        hidden = isUndoing() ? redoActionIsDiscardable() : undoActionIsDiscardable();
    }
    if (hidden) {
        group->kind = Kind::hidden;
        // Only registrations turn hidden; warnings and errors of the group keep their kind.
        for (Step &step : group->steps)
            if (step.kind == Kind::step)
                step.kind = Kind::hidden;
    }
    sendGroupChanged(*group);
}

std::size_t SVUndoManager::indexOf(const Group &group) const
{
    // The group of a registration is one of the last entries.
    for (std::size_t index = m_log.size(); index-- > 0;)
        if (m_log[index].group.get() == &group)
            return index;
    // The log's size stands for "not found"; callers must compare before indexing.
    return m_log.size();
}

void SVUndoManager::sendGroupChanged(const Group &group)
{
    const std::size_t index = indexOf(group);
    if (index >= m_log.size())
        return;
    // The entry's message repeats the group's name and must follow it, since logDescription()
    // prints the message.
    m_log[index].message = group.name.value_or(QStringLiteral("Group"));
    m_logChanged.send(LogChange{LogChange::What::groupChanged, index});
}

// The step numbers run on, so a number is not used again after clearing.
void SVUndoManager::clearLog()
{
    m_log.clear();
    // Steps still coming into an open group go into a new entry.
    m_openGroup.reset();
    m_closedGroup.reset();
    m_logChanged.send(LogChange{LogChange::What::reset, 0});
}

void SVUndoManager::openGroupByHand()
{
    beginUndoGrouping();
}

void SVUndoManager::closeGroupByHand()
{
    // Checked here so that the base never gets an end without a begin from this path.
    if (groupingLevel() == 0) {
        logStep(QStringLiteral("🛑 endUndoGrouping() called with groupingLevel 0"), Kind::error);
        return;
    }
    endUndoGrouping();
}

void SVUndoManager::reset()
{
    removeAllActions();
    logStep(QStringLiteral("⚠️ reset() removed every undo and redo step"), Kind::warning);
}

// Inner steps are indented by a tab and stack frames by two more. Reading the frames resolves
// their symbols on first use.
QString SVUndoManager::logDescription() const
{
    QString text;
    const auto describe = [&text](const Step &step, const QString &indent) {
        text +=
            indent + QString::number(step.id) + u'\t' + undologfile::kindName(step.kind) + u'\t' + step.message + u'\n';
        for (const QString &frame : step.stackTrace())
            text += indent + QStringLiteral("\t\t") + frame + u'\n';
    };
    for (const Step &step : m_log) {
        describe(step, {});
        if (step.group)
            for (const Step &inner : step.group->steps)
                describe(inner, QStringLiteral("\t"));
    }
    return text;
}

void SVUndoManager::saveLog(const QString &path) const
{
    // QSaveFile replaces the target only at commit(), so a failed save leaves an existing file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw platform::FileError::fromErrno(errno ? errno : EIO, QStringLiteral("Cannot write the undo log"), path);
    const QByteArray bytes = undologfile::write(m_log);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw platform::FileError::fromErrno(EIO, QStringLiteral("Cannot write the undo log"), path);
}

void SVUndoManager::loadLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::FileError::fromErrno(errno ? errno : EIO, QStringLiteral("Cannot read the undo log"), path);
    if (file.size() > undologfile::maxFileSize)
        throw SVUndoLogFormatError(QStringLiteral("it is larger than %1 MB").arg(undologfile::maxFileSize >> 20));
    // Parsed into a local list, so that an exception leaves the current log untouched.
    SVUndoLogSteps steps = undologfile::read(file.readAll());
    int last = 0;
    for (const Step &step : steps) {
        last = std::max(last, step.id);
        if (step.group)
            for (const Step &inner : step.group->steps)
                last = std::max(last, inner.id);
    }
    m_log = std::move(steps);
    // With 12 next and 40 the highest number in the file, counting goes on at 41; a file of lower
    // numbers does not set it back.
    m_nextStepID = std::max(m_nextStepID, last + 1);
    // These pointed into the replaced log; a group still open gets a new entry with its next step.
    m_openGroup.reset();
    m_closedGroup.reset();
    m_logChanged.send(LogChange{LogChange::What::reset, 0});
}
