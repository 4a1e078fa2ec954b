// The undo manager's step log: registrations gathered under their groups with call stacks, the kinds of
// entries, what observers are told, and the ".undolog" file written and read back, bad files refused.

#include "SVUndoManager.h"

#include "platform/foundation/FileError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace undo_log_tests {

namespace {

using Kind = SVUndoManager::Kind;
using What = SVUndoManager::LogChange::What;

// Serves purely as an undo target; the handlers registered on it leave value alone.
struct Value : std::enable_shared_from_this<Value> {
    int value = 0;
};

struct LogFixture : ::testing::Test {
    SVUndoManager manager;
    std::shared_ptr<Value> target = std::make_shared<Value>();
    QTemporaryDir folder;

    // Without grouping by event, the tests decide where groups begin and end, so the number of log
    // entries is predictable.
    LogFixture() { manager.setGroupsByEvent(false); }

    void registerSet(const QString &name)
    {
        // The empty handler registers no inverse when undone, so undoing such a step adds no group
        // of its own to the log.
        manager.registerUndoOperation<Value>(target, name, [](Value &) {});
    }
    // One named top-level group of two registrations.
    void command(const QString &name, bool discardable = false)
    {
        manager.beginUndoGrouping();
        // The flag has to be set while the group is open, so it comes between begin and the
        // registrations.
        if (discardable)
            manager.setActionIsDiscardable(true);
        registerSet(QStringLiteral("setValue(_:)"));
        registerSet(QStringLiteral("setOther(_:)"));
        manager.endUndoGrouping();
        // The name is given after the group has closed, so it must still reach the entry already
        // in the log. The observer test counts this as a change separate from the closing.
        manager.setActionName(name);
    }
    QString path(const QString &name) const { return folder.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const
    {
        // WriteOnly truncates an existing file, so one name can be reused for many contents. The
        // file closes when this helper returns, which puts the bytes on disk before a test loads
        // them. A failed ASSERT leaves just this helper, not the calling test.
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// Id, kind and message of every entry and its group's steps, one text a row, for comparing logs.
QStringList rows(const SVUndoLogSteps &log)
{
    QStringList rows;
    for (const auto &step : log) {
        // The three texts go in through a single arg call, so a percent sign followed by a digit
        // inside a message is not taken for a placeholder.
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(step.id)
                    .arg(undologfile::kindName(step.kind), step.message, step.stackTrace().join(u'|'));
        if (step.group) {
            // An unnamed group is written as a dash, for example [- group], so a lost or invented
            // name shows up as a different row.
            rows << QStringLiteral("[%1 %2]").arg(step.group->name.value_or(QStringLiteral("-")),
                                                  undologfile::kindName(step.group->kind));
            for (const auto &inner : step.group->steps)
                rows << QStringLiteral("  %1 %2 %3 %4")
                            .arg(inner.id)
                            .arg(undologfile::kindName(inner.kind), inner.message, inner.stackTrace().join(u'|'));
        }
    }
    return rows;
}

} // namespace

TEST_F(LogFixture, ACommandsRegistrationsAreOneNamedGroupEntryWithTheirCallStacks)
{
    command(QStringLiteral("Duration"));
    // Two registrations inside one group must add one top-level entry, not two.
    ASSERT_EQ(manager.log().size(), 1u);
    const auto &entry = manager.log().front();
    EXPECT_EQ(entry.kind, Kind::group);
    ASSERT_TRUE(entry.group);
    EXPECT_EQ(entry.group->name, std::optional<QString>(QStringLiteral("Duration")));
    EXPECT_EQ(entry.message, QStringLiteral("Duration"));
    EXPECT_EQ(entry.group->kind, Kind::group);
    ASSERT_EQ(entry.group->steps.size(), 2u);
    EXPECT_EQ(entry.group->steps[0].message, QStringLiteral("setValue(_:)"));
    EXPECT_EQ(entry.group->steps[1].message, QStringLiteral("setOther(_:)"));
    // The entry takes its number when the group opens, before any step inside it is numbered.
    EXPECT_LT(entry.id, entry.group->steps[0].id);
    for (const auto &step : entry.group->steps) {
        EXPECT_EQ(step.kind, Kind::step);
        ASSERT_TRUE(step.hasStackTrace());
        // Frame number, image, address, symbol, "+", offset.
        const QStringList pieces = step.stackTrace().front().split(u' ', Qt::SkipEmptyParts);
        // Guards the indexes below: a frame must split into at least six pieces, 0 to 5, before
        // pieces 2 and 4 are read. Empty parts are skipped because columns may be padded with
        // several spaces.
        ASSERT_GE(pieces.size(), 6) << step.stackTrace().front().toStdString();
        EXPECT_EQ(pieces[0], QStringLiteral("0"));
        EXPECT_TRUE(pieces[2].startsWith(QStringLiteral("0x")));
        EXPECT_EQ(pieces[4], QStringLiteral("+"));
    }
}

TEST_F(LogFixture, DiscardableAndRevertedGroupsAndTheirStepsAreHidden)
{
    command(QStringLiteral("Select"), true);
    manager.beginUndoGrouping();
    registerSet(QStringLiteral("drag"));
    // Reverting also closes the group, so no endUndoGrouping follows and the next command starts
    // its own top-level entry.
    manager.revertUndoGrouping();
    command(QStringLiteral("Real"));
    ASSERT_EQ(manager.log().size(), 3u);
    const struct {
        Kind group;
        Kind steps;
    } expected[] = {{Kind::hidden, Kind::hidden}, {Kind::hidden, Kind::hidden}, {Kind::group, Kind::step}};
    // Entries come in the order they were made: the discardable group, the reverted one, then the
    // ordinary one, which shows that hiding does not spread to later groups.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto &group = manager.log()[i].group;
        ASSERT_TRUE(group) << i;
        EXPECT_EQ(group->kind, expected[i].group) << i;
        for (const auto &step : group->steps)
            EXPECT_EQ(step.kind, expected[i].steps) << i;
    }
}

TEST_F(LogFixture, UndoIsMarkedAndItsInverseStepsAreAGroupOfTheirOwn)
{
    command(QStringLiteral("Duration"));
    manager.undo();
    // One entry is the command's group and the other is the marker left by undo; a third would
    // mean that an empty inverse group was logged.
    ASSERT_EQ(manager.log().size(), 2u) << rows(manager.log()).join(u'\n').toStdString();
    EXPECT_EQ(manager.log()[1].kind, Kind::marker);
    // The handlers registered nothing: no inverse steps, no entry. A handler that registers makes one.
    manager.registerUndoOperation<Value>(target, QStringLiteral("outer"),
                                         [this](Value &) { registerSet(QStringLiteral("inverse")); });
    // This registration stands outside any explicit group. Naming it must not rename the most
    // recent group in the log, which still belongs to Duration.
    manager.setActionName(QStringLiteral("outer"));
    EXPECT_EQ(manager.log()[0].group->name, std::optional<QString>(QStringLiteral("Duration")))
        << "a step of its own names no earlier group";
    manager.undo();
    const auto &last = manager.log().back();
    ASSERT_TRUE(last.group) << rows(manager.log()).join(u'\n').toStdString();
    // The handler for outer registers inverse while undo is running, and what is registered during
    // an undo is gathered in a group titled after the undone action.
    EXPECT_EQ(last.group->name, std::optional<QString>(QStringLiteral("Undo outer")));
    ASSERT_EQ(last.group->steps.size(), 1u);
    EXPECT_EQ(last.group->steps[0].message, QStringLiteral("inverse"));
}

TEST_F(LogFixture, ResetWarnsAndAnErrorInAnOpenGroupGoesIntoItsEntry)
{
    manager.reset();
    // Reset does not empty the log; it adds a warning to it.
    ASSERT_EQ(manager.log().size(), 1u);
    EXPECT_EQ(manager.log()[0].kind, Kind::warning);
    manager.beginUndoGrouping();
    manager.logStep(QStringLiteral("broken"), Kind::error);
    manager.addMarker();
    manager.endUndoGrouping();
    // The three entries are the reset warning, the group and the marker. The error adds no entry
    // of its own because a group was open, while the marker skips that group although it was added
    // before the group closed.
    ASSERT_EQ(manager.log().size(), 3u);
    ASSERT_TRUE(manager.log()[1].group);
    ASSERT_EQ(manager.log()[1].group->steps.size(), 1u);
    EXPECT_EQ(manager.log()[1].group->steps[0].kind, Kind::error);
    EXPECT_EQ(manager.log()[1].group->kind, Kind::group);
    EXPECT_EQ(manager.log()[2].kind, Kind::marker) << "markers stay at the top level";
}

TEST_F(LogFixture, ObserversHearOfEveryEntryGroupStepAndChange)
{
    // The second number is the position of the affected entry in the log, not of a step in its
    // group. The marker takes 0 and the command's group takes 1, so both registrations report 1.
    // Clearing reports a reset with 0.
    std::vector<std::pair<What, std::size_t>> heard;
    const auto subscription = manager.logChanged().sink(
        [&](const SVUndoManager::LogChange &change) { heard.emplace_back(change.what, change.index); });
    manager.addMarker();
    command(QStringLiteral("Name"));
    manager.clearLog();
    const std::vector<std::pair<What, std::size_t>> expected{
        {What::appended, 0},     {What::appended, 1}, {What::appendedToGroup, 1}, {What::appendedToGroup, 1},
        {What::groupChanged, 1}, // closed
        {What::groupChanged, 1}, // named after it closed
        {What::reset, 0}};
    EXPECT_EQ(heard, expected);
}

TEST_F(LogFixture, TheLogKeepsItsNewestEntriesWithinItsBound)
{
    // The loop includes its upper end, so it adds one marker more than the bound allows and forces
    // a trim.
    for (std::size_t i = 0; i <= SVUndoManager::maxLogEntries; ++i)
        manager.addMarker();
    // Trimming drops a large block at once instead of one entry per addition. With a bound of
    // 1000, for instance, 1001 markers would leave 501.
    EXPECT_EQ(manager.log().size(), SVUndoManager::maxLogEntries / 2 + 1);
    // Numbers start at 1 and are not reassigned by trimming, so the newest entry still carries the
    // count of markers added.
    EXPECT_EQ(manager.log().back().id, static_cast<int>(SVUndoManager::maxLogEntries) + 1);
}

TEST_F(LogFixture, ASavedLogLoadsAsTheSameRows)
{
    // The log mixes a marker, a named group, a hidden group, an unnamed group holding an error, a
    // warning and a lone step, so the round trip covers different kinds and both shapes of entry.
    // The error text has characters outside ASCII to check the encoding.
    manager.addMarker();
    command(QStringLiteral("Duration"));
    command(QStringLiteral("Select"), true);
    manager.beginUndoGrouping();
    manager.logStep(QStringLiteral("«broken» ✓"), Kind::error);
    manager.endUndoGrouping();
    manager.reset();
    manager.logStep(QStringLiteral("plain"));
    const QStringList saved = rows(manager.log());
    manager.saveLog(path(QStringLiteral("Slidovia.undolog")));

    SVUndoManager other;
    // This marker must be gone after loading: the rows match the saved ones only if loading
    // replaces the log rather than adding to it.
    other.addMarker();
    other.loadLog(path(QStringLiteral("Slidovia.undolog")));
    EXPECT_EQ(rows(other.log()), saved);
    // New steps take numbers after the loaded ones.
    other.addMarker();
    int highest = 0;
    // Steps inside groups draw on the same numbers as top-level entries, so the highest number may
    // sit inside a group and both levels have to be searched.
    for (const auto &step : manager.log()) {
        highest = std::max(highest, step.id);
        if (step.group)
            for (const auto &inner : step.group->steps)
                highest = std::max(highest, inner.id);
    }
    EXPECT_GT(other.log().back().id, highest);
}

TEST_F(LogFixture, ABadFileIsRefusedWithAMessageAndTheLogStays)
{
    // The text stops where the value of steps belongs, so a row adds its list and the closing
    // brace. Everything before that point is valid, which leaves the fault under test as the
    // reason for refusal.
    const QByteArray head = R"({"format": "slidovia-undolog", "version": 1, "steps": )";
    // One character over the limit, the smallest length that has to be refused.
    const QByteArray longText = QByteArray(undologfile::maxTextLength + 1, 'x');
    const QByteArray manyLines = [] {
        QByteArray lines = "[";
        // Counting from 0 up to and including the limit gives one line too many: a limit of 2
        // would give three lines.
        for (int i = 0; i <= undologfile::maxStackLines; ++i)
            lines += i ? R"(, "l")" : R"("l")";
        return lines + "]";
    }();
    // The last field is a fragment the error message must contain, so the rest of the wording may
    // change freely. The UTF-8 row uses an ordinary string literal because a raw one would keep
    // \xff as four plain characters instead of one byte.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"empty", "", "not JSON"},
        {"not json", "undo log", "not JSON"},
        {"a list", "[]", "not an undo log"},
        {"other format", R"({"format": "x", "version": 1, "steps": []})", "not an undo log"},
        {"no version", R"({"format": "slidovia-undolog", "steps": []})", "no version"},
        {"newer version", R"({"format": "slidovia-undolog", "version": 2, "steps": []})", "version 2"},
        {"no steps", R"({"format": "slidovia-undolog", "version": 1})", "no list"},
        {"step not a record", head + "[1]}", "not a record"},
        {"no id", head + R"([{"kind": "step", "message": "m"}]})", "no number"},
        {"fractional id", head + R"([{"id": 1.5, "kind": "step", "message": "m"}]})", "no number"},
        {"negative id", head + R"([{"id": -3, "kind": "step", "message": "m"}]})", "no number"},
        {"id twice",
         head + R"([{"id": 1, "kind": "step", "message": "m"}, {"id": 1, "kind": "step", "message": "n"}]})",
         "used twice"},
        {"no kind", head + R"([{"id": 1, "message": "m"}]})", "kind"},
        {"unknown kind", head + R"([{"id": 1, "kind": "boom", "message": "m"}]})", "unknown kind"},
        {"no message", head + R"([{"id": 1, "kind": "step"}]})", "not a text"},
        {"message a number", head + R"([{"id": 1, "kind": "step", "message": 4}]})", "not a text"},
        {"huge message", head + R"([{"id": 1, "kind": "step", "message": ")" + longText + R"("}]})", "longer than"},
        {"huge stack line",
         head + R"([{"id": 1, "kind": "step", "message": "m", "stackTrace": [")" + longText + R"("]}]})",
         "longer than"},
        {"too many stack lines",
         head + R"([{"id": 1, "kind": "step", "message": "m", "stackTrace": )" + manyLines + "}]}", "more than"},
        {"stack not a list", head + R"([{"id": 1, "kind": "step", "message": "m", "stackTrace": "l"}]})", "no list"},
        {"group without steps", head + R"([{"id": 1, "kind": "group", "message": "m"}]})", "group"},
        {"steps without group kind",
         head + R"([{"id": 1, "kind": "step", "message": "m", "group": {"kind": "group", "steps": []}}]})", "group"},
        {"group not a record", head + R"([{"id": 1, "kind": "group", "message": "m", "group": 3}]})", "not a record"},
        {"group inside a group",
         head +
             R"([{"id": 1, "kind": "group", "message": "m", "group": {"kind": "group", "steps": [{"id": 2, "kind": "group", "message": "n", "group": {"kind": "group", "steps": []}}]}}]})",
         "inside a group"},
        {"bad UTF-8", head + "[{\"id\": 1, \"kind\": \"step\", \"message\": \"\xff\xfe\"}]}", "UTF-8"},
    };
    // The log is filled first, so that a load which cleared or partly replaced it before failing
    // would be noticed.
    manager.addMarker();
    command(QStringLiteral("Kept"));
    const QStringList before = rows(manager.log());
    for (const auto &c : cases) {
        write(QStringLiteral("bad.undolog"), c.bytes);
        try {
            manager.loadLog(path(QStringLiteral("bad.undolog")));
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const SVUndoLogFormatError &error) {
            // The message is decoded as UTF-8 before the search. Catching this one type also fixes
            // the contract: an exception of another type would escape the loop and fail the test.
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QLatin1String(c.says)))
                << c.name << ": " << error.what();
        }
        // Checked after every case, so a damaged log is reported beside the name of the file
        // content that caused it.
        EXPECT_EQ(rows(manager.log()), before) << c.name;
    }
    // A file that cannot be opened is reported with a different exception type from one whose
    // content is bad, and callers can tell them apart. The log must survive this too.
    EXPECT_THROW(manager.loadLog(path(QStringLiteral("missing.undolog"))), platform::FileError);
    EXPECT_EQ(rows(manager.log()), before);
}

} // namespace undo_log_tests
