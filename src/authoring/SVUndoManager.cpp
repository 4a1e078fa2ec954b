#include "SVUndoManager.h"

#include "platform/foundation/FileError.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManagerError.h"

#include <QFile>
#include <QSaveFile>
#include <atomic>

namespace {

std::atomic<bool> hideDiscardable{true};

const QString table = QStringLiteral("SVUndoManager");

QString kindName(SVUndoManager::Kind kind)
{
    switch (kind) {
    case SVUndoManager::Kind::step:
        return QStringLiteral("step");
    case SVUndoManager::Kind::group:
        return QStringLiteral("group");
    case SVUndoManager::Kind::marker:
        return QStringLiteral("marker");
    case SVUndoManager::Kind::error:
        return QStringLiteral("error");
    }
    return {};
}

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

void SVUndoManager::endUndoGrouping()
{
    platform::UndoManager::endUndoGrouping();
    if (groupingLevel() != 0 || isUndoing() || isRedoing())
        return;
    if (hideDiscardableSteps() && !undoActionIsDiscardable())
        m_nonDiscardableUndoActionNames.append(undoActionName());
    m_nonDiscardableRedoActionNames.clear();
}

void SVUndoManager::setActionName(const QString &name)
{
    const bool namesClosedStep = groupingLevel() == 0 && !isUndoing() && !isRedoing();
    platform::UndoManager::setActionName(name);
    // Commands name their step after closing it: the name recorded at the close is replaced.
    if (namesClosedStep && hideDiscardableSteps() && !undoActionIsDiscardable() &&
        !m_nonDiscardableUndoActionNames.isEmpty())
        m_nonDiscardableUndoActionNames.last() = name;
}

void SVUndoManager::refuse(const char *operation)
{
    const QString message =
        QStringLiteral("🛑 %1() called with groupingLevel %2").arg(QLatin1String(operation)).arg(groupingLevel());
    logStep(message, std::nullopt, {}, Kind::error);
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
    addMarker();
    const auto step = [this, undoing] { undoing ? platform::UndoManager::undo() : platform::UndoManager::redo(); };
    const auto topIsDiscardable = [this, undoing] {
        return undoing ? undoActionIsDiscardable() : redoActionIsDiscardable();
    };
    const auto more = [this, undoing] { return undoing ? canUndo() : canRedo(); };
    try {
        // The first call closes a pending per-turn group and refuses, having changed nothing, while a group
        // that was opened explicitly is still open.
        bool discardable = hideDiscardableSteps() && topIsDiscardable();
        step();
        while (discardable && more()) {
            discardable = topIsDiscardable();
            step();
        }
    } catch (const platform::UndoManagerError &error) {
        if (error.code() != platform::UndoManagerError::Code::undoWithOpenGroup)
            throw;
        refuse(undoing ? "undo" : "redo");
        return;
    }
    if (undoing && !m_nonDiscardableUndoActionNames.isEmpty())
        m_nonDiscardableRedoActionNames.prepend(m_nonDiscardableUndoActionNames.takeLast());
    else if (!undoing && !m_nonDiscardableRedoActionNames.isEmpty())
        m_nonDiscardableUndoActionNames.append(m_nonDiscardableRedoActionNames.takeFirst());
}

QString SVUndoManager::undoMenuTitle(const QString &actionName) const
{
    QString name = actionName;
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
    if (hideDiscardableSteps() && redoActionIsDiscardable() && !m_nonDiscardableRedoActionNames.isEmpty())
        name = m_nonDiscardableRedoActionNames.first();
    name = fixedActionName(name);
    const QString redoWord =
        platform::localized(QStringLiteral("Redo"), table, QStringLiteral("-custom"), {}, QStringLiteral("Redo"));
    return name.isEmpty() ? redoWord : redoWord + u' ' + name;
}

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
    return levels > 0 ? std::optional<int>(levels) : std::nullopt;
}

void SVUndoManager::setMaxTopLevelSteps(std::optional<int> steps)
{
    setLevelsOfUndo(steps.value_or(0));
}

void SVUndoManager::addMarker()
{
    logStep(QStringLiteral("----"), std::nullopt, {}, Kind::marker);
}

void SVUndoManager::logStep(const QString &message, const std::optional<QString> &group, const QStringList &stackTrace,
                            Kind kind)
{
    m_log.push_back(Step{m_nextStepID++, message, group, stackTrace, kind});
}

QString SVUndoManager::logDescription() const
{
    QString text;
    for (const Step &step : m_log) {
        text += QString::number(step.id) + u'\t' + kindName(step.kind) + u'\t';
        if (step.group)
            text += u'[' + *step.group + QStringLiteral("] ");
        text += step.message + u'\n';
        for (const QString &frame : step.stackTrace)
            text += QStringLiteral("\t\t") + frame + u'\n';
    }
    return text;
}

void SVUndoManager::saveLog(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(logDescription().toUtf8()) < 0 || !file.commit())
        throw platform::FileError::fromErrno(EIO, QStringLiteral("Cannot write the undo log"), path);
}
