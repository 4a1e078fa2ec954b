/*
 * Exercises the shadow effect as the owner of three child objects, its amount, colour and offset.
 * The tests follow those children through linking to parent and document, replacement with undo,
 * upgrading, and reading back from property lists, structured data and keyed archives. Tests that
 * use Attached work on an effect joined to a document, an undo stack and a recording owner. They
 * reset that owner first, so that the requests they then check come from the change under test.
 */
#include "EffectTestSupport.h"

#include "effects/SVShadowEffectObject.h"
#include "effects/SVVignetteEffectObject.h"

using effecttests::Attached;

namespace {

// Children that answer an upgrade as told and count the calls.
template <class Base> class UpgradeProbe : public Base {
public:
    explicit UpgradeProbe(bool changes) : m_changes(changes) {}
    bool upgrade(qint64, const std::shared_ptr<SVSettings> &) override
    {
        // Counting before answering lets a test tell a child that was asked and said no from one
        // that was never asked.
        ++calls;
        return m_changes;
    }
    int calls = 0;

private:
    bool m_changes;
};

} // namespace

TEST(ShadowEffectTest, NewShadowIsBlackBlurredAndBelow)
{
    const auto shadow = SVModelObject::make<SVShadowEffectObject>();
    EXPECT_EQ(shadow->type(), SVEffectType::shadow);
    EXPECT_EQ(shadow->color()->values(), (SVColor::Values{0, 0, 0, 1}));
    EXPECT_EQ(shadow->blurRadius(), 10.0);
    EXPECT_EQ(shadow->offset()->values(), (SVPoint::Values{0, -5}));
    const auto other = SVModelObject::make<SVShadowEffectObject>();
    // Pointers are compared here, not values. Two new shadows need separate children, because a
    // child has one parent and an edit through one shadow would otherwise show in the other.
    EXPECT_NE(shadow->color(), other->color());
    EXPECT_NE(shadow->offset(), other->offset());
    for (const std::shared_ptr<SVModelObject> &child : shadow->childObjects())
        EXPECT_EQ(child->parent(), shadow);
}

TEST(ShadowEffectTest, ChangeRequestsBitmapBesidesPreviews)
{
    Attached<SVShadowEffectObject> attached;
    attached.owner->reset();
    attached.effect->setBlurRadius(4.0);
    const SVUpdateOptions expected{SVUpdateOptions::bitmapImage, SVUpdateOptions::previewImage,
                                   SVUpdateOptions::previewFile, SVUpdateOptions::thumbnailImage};
    // One setter call makes two requests, and this looks at both together. The second has no
    // thumbnail, so the thumbnail must come from the first.
    EXPECT_EQ(attached.owner->requested(), expected);
    // ASSERT ends the test on a different count, so that requests[1] below is not read past the
    // end.
    ASSERT_EQ(attached.owner->requests.size(), 2u);
    EXPECT_EQ(attached.owner->requests[1], (SVUpdateOptions{SVUpdateOptions::bitmapImage, SVUpdateOptions::previewImage,
                                                            SVUpdateOptions::previewFile}));

    // Vignette asks for previews and thumbnail only.
    Attached<SVVignetteEffectObject> vignette;
    vignette.owner->reset();
    vignette.effect->setFeather(0.1);
    EXPECT_EQ(vignette.owner->requested(), (SVUpdateOptions{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                                            SVUpdateOptions::thumbnailImage}));
}

TEST(ShadowEffectTest, DocumentParentAndClosingReachEveryChild)
{
    Attached<SVShadowEffectObject> attached;
    for (const std::shared_ptr<SVModelObject> &child : attached.effect->childObjects()) {
        EXPECT_EQ(child->document(), attached.document);
        EXPECT_EQ(child->parent(), attached.effect);
    }
    EXPECT_EQ(attached.effect->childObjects().size(), 3u);
    // Clearing the document on the effect must also clear it on each child, or a child would go on
    // pointing to a document its effect has left.
    attached.effect->setDocument(nullptr);
    for (const std::shared_ptr<SVModelObject> &child : attached.effect->childObjects())
        EXPECT_EQ(child->document(), nullptr);
}

TEST(ShadowEffectTest, EqualColourOrPointChangesNothing)
{
    Attached<SVShadowEffectObject> attached;
    attached.owner->reset();
    attached.effect->setColor(SVColor::black());
    // The new point is a different object with the same numbers as the one held, 0 and -5. The
    // setter compares values, so it records no undo step and makes no request.
    attached.effect->setOffset(std::make_shared<SVPoint>(0.0, -5.0));
    EXPECT_FALSE(attached.undo().canUndo());
    EXPECT_TRUE(attached.owner->requests.empty());

    const auto red = std::make_shared<SVColor>(1.0, 0.0, 0.0, 1.0);
    attached.effect->setColor(red);
    EXPECT_EQ(red->parent(), attached.effect);
    // Undo has two jobs: it brings back black, and it unlinks the red colour. Without the second,
    // red would still name as parent an effect that no longer holds it.
    attached.undo().undo();
    EXPECT_EQ(attached.effect->color()->values(), (SVColor::Values{0, 0, 0, 1}));
    EXPECT_EQ(red->parent(), nullptr);
}

TEST(ShadowEffectTest, UpgradeAsksEveryChildAndReportsAnyChange)
{
    struct Case {
        bool amount, color, offset, expected;
    };
    // The first case has no child changing; each of the others has exactly one, so a result that
    // ignores one child fails in its own row.
    for (const Case &c : {Case{false, false, false, false}, Case{true, false, false, true},
                          Case{false, true, false, true}, Case{false, false, true, true}}) {
        const auto shadow = SVModelObject::make<SVShadowEffectObject>();
        const auto amount = std::make_shared<UpgradeProbe<SVEnvelope>>(c.amount);
        const auto color = std::make_shared<UpgradeProbe<SVColor>>(c.color);
        const auto offset = std::make_shared<UpgradeProbe<SVPoint>>(c.offset);
        // The probes go in through a copy of the whole record, so fields not replaced here, such
        // as the blur radius, are written back as they were read.
        SVShadowEffectObject::Values values = shadow->values();
        values.amount = amount;
        values.color = color;
        values.offset = offset;
        shadow->setValues(values);
        EXPECT_EQ(shadow->upgrade(SVModelObject::modelVersion, nullptr), c.expected);
        // Every child has to be asked even when an earlier one already reported a change. Joining
        // the calls with || would stop at the first true, giving fewer than three calls and
        // leaving the remaining children in their old form.
        EXPECT_EQ(amount->calls + color->calls + offset->calls, 3);
        EXPECT_EQ(shadow->blurRadius(), 10.0);
    }
}

TEST(ShadowEffectTest, OldColourIsConvertedByUpgrade)
{
    const auto shadow = SVModelObject::make<SVShadowEffectObject>();
    shadow->color()->setValues({0.5, 0.5, 0.5, 1});
    // The colour's own version decides whether it is converted, as both upgrade calls below pass
    // the same model version.
    shadow->color()->setVersion(5);
    EXPECT_TRUE(shadow->upgrade(SVModelObject::modelVersion, nullptr));
    EXPECT_NE(shadow->color()->r(), 0.5);
    // The second call must find nothing to do. Converting again would shift the already converted
    // grey a second time.
    EXPECT_FALSE(shadow->upgrade(SVModelObject::modelVersion, nullptr));
}

TEST(ShadowEffectTest, MalformedChildrenKeepTheDefaults)
{
    const auto shadow = SVModelObject::make<SVShadowEffectObject>();
    // Yellow and (3, 4) differ from the defaults, so black and (0, -5) after reading show a real
    // fallback and not stored values.
    shadow->setColor(std::make_shared<SVColor>(1.0, 1.0, 0.0, 1.0));
    shadow->setOffset(std::make_shared<SVPoint>(3.0, 4.0));
    // The two children fail in different ways: the colour is present with the wrong type, a
    // number, and the offset is missing altogether.
    platform::PlistDictionary plist = valuetests::with(shadow->plist(), "color", platform::PlistValue(7));
    plist.remove("offset");
    const auto read = SVModelObject::make<SVShadowEffectObject>(plist, nullptr, nullptr);
    EXPECT_EQ(read->color()->values(), (SVColor::Values{0, 0, 0, 1}));
    EXPECT_EQ(read->offset()->values(), (SVPoint::Values{0, -5}));

    // The fallback works per child: only the offset is taken out of this archive, so it returns to
    // (0, -5) while the stored yellow is still read.
    const auto archived = effecttests::unarchive<SVShadowEffectObject>(effecttests::archivedWithout(shadow, {"offset"}),
                                                                       "SVShadowEffectObject");
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->color()->values(), (SVColor::Values{1, 1, 0, 1}));
    EXPECT_EQ(archived->offset()->values(), (SVPoint::Values{0, -5}));
}

TEST(ShadowEffectTest, ChildrenSurviveEveryRoad)
{
    const auto shadow = SVModelObject::make<SVShadowEffectObject>();
    shadow->setColor(std::make_shared<SVColor>(0.2, 0.4, 0.6, 0.8));
    shadow->setOffset(std::make_shared<SVPoint>(7.0, 8.0));
    const std::shared_ptr<SVShadowEffectObject> reads[] = {
        effecttests::plistRoundTrip(*shadow),
        effecttests::structuredRoundTrip(*shadow),
        effecttests::unarchive<SVShadowEffectObject>(valuetests::archived(shadow), "SVShadowEffectObject"),
    };
    for (const auto &read : reads) {
        // Stops before an empty result is dereferenced.
        ASSERT_TRUE(read);
        EXPECT_EQ(read->color()->values(), (SVColor::Values{0.2, 0.4, 0.6, 0.8}));
        EXPECT_EQ(read->offset()->values(), (SVPoint::Values{7, 8}));
        // Each way of reading must build a new colour and not hand back the one belonging to the
        // source shadow.
        EXPECT_NE(read->color(), shadow->color());
    }
}

TEST(ShadowEffectTest, DescriptionShowsChildrenByTheirOwnText)
{
    const auto shadow = SVModelObject::make<SVShadowEffectObject>();
    const QString text = shadow->description();
    // Each child's text is inserted unchanged, with no extra indentation for its inner lines.
    // Building the expected text from the children keeps this test independent of how they
    // describe themselves.
    EXPECT_TRUE(text.contains("\n    color = " + shadow->color()->description() +
                              "\n    blurRadius = 10.0\n    offset = " + shadow->offset()->description() + "\n}\n"))
        << text.toStdString();
}

TEST(ShadowEffectTest, KeyValueCodingSetsChildrenAsTheirSetterDoes)
{
    Attached<SVShadowEffectObject> attached;
    attached.owner->reset();
    // Kept to compare identity later: undo has to restore this very point, not an equal copy.
    const auto before = attached.effect->offset();

    // An empty point is ignored, as by the setter.
    attached.effect->setValue(QVariant::fromValue(platform::ObjectPointer()), QStringLiteral("offset"));
    EXPECT_EQ(attached.effect->offset(), before);
    EXPECT_FALSE(attached.undo().canUndo());

    const auto moved = std::make_shared<SVPoint>(3.0, 4.0);
    // A child travels as an ObjectPointer inside the QVariant, whereas the blur radius below is
    // passed as a plain number.
    attached.effect->setValue(QVariant::fromValue(platform::ObjectPointer(moved)), QStringLiteral("offset"));
    EXPECT_EQ(attached.effect->offset(), moved);
    EXPECT_EQ(moved->parent(), attached.effect);
    attached.effect->setValue(7.5, QStringLiteral("blurRadius"));
    EXPECT_DOUBLE_EQ(attached.effect->blurRadius(), 7.5);

    // Steps come off in reverse order, blur radius first and offset second. The stack is then
    // empty, which confirms that the ignored empty point left no step behind.
    attached.undo().undo();
    EXPECT_DOUBLE_EQ(attached.effect->blurRadius(), 10.0);
    attached.undo().undo();
    EXPECT_EQ(attached.effect->offset(), before);
    EXPECT_FALSE(attached.undo().canUndo());
}
