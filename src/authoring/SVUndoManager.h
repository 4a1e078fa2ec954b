#pragma once

#include "SVUndoLog.h"

#include "platform/foundation/Subject.h"
#include "platform/foundation/UndoManager.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The undo manager of every authoring document. On top of the platform manager it keeps a step log (for
// the undo history viewer and for reports), hides discardable steps (selection, navigation) from Undo and
// Redo and from the menu titles, fixes up action names for French, and refuses Undo and Redo while a group
// is open, without losing the history. Main thread only.
//
// The log records every registration with its call stack. The registrations of one top-level undo group
// go into one group entry, named as the undo step is named; a group of discardable steps, or one reverted
// before it closed, is of kind hidden, and so are its steps. Markers, warnings and errors logged while a
// group is open go into that group.
class SVUndoManager : public platform::UndoManager {
public:
    using Kind = SVUndoLogKind;
    using Step = SVUndoLogStep;
    using Group = SVUndoLogGroup;
    // What changed in the log: an entry appended at `index`, a step appended to the group of the entry at
    // `index`, that group's name or kind changed, or the whole log (cleared, loaded, its oldest part dropped).
    struct LogChange {
        enum class What { appended, appendedToGroup, groupChanged, reset };
        What what = What::reset;
        std::size_t index = 0;
    };
    // The log keeps at most this many entries; past it the oldest half goes.
    static constexpr std::size_t maxLogEntries = 20000;
    // Told of an Undo or Redo that was refused, with the logged message; the document shows it to the user.
    using RefusalHandler = std::function<void(const QString &message)>;

    SVUndoManager();

    // One value for all instances; on at start.
    static bool hideDiscardableSteps();
    static void setHideDiscardableSteps(bool hide);

    void registerUndo(const void *target, const QString &name, Handler handler) override;
    void beginUndoGrouping() override;
    void endUndoGrouping() override;
    void undo() override;
    void redo() override;
    void setActionName(const QString &name) override;

    // "Undo <name>" / "Redo <name>", naming the real step that one Undo or Redo reaches.
    QString undoMenuTitle(const QString &actionName) const;
    QString redoMenuTitle(const QString &actionName) const;
    QString undoMenuTitle() const { return undoMenuTitle(undoActionName()); }
    QString redoMenuTitle() const { return redoMenuTitle(redoActionName()); }
    // For French (by the language of `locale`, else the current one) the name loses blanks and tabs at both
    // ends and starts in lower case; other languages keep it as it is.
    virtual QString fixedActionName(const QString &name) const;
    void setLocale(const QLocale &locale) { m_locale = locale; }

    // Number of top-level steps kept; none for unlimited.
    std::optional<int> maxTopLevelSteps() const;
    void setMaxTopLevelSteps(std::optional<int> steps);

    void setRefusalHandler(RefusalHandler handler) { m_refusalHandler = std::move(handler); }

    // The step log.
    void addMarker();
    // Appends a step to the open group's entry, else to the log.
    void logStep(const QString &message, Kind kind = Kind::step, SVUndoCallStack stack = {});
    const SVUndoLogSteps &log() const { return m_log; }
    void clearLog();
    platform::Publisher<LogChange> &logChanged() { return m_logChanged; }
    // Plain text, one line a step, for the program's log.
    QString logDescription() const;
    // The log as an ".undolog" file; throws platform::FileError.
    void saveLog(const QString &path) const;
    // Replaces the log by the file's; a file that cannot be read or is no undo log of a version this
    // program reads leaves the log as it is and throws platform::FileError or SVUndoLogFormatError.
    void loadLog(const QString &path);
    // The undo history viewer's Begin Group and End Group: a group opened and closed by hand, across turns
    // of the event loop. Closing with no group open logs an error step and changes nothing else.
    void openGroupByHand();
    void closeGroupByHand();
    // Starts afresh after an inconsistency: all actions go, the log stays and tells of it.
    void reset();

private:
    void perform(bool undoing);
    void refuse(const char *operation);
    void append(Step step);
    // The group entry of the open top-level group, made on its first step.
    Group &openGroupEntry();
    // Ends the open group's entry: named and of kind hidden when nothing of it stays undoable.
    void closeGroupEntry(bool reverted);
    std::size_t indexOf(const Group &group) const;
    void sendGroupChanged(const Group &group);

    QStringList m_nonDiscardableUndoActionNames;
    QStringList m_nonDiscardableRedoActionNames;
    SVUndoLogSteps m_log;
    int m_nextStepID = 1;
    std::shared_ptr<Group> m_openGroup;
    // The last closed group, named by a command after it closed.
    std::weak_ptr<Group> m_closedGroup;
    // "Undo <name>" while an undo or redo runs: the name of the group its inverse steps go into.
    std::optional<QString> m_performName;
    platform::Subject<LogChange> m_logChanged;
    std::optional<QLocale> m_locale;
    RefusalHandler m_refusalHandler;
};
