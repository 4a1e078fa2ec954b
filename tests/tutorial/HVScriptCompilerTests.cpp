/*
 * Feeds script text to a compiler and checks either the log messages it yields or the line number
 * and text at which it gives up, then runs compiled log commands in an engine and captures what
 * reaches Qt's message handler. The table cases go through compiled(), which folds success and
 * failure into one comparable value. The capture goes through the file-level list logged, which
 * the log test empties before it installs its handler.
 */
#include "HVScriptCompiler.h"
#include "ScriptTestSupport.h"

#include <QtGlobal>
#include <gtest/gtest.h>
#include <variant>

using namespace scripttest;

namespace {

// The messages of the commands, or the line and text of the failure.
using Outcome = std::variant<QStringList, std::pair<qsizetype, QString>>;

// A command of another type becomes a placeholder text, so a wrong type shows up as a failed
// comparison and not as a null pointer being dereferenced.
Outcome compiled(const HVScriptCompiler &compiler, const QString &text)
{
    try {
        QStringList messages;
        for (const HVAnyScriptCommand &command : compiler.compileText(text)) {
            const auto *log = command.as<HVScriptCommand_log>();
            messages << (log ? log->message : QStringLiteral("<not a log command>"));
        }
        return messages;
    } catch (const HVScriptCompiler::Error &error) {
        return std::pair(error.lineNumber, error.text);
    }
}

// At namespace scope because a Qt message handler is a plain function pointer and cannot carry
// captures.
QStringList logged;
void collect(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Other severities are dropped, so an unrelated warning during the run cannot upset the exact
    // comparison of the list.
    if (type == QtInfoMsg)
        logged << message;
}

} // namespace

TEST(HVScriptCompiler, TextBecomesLogCommandsOrFailsAtTheFirstLineNoBuilderTakes)
{
    HVScriptCompiler compiler;
    compiler.add<HVScriptCommand_log>();
    using Failure = std::pair<qsizetype, QString>;
    struct Case {
        const char *name;
        QString text;
        Outcome expected;
    };
    const std::vector<Case> cases = {
        {"comments are skipped and lines kept in order", "// a comment\nlog one\nlog  two", QStringList{"one", " two"}},
        {"a final line feed leaves an empty last line, which fails", "log one\n", Failure{2, ""}},
        {"the empty text fails at line 1", "", Failure{1, ""}},
        {"only comments compile to nothing", "// a\n   // b", QStringList{}},
        {"the keyword is case-sensitive", "Log x", Failure{1, "Log x"}},
        {"the keyword alone is not a command", "log", Failure{1, "log"}},
        {"the keyword and spaces trim to the keyword", "log    ", Failure{1, "log"}},
        {"a line is trimmed before it is read", "  log padded  \r", QStringList{"padded"}},
        {"a blank line in the middle fails with its number", "log a\n\nlog b", Failure{2, ""}},
        {"a comment marker elsewhere is text", "log a // b", QStringList{"a // b"}},
        {"an unknown command stops at its line, after good ones", "log a\n// c\nwait 1\nlog b", Failure{3, "wait 1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compiled(compiler, c.text), c.expected);
    }

    // Without registered builders every line that is not a comment fails.
    EXPECT_EQ(compiled(HVScriptCompiler(), "// a\nlog b"), Outcome(Failure{2, "log b"}));
    // Registered twice, the first of the two same builders decides: the same result.
    compiler.add<HVScriptCommand_log>();
    EXPECT_EQ(compiled(compiler, "log x\nlog y"), Outcome(QStringList{"x", "y"}));

    HVScriptCompiler::registerType<HVScriptCommand_log>();
    EXPECT_EQ(HVScriptCompiler::compile("log shared").size(), 1u);
    try {
        HVScriptCompiler::compile("nonsense");
        // Reached only when compile() returns without throwing; otherwise a missing error would
        // let the test pass.
        ADD_FAILURE() << "no builder takes the line";
    } catch (const HVScriptCompiler::Error &error) {
        EXPECT_EQ(error.lineNumber, 1);
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf("nonsense"), -1);
    }
}

TEST(HVScriptLog, LogsItsMessageUnchangedAndGoesOn)
{
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    Trace trace;
    HVScriptCompiler compiler;
    compiler.add<HVScriptCommand_log>();
    // The percent signs and %1 would come out changed if the message were used as a format string
    // or passed through QString::arg().
    HVScriptCommandList script = compiler.compileText("log 100% of %s and %1\nlog second");
    script.push_back(HVScriptCommands::action(trace.note("after")));
    const bool ended = runsToEnd(engineFor(std::move(script), trace));
    // Restored before the assertion: ASSERT_TRUE returns from the test on failure, which would
    // leave collect installed for the tests that follow.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(ended);
    EXPECT_EQ(logged, (QStringList{"100% of %s and %1", "second"}));
    EXPECT_EQ(trace.events, (QStringList{"after", "completion", "cleanup"}));
}
