/*
 * Turns script text into a list of commands and runs the log command. compileText() offers each
 * line that is not a comment to the registered builders in turn, keeps the first command returned
 * and throws when there is none.
 */
#include "HVScriptCompiler.h"

#include <QDebug>
#include <QStringList>

void HVScriptCommand_log::execute()
{
    // The lambda holds its own copy of the command, so the message outlives the original if that
    // is destroyed before the queue gets here.
    queue->async([self = *this] {
        qInfo().noquote() << self.message;
        self.complete();
    });
}

std::optional<HVScriptCommand_log> HVScriptCommand_log::logCommandBuilder(const QString &line)
{
    static const QString keyword = QStringLiteral("log ");
    // compileText() trims first, so a bare "log" has lost its space and does not match, while
    // "log" with two spaces before "a" gives the message " a".
    if (!line.startsWith(keyword, Qt::CaseSensitive))
        return std::nullopt;
    return HVScriptCommand_log(line.mid(keyword.size()));
}

std::vector<HVScriptLineBuilder> HVScriptCommand_log::commandBuilders()
{
    return {[](const QString &line) -> std::optional<HVAnyScriptCommand> {
        if (auto command = logCommandBuilder(line))
            return HVAnyScriptCommand(std::move(*command));
        return std::nullopt;
    }};
}

// m_what reads this->text because the parameter is already moved from; this relies on text being
// declared before m_what.
HVScriptCompiler::Error::Error(qsizetype lineNumber, QString text)
    : lineNumber(lineNumber), text(std::move(text)),
      m_what(QStringLiteral("no command can be made of line %1: \"%2\"").arg(lineNumber).arg(this->text).toUtf8())
{
}

HVScriptCompiler &HVScriptCompiler::shared()
{
    static HVScriptCompiler compiler;
    return compiler;
}

HVScriptCommandList HVScriptCompiler::compileText(const QString &text) const
{
    HVScriptCommandList commands;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(QLatin1String("//")))
            continue;
        std::optional<HVAnyScriptCommand> command;
        for (const HVScriptLineBuilder &builder : m_builders) {
            command = builder(line);
            if (command)
                break;
        }
        if (!command)
            throw Error(i + 1, line);
        commands.push_back(std::move(*command));
    }
    return commands;
}

namespace HVScriptCommands {

HVAnyScriptCommand log(const QString &message)
{
    return HVScriptCommand_log(message);
}

} // namespace HVScriptCommands
