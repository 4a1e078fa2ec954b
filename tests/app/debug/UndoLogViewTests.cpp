// The undo history viewer: a row for each kind of entry, groups and call stacks opening onto their steps
// and lines, the pieces of a stack line, the log followed as it grows, saving and loading through the
// panel with its errors shown, the grouping level and "End Group", and the panel over a document's stage.

#include "MenuFixtures.h"

#include "debug/SVDebugOverlays.h"
#include "debug/SVMacUndoLogView.h"

#include "SVUndoManager.h"

#include "platform/foundation/ChildObjects.h"
#include "platform/widgets/HVOpenPanel.h"
#include "platform/widgets/HVSavePanel.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace undo_log_view_tests {

namespace {

using Kind = SVUndoManager::Kind;
using RowKind = SVMacUndoLogList::RowKind;

struct Target : std::enable_shared_from_this<Target> {};

// Gives each test a manager and a log of its own. The tests create their view as a local, so it is
// destroyed before the manager it follows.
struct ViewFixture : ::testing::Test {
    SVUndoManager manager;
    std::shared_ptr<Target> target = std::make_shared<Target>();
    QTemporaryDir folder;

    // With grouping by event off, the groups in the log are just those a test opens itself, and
    // the rows can be counted exactly.
    ViewFixture() { manager.setGroupsByEvent(false); }

    void registerStep(const QString &name)
    {
        // The operation is empty because these tests read what the registration logs and do not
        // undo it.
        manager.registerUndoOperation<Target>(target, name, [](Target &) {});
    }
    // Logs one closed group with one step in it. The discardable mark is set while the group is
    // still open, the name only after it has been closed. Without a name the group's row reads
    // "Group".
    void command(const std::optional<QString> &name, bool discardable = false)
    {
        manager.beginUndoGrouping();
        if (discardable)
            manager.setActionIsDiscardable(true);
        registerStep(QStringLiteral("setValue(_:)"));
        manager.endUndoGrouping();
        if (name)
            manager.setActionName(*name);
    }
    int rowOf(const SVMacUndoLogList &list, RowKind kind, const QString &text) const
    {
        for (int row = 0; row < list.rowCount(); ++row)
            if (list.shownRow(row).kind == kind && list.shownRow(row).text == text)
                return row;
        return -1;
    }
};

// Writes each row as a line with its kind, depth, text, colour and stack pieces, so that two
// states of a list can be compared as one string and printed when they differ. The expandable and
// expanded flags are not part of it.
QString rowsText(const SVMacUndoLogList &list)
{
    QStringList rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        const auto shown = list.shownRow(row);
        // The colour is written with its alpha, since a dimmed row differs from a plain one in
        // nothing else. Text, colour and pieces go in through one arg() call, so a percent sign in
        // a row's text is not taken for a placeholder.
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(static_cast<int>(shown.kind))
                    .arg(shown.depth)
                    .arg(shown.text, shown.color.name(QColor::HexArgb), shown.pieces.join(u'|'));
    }
    return rows.join(u'\n');
}

} // namespace

TEST_F(ViewFixture, EveryKindOfEntryHasItsRow)
{
    manager.addMarker();
    command(QStringLiteral("Duration"));
    manager.beginUndoGrouping();
    // The error is logged inside a group, so its colour can be checked apart from that of the
    // group around it.
    manager.logStep(QStringLiteral("refused"), Kind::error);
    manager.endUndoGrouping();
    command(std::nullopt, true);
    // reset() writes a line about itself, which is the yellow row expected below; the entries
    // before it stay in the log.
    manager.reset();
    manager.logStep(QStringLiteral("plain"));
    // A marker with text and a call stack appears as a step that can be opened, unlike the bare
    // marker at the top.
    manager.logStep(QStringLiteral("marked"), Kind::marker, SVUndoCallStack({QStringLiteral("0 a 0x1 f + 1")}));
    SVMacUndoLogView view(manager);
    view.show();
    const SVMacUndoLogList &list = *view.list();
    const QColor primary = list.palette().color(QPalette::WindowText);
    EXPECT_EQ(primary, QColor(Qt::white)) << "the dark scheme, also once shown";
    // Dimming changes only the alpha. 0.33 comes to 84 of 255, and the checks compare rgba(),
    // which has 8 bits for each channel, so finer rounding does not matter.
    const QColor dimmed = QColor::fromRgbF(primary.redF(), primary.greenF(), primary.blueF(), 0.33f);
    const struct {
        RowKind kind;
        QString text;
        QColor color;
        bool expandable;
    } expected[] = {
        {RowKind::marker, {}, dimmed, false},
        {RowKind::group, QStringLiteral("Duration"), primary, true},
        {RowKind::group, QStringLiteral("Group"), primary, true}, // holds the error, is no error itself
        {RowKind::group, QStringLiteral("Group"), primary, true}, // hidden: only its steps are dimmed
        {RowKind::step, QStringLiteral("⚠️ reset() removed every undo and redo step"), QColor(Qt::yellow), false},
        {RowKind::step, QStringLiteral("plain"), primary, false},
        {RowKind::step, QStringLiteral("marked"), primary, true}, // a marker with a call stack
    };
    // Has to stop the test on a mismatch, because the loop below uses the row number as an index
    // into "expected".
    ASSERT_EQ(list.rowCount(), static_cast<int>(std::size(expected))) << rowsText(list).toStdString();
    for (int row = 0; row < list.rowCount(); ++row) {
        const auto shown = list.shownRow(row);
        const auto &e = expected[row];
        EXPECT_EQ(shown.kind, e.kind) << row;
        EXPECT_EQ(shown.text, e.text) << row;
        EXPECT_EQ(shown.color.rgba(), e.color.rgba()) << row << " " << shown.color.name(QColor::HexArgb).toStdString();
        EXPECT_EQ(shown.expandable, e.expandable) << row;
        EXPECT_FALSE(shown.expanded) << row;
    }

    // Opened, the groups show their steps: the error red inside a plain group, the hidden steps dimmed.
    view.list()->toggleRow(3);
    // The lower group was opened first because opening row 2 moves the rows under it down by one.
    // Now row 2 is the group with the error, 3 the error, 4 the discardable group and 5 its step.
    view.list()->toggleRow(2);
    const auto error = list.shownRow(3);
    EXPECT_EQ(error.kind, RowKind::step);
    EXPECT_EQ(error.depth, 1);
    EXPECT_EQ(error.text, QStringLiteral("refused"));
    EXPECT_EQ(error.color, QColor(Qt::red));
    const auto hidden = list.shownRow(5);
    EXPECT_EQ(hidden.text, QStringLiteral("setValue(_:)"));
    EXPECT_EQ(hidden.color.rgba(), dimmed.rgba());
    EXPECT_TRUE(hidden.expandable) << "a registration has its call stack";
}

// Follows one group through opening, growth of the log and closing, checking by the row count
// which rows are shown at each point.
TEST_F(ViewFixture, GroupsAndStepsOpenOntoTheirStepsAndStackLines)
{
    command(QStringLiteral("Duration"));
    SVMacUndoLogView view(manager);
    SVMacUndoLogList &list = *view.list();
    ASSERT_EQ(list.rowCount(), 1);
    list.toggleRow(0);
    // The group is open but its step is still closed, so there are two rows and no stack lines
    // yet.
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_TRUE(list.shownRow(0).expanded);
    list.toggleRow(1);
    const QStringList &trace = manager.log()[0].group->steps[0].stackTrace();
    // The group, its step and then one row for each line of the call stack. Depth rises with them:
    // 0 for the group, 1 for the step, 2 for a stack line.
    ASSERT_EQ(list.rowCount(), 2 + trace.size());
    const auto line = list.shownRow(2);
    EXPECT_EQ(line.kind, RowKind::stackLine);
    EXPECT_EQ(line.depth, 2);
    EXPECT_EQ(line.pieces, SVMacUndoLogList::stackLinePieces(trace[0]));
    EXPECT_EQ(line.pieces[0], QStringLiteral("0"));

    // The flags follow the steps as the log grows and shrink the rows again when closed.
    command(QStringLiteral("Later"));
    // The new group adds a single closed row at the end, and what was open above it stays open.
    EXPECT_EQ(list.rowCount(), 3 + trace.size());
    EXPECT_EQ(list.shownRow(list.rowCount() - 1).text, QStringLiteral("Later"));
    list.toggleRow(0);
    // Closing the outer group hides the step and its stack lines together, which leaves "Duration"
    // and "Later".
    EXPECT_EQ(list.rowCount(), 2);
    list.toggleRow(0);
    EXPECT_EQ(list.rowCount(), 3 + trace.size()) << "the step keeps its flag while its group is closed";
}

TEST_F(ViewFixture, StepsComingIntoAnOpenGroupShowUnderIt)
{
    command(QStringLiteral("Before"));
    // Left open while the view is built, so the view first meets a group that is not finished.
    manager.beginUndoGrouping();
    registerStep(QStringLiteral("first"));
    SVMacUndoLogView view(manager);
    SVMacUndoLogList &list = *view.list();
    // Row 0 is "Before", so row 1 is the group that is still open.
    list.toggleRow(1);
    manager.addMarker(); // after the group, at the top level
    // Registered after the marker but into the group opened before it. The rows follow the
    // grouping and not the time of logging, so "second" has to appear above the marker.
    registerStep(QStringLiteral("second"));
    manager.endUndoGrouping();
    const QStringList texts = [&] {
        QStringList texts;
        for (int row = 0; row < list.rowCount(); ++row)
            texts << list.shownRow(row).text;
        return texts;
    }();
    // The empty string at the end is the marker, whose row has no text.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Before"), QStringLiteral("Group"), QStringLiteral("first"),
                                  QStringLiteral("second"), QString()}));
}

TEST(UndoLogList, AStackLineShowsItsNumberImageAndDemangledSymbolWithoutTheAddress)
{
    // A full line gives five pieces: number, image, symbol, plus sign and offset, with the address
    // dropped. The first two cases differ only in the spacing and must give the same pieces. In
    // the mangled name, 13 and 11 are the lengths of "SVSlideObject" and "setDuration", and the
    // final "d" is the double parameter. A short line still gives at least two pieces, filled up
    // with empty ones, and a name that cannot be demangled stays as it is.
    const struct {
        QString line;
        QStringList pieces;
    } cases[] = {
        {QStringLiteral("3   slidovia   0x00005555deadbeef _ZN13SVSlideObject11setDurationEd + 44"),
         {QStringLiteral("3"), QStringLiteral("slidovia"), QStringLiteral("SVSlideObject::setDuration(double)"),
          QStringLiteral("+"), QStringLiteral("44")}},
        {QStringLiteral("3 slidovia 0x00005555deadbeef _ZN13SVSlideObject11setDurationEd + 44"),
         {QStringLiteral("3"), QStringLiteral("slidovia"), QStringLiteral("SVSlideObject::setDuration(double)"),
          QStringLiteral("+"), QStringLiteral("44")}},
        // Plain words are not read as type names ("f" would demangle to float).
        {QStringLiteral("0 f 0x1 d + i"),
         {QStringLiteral("0"), QStringLiteral("f"), QStringLiteral("d"), QStringLiteral("+"), QStringLiteral("i")}},
        {QStringLiteral("_Zbroken libx.so 0x2"), {QStringLiteral("_Zbroken"), QStringLiteral("libx.so")}},
        {QStringLiteral("1 image"), {QStringLiteral("1"), QStringLiteral("image")}},
        {QStringLiteral("lonely"), {QStringLiteral("lonely"), QString()}},
        {QStringLiteral("   "), {QString(), QString()}},
        {QString(), {QString(), QString()}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SVMacUndoLogList::stackLinePieces(c.line), c.pieces) << c.line.toStdString();
}

TEST_F(ViewFixture, ASavedLogLoadsAsTheSameRowsAndFailuresShowWhy)
{
    // The log gets a marker, a named group, a discardable group and the line of reset(), so the
    // file has to carry the different kinds, texts and colours.
    manager.addMarker();
    command(QStringLiteral("Duration"));
    command(std::nullopt, true);
    manager.reset();
    SVMacUndoLogView view(manager);
    view.show();
    // Opens "Duration", so that the text kept for comparison covers a step inside a group as well
    // as the top level.
    view.list()->toggleRow(1);
    const QString saved = rowsText(*view.list());
    std::optional<QString> chosen = folder.filePath(SVMacUndoLogView::defaultFileName);
    // Both choosers capture the variable itself, so each later change of "chosen" decides what the
    // next click on Save or Load is given.
    view.setFileChoosers([&](QWidget *) { return chosen; }, [&](QWidget *) { return chosen; });
    view.button(QStringLiteral("Save"))->click();
    EXPECT_TRUE(view.message().isEmpty()) << view.message().toStdString();
    // Empties the list first, so the rows seen after loading can only have come from the file.
    view.button(QStringLiteral("Clear"))->click();
    EXPECT_EQ(view.list()->rowCount(), 0);
    view.button(QStringLiteral("Load"))->click();
    EXPECT_TRUE(view.message().isEmpty()) << view.message().toStdString();
    // A loaded log starts with its groups closed, so the same row is opened again before the two
    // texts are compared.
    view.list()->toggleRow(1);
    EXPECT_EQ(rowsText(*view.list()), saved);

    // A bad file and an unwritable place: the reason shows, the rows stay.
    QFile bad(folder.filePath(QStringLiteral("bad.undolog")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Only the version is meant to be refused here, and the message has to name it.
    bad.write(R"({"format": "slidovia-undolog", "version": 9, "steps": []})");
    bad.close();
    chosen = bad.fileName();
    view.button(QStringLiteral("Load"))->click();
    EXPECT_TRUE(view.message().contains(QStringLiteral("version 9"))) << view.message().toStdString();
    EXPECT_EQ(rowsText(*view.list()), saved);
    // The folder "missing" was not created, so the file cannot be opened for writing.
    chosen = folder.filePath(QStringLiteral("missing/x.undolog"));
    view.button(QStringLiteral("Save"))->click();
    EXPECT_FALSE(view.message().isEmpty());
    // Cancelled: nothing happens, the last message stays until the next save or load goes well.
    chosen.reset();
    view.button(QStringLiteral("Load"))->click();
    EXPECT_EQ(rowsText(*view.list()), saved);
}

TEST_F(ViewFixture, SavingOffersTheDefaultNameAndLoadingOnlyUndoLogFiles)
{
    SVMacUndoLogView view(manager);
    // Optionals, so that a panel that was never asked for can be told from one that was offered
    // default options.
    std::optional<platform::HVSavePanel::Options> saving;
    std::optional<platform::HVOpenPanel::Options> loading;
    platform::HVSavePanel::setRunner([&](QWidget *, const platform::HVSavePanel::Options &options) {
        saving = options;
        // An empty result is how a runner reports that the user cancelled.
        return std::optional<QUrl>();
    });
    platform::HVOpenPanel::setRunner([&](QWidget *, const platform::HVOpenPanel::Options &options) {
        loading = options;
        return std::optional<QList<QUrl>>();
    });
    // One known entry, so the size check at the end would notice a cancelled load that emptied or
    // replaced the log.
    manager.addMarker();
    view.button(QStringLiteral("Save"))->click();
    view.button(QStringLiteral("Load"))->click();
    // Both runners write into locals of this test and are removed before any check can end it
    // early.
    platform::HVSavePanel::setRunner({});
    platform::HVOpenPanel::setRunner({});
    // Comes before the reads below, which go through both optionals.
    ASSERT_TRUE(saving && loading);
    EXPECT_EQ(saving->defaultFilename, QStringLiteral("Slidovia.undolog"));
    EXPECT_EQ(saving->allowedExtensions, QStringList{QStringLiteral("undolog")});
    EXPECT_EQ(loading->allowedNameFilters, QStringList{QStringLiteral("*.undolog")});
    EXPECT_TRUE(loading->canChooseFiles);
    EXPECT_FALSE(loading->canChooseDirectories);
    EXPECT_FALSE(loading->allowsMultipleSelection);
    // Cancelled both: nothing changed, nothing to say.
    EXPECT_EQ(manager.log().size(), 1u);
    EXPECT_TRUE(view.message().isEmpty());
}

TEST_F(ViewFixture, EndGroupIsEnabledOnlyWhileAGroupIsOpenAndTheLevelShowsRedWhenLeftOpen)
{
    SVMacUndoLogView view(manager);
    QPushButton *end = view.button(QStringLiteral("End Group"));
    // Remembers the colour at level 0 instead of naming one; the test asks only that it is not red
    // and that it returns once the group is closed.
    const QColor grey = view.groupingLevelColor();
    EXPECT_FALSE(end->isEnabled());
    EXPECT_EQ(view.groupingLevelLabel()->text(), QStringLiteral("0"));
    EXPECT_NE(grey, QColor(Qt::red));

    view.button(QStringLiteral("Begin Group"))->click();
    EXPECT_TRUE(end->isEnabled());
    EXPECT_EQ(view.groupingLevelLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(view.groupingLevelColor(), QColor(Qt::red));
    // Begin and end are both clicked, so the button state, the label and the colour have to follow
    // changes made through the panel itself.
    end->click();
    EXPECT_FALSE(end->isEnabled());
    EXPECT_EQ(view.groupingLevelLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(view.groupingLevelColor(), grey);

    // Closing with no group open is an error step, never a throw.
    const std::size_t before = manager.log().size();
    EXPECT_NO_THROW(manager.closeGroupByHand());
    // Exactly one entry is added, and it is last in the log, so the last row of the list must be
    // the red one.
    ASSERT_EQ(manager.log().size(), before + 1);
    EXPECT_EQ(manager.log().back().kind, Kind::error);
    EXPECT_EQ(view.list()->shownRow(view.list()->rowCount() - 1).color, QColor(Qt::red));
}

TEST(UndoLogView, TheMenuCommandLaysThePanelOverTheStageAndClosingTheDocumentRemovesIt)
{
    menufixtures::Window window({1});
    auto &overlays = *window.document->windowController()->debugOverlays();
    menufixtures::itemOf(window, QStringLiteral("debug.undo")).trigger();
    ASSERT_NE(overlays.undoLogView(), nullptr);
    // A QPointer turns null when its widget is destroyed, so the final check shows that the panel
    // was deleted and not just hidden or taken off the stage.
    QPointer<SVMacUndoLogView> view = platform::childOfType<SVMacUndoLogView>(*overlays.undoLogView());
    ASSERT_NE(view, nullptr);
    const int rows = view->list()->rowCount();
    window.slide(0)->setDuration(9.0);
    // Asks only for more rows, not for a number, so the test does not depend on how many entries
    // one edit writes.
    EXPECT_GT(view->list()->rowCount(), rows) << "the panel follows the document's log";

    appfixtures::closeWithoutAsking(*window.document);
    EXPECT_EQ(overlays.undoLogView(), nullptr);
    EXPECT_TRUE(view.isNull());
}

} // namespace undo_log_view_tests
