/*
 * Exercises the base model object through two probe classes, checking identity, locking, change
 * notices, undo, the link to a document and the links between parent and child. The fixture gives
 * its tests a new document with an undo manager, and a probe attached to that document leaves its
 * traces there. A typical test changes a probe, then reads those traces: undo step names, the
 * document's identity registry, the update requests its owner recorded, or captured log messages.
 * Where setup itself leaves steps or requests that would disturb a count, they are cleared before
 * the change under test. The tests without the fixture cover option sets, side storage, threads
 * and static helpers.
 */
#include "ProbeThing.h"

#include "document/SVDocument.h"
#include "model/SVModelInfoProtocol.h"

#include "platform/foundation/KVO.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"

#include <QRegularExpression>
#include <QUuid>
#include <atomic>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <thread>

using platform::KVO;
using Options = SVModelObject::UpdateOptions;

namespace {

// Collects what logGeneral() writes while it lives.
class LogCapture {
public:
    // The destination captures this, so the object must stay where it was built for as long as it
    // lives. The list is declared before m_id and is therefore already built when the destination
    // is added.
    LogCapture()
        : m_id(platform::logGeneral().addDestination(
              [this](platform::HVLogger::Level, const QString &message, const platform::HVLogger::Location &) {
                  messages.append(message);
              }))
    {
    }
    // The destructor body runs before the members are destroyed, so the destination is taken off
    // while the list it appends to still exists.
    ~LogCapture() { platform::logGeneral().removeDestination(m_id); }
    QStringList messages;

private:
    platform::HVLogger::DestinationID m_id;
};

class ModelObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With event grouping off, each setter call makes a step of its own. Tests with two
        // changes in a row rely on this, as one undo must take back only the latest.
        undoManager->setGroupsByEvent(false);
        document->setUndoManager(undoManager);
    }

    // A thing attached to the document, so that its changes register undo steps.
    std::shared_ptr<ProbeThing> attachedThing()
    {
        // Passing the document to the constructor only stores the link. The setDocument call that
        // follows is what enters the identity in the document's registry.
        auto thing = SVModelObject::make<ProbeThing>(document, nullptr);
        thing->setDocument(document);
        return thing;
    }

    // googletest builds a new fixture for each test, so the registry and the undo stack start out
    // empty every time.
    std::shared_ptr<SVDocument> document = std::make_shared<SVDocument>();
    std::shared_ptr<platform::UndoManager> undoManager = std::make_shared<platform::UndoManager>();
};

// Counts the announcements object makes while change runs, so only synchronous ones are seen. The
// token is a local, which keeps the subscription, and its reference to count, within this call.
int countWillChange(const std::shared_ptr<SVModelObject> &object, const std::function<void()> &change)
{
    int count = 0;
    const platform::Cancellable token = object->objectWillChange().sink([&count] { ++count; });
    change();
    return count;
}

} // namespace

TEST_F(ModelObjectTest, NewObjectHasFreshIdentityCurrentVersionAndNoLinks)
{
    const auto a = std::make_shared<SVModelObject>(document, nullptr);
    const auto b = std::make_shared<SVModelObject>(nullptr, nullptr);
    // Eight digits, a hyphen, four digits and another hyphen put the third group at index 14,
    // where the check below looks for the version digit.
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(form.match(a->uuid()).hasMatch()) << a->uuid().toStdString();
    EXPECT_NE(a->uuid(), b->uuid());
    // A random identity: version 4, and the platform's UUID reader takes it back unchanged.
    EXPECT_EQ(a->uuid()[14], QLatin1Char('4'));
    // QUuid writes lower-case digits, so the round trip is raised to upper case before comparing.
    // A text that fromString could not read would come back as the null UUID and fail here.
    EXPECT_EQ(QUuid::fromString(a->uuid()).toString(QUuid::WithoutBraces).toUpper(), a->uuid());
    EXPECT_EQ(a->id(), a->uuid());
    // A new object starts at the version that setAmount later stamps. Tests that look for a stamp
    // therefore set an older version first.
    EXPECT_EQ(a->version(), 6);
    EXPECT_FALSE(a->locked());
    EXPECT_EQ(a->document(), document);
    // The constructor's store registers nothing.
    EXPECT_TRUE(document->uuidValidationRegistry().isEmpty());
    EXPECT_EQ(a->instanceClassName(), QStringLiteral("SVModelObject"));
    EXPECT_EQ(std::make_shared<ProbeThing>()->instanceClassName(), QStringLiteral("ProbeThing"));
}

TEST(UpdateOptionsTest, RawValuesAndSetOperations)
{
    // Each option is a single bit, so a set is the bitwise OR of its members and the set
    // operations work as bit operations.
    const std::pair<Options, qint64> raws[] = {{Options::thumbnailImage, 1}, {Options::thumbnailFile, 2},
                                               {Options::previewImage, 4},   {Options::previewFile, 8},
                                               {Options::bitmapImage, 16},   {Options::checkpoints, 32}};
    for (const auto &[option, raw] : raws)
        EXPECT_EQ(option.rawValue(), raw);

    const Options previews{Options::previewImage, Options::previewFile};
    const Options images{Options::previewImage, Options::thumbnailImage};
    // previews is 4 + 8 = 12 and images is 4 + 1 = 5, which gives 13 for the union, 4 for the
    // intersection, 9 for the symmetric difference and 8 for previews without images.
    EXPECT_EQ((previews | images).rawValue(), 13);
    EXPECT_EQ((previews & images), Options::previewImage);
    EXPECT_EQ((previews ^ images).rawValue(), 9);
    EXPECT_EQ(previews.subtracting(images), Options::previewFile);
    EXPECT_TRUE(Options::previewFile.isSubset(previews));
    EXPECT_TRUE(Options::previewFile.isStrictSubset(previews));
    // A set is a subset of itself but never a strict one.
    EXPECT_FALSE(previews.isStrictSubset(previews));
    EXPECT_TRUE(previews.isSuperset(Options::previewImage));
    EXPECT_TRUE(previews.isDisjoint(Options::checkpoints));
    EXPECT_TRUE(Options().isEmpty());
    // The raw value goes from 0 to 16, then to 48, and removing 16 leaves 32.
    Options built;
    built.insert(Options::bitmapImage);
    built.insert(Options::checkpoints);
    built.remove(Options::bitmapImage);
    EXPECT_EQ(built, Options::checkpoints);
}

// An equal value must be caught before any side effect: no announcement, undo step, update request
// or version stamp may follow from it.
TEST_F(ModelObjectTest, SettingTheValueAlreadyHeldDoesNothing)
{
    auto owner = attachedThing();
    auto thing = SVModelObject::make<ProbeThing>(document, owner);
    thing->setDocument(document);
    auto child = std::make_shared<ProbeChild>();
    thing->setChild(child);
    thing->setChildren({child});
    thing->setTags({{QStringLiteral("a"), 1}});
    thing->setNote(QStringLiteral("n"));
    // 3 differs from the current version 6, so a stamp by one of the setters below would show.
    thing->setVersion(3);
    // The setup calls may have left undo steps and update requests; both are dropped so that the
    // checks below see only the repeated setters.
    undoManager->removeAllActions();
    owner->updatesReceived.clear();

    // 1.0 and false are the values a new probe already holds, the others were set above. The array
    // and the dictionary are built anew here, so the comparison has to go by content.
    const std::function<void()> sameValues[] = {
        [&] { thing->setAmount(1.0); },
        [&] { thing->setChild(child); },
        [&] { thing->setChildren({child}); },
        [&] {
            thing->setTags({{QStringLiteral("a"), 1}});
        },
        [&] { thing->setNote(QStringLiteral("n")); },
        [&] { thing->setLocked(false); },
    };
    for (const auto &change : sameValues) {
        EXPECT_EQ(countWillChange(thing, change), 0);
        EXPECT_FALSE(undoManager->canUndo());
        EXPECT_TRUE(owner->updatesReceived.empty());
        EXPECT_EQ(thing->version(), 3);
    }
}

// One setAmount announces the change, sends the prior notice, stores the value, sends the after
// notice and runs the property's own handler last. By then the version is stamped and the undo
// step is registered.
TEST_F(ModelObjectTest, GenericSetRunsItsStepsInOrder)
{
    auto owner = attachedThing();
    auto thing = SVModelObject::make<ProbeThing>(document, owner);
    thing->setDocument(document);
    thing->setVersion(5);
    undoManager->removeAllActions();
    QStringList steps;
    // The amount is read when the announcement arrives, so the recorded text proves that the old
    // value 1 is still in place.
    const platform::Cancellable token =
        thing->objectWillChange().sink([&] { steps << QStringLiteral("willChange amount=%1").arg(thing->amount()); });
    // The prior option makes the observer fire twice for one change, before and after the store,
    // with isPrior telling the two apart.
    KVO observation(thing, QStringLiteral("amount"), KVO::Option::prior | KVO::Option::newValue,
                    [&](platform::Object &, const platform::KeyValueChange &change) {
                        steps << (change.isPrior ? QStringLiteral("kvo prior amount=%1")
                                                 : QStringLiteral("kvo after amount=%1"))
                                     .arg(thing->amount());
                    });
    // This handler closes the sequence, so what it reads shows which steps were finished before
    // it: the version stamp and the undo registration.
    thing->onAmountChanged = [&] {
        steps << QStringLiteral("didChange version=%1 undo=%2").arg(thing->version()).arg(undoManager->canUndo());
    };

    thing->setAmount(42.0); // the validator clamps it

    // 42 is stored as 10, and the after notice already reads 10, so the limit is applied before
    // the store and observers never see the raw value.
    EXPECT_EQ(thing->amount(), 10.0);
    // arg() writes a bool as 1 or 0, hence undo=1 for a step that can be undone.
    EXPECT_EQ(steps,
              (QStringList{QStringLiteral("willChange amount=1"), QStringLiteral("kvo prior amount=1"),
                           QStringLiteral("kvo after amount=10"), QStringLiteral("didChange version=6 undo=1")}));
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ(owner->updatesReceived.size(), 1u);
    EXPECT_EQ(owner->updatesReceived[0], (Options{Options::previewImage, Options::previewFile}));
    EXPECT_EQ(undoManager->undoStepNames(), QStringList{QStringLiteral("amount")});
}

// The lock is checked before the announcement, so a refused change leaves no trace for observers,
// undo or the property's handler. Only the setter of locked itself passes, as otherwise nothing
// could be unlocked again.
TEST_F(ModelObjectTest, LockedObjectIgnoresEveryGenericSetterButNotLocked)
{
    auto thing = attachedThing();
    thing->setLocked(true);
    // Locking registers a step of its own, which would make the canUndo check below fail.
    undoManager->removeAllActions();
    int finalHandlerRuns = 0;
    thing->onAmountChanged = [&] { ++finalHandlerRuns; };

    const std::function<void()> changes[] = {
        [&] { thing->setAmount(5.0); },
        [&] { thing->setChild(std::make_shared<ProbeChild>()); },
        [&] { thing->setChildren({std::make_shared<ProbeChild>()}); },
        [&] {
            thing->setTags({{QStringLiteral("k"), 2}});
        },
        [&] { thing->setNote(QStringLiteral("x")); },
    };
    for (const auto &change : changes)
        EXPECT_EQ(countWillChange(thing, change), 0);
    EXPECT_EQ(thing->amount(), 1.0);
    EXPECT_FALSE(thing->child());
    EXPECT_TRUE(thing->children().empty());
    EXPECT_TRUE(thing->tags().isEmpty());
    EXPECT_FALSE(thing->note());
    EXPECT_FALSE(undoManager->canUndo());
    EXPECT_EQ(finalHandlerRuns, 0);

    // Only the object's own flag counts: an override of the document does not open it.
    thing->overrideLockedBegin();
    thing->setAmount(5.0);
    EXPECT_EQ(thing->amount(), 1.0);
    thing->overrideLockedEnd();

    // Undo of the unlocking locks the object again, and redo then has to unlock a locked object.
    // Both go through the setter of locked, which does not heed the flag.
    EXPECT_EQ(countWillChange(thing, [&] { thing->setLocked(false); }), 1);
    EXPECT_EQ(undoManager->undoStepNames(), QStringList{QStringLiteral("locked")});
    undoManager->undo();
    EXPECT_TRUE(thing->locked());
    undoManager->redo();
    EXPECT_FALSE(thing->locked());
}

// Runs each setter through change, undo and redo. The undo step carries the property's key as its
// name, and undoing must bring back the value that was read before the change.
TEST_F(ModelObjectTest, UndoAndRedoOfEverySetterGoThroughThePropertyTable)
{
    auto thing = attachedThing();
    auto first = std::make_shared<ProbeChild>(1, 1);
    auto second = std::make_shared<ProbeChild>(2, 2);
    // The name doubles as the expected step name, so it must be the property's key. The reader
    // returns something QVariant can compare: children become their count, a missing tag reads as
    // -1 and a missing note as a hyphen.
    struct Case {
        const char *name;
        std::function<void()> change;
        std::function<QVariant()> read;
    };
    // The cases share one object and each ends with its change redone, so locked has to come last.
    // Placed earlier, it would leave the object locked and the setters after it would be ignored.
    const Case cases[] = {
        {"amount", [&] { thing->setAmount(4.0); }, [&] { return QVariant(thing->amount()); }},
        {"child", [&] { thing->setChild(first); }, [&] { return thing->value(QStringLiteral("child")); }},
        {"children",
         [&] {
             thing->setChildren({first, second});
         },
         [&] { return QVariant(qsizetype(thing->children().size())); }},
        {"tags",
         [&] {
             thing->setTags({{QStringLiteral("t"), 7}});
         },
         [&] { return QVariant(thing->tags().value(QStringLiteral("t"), -1)); }},
        {"note", [&] { thing->setNote(QStringLiteral("hello")); },
         [&] { return QVariant(thing->note().value_or("-")); }},
        {"locked", [&] { thing->setLocked(true); }, [&] { return QVariant(thing->locked()); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // The case before ends with a redo, which leaves its step on the stack.
        undoManager->removeAllActions();
        const QVariant before = test.read();
        test.change();
        const QVariant after = test.read();
        // Guards against a case whose change has no effect, for which the undo checks would pass
        // without proving anything.
        ASSERT_NE(before, after);
        EXPECT_EQ(undoManager->undoStepNames(), QStringList{QString::fromLatin1(test.name)});
        undoManager->undo();
        EXPECT_EQ(test.read(), before);
        // The setter that ran for the undo registered the redo under the same name.
        EXPECT_EQ(undoManager->redoStepNames(), QStringList{QString::fromLatin1(test.name)});
        undoManager->redo();
        EXPECT_EQ(test.read(), after);
        EXPECT_EQ(undoManager->undoStepNames(), QStringList{QString::fromLatin1(test.name)});
    }
}

// One step named xy covers a pair of values, and undo must bring back both together, from {2, 0}
// to {0, 2}. The second undo shows that the redo registered its own way back.
TEST_F(ModelObjectTest, UndoStepForAKeyThatNamesNoProperty)
{
    auto child = std::make_shared<ProbeChild>(0, 2);
    child->setDocument(document);
    child->setXY({2, 0});
    EXPECT_EQ(undoManager->undoStepNames(), QStringList{QStringLiteral("xy")});
    undoManager->undo();
    EXPECT_EQ(child->values(), (ProbeChild::Values{0, 2}));
    undoManager->redo();
    EXPECT_EQ(child->values(), (ProbeChild::Values{2, 0}));
    undoManager->undo();
    EXPECT_EQ(child->values(), (ProbeChild::Values{0, 2}));
}

// A parent link alone is not enough. Without a document the value is still stored, but no request
// reaches the owner and no step reaches the fixture's undo manager.
TEST_F(ModelObjectTest, ChangesWithoutDocumentRegisterNothingAndRequestNothing)
{
    auto owner = std::make_shared<ProbeThing>();
    auto thing = SVModelObject::make<ProbeThing>(nullptr, owner);
    thing->setAmount(3.0);
    EXPECT_EQ(thing->amount(), 3.0);
    EXPECT_TRUE(owner->updatesReceived.empty());
    EXPECT_FALSE(undoManager->canUndo());
}

// The setter keeps the child's document, parent and registry entry in step with the property: the
// incoming child gains all three and the outgoing one loses them.
TEST_F(ModelObjectTest, OptionalChildIsDetachedAndAttached)
{
    auto thing = attachedThing();
    auto first = std::make_shared<ProbeChild>();
    auto second = std::make_shared<ProbeChild>();
    thing->setChild(first);
    EXPECT_EQ(first->document(), document);
    EXPECT_EQ(first->parent(), thing);
    EXPECT_TRUE(document->uuidValidationRegistry().contains(first->uuid()));

    thing->setChild(second);
    EXPECT_FALSE(first->document());
    EXPECT_FALSE(first->parent());
    EXPECT_FALSE(document->uuidValidationRegistry().contains(first->uuid()));
    EXPECT_EQ(second->parent(), thing);

    // Undo puts the old child back through the property, attaching it again.
    undoManager->undo();
    EXPECT_EQ(thing->child(), first);
    EXPECT_EQ(first->parent(), thing);
    EXPECT_FALSE(second->parent());

    // Setting null only detaches, with no new child to attach. Its undo must still find the old
    // child, although the property no longer holds it.
    thing->setChild(nullptr);
    EXPECT_FALSE(first->document());
    undoManager->undo();
    EXPECT_EQ(thing->child(), first);
}

// The array setter does not compare elements one by one: every old element is detached and every
// new one attached. An element in both arrays therefore loses its links for a moment and must have
// them all back at the end.
TEST_F(ModelObjectTest, ElementInBothArraysIsDetachedAndAttachedAgain)
{
    QStringList calls;
    auto thing = attachedThing();
    auto kept = std::make_shared<ProbeChild>();
    auto dropped = std::make_shared<ProbeChild>();
    thing->setChildren({kept, dropped});
    // Builds a handler that notes its owner's name and the flag it was given. It refers to the
    // local list, so it must not be called once this test has returned.
    const auto record = [&calls](const char *who) {
        return [&calls, who](HVSelectable &, bool flag) { calls << QStringLiteral("%1 %2").arg(who).arg(flag); };
    };
    kept->setAutoDeselectHandlers({{QStringLiteral("c"), record("kept")}});
    dropped->setAutoDeselectHandlers({{QStringLiteral("c"), record("dropped")}});

    thing->setChildren({kept});

    // Both children hear the detaching, with flag 1 and in the order of the old array. Attaching
    // kept again adds no call.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("kept 1"), QStringLiteral("dropped 1")}));
    EXPECT_EQ(kept->parent(), thing);
    EXPECT_EQ(kept->document(), document);
    // Detaching took the entry out of the registry, so this checks that attaching put it back
    // under the same identity instead of drawing a new one.
    EXPECT_EQ(document->uuidValidationRegistry().value(kept->uuid()), kept->instanceIdentifier());
    EXPECT_FALSE(dropped->parent());
    EXPECT_FALSE(dropped->document());
    // The undo steps keep the children beyond this test; their handlers must not outlive `calls`.
    kept->setAutoDeselectHandlers({});
    dropped->setAutoDeselectHandlers({});
}

TEST_F(ModelObjectTest, DictionaryValuesAreNeitherDetachedNorAttached)
{
    // The dictionary setter leaves its values alone; here they are plain numbers, and the version stays.
    auto thing = attachedThing();
    thing->setVersion(5);
    thing->setTags({{QStringLiteral("a"), 1}});
    EXPECT_EQ(thing->tags().value(QStringLiteral("a")), 1);
    EXPECT_EQ(thing->version(), 5);
}

// Only the plain setter moves 5 to 6; the optional, array and dictionary setters leave 5 as it is.
TEST_F(ModelObjectTest, OnlyGenericSetStampsTheVersion)
{
    struct Case {
        const char *name;
        std::function<void(ProbeThing &)> change;
        qint64 expected;
    };
    const Case cases[] = {
        {"genericSet", [](ProbeThing &t) { t.setAmount(2.0); }, 6},
        {"genericSetOptional", [](ProbeThing &t) { t.setNote(QStringLiteral("x")); }, 5},
        {"genericSetArray", [](ProbeThing &t) { t.setChildren({std::make_shared<ProbeChild>()}); }, 5},
        {"genericSetDictionary",
         [](ProbeThing &t) {
             t.setTags({{QStringLiteral("k"), 1}});
         },
         5},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // A new probe for each case keeps a stamp from carrying over. It is set to 5 because a new
        // object already has version 6, where a stamp would not show.
        auto thing = attachedThing();
        thing->setVersion(5);
        test.change(*thing);
        EXPECT_EQ(thing->version(), test.expected);
    }
}

TEST_F(ModelObjectTest, UpdateRequestsClimbOnlyWhenTheyCan)
{
    auto owner = attachedThing();
    auto thing = SVModelObject::make<ProbeThing>(document, owner);
    thing->setDocument(document);

    // An empty set of options asks for nothing, so it is not passed on.
    thing->update({});
    EXPECT_TRUE(owner->updatesReceived.empty());

    // Requests made while the document is opening are dropped, not queued. The owner's count is
    // exactly 1 after the next request, so the earlier one never arrives.
    document->setOpening(true);
    thing->update(Options::bitmapImage);
    EXPECT_TRUE(owner->updatesReceived.empty());
    document->setOpening(false);

    thing->update(Options::bitmapImage);
    ASSERT_EQ(owner->updatesReceived.size(), 1u);
    EXPECT_EQ(owner->updatesReceived[0], Options::bitmapImage);

    // A parent that is no model object ends the climb.
    auto plainParent = std::make_shared<SVDocument>();
    thing->setParent(plainParent);
    thing->update(Options::bitmapImage);
    EXPECT_EQ(owner->updatesReceived.size(), 1u);
}

// Of two objects with the same identity, the one attached first keeps it and the newcomer gets a
// new one. The registry must then name each object under its own identity.
TEST_F(ModelObjectTest, DuplicateIdentityIsReplacedWithWarningForPersistentClasses)
{
    LogCapture log;
    auto first = attachedThing();
    auto second = std::make_shared<ProbeThing>();
    const QString shared = first->uuid();
    // Without a document nothing checks the identity, so the clash only comes up when setDocument
    // registers it.
    second->setUUID(shared);
    second->setDocument(document);

    EXPECT_NE(second->uuid(), shared);
    EXPECT_EQ(document->uuidValidationRegistry().value(shared), first->instanceIdentifier());
    EXPECT_EQ(document->uuidValidationRegistry().value(second->uuid()), second->instanceIdentifier());
    // Stops the test if there is no message to read, and also requires that the replacement is
    // logged once only.
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_TRUE(log.messages[0].contains(second->instanceIdentifier() + QStringLiteral(" has a duplicate UUID (") +
                                         shared + QStringLiteral("), already in use by ") +
                                         first->instanceIdentifier()))
        << log.messages[0].toStdString();

    // A class that needs no persistent identity is renamed silently.
    auto child = std::make_shared<ProbeChild>();
    child->setUUID(shared);
    child->setDocument(document);
    EXPECT_NE(child->uuid(), shared);
    EXPECT_EQ(log.messages.size(), 1);
}

// The registry compares identities letter by letter, so the lower-case and upper-case spellings of
// one UUID are two entries and no clash. A text that is no UUID is registered as it stands too.
TEST_F(ModelObjectTest, IdentitiesOutsideTheStoredFormAreRegisteredAsWritten)
{
    // Older files and pasted data may hold identities in lower case; references elsewhere name them so.
    const QString lower = QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    struct Case {
        QString identity;
        bool kept; // not taken by an object attached before
    };
    // The third case repeats the first, whose object is still attached, so it alone gets a new
    // identity. Four objects thus make four entries.
    const Case cases[] = {{lower, true}, {lower.toUpper(), true}, {lower, false}, {QStringLiteral("odd"), true}};
    std::vector<std::shared_ptr<ProbeThing>> things;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.identity.toStdString());
        auto thing = std::make_shared<ProbeThing>();
        thing->setUUID(test.identity);
        thing->setDocument(document);
        EXPECT_EQ(thing->uuid() == test.identity, test.kept);
        EXPECT_EQ(thing->id(), thing->uuid());
        EXPECT_EQ(document->uuidValidationRegistry().value(thing->uuid()), thing->instanceIdentifier());
        // The list keeps the objects alive, as the third one's new identity is read below and the
        // first one is detached at the end.
        things.push_back(thing);
    }
    EXPECT_EQ(document->uuidValidationRegistry().size(), 4);
    QStringList keys = document->uuidValidationRegistry().keys();
    // Both lists are sorted so that the comparison does not depend on the order in which keys()
    // returns them.
    keys.sort();
    QStringList expected{lower, lower.toUpper(), things[2]->uuid(), QStringLiteral("odd")};
    expected.sort();
    EXPECT_EQ(keys, expected);

    things[0]->setDocument(nullptr);
    EXPECT_FALSE(document->uuidValidationRegistry().contains(lower));
    EXPECT_TRUE(document->uuidValidationRegistry().contains(lower.toUpper()));
}

TEST(ModelObjectStorageTest, RareEntriesSurviveTheClearingOfOthers)
{
    // Handlers, an odd identity text and a version beyond 32 bits share one side record.
    const qint64 largeVersion = qint64(1) << 40;
    auto thing = std::make_shared<ProbeThing>();
    const QString drawn = thing->uuid();
    EXPECT_EQ(thing->uuid(), drawn) << "an identity drawn on demand is kept";
    thing->setUUID(QStringLiteral("odd"));
    thing->setVersion(largeVersion);
    int calls = 0;
    thing->setAutoDeselectHandlers({{QStringLiteral("c"), [&calls](HVSelectable &, bool) { ++calls; }}});
    // Dropping the handlers must leave the two other entries, the odd identity and the large
    // version, as they were.
    thing->setAutoDeselectHandlers({});
    EXPECT_EQ(thing->uuid(), QStringLiteral("odd"));
    EXPECT_EQ(thing->version(), largeVersion);

    // A small version replaces the large one, and the odd identity must survive that change as
    // well.
    thing->setVersion(-3);
    EXPECT_EQ(thing->version(), -3);
    EXPECT_EQ(thing->uuid(), QStringLiteral("odd"));
    thing->setUUID(drawn);
    EXPECT_EQ(thing->uuid(), drawn);
    // The lowest qint64 is an ordinary version too and must outlast the reset of the identity next
    // to it.
    thing->setVersion(std::numeric_limits<qint64>::min());
    thing->resetUUID();
    EXPECT_NE(thing->uuid(), drawn);
    EXPECT_EQ(thing->version(), std::numeric_limits<qint64>::min());
    // Destruction calls the deselect handlers that are still set, so a count of 0 shows that the
    // handler was really dropped. The reset is explicit because thing would otherwise outlive the
    // counter.
    thing.reset();
    EXPECT_EQ(calls, 0);
}

TEST(ModelObjectStorageTest, ObserversAndRareEntriesShareOneRecordInEitherOrder)
{
    // Observers and the rare entries live in one record: clearing the entries must not take the
    // observers with it, whichever came first, and observing must not lose the entries.
    for (const bool observeFirst : {true, false}) {
        SCOPED_TRACE(observeFirst ? "observed first" : "entries first");
        auto thing = std::make_shared<ProbeThing>();
        int willChange = 0;
        int observed = 0;
        // The token and the observation are declared outside the lambda so that both subscriptions
        // last beyond the call that makes them.
        platform::Cancellable token;
        std::optional<KVO> observation;
        const auto observe = [&] {
            token = thing->objectWillChange().sink([&willChange] { ++willChange; });
            observation.emplace(thing, QStringLiteral("amount"), KVO::Options(),
                                [&observed](platform::Object &, const platform::KeyValueChange &) { ++observed; });
        };
        if (observeFirst)
            observe();
        thing->setUUID(QStringLiteral("odd"));
        thing->setAutoDeselectHandlers({{QStringLiteral("c"), [](HVSelectable &, bool) {}}});
        if (!observeFirst)
            observe();
        EXPECT_EQ(thing->uuid(), QStringLiteral("odd"));
        EXPECT_EQ(thing->autoDeselectHandlers().size(), 1);

        // Both rare entries are cleared while the observers stay. The single setAmount that
        // follows must then reach each observer exactly once.
        thing->setAutoDeselectHandlers({});
        thing->resetUUID();
        EXPECT_TRUE(SVModelObject::isUUIDString(thing->uuid()));
        thing->setAmount(2.0);
        EXPECT_EQ(willChange, 1);
        EXPECT_EQ(observed, 1);
        // The entries can be made again after being cleared, with the observers still in the
        // record.
        thing->setUUID(QStringLiteral("odd again"));
        EXPECT_EQ(thing->uuid(), QStringLiteral("odd again"));
    }
}

// Three ways to get a document are covered: from the constructor, by setDocument, and by moving
// from one document to another. The moved object must not be affected when its former document
// goes away.
TEST(ModelObjectDocumentLinkTest, ObjectsFollowTheirOwnDocumentOnly)
{
    auto first = std::make_shared<SVDocument>();
    auto second = std::make_shared<SVDocument>();
    auto made = std::make_shared<ProbeThing>(first, nullptr);
    auto attached = SVModelObject::make<ProbeThing>();
    attached->setDocument(first);
    auto moved = SVModelObject::make<ProbeThing>();
    moved->setDocument(first);
    moved->setDocument(second);
    EXPECT_EQ(made->document(), first);
    EXPECT_EQ(attached->document(), first);
    EXPECT_EQ(moved->document(), second);

    // Objects outliving their document read none, also once a new document exists (perhaps where the old
    // one was).
    first.reset();
    auto third = std::make_shared<SVDocument>();
    auto later = SVModelObject::make<ProbeThing>();
    later->setDocument(third);
    EXPECT_EQ(made->document(), nullptr);
    EXPECT_EQ(attached->document(), nullptr);
    EXPECT_EQ(moved->document(), second);
    EXPECT_EQ(later->document(), third);
    moved->setDocument(nullptr);
    EXPECT_EQ(moved->document(), nullptr);
    EXPECT_EQ(second.use_count(), 1) << "objects hold their document weakly";
}

// Four workers make and drop objects linked to one document while this thread links and unlinks
// others. The object that stays linked throughout must still find its document afterwards.
TEST(ModelObjectDocumentLinkTest, ObjectsMadeAndDroppedOnOtherThreadsKeepTheLinkCounted)
{
    auto document = std::make_shared<SVDocument>();
    auto kept = SVModelObject::make<ProbeThing>();
    kept->setDocument(document);
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        // Each worker captures its own shared pointer, so the document lives while it runs.
        // Workers link through the constructor, which registers no identity, and calls to
        // setDocument stay on this thread.
        workers.emplace_back([document] {
            for (int i = 0; i < 2000; ++i) {
                auto made = std::make_shared<ProbeThing>(document, nullptr);
                made.reset();
            }
        });
    }
    for (int i = 0; i < 2000; ++i) {
        auto passing = SVModelObject::make<ProbeThing>();
        passing->setDocument(document);
        passing->setDocument(nullptr);
    }
    for (std::thread &worker : workers)
        worker.join();
    EXPECT_EQ(kept->document(), document);
    // This was the last object linked to the document. Linking a new one checks that the link can
    // be taken up again after its users have all gone.
    kept.reset();
    auto fresh = std::make_shared<ProbeThing>(document, nullptr);
    EXPECT_EQ(fresh->document(), document);
}

// As the thumbnail worker names a layer's cache file while the user locks and unlocks the layer: the
// identity read on another thread shares no memory with the lock written on this one, so neither the
// lock nor the identity changes under the other (the thread sanitizer watches the two as well).
TEST(ModelObjectThreadsTest, TheIdentityReadOnAnotherThreadLeavesTheLockAlone)
{
    const auto thing = SVModelObject::make<ProbeThing>();
    // An identity is drawn on the first read, so that read happens before the worker starts and
    // the worker meets a settled value.
    const QString identity = thing->uuid();
    std::atomic<bool> done{false};
    std::atomic<int> otherIdentities{0};
    std::thread worker([&] {
        while (!done.load())
            if (thing->uuid() != identity)
                ++otherIdentities;
    });
    // A lost write ends the loop early instead of leaving the test function, since the worker must
    // still be told to stop and be joined.
    bool lockHeld = true;
    for (int i = 0; i < 20000 && lockHeld; ++i) {
        thing->setLocked(true);
        lockHeld = thing->locked();
        thing->setLocked(false);
        lockHeld = lockHeld && !thing->locked();
    }
    // The worker loops until it sees this flag, so it must be set before the join, which would
    // otherwise never return.
    done = true;
    worker.join();
    EXPECT_TRUE(lockHeld);
    EXPECT_EQ(otherIdentities.load(), 0);
    EXPECT_EQ(thing->uuid(), identity);
}

// Attaching again finds the identity in the registry under the object itself. That must not count
// as a duplicate, so there is no new identity, no second entry and no warning.
TEST_F(ModelObjectTest, AttachingAnObjectToItsOwnDocumentAgainKeepsItsIdentity)
{
    LogCapture log;
    auto thing = attachedThing();
    const QString uuid = thing->uuid();
    thing->setDocument(document);
    EXPECT_EQ(thing->uuid(), uuid);
    EXPECT_EQ(document->uuidValidationRegistry().size(), 1);
    EXPECT_TRUE(log.messages.isEmpty());
}

TEST_F(ModelObjectTest, DetachingUnregistersAndTellsTheDeselectHandlers)
{
    auto thing = attachedThing();
    const QString uuid = thing->uuid();
    QList<bool> flags;
    // The handler stores the flags it is given: true for a detaching, false when the object is
    // destroyed.
    thing->setAutoDeselectHandlers({{QStringLiteral("c"), [&flags](HVSelectable &, bool flag) { flags << flag; }}});
    thing->setDocument(nullptr);
    EXPECT_FALSE(document->uuidValidationRegistry().contains(uuid));
    EXPECT_EQ(flags, QList<bool>{true});
    // Unregistering an identity the document does not hold is harmless.
    thing->unregisterUUID();
    // Detached again without a document, the object still tells its handlers.
    thing->setDocument(nullptr);
    EXPECT_EQ(flags, (QList<bool>{true, true}));
    // The probe is destroyed here, while the list its handler writes to still exists; left to the
    // end of the scope, it would outlive the list.
    thing.reset();
    EXPECT_EQ(flags, (QList<bool>{true, true, false}));
}

// A set of identities answers as a list of the objects' uuid() texts would, for every spelling an identity may
// have.
TEST_F(ModelObjectTest, AUUIDSetAnswersAsTheObjectsIdentityTexts)
{
    // The four objects cover the kinds of identity: one drawn, one set in the upper-case form, one
    // in lower case and one that is no UUID at all.
    const auto drawn = std::make_shared<ProbeThing>();
    const auto stored = std::make_shared<ProbeThing>();
    stored->setUUID(QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));
    const auto lowerCase = std::make_shared<ProbeThing>();
    lowerCase->setUUID(QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f1"));
    const auto text = std::make_shared<ProbeThing>();
    text->setUUID(QStringLiteral("not an identity"));
    const std::vector<std::shared_ptr<ProbeThing>> objects{drawn, stored, lowerCase, text};
    const QStringList lists[] = {
        {},
        {drawn->uuid()},
        {stored->uuid(), text->uuid()},
        {lowerCase->uuid()},
        // Other spellings of the same identities name no object.
        {drawn->uuid().toLower(), QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F1"),
         QStringLiteral("NOT AN IDENTITY")},
        {drawn->uuid(), stored->uuid(), lowerCase->uuid(), text->uuid()},
    };
    for (const QStringList &uuids : lists) {
        // QStringList::contains compares with regard to case and serves as the yardstick. Six
        // lists against four objects make 24 comparisons, which include the empty list.
        const SVModelObject::UUIDSet set(uuids);
        for (const auto &object : objects)
            EXPECT_EQ(set.contains(*object), uuids.contains(object->uuid()))
                << uuids.join(u',').toStdString() << " / " << object->uuid().toStdString();
    }
}

// An object counts as locked when an ancestor is, here two levels up. An override is kept by the
// document, so it lifts the lock for the leaf while root's own flag stays set.
TEST_F(ModelObjectTest, LockedTreeAndOverride)
{
    auto root = attachedThing();
    auto middle = SVModelObject::make<ProbeThing>(document, root);
    auto leaf = SVModelObject::make<ProbeThing>(document, middle);
    EXPECT_FALSE(leaf->isInLockedTree());
    root->setLocked(true);
    EXPECT_TRUE(leaf->isInLockedTree());
    // The key path climbs from leaf to root and asks there, so both parent and isInLockedTree must
    // be readable by key.
    EXPECT_EQ(leaf->value(QStringLiteral("parent.parent.isInLockedTree")), QVariant(true));

    leaf->overrideLockedBegin();
    leaf->overrideLockedBegin();
    EXPECT_TRUE(document->overrideLocked());
    EXPECT_FALSE(leaf->isInLockedTree());
    leaf->overrideLockedEnd(); // counted: the inner end keeps the outer begin open
    EXPECT_TRUE(document->overrideLocked());
    EXPECT_FALSE(leaf->isInLockedTree());
    leaf->overrideLockedEnd();
    leaf->overrideLockedEnd(); // an end without a begin does not go below zero
    EXPECT_FALSE(document->overrideLocked());
    // Had the surplus end taken the count to -1, this begin would only bring it back to 0 and the
    // override would stay off.
    leaf->overrideLockedBegin();
    EXPECT_TRUE(document->overrideLocked());
    leaf->overrideLockedEnd();
    EXPECT_FALSE(document->overrideLocked());
    EXPECT_TRUE(leaf->isInLockedTree());

    // Without a document there is nowhere to keep the override, so setting it has no effect.
    auto loose = std::make_shared<ProbeThing>();
    loose->setOverrideLocked(true);
    EXPECT_FALSE(loose->overrideLocked());
}

// A change is announced by the changed object alone; the owner hears of it only through an
// explicit publishParentObjectWillChange. While the document is opening the announcement is left
// out, but the value is stored all the same.
TEST_F(ModelObjectTest, ChangeAnnouncementsAreHeldWhileOpeningAndDoNotClimbByThemselves)
{
    auto owner = attachedThing();
    auto thing = SVModelObject::make<ProbeThing>(document, owner);
    int ownerNotices = 0;
    const platform::Cancellable token = owner->objectWillChange().sink([&] { ++ownerNotices; });

    EXPECT_EQ(countWillChange(thing, [&] { thing->setAmount(2.0); }), 1);
    EXPECT_EQ(ownerNotices, 0);
    thing->publishParentObjectWillChange();
    EXPECT_EQ(ownerNotices, 1);

    document->setOpening(true);
    EXPECT_EQ(countWillChange(thing, [&] { thing->setAmount(3.0); }), 0);
    EXPECT_EQ(thing->amount(), 3.0);
}

TEST_F(ModelObjectTest, ParentIsObservableAndNilValuesAreIgnored)
{
    auto thing = std::make_shared<ProbeThing>();
    auto owner = std::make_shared<ProbeThing>();
    int notices = 0;
    KVO observation(thing, QStringLiteral("parent"), KVO::Option::newValue,
                    [&](platform::Object &, const platform::KeyValueChange &) { ++notices; });
    // The parent is set by key here, which must reach the same property and notify its observer
    // once.
    thing->setValue(QVariant::fromValue(platform::ObjectPointer(owner)), QStringLiteral("parent"));
    EXPECT_EQ(thing->parent(), owner);
    EXPECT_EQ(notices, 1);

    // An empty QVariant holds no number for amount, so the call is ignored and the starting value
    // 1.0 stays.
    thing->setValue(QVariant(), QStringLiteral("amount"));
    EXPECT_EQ(thing->amount(), 1.0);
}

TEST(ModelObjectSmallMembersTest, PrefsKeyHashAndDescription)
{
    // The key is the class name, a hyphen and the given name, with each dot in the name turned
    // into a hyphen.
    EXPECT_EQ(SVModelObject::prefsKey<ProbeThing>(QStringLiteral("width")), QStringLiteral("ProbeThing-width"));
    EXPECT_EQ(SVModelObject::prefsKey<ProbeThing>(QStringLiteral("a.b.c")), QStringLiteral("ProbeThing-a-b-c"));
    EXPECT_EQ(SVModelObject::prefsKey<SVModelObject>(QStringLiteral("x")), QStringLiteral("SVModelObject-x"));

    auto root = std::make_shared<ProbeThing>();
    auto child = SVModelObject::make<ProbeThing>(nullptr, root);
    auto grandchild = SVModelObject::make<ProbeThing>(nullptr, child);
    EXPECT_EQ(root->descriptionIndent(), QString());
    // The indent is one tab for each ancestor, so two for the grandchild and none for the root.
    EXPECT_EQ(grandchild->descriptionIndent(), QStringLiteral("\t\t"));
    EXPECT_EQ(root->description(), QString());

    // The hash depends on the identity text alone, so two objects given the same text share a hash
    // and yet remain unequal.
    EXPECT_EQ(root->hash(), qHash(root->uuid()));
    child->setUUID(root->uuid());
    EXPECT_EQ(child->hash(), root->hash());
    EXPECT_FALSE(child->isEqual(*root)); // equality stays identity
}

TEST(ModelObjectUUIDMapTest, AddRemoveAndClear)
{
    // The map is static and shared by the whole process, so it is emptied first to drop whatever
    // earlier code left, and again at the end.
    SVModelObject::clearUUIDMap();
    SVModelObject::addToUUIDMap(QStringLiteral("A"), QStringLiteral("B"));
    SVModelObject::addToUUIDMap(QStringLiteral("C"), QStringLiteral("A"));
    SVModelObject::addToUUIDMap(QStringLiteral("D"), QStringLiteral("E"));
    SVModelObject::removeFromUUIDMap(QStringLiteral("A")); // as key and as value
    // Removing A takes out the pair A to B by its key and the pair C to A by its value, which
    // leaves only D to E.
    EXPECT_EQ(SVModelObject::uuidMap(), (QHash<QString, QString>{{QStringLiteral("D"), QStringLiteral("E")}}));
    EXPECT_EQ(SVModelObject::uuidMapLock().label(),
              QStringLiteral("com.halvorn.Slidovia.SVAuthoringSlideshowController.uuidMapLock"));
    SVModelObject::clearUUIDMap();
    EXPECT_TRUE(SVModelObject::uuidMap().isEmpty());
}

TEST(ModelInfoProtocolTest, OneDescriptionServesBothBases)
{
    // Both bases declare description(), and the single override here must answer for each of them.
    // The object has no parent, so its indent is empty and the text is just the word itself.
    class Listed : public SVModelObject, public SVModelInfoProtocol {
    public:
        Listed() : SVModelObject(nullptr, nullptr) {}
        std::optional<qint64> index() const override { return 3; }
        QString description() const override { return descriptionIndent() + QStringLiteral("listed"); }
    };
    const auto listed = std::make_shared<Listed>();
    // Calling through a reference to each base checks that both reach the override, whichever base
    // the caller knows.
    const SVModelObject &asModel = *listed;
    const SVModelInfoProtocol &asInfo = *listed;
    EXPECT_EQ(asModel.description(), QStringLiteral("listed"));
    EXPECT_EQ(asInfo.description(), QStringLiteral("listed"));
    EXPECT_EQ(asInfo.index(), 3);
}
