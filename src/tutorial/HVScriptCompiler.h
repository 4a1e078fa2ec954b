#pragma once

#include "HVScriptCommand.h"

#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

// Makes a command from one trimmed line of script text, or none when it does not understand the line.
using HVScriptLineBuilder = std::function<std::optional<HVAnyScriptCommand>(const QString &line)>;

// A command type that can be written as text: it offers the builders that make it from a line.
template <class T>
concept HVScriptCommandCompilable = requires
{
    {
        T::commandBuilders()
        } -> std::convertible_to<std::vector<HVScriptLineBuilder>>;
};

// Writes its message to the program's log, unchanged (never read as a format), then completes. As text:
// "log " followed by the message.
struct HVScriptCommand_log : HVScriptCommandImpl<HVScriptCommand_log> {
    explicit HVScriptCommand_log(QString message) : message(std::move(message)) {}
    void execute() override;

    QString message;

    // A line that begins with "log " (lower case, one space) makes a log command of the rest of the line.
    static std::optional<HVScriptCommand_log> logCommandBuilder(const QString &line);
    static std::vector<HVScriptLineBuilder> commandBuilders();
};

// Turns script text into commands, line by line, with the builders of the command types registered with it,
// tried in the order they were registered. Lines are trimmed first; a line that begins with "//" is a
// comment. A line no builder accepts (a blank one too) stops compiling with parsingFailed, and nothing is
// returned then. The shared compiler starts with no builders; main thread only.
class HVScriptCompiler {
public:
    // The line (counted from 1, comments too) and its trimmed text that no builder accepted.
    struct Error : std::exception {
        Error(qsizetype lineNumber, QString text);
        const char *what() const noexcept override { return m_what.constData(); }

        qsizetype lineNumber;
        QString text;

    private:
        QByteArray m_what;
    };

    template <HVScriptCommandCompilable T> void add()
    {
        for (HVScriptLineBuilder &builder : T::commandBuilders())
            m_builders.push_back(std::move(builder));
    }
    // Throws Error (parsingFailed) at the first line no builder accepts.
    HVScriptCommandList compileText(const QString &text) const;

    // The shared compiler's builders only grow: registering a type twice adds its builders twice.
    template <HVScriptCommandCompilable T> static void registerType() { shared().add<T>(); }
    static HVScriptCommandList compile(const QString &text) { return shared().compileText(text); }

private:
    static HVScriptCompiler &shared();
    std::vector<HVScriptLineBuilder> m_builders;
};

namespace HVScriptCommands {
HVAnyScriptCommand log(const QString &message);
} // namespace HVScriptCommands
