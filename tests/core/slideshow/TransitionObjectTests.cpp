/*
 * Exercises a single SVTransitionObject: its bond to the slide that owns it, the correction of
 * settings when its type changes, the resolving of random types, its three storage roads,
 * equality, undo and description. Transitions come from a small helper and, where an owner
 * matters, are handed to a slide that limits their duration. The storage tests run the same object
 * through the table in roads() and compare what is read back. Defaults and the list of random
 * candidates are shared state, so a test that depends on particular ones sets them before it acts.
 */
#include "TransitionTestSupport.h"

#include "core/model/ValueObjectsTestSupport.h"

#include "model/SVColor.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/CodingError.h"

#include <QVariantMap>
#include <functional>

namespace {

using Type = SVTransitionType;
using Values = SVTransitionObject::Values;

// Makes a slide without a document or parent. Its duration is the limit for a transition it takes.
std::shared_ptr<SVSlideObject> slideOf(double duration)
{
    auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    slide->setDuration(duration);
    return slide;
}

// Leaves angle and softness at 0 and passes no colour. The constructor stores settings as given,
// even ones the type does not allow, which lets tests start from invalid values.
std::shared_ptr<SVTransitionObject> transition(Type type, double duration = 1.0, double amount = 0.0,
                                               qint64 direction = 0, qint64 option = 0)
{
    return SVModelObject::make<SVTransitionObject>(type, duration, 0.0, 0.0, amount, direction, option);
}

using Road = std::function<std::shared_ptr<SVTransitionObject>(const SVTransitionObject &)>;

// A road writes a transition and reads it back as a new object. The name goes into failure traces.
struct NamedRoad {
    const char *name;
    Road road;
};

// The order is part of the contract: the page curl test reaches the structured road as entry 0 and
// the archive road as entry 2.
const std::vector<NamedRoad> &roads()
{
    static const std::vector<NamedRoad> all{
        {"structured",
         [](const SVTransitionObject &t) {
             return valuetests::decodeStructured<SVTransitionObject>(valuetests::structuredTree(t));
         }},
        {"plist",
         [](const SVTransitionObject &t) {
             return SVModelObject::make<SVTransitionObject>(t.plist(), nullptr, nullptr);
         }},
        {"archive",
         [](const SVTransitionObject &t) {
             // The transition's colour is archived as an object inside it, so its class has to be
             // registered before decoding.
             SVColor::registerArchiveClass();
             // The transition has to be owned by a shared_ptr, because shared_from_this() throws
             // otherwise. The casts lead back from the const base pointer to the type the archiver
             // is given. The outer cast gives null if the archive decodes to another class.
             return std::dynamic_pointer_cast<SVTransitionObject>(
                 platform::KeyedUnarchiver::codingObject(platform::KeyedUnarchiver::unarchivedObject(
                     valuetests::archived(std::const_pointer_cast<SVTransitionObject>(
                         std::static_pointer_cast<const SVTransitionObject>(t.shared_from_this()))),
                     {QStringLiteral("SVTransitionObject"), QStringLiteral("SVColor")})));
         }},
    };
    return all;
}

// Adds nothing to the fixture. It gives these tests a suite name of their own while keeping the
// handling of stored defaults.
class TransitionObjectTest : public TransitionDefaultsTest {};

} // namespace

TEST_F(TransitionObjectTest, CutReadsNoDurationButPrintsTheStoredOne)
{
    const auto cut = transition(Type::cut, 2.0);
    EXPECT_EQ(cut->duration(), 0.0);
    EXPECT_TRUE(cut->description().contains(QStringLiteral("    duration = 2\n")));
    // The slide lasts longer than the stored 2.0, so the 0 read afterwards comes from the type
    // being cut and not from the slide's limit.
    const auto slide = slideOf(5.0);
    slide->setTransitionObject(cut);
    EXPECT_EQ(cut->parent(), slide);
    EXPECT_EQ(cut->values().duration, 0.0);
}

TEST_F(TransitionObjectTest, ATransitionNeverOutlastsItsSlide)
{
    const auto dissolve = transition(Type::dissolve, 3.0);
    dissolve->setDuration(7.0); // no slide yet: stored as it is
    EXPECT_EQ(dissolve->duration(), 7.0);
    const auto slide = slideOf(2.0);
    // Taking the transition applies the limit at once, so the 7.0 set before drops to 2.0. Later
    // settings are held between 0 and the slide's duration: 5.0 gives 2.0, -1.0 gives 0 and 1.5
    // stays.
    slide->setTransitionObject(dissolve);
    EXPECT_EQ(dissolve->duration(), 2.0);
    dissolve->setDuration(5.0);
    EXPECT_EQ(dissolve->duration(), 2.0);
    dissolve->setDuration(-1.0);
    EXPECT_EQ(dissolve->duration(), 0.0);
    dissolve->setDuration(1.5);
    EXPECT_EQ(dissolve->duration(), 1.5);
}

TEST_F(TransitionObjectTest, OnlyASlideMayBeTheParent)
{
    const auto t = transition(Type::fade);
    const auto other = SVModelObject::make<SVColor>();
    // The refusal has to come before anything is changed, since the parent is still null
    // afterwards. The constructor applies the same rule.
    EXPECT_THROW(t->setParent(other), SVModelObject::Error);
    EXPECT_EQ(t->parent(), nullptr);
    EXPECT_THROW(SVTransitionObject(nullptr, other), SVModelObject::Error);
}

TEST_F(TransitionObjectTest, ANewTypeCorrectsTheSettingsItRestricts)
{
    // Gives the type and settings to start from, the type to change to and the settings expected
    // then. The text names the row in a failure.
    struct Case {
        const char *what;
        Type from;
        double amount;
        qint64 direction;
        qint64 option;
        Type to;
        double amountAfter;
        qint64 directionAfter;
        qint64 optionAfter;
    };
    // A setting the new type does not allow is replaced by that type's default, and an allowed one
    // stays. Going to zoom, amount 0 becomes 20 and direction 7 becomes 1, but amount 500 with
    // direction 0 is kept. Fade accepts option 1000 and turns 3 into 0. Cube restricts nothing, so
    // even the 9s remain.
    const std::vector<Case> cases{
        {"zoom fixes direction and amount", Type::cut, 0, 7, 0, Type::zoom, 20, 1, 0},
        {"zoom keeps valid values", Type::cut, 500, 0, 0, Type::zoom, 500, 0, 0},
        {"blur replaces a low amount by 500", Type::cut, 20, 0, 0, Type::blur, 500, 0, 0},
        {"blur accepts 1000", Type::cut, 1000, 0, 0, Type::blur, 1000, 0, 0},
        {"pixelate below 10", Type::cut, 9, 0, 0, Type::pixelate, 200, 0, 0},
        {"blinds above 30", Type::cut, 31, 0, 0, Type::blinds, 7, 0, 0},
        {"blinds at 2", Type::cut, 2, 0, 0, Type::blinds, 2, 0, 0},
        {"fade option 1000 stays", Type::cut, 0, 0, 1000, Type::fade, 0, 0, 1000},
        {"fade option 3", Type::cut, 0, 0, 3, Type::fade, 0, 0, 0},
        {"push option 2", Type::cut, 0, 0, 2, Type::push, 0, 0, 0},
        {"thumbThrough both", Type::cut, 0, 5, 5, Type::thumbThrough, 0, 0, 0},
        {"barnDoor option", Type::cut, 0, 0, 9, Type::barnDoor, 0, 0, 0},
        {"twirl direction", Type::cut, 0, -1, 0, Type::twirl, 0, 1, 0},
        {"cube touches nothing", Type::fade, 9, 9, 9, Type::cube, 9, 9, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto t = transition(c.from, 1.0, c.amount, c.direction, c.option);
        t->setTypeValue(c.to.rawValue());
        EXPECT_EQ(t->type(), c.to);
        EXPECT_EQ(t->amount(), c.amountAfter);
        EXPECT_EQ(t->direction(), c.directionAfter);
        EXPECT_EQ(t->option(), c.optionAfter);
    }
}

TEST_F(TransitionObjectTest, AReplacementFromTheDefaultsIsNotCheckedAgain)
{
    SVTransitionObject::setDefaultAmount(5000, Type::zoom);
    // Amount 1 is not allowed for zoom, so the change of type has to fetch the stored default. The
    // 5000 from there is taken as it stands.
    const auto t = transition(Type::cut, 1.0, 1.0, 0);
    t->setType(Type::zoom);
    EXPECT_EQ(t->amount(), 5000);
}

TEST_F(TransitionObjectTest, TypeSetterIgnoresUnknownNumbersAndLockedTransitions)
{
    const auto t = transition(Type::fade);
    // Numbers without a type, above or below the known ones, leave the transition as it was
    // instead of throwing or falling back to another type.
    t->setTypeValue(99);
    t->setTypeValue(-3);
    EXPECT_EQ(t->type(), Type::fade);
    t->setLocked(true);
    t->setTypeValue(Type::zoom);
    EXPECT_EQ(t->type(), Type::fade);
}

TEST_F(TransitionObjectTest, RandomPicksAnotherTypeWithRandomSettings)
{
    // With one candidate the pick is certain, and it makes fade the latest pick. The draw below
    // relies on a pick differing from the one before it, so of fade and push only push is left.
    SVTransitionType::setRandomCanditates({Type::fade});
    ASSERT_EQ(SVTransitionType::pickRandomCanditate(), Type::fade);
    SVTransitionType::setRandomCanditates({Type::fade, Type::push});
    const auto t = transition(Type::dissolve);
    t->setTypeValue(Type::random);
    EXPECT_EQ(t->type(), Type::push);
    EXPECT_TRUE(t->option() == 0 || t->option() == 1);
    EXPECT_TRUE(t->direction() == 0 || t->direction() == 1);
    // Angle and softness are drawn from short lists of whole numbers, which a double holds
    // exactly, so searching for an equal value is sound.
    const std::vector<double> angles{0, 90, 180, 270};
    EXPECT_NE(std::find(angles.begin(), angles.end(), t->angle()), angles.end());
    const std::vector<double> softnesses{0, 20, 50, 100};
    EXPECT_NE(std::find(softnesses.begin(), softnesses.end(), t->softness()), softnesses.end());
    EXPECT_GE(t->amount(), 1.0);
    EXPECT_LE(t->amount(), 1000.0);
}

TEST_F(TransitionObjectTest, RandomOnACutGivesThePickTheDefaultDuration)
{
    // Differs from the fallback of 1.0, which shows that the stored default is used. The cut has a
    // duration of 0, with which the picked blur would not be visible.
    SVTransitionObject::setDefaultDuration(2.5);
    SVTransitionType::setRandomCanditates({Type::blur});
    const auto t = transition(Type::cut, 0.0);
    t->setType(Type::random);
    EXPECT_EQ(t->type(), Type::blur);
    EXPECT_EQ(t->duration(), 2.5);
    EXPECT_GE(t->amount(), 50.0); // the picked type's range is applied after the draw
}

// Opening a document is no edit: a stored random type is resolved without undo steps, and the same stored
// transition is resolved the same way on every open.
TEST_F(TransitionObjectTest, AStoredRandomTypeReadsTheSameOnEveryOpenWithoutUndo)
{
    // Six candidates and several drawn settings make it unlikely that two independent draws agree
    // by chance. The equal results below therefore point to a choice that follows from the stored
    // transition.
    SVTransitionType::setRandomCanditates({Type::fade, Type::push, Type::cube, Type::zoom, Type::blinds, Type::blur});
    SVTransitionObject::setDefaultDuration(2.5);
    const auto stored = transition(Type::random, 0.0);
    const auto document = valuetests::documentWithUndo();
    const platform::CodingUserInfo info = SVModelObject::codingUserInfo(SVModelObject::CodingPurpose::fileIO, document);
    // The lambdas hold references to the stored transition, the coding info and the document,
    // which have to outlive the loop. Both roads read into the document with an undo manager, so
    // that an undo step registered while reading would be seen.
    const std::pair<const char *, std::function<std::shared_ptr<SVTransitionObject>()>> opens[] = {
        {"structured",
         [&] { return valuetests::decodeStructured<SVTransitionObject>(valuetests::structuredTree(*stored), info); }},
        {"plist", [&] { return SVModelObject::make<SVTransitionObject>(stored->plist(), document, nullptr); }},
    };
    for (const auto &[road, open] : opens) {
        SCOPED_TRACE(road);
        const auto first = open();
        const auto second = open();
        EXPECT_NE(first->type(), Type::random);
        EXPECT_EQ(first->type(), second->type());
        EXPECT_EQ(first->angle(), second->angle());
        EXPECT_EQ(first->softness(), second->softness());
        EXPECT_EQ(first->amount(), second->amount());
        EXPECT_EQ(first->direction(), second->direction());
        EXPECT_EQ(first->option(), second->option());
        // The stored duration is 0, and the resolved type receives the default instead, just as
        // when random is chosen by hand.
        EXPECT_EQ(first->duration(), 2.5);
        EXPECT_FALSE(document->undoManager()->canUndo());
    }
}

TEST_F(TransitionObjectTest, FadeWithColourSurvivesEveryRoad)
{
    // Each setting is one that fade allows, option 1000 included, so the correction made while
    // reading has nothing to change.
    const auto fade = SVModelObject::make<SVTransitionObject>(Type::fade, 2.0, 10.0, 5.0, 3.0, 1, 1000,
                                                              std::make_shared<SVColor>(0.1, 0.2, 0.3, 1.0));
    for (const NamedRoad &road : roads()) {
        SCOPED_TRACE(road.name);
        const auto read = road.road(*fade);
        ASSERT_TRUE(read);
        // Equality has tolerances, so the option and the colour are compared once more by their
        // exact values.
        EXPECT_TRUE(*read == *fade);
        EXPECT_EQ(read->option(), 1000);
        ASSERT_TRUE(read->color());
        EXPECT_EQ(read->color()->values(), fade->color()->values());
        // The slide that takes the transition makes the colour its child on every road.
        slideOf(5.0)->setTransitionObject(read);
        EXPECT_EQ(read->color()->parent(), read);
    }
}

TEST_F(TransitionObjectTest, EveryRoadCorrectsTheSettingsWhileReading)
{
    // Push does not allow option 2. Its default is set to 1 so that a replacement from the
    // defaults can be told from the fallback of 0.
    SVTransitionObject::setDefaultOption(1, Type::push);
    const auto push = transition(Type::push, 1.0, 0.0, 0, 2);
    for (const NamedRoad &road : roads()) {
        SCOPED_TRACE(road.name);
        EXPECT_EQ(road.road(*push)->option(), 1);
    }
    // A single candidate makes the outcome certain for the three roads, although each of them
    // draws anew.
    SVTransitionType::setRandomCanditates({Type::cube});
    const auto random = transition(Type::random);
    for (const NamedRoad &road : roads()) {
        SCOPED_TRACE(road.name);
        EXPECT_EQ(road.road(*random)->type(), Type::cube);
    }
}

TEST_F(TransitionObjectTest, PropertyListLeavesPageCurlToTheReadersDefaults)
{
    const auto t = transition(Type::pageCurl);
    t->setPageCurlAngle(10.0);
    t->setPageCurlShadow(0.9);
    const platform::PlistDictionary plist = t->plist();
    EXPECT_FALSE(plist.contains(QStringLiteral("pageCurlAngle")));
    EXPECT_FALSE(plist.contains(QStringLiteral("pageCurlBacksideColor")));
    // Set after the property list was written, so an angle of 200 can only come from the reader's
    // defaults. The shadow has no stored default and reads as the registered 0.5, not the 0.9 that
    // was set.
    SVTransitionObject::setDefaultPageCurlAngle(200.0);
    const auto read = SVModelObject::make<SVTransitionObject>(plist, nullptr, nullptr);
    EXPECT_EQ(read->pageCurlAngle(), 200.0);
    EXPECT_EQ(read->pageCurlShadow(), 0.5);
    // The other two roads keep them.
    EXPECT_EQ(roads()[0].road(*t)->pageCurlAngle(), 10.0);
    EXPECT_EQ(roads()[2].road(*t)->pageCurlShadow(), 0.9);
}

TEST_F(TransitionObjectTest, AnUnknownStoredTypeFailsStructuredDecodingAndGivesDissolveElsewhere)
{
    const auto t = transition(Type::fade);
    // Replaces the type's number in an otherwise valid tree, so the unknown number 99 is the sole
    // cause of the failure.
    const platform::PlistDictionary tree =
        valuetests::with(valuetests::structuredTree(*t), QStringLiteral("type"), platform::PlistValue(qint64(99)));
    EXPECT_THROW(valuetests::decodeStructured<SVTransitionObject>(tree), platform::CodingError);
    const platform::PlistDictionary plist =
        valuetests::with(t->plist(), QStringLiteral("type"), platform::PlistValue(qint64(99)));
    EXPECT_EQ(SVModelObject::make<SVTransitionObject>(plist, nullptr, nullptr)->type(), Type::dissolve);
}

TEST_F(TransitionObjectTest, ArchiveWithoutEntriesReadsZeros)
{
    // An archive that names the class but holds no fields. Missing numbers read as 0, which makes
    // the type cut, and the colour is null. The page curl's back colour is filled from its default
    // instead.
    const QByteArray data = valuetests::archiveWithFields(QStringLiteral("SVTransitionObject"), {});
    SVColor::registerArchiveClass();
    const auto read = std::dynamic_pointer_cast<SVTransitionObject>(platform::KeyedUnarchiver::codingObject(
        platform::KeyedUnarchiver::unarchivedObject(data, {QStringLiteral("SVTransitionObject")})));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->type(), Type::cut);
    EXPECT_EQ(read->values().duration, 0.0);
    EXPECT_EQ(read->color(), nullptr);
    EXPECT_EQ(read->pageCurlBacksideColor()->values(), (SVColor::Values{0.8, 0.8, 0.8, 0.7}));
}

TEST_F(TransitionObjectTest, EqualityUsesTolerancesAndLeavesOutPageCurl)
{
    const auto a = transition(Type::fade, 1.0);
    // A difference of 0.0005 in duration lies within the tolerance, and the 0.002 set further down
    // does not. The page curl angle and back colour changed here have no influence.
    const auto b = transition(Type::fade, 1.0005);
    b->setPageCurlAngle(1.0);
    b->setPageCurlBacksideColor(SVColor::white());
    EXPECT_TRUE(*a == *b);
    b->setDuration(1.002);
    EXPECT_FALSE(*a == *b);
    const auto c = transition(Type::fade);
    // The colour is the one thing in which c differs from a, and it is enough to make them unequal
    // until a gets the same.
    c->setColor(SVColor::black());
    EXPECT_FALSE(*a == *c);
    a->setColor(SVColor::black());
    EXPECT_TRUE(*a == *c);
}

TEST_F(TransitionObjectTest, UndoRestoresThePreviousType)
{
    const auto document = valuetests::documentWithUndo();
    const auto t = transition(Type::dissolve);
    // Undo steps go to the undo manager of the transition's document, so without this line the
    // change of type would leave nothing to undo.
    t->setDocument(document);
    t->setTypeValue(Type::cube);
    ASSERT_TRUE(document->undoManager()->canUndo());
    document->undoManager()->undo();
    EXPECT_EQ(t->type(), Type::dissolve);
}

TEST_F(TransitionObjectTest, DescriptionListsTheValues)
{
    const auto t = transition(Type::zoom, 1.5, 20.0, 1, 0);
    // A null colour is printed as nil. Whole numbers appear without decimals, so 20.0 reads as 20.
    t->setColor(nullptr);
    EXPECT_EQ(t->description(), QStringLiteral("SVTransitionObject\n{\n    type = zoom\n    duration = 1.5\n"
                                               "    angle = 0\n    softness = 0\n    amount = 20\n"
                                               "    direction = 1\n    option = 0\n    color = nil\n}\n"));
}

TEST_F(TransitionObjectTest, NeighboursComeFromTheParentSlides)
{
    const auto first = slideOf(5.0);
    const auto second = slideOf(5.0);
    // A slide answers its index only while it belongs to a document.
    const auto document = std::make_shared<SVDocument>();
    second->setDocument(document);
    // Both directions are linked by hand, since the slides are not in a document's list. The
    // transitions have no links of their own and answer through their slides.
    first->setSucc(second);
    second->setPrev(first);
    // The index is handed to the slide for the same reason, and the transition passes it on. A
    // transition without a slide has no index, which is different from index 0.
    second->updateCachedIndex(1);
    EXPECT_EQ(second->transitionObject()->prev(), first->transitionObject());
    EXPECT_EQ(first->transitionObject()->succ(), second->transitionObject());
    EXPECT_EQ(first->transitionObject()->prev(), nullptr);
    EXPECT_EQ(second->transitionObject()->index(), std::optional<qsizetype>(1));
    EXPECT_EQ(transition(Type::fade)->index(), std::nullopt);
}

TEST_F(TransitionObjectTest, DisplayNameFollowsTheType)
{
    const auto t = transition(Type::fade);
    // The property table names type as a dependency of displayName, so whoever observes the name
    // can learn that it changes with the type.
    const QStringList dependents = t->propertyTable().find(QStringLiteral("displayName"))->dependencies();
    EXPECT_TRUE(dependents.contains(QStringLiteral("type")));
    // Writing the display name is accepted without an exception but has no effect, as the name is
    // derived from the type.
    EXPECT_NO_THROW(t->setValue(QVariant(QStringLiteral("x")), QStringLiteral("displayName")));
    EXPECT_EQ(t->displayName(), SVTransitionType(Type::fade).displayName());
}
