/*
 * Covers the stroke effect, above all its placement, which callers pass as a raw number and the
 * record holds as an enum case. The setter quietly drops numbers without a case, while the readers
 * differ: a property list falls back to centred, and structured decoding throws. Other tests check
 * that changes request the bitmap as well as the thumbnail, and when the colour and amount get
 * their parent.
 */
#include "EffectTestSupport.h"

#include "effects/SVStrokeEffectObject.h"

#include "platform/coding/CodingError.h"

using effecttests::Attached;
using Placement = SVStrokeEffectObject::Placement;

TEST(StrokeEffectTest, NewStrokeIsWhiteCentredAndTwentyWide)
{
    const auto stroke = SVModelObject::make<SVStrokeEffectObject>();
    EXPECT_FALSE(stroke->enabled());
    EXPECT_TRUE(effecttests::isConstantOne(stroke->amount()));
    EXPECT_EQ(stroke->color()->values(), (SVColor::Values{1, 1, 1, 1}));
    EXPECT_EQ(stroke->width(), 20.0);
    EXPECT_EQ(stroke->placement(), 1);
    // The same placement seen both ways: raw 1 from the getter is the case centered in the record.
    // Raw 2 is outside.
    EXPECT_EQ(stroke->values().placement, Placement::centered);
}

TEST(StrokeEffectTest, PlacementOutsideTheCasesOrUnchangedDoesNothing)
{
    Attached<SVStrokeEffectObject> attached;
    int announcements = 0;
    // Counts announcements, to show that a refused value is dropped before observers hear of any
    // change.
    const platform::Cancellable token = attached.effect->objectWillChange().sink([&] { ++announcements; });
    attached.owner->reset();
    // 3 and -1 lie on either side of the accepted 0 to 2, and 1 is the placement a new stroke
    // already has.
    for (const qint64 raw : {qint64(3), qint64(-1), qint64(1)})
        attached.effect->setPlacement(raw);
    EXPECT_EQ(attached.effect->placement(), 1);
    EXPECT_EQ(announcements, 0);
    EXPECT_FALSE(attached.undo().canUndo());
    EXPECT_TRUE(attached.owner->requests.empty());

    attached.effect->setLocked(true);
    // Empties the stack after locking, so that canUndo below speaks only for setPlacement. The 2
    // is a valid placement and is refused because of the lock alone.
    attached.undo().removeAllActions();
    attached.effect->setPlacement(2);
    EXPECT_EQ(attached.effect->placement(), 1);
    EXPECT_FALSE(attached.undo().canUndo());
}

TEST(StrokeEffectTest, PlacementUndoesAndRedoes)
{
    Attached<SVStrokeEffectObject> attached;
    attached.owner->reset();
    attached.effect->setPlacement(2);
    EXPECT_EQ(attached.effect->values().placement, Placement::outside);
    EXPECT_EQ(attached.owner->requested(),
              (SVUpdateOptions{SVUpdateOptions::bitmapImage, SVUpdateOptions::previewImage,
                               SVUpdateOptions::previewFile, SVUpdateOptions::thumbnailImage}));
    EXPECT_EQ(attached.undo().undoStepNames(), QStringList{"placement"});
    attached.undo().undo();
    EXPECT_EQ(attached.effect->placement(), 1);
    attached.undo().redo();
    EXPECT_EQ(attached.effect->placement(), 2);

    // Through the property table, as the inspectors write it.
    attached.effect->setValue(qint64(0), "placement");
    EXPECT_EQ(attached.effect->placement(), 0);
}

TEST(StrokeEffectTest, EverySetterRequestsTheBitmap)
{
    Attached<SVStrokeEffectObject> attached;
    const std::function<void(SVStrokeEffectObject &)> changes[] = {
        [](SVStrokeEffectObject &s) { s.setWidth(3.0); },
        [](SVStrokeEffectObject &s) { s.setEnabled(true); },
        [](SVStrokeEffectObject &s) { s.setColor(SVColor::black()); },
        [](SVStrokeEffectObject &s) { s.setAmount(std::make_shared<SVEnvelope>()); },
    };
    for (const auto &change : changes) {
        // Resetting for each change keeps the count at two and makes requests[1] belong to the
        // current setter.
        attached.owner->reset();
        change(*attached.effect);
        ASSERT_EQ(attached.owner->requests.size(), 2u);
        EXPECT_TRUE(attached.owner->requests[1].contains(SVUpdateOptions::bitmapImage));
        EXPECT_TRUE(attached.owner->requests[1].contains(SVUpdateOptions::thumbnailImage));
    }
}

TEST(StrokeEffectTest, StoredPlacementOutsideTheCases)
{
    const auto stroke = SVModelObject::make<SVStrokeEffectObject>();
    // 0 is not the default, so reading 1 below proves a fallback and not the stored number.
    stroke->setPlacement(0);
    struct Case {
        platform::PlistValue stored;
        qint64 expected;
    };
    // Only the number 2 is taken. 5 has no case, the text "2" has the wrong type and the last
    // value is empty, so all three give 1.
    for (const Case &c : {Case{5, 1}, Case{QStringLiteral("2"), 1}, Case{2, 2}, Case{platform::PlistValue(), 1}}) {
        const auto read = SVModelObject::make<SVStrokeEffectObject>(
            valuetests::with(stroke->plist(), "placement", c.stored), nullptr, nullptr);
        EXPECT_EQ(read->placement(), c.expected);
    }

    // Structured decoding is stricter than the property list: a number without a case throws
    // instead of becoming 1. A missing placement is still accepted and gives 1.
    EXPECT_THROW(valuetests::decodeStructured<SVStrokeEffectObject>(
                     valuetests::with(valuetests::structuredTree(*stroke), "placement", platform::PlistValue(3))),
                 platform::CodingError);
    const auto withoutPlacement = valuetests::decodeStructured<SVStrokeEffectObject>(
        valuetests::with(valuetests::structuredTree(*stroke), "placement", platform::PlistValue()));
    EXPECT_EQ(withoutPlacement->placement(), 1);

    const auto archived =
        effecttests::unarchive<SVStrokeEffectObject>(valuetests::archived(stroke), "SVStrokeEffectObject");
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->placement(), 0);
}

TEST(StrokeEffectTest, ChildrenLinkOnPropertyListAtOnceAndOtherwiseWithTheParent)
{
    const auto stroke = SVModelObject::make<SVStrokeEffectObject>();
    const auto fromPlist = effecttests::plistRoundTrip(*stroke);
    EXPECT_EQ(fromPlist->color()->parent(), fromPlist);
    EXPECT_EQ(fromPlist->amount()->parent(), fromPlist);

    // After structured decoding the children have no parent until the stroke itself is given one;
    // setParent then links them. Code that needs a child's parent must attach the decoded stroke
    // first.
    const auto decoded = effecttests::structuredRoundTrip(*stroke);
    EXPECT_EQ(decoded->color()->parent(), nullptr);
    const auto owner = std::make_shared<effecttests::RecordingOwner>();
    decoded->setParent(owner);
    EXPECT_EQ(decoded->color()->parent(), decoded);
}

TEST(StrokeEffectTest, DescriptionNamesThePlacement)
{
    const auto stroke = SVModelObject::make<SVStrokeEffectObject>();
    stroke->setPlacement(2);
    // The placement is written by its case name, not as the raw 2, and comes last.
    EXPECT_TRUE(stroke->description().endsWith("    width = 20.0\n    placement = outside\n}\n"))
        << stroke->description().toStdString();
}
