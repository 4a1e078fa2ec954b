#pragma once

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
class SVUndoManager : public platform::UndoManager {
public:
    enum class Kind { step, group, marker, error };
    struct Step {
        int id = 0;
        QString message;
        std::optional<QString> group;
        QStringList stackTrace;
        Kind kind = Kind::step;
    };
    // Told of an Undo or Redo that was refused, with the logged message; the document shows it to the user.
    using RefusalHandler = std::function<void(const QString &message)>;

    SVUndoManager();

    // One value for all instances; on at start.
    static bool hideDiscardableSteps();
    static void setHideDiscardableSteps(bool hide);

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
    void logStep(const QString &message, const std::optional<QString> &group = std::nullopt,
                 const QStringList &stackTrace = {}, Kind kind = Kind::step);
    const std::vector<Step> &log() const { return m_log; }
    void clearLog() { m_log.clear(); }
    QString logDescription() const;
    // Plain text, one line a step; throws platform::FileError.
    void saveLog(const QString &path) const;
    // Starts afresh after an inconsistency: all actions go, the log stays.
    void reset() { removeAllActions(); }

private:
    void perform(bool undoing);
    void refuse(const char *operation);

    QStringList m_nonDiscardableUndoActionNames;
    QStringList m_nonDiscardableRedoActionNames;
    std::vector<Step> m_log;
    int m_nextStepID = 1;
    std::optional<QLocale> m_locale;
    RefusalHandler m_refusalHandler;
};
