// The authoring undo manager: discardable steps hidden from Undo, Redo and their titles, the French fix
// of action names, and refusing Undo and Redo while a group is open without losing the history.

#include "AuthoringFixtures.h"
#include "SVUndoManager.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A value changed through undoable steps, so that tests see what Undo and Redo really did.
struct Recorder : std::enable_shared_from_this<Recorder> {
    SVUndoManager &manager;
    QStringList values;
    explicit Recorder(SVUndoManager &m) : manager(m) {}

    // Appends a value as one undoable step, either through makeDiscardableChanges or in an
    // explicit group. Both ways name the step once its changes are done.
    void set(const QString &value, const QString &name, bool discardable)
    {
        const auto body = [&] {
            // The copy is taken before the append, because it is the state that undo has to bring
            // back.
            const QStringList before = values;
            values << value;
            registerRestore(before);
        };
        if (discardable) {
            manager.makeDiscardableChanges(body);
            manager.setActionName(name);
            return;
        }
        manager.beginUndoGrouping();
        body();
        manager.endUndoGrouping();
        manager.setActionName(name);
    }
    // Undo and redo share this one handler: it restores a state and registers the state it
    // replaced. From an empty list, setting moved registers the empty list; undo restores that and
    // registers the list with moved, which redo then restores.
    void registerRestore(const QStringList &state)
    {
        // shared_from_this requires the recorder to be owned by a shared_ptr, as the fixture does.
        manager.registerUndoOperation<Recorder>(shared_from_this(), QStringLiteral("set"), [state](Recorder &self) {
            const QStringList current = self.values;
            self.values = state;
            self.registerRestore(current);
        });
    }
};

struct UndoFixture : ::testing::Test {
    // Declared before the recorder, which keeps a reference to it: members are destroyed in
    // reverse order, so the manager goes last.
    SVUndoManager manager;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>(manager);
    UndoFixture()
    {
        manager.setGroupsByEvent(false);
        // Fixes the language, so titles such as Undo Position do not depend on the machine's
        // settings.
        manager.setLocale(QLocale(QLocale::English));
    }
    // The setting is static and shared by all managers in the process, so it is put back for the
    // tests that follow one that switched it off.
    ~UndoFixture() override { SVUndoManager::setHideDiscardableSteps(true); }
};

} // namespace

TEST_F(UndoFixture, RealStepUnderTwoSelectionsIsUndoneAsOneAndRedoneInTwo)
{
    recorder->set(QStringLiteral("moved"), QStringLiteral("Position"), false);
    recorder->set(QStringLiteral("sel1"), QStringLiteral("Selection"), true);
    recorder->set(QStringLiteral("sel2"), QStringLiteral("Selection"), true);
    // The two selections on top are passed over and the title names the real step beneath them.
    EXPECT_EQ(manager.undoMenuTitle(), QStringLiteral("Undo Position"));

    // A single undo runs three handlers, newest first: both selections, then the move.
    manager.undo();
    EXPECT_TRUE(recorder->values.isEmpty());
    EXPECT_FALSE(manager.canUndo());
    EXPECT_EQ(manager.redoMenuTitle(), QStringLiteral("Redo Position"));

    // The first redo stops after the real step, before the selections that followed it; the second
    // brings back both selections together.
    manager.redo();
    EXPECT_EQ(recorder->values, QStringList{QStringLiteral("moved")});
    manager.redo();
    EXPECT_EQ(recorder->values, (QStringList{QStringLiteral("moved"), QStringLiteral("sel1"), QStringLiteral("sel2")}));
    EXPECT_FALSE(manager.canRedo());
    EXPECT_EQ(manager.undoMenuTitle(), QStringLiteral("Undo Position"));
}

TEST_F(UndoFixture, WithHidingOffEveryStepIsItsOwn)
{
    // Must come before the steps are undone; the same kind of history now needs one undo per step,
    // and the title names the selection.
    SVUndoManager::setHideDiscardableSteps(false);
    recorder->set(QStringLiteral("moved"), QStringLiteral("Position"), false);
    recorder->set(QStringLiteral("sel"), QStringLiteral("Selection"), true);
    EXPECT_EQ(manager.undoMenuTitle(), QStringLiteral("Undo Selection"));
    manager.undo();
    EXPECT_EQ(recorder->values, QStringList{QStringLiteral("moved")});
    EXPECT_EQ(manager.undoMenuTitle(), QStringLiteral("Undo Position"));
}

TEST_F(UndoFixture, OnlySelectionsAreUndoneTogetherUnderTheirOwnName)
{
    recorder->set(QStringLiteral("sel1"), QStringLiteral("Selection"), true);
    recorder->set(QStringLiteral("sel2"), QStringLiteral("Select All"), true);
    // With no real step beneath, the title falls back to the newest selection's name, and one undo
    // takes both.
    EXPECT_EQ(manager.undoMenuTitle(), QStringLiteral("Undo Select All"));
    manager.undo();
    EXPECT_TRUE(recorder->values.isEmpty());
    EXPECT_FALSE(manager.canUndo());
}

TEST_F(UndoFixture, FrenchActionNamesAreTrimmedAndStartInLowerCase)
{
    // In French, spaces and tabs go from the ends but a line break stays, as the Zoom row shows.
    // Other languages keep both spaces and capitals.
    const struct {
        QLocale::Language language;
        QString name;
        QString fixed;
    } cases[] = {
        {QLocale::French, QStringLiteral(" \tPosition "), QStringLiteral("position")},
        {QLocale::French, QStringLiteral("Zoom\n"), QStringLiteral("zoom\n")},
        {QLocale::English, QStringLiteral(" Position"), QStringLiteral(" Position")},
        {QLocale::German, QStringLiteral("Zoom"), QStringLiteral("Zoom")},
    };
    for (const auto &c : cases) {
        manager.setLocale(QLocale(c.language));
        EXPECT_EQ(manager.fixedActionName(c.name), c.fixed) << c.name.toStdString();
    }
}

TEST_F(UndoFixture, UndoWhileAGroupIsOpenIsRefusedAndTheHistoryStays)
{
    QStringList messages;
    manager.setRefusalHandler([&](const QString &message) { messages << message; });
    recorder->set(QStringLiteral("first"), QStringLiteral("First"), false);
    manager.beginLongLivedUndoGrouping();
    // The second open group makes the grouping level 2, the number expected in the refusal message
    // below.
    manager.beginUndoGrouping();
    recorder->values << QStringLiteral("gesture");

    manager.undo();
    manager.redo();
    EXPECT_EQ(recorder->values, (QStringList{QStringLiteral("first"), QStringLiteral("gesture")}));
    // One message for the refused undo and one for the refused redo.
    ASSERT_EQ(messages.size(), 2);
    // The refusals are logged inside the open group's entry.
    const auto entry = std::find_if(manager.log().rbegin(), manager.log().rend(),
                                    [](const SVUndoManager::Step &step) { return step.group != nullptr; });
    ASSERT_NE(entry, manager.log().rend());
    const auto &steps = entry->group->steps;
    ASSERT_FALSE(steps.empty());
    // Redo was called last, so its refusal is the last step in the group.
    EXPECT_EQ(steps.back().kind, SVUndoManager::Kind::error);
    EXPECT_EQ(steps.back().message, QStringLiteral("🛑 redo() called with groupingLevel 2"));

    // The gesture ends normally and the step before it can still be undone.
    manager.endUndoGrouping();
    // Groups close in the reverse of the order in which they were opened.
    manager.endLongLivedUndoGrouping();
    // The gesture value was appended directly, without registering a step, so it is taken off by
    // hand. The empty groups must not use up an undo: the next one has to reach First.
    recorder->values.removeLast();
    EXPECT_TRUE(manager.canUndo());
    manager.undo();
    EXPECT_TRUE(recorder->values.isEmpty());
}

TEST(AuthoringUndoManager, TheDocumentsManagerKeeps150StepsAndShowsRefusals)
{
    authoringfixtures::Show show;
    SVUndoManager *manager = show.document->authoringUndoManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->maxTopLevelSteps(), std::optional<int>(150));
    QStringList shown;
    SVAuthoringDocumentHooks hooks;
    // The document's manager has to pass its refusal on to this hook. Calling undo with a group
    // open provokes exactly one.
    hooks.showUndoMessage = [&](const QString &message) { shown << message; };
    show.document->setHooks(hooks);
    manager->beginUndoGrouping();
    manager->undo();
    manager->endUndoGrouping();
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(UndoFixture, TheLogIsDescribedAsTextAndAFailedSaveThrows)
{
    recorder->set(QStringLiteral("a"), QStringLiteral("Group"), false);
    const QString text = manager.logDescription();
    // A group's line carries its action name and a step's line the registered operation name, with
    // tabs between the fields.
    EXPECT_TRUE(text.contains(QStringLiteral("\tgroup\tGroup\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\tstep\tset\n"))) << text.toStdString();
    const QTemporaryDir folder;
    // The subfolder does not exist, and saving must report that by throwing instead of creating it
    // or failing silently.
    EXPECT_THROW(manager.saveLog(folder.filePath(QStringLiteral("missing/x.undolog"))), std::exception);
}
