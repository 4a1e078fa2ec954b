/*
 * Checks that the selection controllers let several model objects be read and edited as one. A
 * read gathers the values of the selected objects and counts equal ones once, so a one-element
 * list means agreement; a write hands one value to the objects through their own setters, which
 * brings in locks and undo. Changes of selected transitions and audio items come back through the
 * main queue, so tests drain that queue before they look at the result. Property controllers sit
 * on top and read their selection through a binding made at each use. The layer and audio tests
 * add helpers that build slides, layers and small sound files.
 */
#include "ControllerTestFixture.h"

#include "audio/SVAudioPlayer.h"
#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVEnvelopesController.h"
#include "controllers/SVImageObjectsController.h"
#include "controllers/SVModelObjectsController.h"
#include "controllers/SVPropertyController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "slideshow/SVAudioObject.h"

#include "support/TestSupport.h"

#include "platform/foundation/HVLogger.h"
#include "platform/foundation/LogCategories.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <utility>

namespace {

// Works on a copy, so a temporary can be passed and the caller's list keeps its order. Tests that
// expect two different values compare sorted lists, which leaves open the order in which a
// controller gathers them.
template <class T> std::vector<T> sorted(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

// Pass the fixture's document when a test looks at undo or at locks together with undo; pass null
// when it just watches values and announcements. With a count of 0 the list is empty, which one
// property controller case relies on.
std::vector<std::shared_ptr<SVTransitionObject>> makeTransitions(const std::shared_ptr<SVDocument> &document, int count)
{
    std::vector<std::shared_ptr<SVTransitionObject>> transitions;
    for (int i = 0; i < count; ++i) {
        transitions.push_back(SVModelObject::make<SVTransitionObject>(nullptr, nullptr));
        transitions.back()->setDocument(document);
    }
    return transitions;
}

// A vector of pointers to a derived class does not convert to the general object list, so the list
// is built from the iterators. The pointers are copied, not the objects: a test can change its own
// transitions and see the selection react.
platform::ObjectList objects(const auto &list)
{
    return platform::ObjectList(list.begin(), list.end());
}

// The durations of the selection, holding it weakly as every maker must: a selection keeps its property
// controllers, so a maker that held it would keep both for ever. Nothing once the selection is gone.
SVPropertyController<double>::BindingMaker durations(const std::shared_ptr<SVModelObjectsController> &selection)
{
    // The selection is looked up again each time the maker runs, not once when the maker is
    // created, so the same maker gives a working binding before the selection goes and an empty
    // one afterwards.
    return [weak = std::weak_ptr<SVModelObjectsController>(selection)] {
        if (const auto held = weak.lock())
            return held->binding<double>("duration");
        // Reading gives an empty list, which a property controller answers as no common value, and
        // the writer drops whatever it is given. Callers therefore need no special case for a
        // selection that is gone.
        return platform::Binding<std::vector<double>>([] { return std::vector<double>{}; }, [](const auto &) {});
    };
}

} // namespace

using SelectionControllerTest = ControllerTestFixture;

// ---- Model objects controller base ----

TEST_F(SelectionControllerTest, lockedReadsAndWritesEverySelectedObject)
{
    auto selection = std::make_shared<SVTransitionObjectsController>(nullptr);
    // With nothing selected the list has no member at all, which differs from the {false} that
    // unlocked objects give.
    EXPECT_TRUE(selection->locked().empty());
    EXPECT_FALSE(selection->hasLocked());

    const auto transitions = makeTransitions(document, 2);
    selection->setSelectedObjects(objects(transitions));
    transitions[0]->setLocked(true);
    EXPECT_EQ(sorted(selection->locked()), std::vector<bool>({false, true}));
    // One locked object among several is enough for this answer; the list above still shows that
    // the two differ.
    EXPECT_TRUE(selection->hasLocked());

    // A single value goes to both objects, including the one that is already locked.
    selection->setLocked({true});
    EXPECT_TRUE(transitions[0]->locked() && transitions[1]->locked());
    // The lock flag's own setter is not blocked by the lock.
    selection->setLocked({false});
    // Two unlocked objects give one false, not two, because equal values are counted once.
    EXPECT_EQ(selection->locked(), std::vector<bool>({false}));
    EXPECT_FALSE(selection->hasLocked());
}

TEST_F(SelectionControllerTest, writesGoThroughTheObjectsOwnSettersWithTheirUndo)
{
    auto selection = std::make_shared<SVTransitionObjectsController>(nullptr);
    const auto transitions = makeTransitions(document, 2);
    // The starting values differ on purpose: after the undo, each object must have its own old
    // value back, which a restore of one shared value would fail.
    transitions[0]->setDuration(1.0);
    transitions[1]->setDuration(1.5);
    // Setting up the durations may leave undo steps of its own. They are removed here so that the
    // names checked below belong to the write through the controller.
    undoManager->removeAllActions();
    selection->setSelectedObjects(objects(transitions));

    EXPECT_EQ(sorted(selection->duration()), std::vector<double>({1.0, 1.5}));
    selection->setDuration({2.0});
    EXPECT_EQ(selection->duration(), std::vector<double>({2.0}));
    EXPECT_EQ(undoManager->undoStepNames(), QStringList({"duration"}));
    EXPECT_FALSE(undoManager->canRedo());

    undoManager->undo();
    undoManager->undo();
    EXPECT_EQ(transitions[0]->duration(), 1.0);
    EXPECT_EQ(transitions[1]->duration(), 1.5);
}

// An empty list means there is nothing to write, not that the values should be cleared. A setter
// given one must neither announce a change nor record undo, or a view that writes back an empty
// state would mark the document as edited.
TEST_F(SelectionControllerTest, emptySetsWriteNothingAndAnnounceNothing)
{
    auto selection = std::make_shared<SVTransitionObjectsController>(nullptr);
    const auto transitions = makeTransitions(document, 1);
    selection->setSelectedObjects(objects(transitions));
    int announcements = 0;
    auto token = selection->objectWillChange().sink([&] { ++announcements; });

    selection->setDuration({});
    selection->setColor({});
    selection->setLocked({});
    EXPECT_EQ(announcements, 0);
    // No undo steps are removed beforehand, so this also shows that making the transitions and
    // selecting them records none.
    EXPECT_FALSE(undoManager->canUndo());
}

// Views hear of a change after the setter has returned, in a later turn of the main queue. The
// count must therefore be 0 directly after the change and reach 1 once the queue runs.
TEST_F(SelectionControllerTest, selectedObjectChangesAreAnnouncedOneTurnLater)
{
    auto selection = std::make_shared<SVTransitionObjectsController>(nullptr);
    const auto transitions = makeTransitions(nullptr, 1);
    selection->setSelectedObjects(objects(transitions));
    int announcements = 0;
    auto token = selection->objectWillChange().sink([&] { ++announcements; });

    transitions[0]->setAngle(45);
    EXPECT_EQ(announcements, 0);
    EXPECT_TRUE(testsupport::spinUntil([&] { return announcements == 1; }));

    // A queued announcement of a controller that is gone does nothing.
    transitions[0]->setAngle(90);
    token.cancel();
    selection.reset();
    // No expectation follows. The change to 90 degrees has queued an announcement, and the
    // controller is destroyed before the queue runs, so the test passes if running that
    // announcement does not reach for the destroyed controller.
    testsupport::drainMainQueue();
}

// Views that show one object follow it through the controller's reports of its changes.
TEST_F(SelectionControllerTest, selectedObjectChangesAreReportedForTheObjectAfterTheAnnouncement)
{
    auto selection = std::make_shared<SVTransitionObjectsController>(nullptr);
    const auto transitions = makeTransitions(nullptr, 2);
    selection->setSelectedObjects(objects(transitions));
    std::vector<QString> heard;
    // Announcements and reports write into one list, so their order relative to each other can be
    // checked and not just their number.
    auto announced = selection->objectWillChange().sink([&] { heard.push_back(QStringLiteral("controller")); });
    const auto first = transitions[0]->selectionDidChange(
        [&](const platform::Notification &) { heard.push_back(QStringLiteral("first")); });
    const auto second = transitions[1]->selectionDidChange(
        [&](const platform::Notification &) { heard.push_back(QStringLiteral("second")); });

    transitions[0]->setAngle(45);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(testsupport::spinUntil([&] { return heard.size() == 2; }));
    // Waiting for two entries would stop too early to notice a third. Draining what is left makes
    // a surplus announcement, or a report for the unchanged second transition, show up in the
    // comparison.
    testsupport::drainMainQueue();
    EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("controller"), QStringLiteral("first")}));

    // An object that left the selection is no longer reported.
    heard.clear();
    selection->setSelectedObjects(platform::ObjectList{});
    transitions[1]->setAngle(90);
    testsupport::drainMainQueue();
    // Emptying the selection may itself add a "controller" entry, so the check looks for "second"
    // alone and does not demand an empty list.
    EXPECT_TRUE(std::find(heard.begin(), heard.end(), QStringLiteral("second")) == heard.end());
}

// An edit of several selected objects in one turn: each change is announced and its object reported one turn
// later, in the order of the changes, the same object as often as it changed; a report that changes an object
// again is announced in a later turn.
TEST_F(SelectionControllerTest, changesOfOneTurnAreEachAnnouncedAndReportedInTheirOrder)
{
    auto selection = std::make_shared<SVTransitionObjectsController>(nullptr);
    const auto transitions = makeTransitions(nullptr, 2);
    selection->setSelectedObjects(objects(transitions));
    std::vector<QString> heard;
    auto announced = selection->objectWillChange().sink([&] { heard.push_back(QStringLiteral("controller")); });
    bool changeAgain = false;
    const auto first = transitions[0]->selectionDidChange(
        [&](const platform::Notification &) { heard.push_back(QStringLiteral("first")); });
    const auto second = transitions[1]->selectionDidChange([&](const platform::Notification &) {
        heard.push_back(QStringLiteral("second"));
        // The flag is cleared as it is read, so the report changes the object once. If it stayed
        // set, each report would cause another change and the queue would never run empty.
        if (std::exchange(changeAgain, false))
            transitions[1]->setAngle(30);
    });

    transitions[0]->setAngle(45);
    transitions[1]->setAngle(45);
    transitions[0]->setAngle(60);
    EXPECT_TRUE(heard.empty());
    testsupport::drainMainQueue();
    const QString c = QStringLiteral("controller");
    // Three changes give three pairs. The first transition appears twice because it changed twice:
    // the changes are not merged, and the second transition keeps its place between them.
    EXPECT_EQ(heard, (std::vector<QString>{c, QStringLiteral("first"), c, QStringLiteral("second"), c,
                                           QStringLiteral("first")}));

    heard.clear();
    changeAgain = true;
    transitions[1]->setAngle(90);
    testsupport::drainMainQueue();
    // The first pair belongs to the change to 90, the second to the change to 30 made inside the
    // report. Draining the queue also runs what is queued while it drains, so one call sees both.
    EXPECT_EQ(heard, (std::vector<QString>{c, QStringLiteral("second"), c, QStringLiteral("second")}));
}

// ---- Property controllers ----

TEST_F(SelectionControllerTest, propertyControllerAnswersTheCommonValue)
{
    struct Case {
        std::vector<double> durations;
        std::optional<double> unique;
    };
    const Case cases[] = {{{}, std::nullopt}, {{1.0}, 1.0}, {{2.0, 2.0}, 2.0}, {{1.0, 1.5}, std::nullopt}};
    for (const Case &c : cases) {
        // A new selection for each case keeps objects of the case before out of the result.
        auto selection = std::make_shared<SVTransitionObjectsController>(nullptr);
        const auto transitions = makeTransitions(nullptr, static_cast<int>(c.durations.size()));
        for (std::size_t i = 0; i < transitions.size(); ++i)
            transitions[i]->setDuration(c.durations[i]);
        selection->setSelectedObjects(objects(transitions));
        SVPropertyController<double> property(durations(selection));
        EXPECT_EQ(property.uniqueValue(), c.unique) << c.durations.size() << " durations";
    }
}

TEST_F(SelectionControllerTest, propertyControllerBindingIsReadAtEachUse)
{
    SVPropertyController<qint64> property([] {
        return platform::Binding<std::vector<qint64>>([] { return std::vector<qint64>{1}; }, [](const auto &) {});
    });
    int announcements = 0;
    auto token = property.objectWillChange().sink([&] { ++announcements; });
    // Putting in another maker is silent, as the count of 0 below shows. Whoever replaces the
    // binding has to call willChange() if listeners should read again.
    property.setBinding([] {
        return platform::Binding<std::vector<qint64>>([] { return std::vector<qint64>{7}; }, [](const auto &) {});
    });
    // The answer is 7 and not the 1 of the first maker, so no value was kept from the time of
    // construction.
    EXPECT_EQ(property.uniqueValue(), 7);
    EXPECT_EQ(announcements, 0);
    property.willChange();
    property.willChange();
    // Two calls in a row give two announcements at once; unlike the changes of selected
    // transitions, they are not put in the queue.
    EXPECT_EQ(announcements, 2);
}

TEST_F(SelectionControllerTest, changeHandlerRunsForChangesOfItsKey)
{
    auto selection = std::make_shared<SVTransitionObjectsController>(nullptr);
    const auto transitions = makeTransitions(nullptr, 2);
    selection->setSelectedObjects(objects(transitions));
    auto duration = std::make_shared<SVPropertyController<double>>(durations(selection));
    int calls = 0;
    // The key decides which changes reach the handler. The handler is given both the selection and
    // the property controller, so it need not capture either of them strongly and so keep them
    // alive.
    selection->setPropertyController<double>(duration, "duration",
                                             [&](SVModelObjectsController &owner, SVPropertyController<double> &p) {
                                                 EXPECT_EQ(&owner, selection.get());
                                                 EXPECT_EQ(&p, duration.get());
                                                 // A property controller does not announce by itself
                                                 // when a selected object changes here; the handler
                                                 // passes the change on to the property's own
                                                 // listeners.
                                                 p.willChange();
                                                 ++calls;
                                             });
    transitions[1]->setDuration(3.0);
    transitions[0]->setAngle(10.0);
    // How many times one change calls the handler is left open. The check for the other key
    // therefore compares with the count saved below instead of a fixed number.
    EXPECT_GE(calls, 1);
    const int afterDuration = calls;
    transitions[0]->setAngle(20.0);
    EXPECT_EQ(calls, afterDuration) << "another key does not call the handler";
    EXPECT_EQ(selection->propertyController<double>("duration"), duration);

    const std::weak_ptr<SVModelObjectsController> watched = selection;
    // The test still holds the property controller, and that one's maker refers to the selection.
    // The selection can go all the same because the maker holds it weakly; a strong capture in the
    // maker would make the next check fail.
    selection.reset();
    EXPECT_TRUE(watched.expired()) << "the registered controller does not keep its selection";
    EXPECT_FALSE(duration->uniqueValue()) << "and reads nothing once it is gone";
}

TEST_F(SelectionControllerTest, secondRegistrationEndsTheFirstObservation)
{
    auto selection = std::make_shared<SVTransitionObjectsController>(nullptr);
    const auto transitions = makeTransitions(nullptr, 1);
    selection->setSelectedObjects(objects(transitions));
    const auto maker = durations(selection);
    auto first = std::make_shared<SVPropertyController<double>>(maker);
    auto second = std::make_shared<SVPropertyController<double>>(maker);
    int firstCalls = 0;
    int secondCalls = 0;
    // Both controllers are registered under the same key, one after the other. The second takes
    // the place of the first in the lookup and also stops its handler, so a change never calls
    // both.
    selection->setPropertyController<double>(first, "duration", [&](auto &, auto &) { ++firstCalls; });
    selection->setPropertyController<double>(second, "duration", [&](auto &, auto &) { ++secondCalls; });

    transitions[0]->setDuration(4.0);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_GE(secondCalls, 1);
    EXPECT_EQ(selection->propertyController<double>("duration"), second);
}

TEST_F(SelectionControllerTest, missingPropertyControllerIsNoneAndLogged)
{
    auto selection = std::make_shared<SVTransitionObjectsController>(nullptr);
    auto property = std::make_shared<SVPropertyController<double>>(durations(selection));
    // An empty handler is accepted: the controller can then be looked up by its key, but nothing
    // is called when the value changes.
    selection->setPropertyController<double>(property, "duration", {});

    QStringList logged;
    // The level is the process's: it goes back before anything can end the test, so that later tests hear
    // their warnings.
    platform::HVLogger &general = platform::logGeneral();
    const platform::HVLogger::Level level = general.maxLevel();
    // With the limit at error, less severe messages stay out of the list, so its size can be
    // matched against the two failed lookups.
    general.setMaxLevel(platform::HVLogger::Level::error);
    const auto destination = platform::HVLogger::log().addDestination(
        [&](platform::HVLogger::Level, const QString &message, const auto &) { logged << message; });
    EXPECT_EQ(selection->propertyController<double>("angle"), nullptr);
    // A lookup must match both the key and the value type. The key is registered here, but for
    // double, so asking for integers answers null instead of a controller of the wrong type.
    EXPECT_EQ(selection->propertyController<qint64>("duration"), nullptr) << "another value type";
    // The destination writes into a list on this function's stack, so it has to be taken out
    // before the function can return.
    platform::HVLogger::log().removeDestination(destination);
    general.setMaxLevel(level);
    // Stops the test here on a wrong size, because the next line reads the first entry.
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged[0].contains("SVPropertyController for key 'angle' was not found!"));
}

// ---- Transition objects controller ----

TEST_F(SelectionControllerTest, transitionColoursCountByValue)
{
    auto selection = std::make_shared<SVTransitionObjectsController>(nullptr);
    const auto transitions = makeTransitions(nullptr, 3);
    // The first two transitions get separate colour objects with the same components. Comparing
    // pointers would count two colours; comparing values counts one.
    transitions[0]->setColor(std::make_shared<SVColor>(1, 0, 0));
    transitions[1]->setColor(std::make_shared<SVColor>(1, 0, 0));
    transitions[2]->setColor(nullptr); // new transitions carry their type's default colour
    selection->setSelectedObjects(objects(transitions));

    const auto colors = selection->color();
    ASSERT_EQ(colors.size(), 1u) << "equal colours of separate objects, and no colour, give one member";
    EXPECT_EQ(colors.front()->values(), SVColor(1, 0, 0).values());
    // The third transition lost its main colour, not this one, so three untouched defaults are
    // gathered here and again count as one.
    EXPECT_EQ(selection->pageCurlBacksideColor().size(), 1u);

    // The write reaches the transition that had no colour as well, so all three end up blue.
    selection->setColor({std::make_shared<SVColor>(0, 0, 1)});
    for (const auto &transition : transitions)
        EXPECT_EQ(transition->color()->values(), SVColor(0, 0, 1).values());
}

TEST_F(SelectionControllerTest, transitionTypeWritesSkipLockedAndUnknownTypes)
{
    auto selection = std::make_shared<SVTransitionObjectsController>(nullptr);
    const auto transitions = makeTransitions(document, 2);
    selection->setSelectedObjects(objects(transitions));
    // The type has to be set before the lock in the next line, since a locked transition refuses
    // the change.
    transitions[1]->setType(SVTransitionType::fade); // new transitions start as the default type, dissolve
    transitions[1]->setLocked(true);

    // The controller takes types as plain integers, which is why a number that names no type can
    // be passed further down.
    selection->setType({static_cast<qint64>(SVTransitionType::cube)});
    // Two values remain, so the locked transition kept fade while the other became a cube. Had the
    // lock been ignored, the list would have one member.
    EXPECT_EQ(sorted(selection->type()), std::vector<qint64>({1, 7}));

    selection->setType({99});
    // 99 names no type, so the write is dropped and the unlocked transition stays a cube.
    EXPECT_EQ(transitions[0]->type(), SVTransitionType::cube);
    selection->setDirection({2});
    selection->setOption({3});
    EXPECT_EQ(transitions[0]->direction(), 2);
    EXPECT_EQ(transitions[0]->option(), 3);
    // The locked transition also ignored the direction written through the selection and still has
    // its initial 0.
    EXPECT_EQ(transitions[1]->direction(), 0);
}

// ---- Visual objects controller ----

class VisualSelectionTest : public ControllerTestFixture {
protected:
    // Puts a new image layer behind the ones already on the slide. The list is copied, extended
    // and handed back through the slide's setter, so the layer arrives the way an edit would bring
    // it, and earlier layers stay.
    std::shared_ptr<SVImageObject> addLayer(qsizetype slideIndex)
    {
        auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        auto layers = slide(slideIndex)->visualObjects();
        layers.push_back(layer);
        slide(slideIndex)->setVisualObjects(layers);
        return layer;
    }
};

TEST_F(VisualSelectionTest, durationsOfLayersOnSlides)
{
    appendSlides({5, 5, 5, 4});
    // A transition belongs to the slide it leads into. This one is therefore the incoming
    // transition of slide 2 and the outgoing one of slide 1.
    slide(2)->transitionObject()->setDuration(2.0);
    const auto a = addLayer(0);
    const auto b = addLayer(1);
    const auto c = addLayer(2);
    const auto last = addLayer(3);
    const auto loose = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    // No value means that the layers differ or that none of them is on a slide. That is not the
    // same as 0.0, which is a real answer: the last slide has no transition after it.
    struct Case {
        const char *name;
        platform::ObjectList selection;
        std::optional<double> duration, incoming, outgoing;
    };
    // Every slide's transition lasts 1 s, but the one into slide 2 lasts 2 s.
    const Case cases[] = {
        {"one layer", {a}, 6.0, 1.0, 1.0},
        {"outgoing transitions differ", {a, b}, std::nullopt, 1.0, std::nullopt},
        {"last slide has no outgoing transition", {last}, 4.0, 1.0, 0.0},
        {"a layer on no slide is skipped", {loose, c}, 6.0, 2.0, 1.0},
        {"nothing on a slide", {loose}, std::nullopt, std::nullopt, std::nullopt},
    };
    auto &selection = *controller->visualObjectsController();
    // A layer lasts as long as its slide plus the outgoing transition. On slide 0 that is 5 + 1 =
    // 6 s and on slide 1 it is 5 + 2 = 7 s, so layers a and b have no common duration; on the last
    // slide it is 4 + 0 = 4 s.
    for (const Case &t : cases) {
        selection.setSelectedObjects(t.selection);
        EXPECT_EQ(selection.uniqueDuration(), t.duration) << t.name;
        EXPECT_EQ(selection.uniqueIncomingTransitionDuration(), t.incoming) << t.name;
        EXPECT_EQ(selection.uniqueOutgoingTransitionDuration(), t.outgoing) << t.name;
    }
}

TEST_F(VisualSelectionTest, mixedSelectionConsidersOnlyLayers)
{
    appendSlides({5, 5});
    const auto layer = addLayer(0);
    // What the picture shows does not matter, since the checks ask just whether the selection
    // offers one.
    layer->setThumbnailImage(QImage(4, 4, QImage::Format_ARGB32));
    auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    slide(0)->setAudioObjects({item});
    auto &selection = *controller->visualObjectsController();

    selection.setSelectedObjects({layer});
    EXPECT_TRUE(selection.uniqueThumbnailImage().has_value());
    selection.setSelectedObjects({layer, item});
    // A thumbnail is offered for the layer alone but no longer once an audio item is selected with
    // it, while the duration below still comes from the layer: 5 s of slide and 1 s of outgoing
    // transition.
    EXPECT_FALSE(selection.uniqueThumbnailImage().has_value());
    EXPECT_EQ(selection.uniqueDuration(), 6.0);
    EXPECT_EQ(selection.locked(), std::vector<bool>({false}));
}

TEST_F(VisualSelectionTest, envelopesOfTheSelection)
{
    appendSlides({5});
    const auto a = addLayer(0);
    const auto b = addLayer(0);
    auto &selection = *controller->visualObjectsController();
    selection.setSelectedObjects({a, b});
    // The two layers have separate envelope objects. They count as one because they are compared
    // by their contents.
    EXPECT_NE(selection.uniqueOpacityEnvelope(), nullptr) << "two equal standard envelopes";
    // New layers each carry one standard animation envelope, and equal envelopes count once.
    EXPECT_EQ(selection.animationEnvelopes().size(), 1u);
    EXPECT_NE(selection.uniqueAnimationEnvelope(), nullptr);

    auto ramp = SVModelObject::make<SVEnvelope>(0.0, 0.5, 0.5, 1.0);
    // The written list replaces the standard envelope of each layer instead of adding to it, so
    // the layers still have one animation each.
    selection.setAnimationEnvelopes({ramp});
    EXPECT_EQ(a->animations().size(), 1u);
    EXPECT_EQ(b->animations().size(), 1u);
    EXPECT_EQ(selection.uniqueAnimationEnvelope(), ramp);

    // Moving one point of one layer makes the two opacity envelopes differ, and the common one
    // disappears. The edit is made on the point itself, yet it lands in the document's undo, so a
    // single undo makes the envelopes equal again.
    b->opacityEnvelope()->points()[1]->setY(0.5);
    EXPECT_EQ(selection.uniqueOpacityEnvelope(), nullptr);
    undoManager->undo();
    EXPECT_NE(selection.uniqueOpacityEnvelope(), nullptr);
}

TEST_F(VisualSelectionTest, kindControllersRelayTheirObservedKeys)
{
    appendSlides({5});
    const auto layer = addLayer(0);
    auto &selection = *controller->imageObjectsController();
    selection.setSelectedObjects({layer});
    int lockChanges = 0;
    // The observer watches the controller and not the layer. The controller must therefore pass on
    // the change of its own "locked" key, and do so once for one write.
    platform::KVO observation(controller->imageObjectsController(), "locked", {},
                              [&](auto &, const auto &) { ++lockChanges; });
    selection.setLocked({true});
    EXPECT_TRUE(layer->locked());
    EXPECT_EQ(lockChanges, 1);
    EXPECT_EQ(selection.debugName(), "imageObjectsController");
    selection.setSelectedObjects({});
}

// ---- Audio objects controller ----

class AudioSelectionTest : public ControllerTestFixture {
public:
    // Public because the cases further down call it through a reference to this fixture class,
    // which a test derived from the fixture could not do with a protected member.
    std::shared_ptr<SVAudioObject> makeItem(const QString &fileName, double volume = 1.0)
    {
        auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        // An empty name leaves the item without any file reference, which is a different case from
        // a reference to a file that does not exist.
        if (!fileName.isEmpty()) {
            const QString path = QDir(folder).filePath(fileName);
            QFile file(path);
            // For names that start with "missing" the item gets a path but nothing is written
            // there, so opening it fails later.
            if (!fileName.startsWith("missing")) {
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                // Four bytes are enough, since the tests need a file that can be opened and not
                // one with sound. They are flushed when the file object goes out of scope at the
                // end of this block, before the item is returned.
                file.write("RIFF");
            }
            item->setWorkingFileRef(std::make_shared<SVMediaFileRef>(
                SVMediaFileRef::Values{QUrl::fromLocalFile(path), std::nullopt, std::nullopt}));
        }
        item->setVolume(volume);
        item->setOutPoint(3.0);
        return item;
    }

    // The test library creates a new fixture object for each test, so the folder is asked for anew
    // each time.
    QString folder = testsupport::temporaryFolder();
};

TEST_F(AudioSelectionTest, previewPlayerFollowsTheSelectedItem)
{
    SVAudioObjectsController selection(nullptr);
    auto first = makeItem("a.wav", 0.5);
    auto sameFile = makeItem("a.wav", 0.25);
    sameFile->setInPoint(1.0);
    auto other = makeItem("b.wav");

    selection.setSelectedObjects({first});
    const auto player = selection.sharedAudioPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->volume(), 0.5);

    // The second item names the same file, so the player is kept and just takes over the item's
    // settings: volume 0.25 and in point 1.0. A view that holds the player can go on using it.
    selection.setSelectedObjects({sameFile});
    EXPECT_EQ(selection.sharedAudioPlayer(), player) << "same file, same player";
    EXPECT_EQ(player->volume(), 0.25);
    EXPECT_EQ(player->inPoint(), 1.0);

    selection.setSelectedObjects({other});
    EXPECT_NE(selection.sharedAudioPlayer(), player);

    other->setVolume(0.75);
    // The player learns of the new volume through the same queued announcement as the views do.
    // Until the queue runs it keeps the 1.0 it was given when the item was selected.
    EXPECT_EQ(selection.sharedAudioPlayer()->volume(), 1.0) << "the announcement is queued";
    testsupport::drainMainQueue();
    EXPECT_EQ(selection.sharedAudioPlayer()->volume(), 0.75);
}

TEST_F(AudioSelectionTest, playerIsDroppedWhenNothingCanBePreviewed)
{
    struct Case {
        const char *name;
        // A function rather than a ready list, because the items need files in the folder of the
        // running test.
        std::function<platform::ObjectList(AudioSelectionTest &)> selection;
    };
    const Case cases[] = {
        {"empty selection", [](auto &) { return platform::ObjectList(); }},
        {"two items",
         [](auto &t) {
             return platform::ObjectList{t.makeItem("a.wav"), t.makeItem("b.wav")};
         }},
        {"no audio item",
         [](auto &) { return platform::ObjectList{SVModelObject::make<SVImageObject>(nullptr, nullptr)}; }},
        {"an item without a file", [](auto &t) { return platform::ObjectList{t.makeItem(QString())}; }},
        {"a file that cannot be opened", [](auto &t) { return platform::ObjectList{t.makeItem("missing.wav")}; }},
    };
    for (const Case &c : cases) {
        SVAudioObjectsController selection(nullptr);
        auto playing = makeItem("playing.wav");
        selection.setSelectedObjects({playing});
        // The test keeps its own reference to the player. The controller lets go of it below, and
        // the test must still be able to ask whether it was stopped.
        const auto player = selection.sharedAudioPlayer();
        ASSERT_NE(player, nullptr);
        player->play();

        const platform::ObjectList next = c.selection(*this);
        selection.setSelectedObjects(next);
        EXPECT_EQ(selection.sharedAudioPlayer(), nullptr) << c.name;
        // Dropping the player is not enough: another holder could keep it alive and playing, so
        // the controller has to stop it as well.
        EXPECT_FALSE(player->isPlaying()) << c.name;
    }
}

TEST_F(AudioSelectionTest, uniqueDurationOfTheSelection)
{
    SVAudioObjectsController selection(nullptr);
    auto a = makeItem(QString());
    auto b = makeItem(QString());
    // The items have no file, so the duration is given from outside. Two times 4.0 is a common
    // value; once one of them becomes 5.0 there is none, and the answer changes without draining
    // the queue.
    a->setExternalDurationValue(4.0);
    b->setExternalDurationValue(4.0);
    selection.setSelectedObjects({a, b});
    EXPECT_EQ(selection.uniqueDuration(), 4.0);
    b->setExternalDurationValue(5.0);
    EXPECT_EQ(selection.uniqueDuration(), std::nullopt);
}

// ---- Envelopes controller ----

TEST_F(SelectionControllerTest, envelopesControllerSharesPointListsAndAnnounces)
{
    SVEnvelopesController selection(nullptr, "envelopes");
    auto a = SVModelObject::make<SVEnvelope>();
    auto b = SVModelObject::make<SVEnvelope>();
    a->setDocument(document);
    b->setDocument(document);
    // The last object is not an envelope. It is passed over, and the two equal envelopes count as
    // one.
    selection.setSelectedObjects({a, b, std::make_shared<platform::Object>()});
    EXPECT_EQ(selection.envelopes().size(), 1u);
    ASSERT_TRUE(selection.uniquePoints().has_value());

    int announcements = 0;
    auto token = selection.objectWillChange().sink([&] { ++announcements; });
    a->points()[1]->setX(0.25);
    // Unlike the changes of selected transitions, this announcement is not queued. Listeners hear
    // it inside the setter call.
    EXPECT_GE(announcements, 1) << "at once, before the envelope changes";
    EXPECT_EQ(selection.points().size(), 2u);
    EXPECT_FALSE(selection.uniquePoints().has_value());

    announcements = 0;
    selection.setPoints({});
    EXPECT_EQ(announcements, 0);
    // The list comes from the envelope that was moved, so that one keeps its shape and the other
    // takes it on.
    selection.setPoints({a->points()});
    EXPECT_TRUE(selection.uniquePoints().has_value());
    EXPECT_EQ(b->points()[1]->x(), 0.25);
    // If the envelopes shared the point objects, moving a point of one later would silently move
    // the other too.
    EXPECT_NE(b->points()[1], a->points()[1]) << "coordinates are copied";
}
