/*
 * Checks the lens distortion effect's factor and radius and the centre point it owns as a child. A
 * point set as the centre takes the effect as parent and joins its document, while the replaced
 * point loses both until undo brings it back. The other tests follow the centre through the stored
 * forms, the upgrade and the description.
 */
#include "EffectTestSupport.h"

#include "effects/SVLensDistortionEffectObject.h"

using effecttests::Attached;

namespace {

// A centre that reports a change when asked to upgrade, as a child stored in an older layout would.
class UpgradingPoint : public SVPoint {
public:
    using SVPoint::SVPoint;
    // It ignores both arguments and alters nothing, so an effect holding this point can report a
    // change only by passing on its child's answer.
    bool upgrade(qint64, const std::shared_ptr<SVSettings> &) override { return true; }
};

} // namespace

TEST(LensDistortionTest, NewEffectHasItsCentre)
{
    const auto first = SVModelObject::make<SVLensDistortionEffectObject>();
    const auto second = SVModelObject::make<SVLensDistortionEffectObject>();
    EXPECT_EQ(first->center()->values(), (SVPoint::Values{0.5, 0.5}));
    // This compares pointers. Two effects sharing one default point would both move when either
    // centre is edited.
    EXPECT_NE(first->center(), second->center());
    EXPECT_EQ(first->center()->parent(), first);
    EXPECT_EQ(first->childObjects(), (std::vector<std::shared_ptr<SVModelObject>>{first->amount(), first->center()}));
}

TEST(LensDistortionTest, FactorIsStoredAsGiven)
{
    Attached<SVLensDistortionEffectObject> attached;
    // The last value matters: the call after the loop sets 5.0 again and has to count as no
    // change.
    for (const double factor : {-1.0, 1.0, 5.0}) {
        attached.effect->setFactor(factor);
        EXPECT_EQ(attached.effect->factor(), factor);
    }
    attached.undo().removeAllActions();
    attached.owner->reset();
    attached.effect->setFactor(5.0);
    EXPECT_FALSE(attached.undo().canUndo());
    EXPECT_TRUE(attached.owner->requests.empty());
}

TEST(LensDistortionTest, SettingTheCentreReplacesThePoint)
{
    Attached<SVLensDistortionEffectObject> attached;
    // Holding the old point keeps it at hand, so its lost parent and document can be checked and
    // the same object recognised after the undo.
    const std::shared_ptr<SVPoint> old = attached.effect->center();
    const auto replacement = std::make_shared<SVPoint>(0.25, 0.75);
    attached.effect->setCenter(replacement);
    EXPECT_EQ(attached.effect->center(), replacement);
    EXPECT_EQ(replacement->parent(), attached.effect);
    EXPECT_EQ(replacement->document(), attached.document);
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(old->document(), nullptr);

    // A null centre is ignored and registers no undo step. If it did register one, the single undo
    // below would not reach the old point.
    attached.effect->setCenter(nullptr);
    EXPECT_EQ(attached.effect->center(), replacement);

    attached.undo().undo();
    EXPECT_EQ(attached.effect->center(), old);
    EXPECT_EQ(old->parent(), attached.effect);
}

TEST(LensDistortionTest, CentreOnEveryRoad)
{
    const auto effect = SVModelObject::make<SVLensDistortionEffectObject>();
    effect->setCenter(std::make_shared<SVPoint>(0.1, 0.9));
    const std::pair<const char *, std::shared_ptr<SVLensDistortionEffectObject>> reads[] = {
        {"plist", effecttests::plistRoundTrip(*effect)},
        {"structured", effecttests::structuredRoundTrip(*effect)},
        {"archive", effecttests::unarchive<SVLensDistortionEffectObject>(valuetests::archived(effect),
                                                                         "SVLensDistortionEffectObject")},
    };
    for (const auto &[road, read] : reads) {
        ASSERT_TRUE(read) << road;
        EXPECT_EQ(read->center()->values(), (SVPoint::Values{0.1, 0.9})) << road;
    }

    // Without its key the centre falls back to the middle, not to null and not to the (0.1, 0.9)
    // of the effect that was stored.
    const auto withoutCentre = SVModelObject::make<SVLensDistortionEffectObject>(
        valuetests::with(effect->plist(), "center", platform::PlistValue()), nullptr, nullptr);
    EXPECT_EQ(withoutCentre->center()->values(), (SVPoint::Values{0.5, 0.5}));
    const auto radius = SVModelObject::make<SVLensDistortionEffectObject>(
        valuetests::with(effect->plist(), "radius", platform::PlistValue(0.75)), nullptr, nullptr);
    EXPECT_EQ(radius->radius(), 0.75);
}

TEST(LensDistortionTest, UpgradeReportsTheCentresChange)
{
    const auto effect = SVModelObject::make<SVLensDistortionEffectObject>();
    EXPECT_FALSE(effect->upgrade(SVModelObject::modelVersion, nullptr));
    // Only the centre differs from the call above, so the answer can turn true only through the
    // child.
    effect->setCenter(std::make_shared<UpgradingPoint>(0.5, 0.5));
    EXPECT_TRUE(effect->upgrade(SVModelObject::modelVersion, nullptr));
}

TEST(LensDistortionTest, DescriptionListsFactorBeforeRadius)
{
    const auto effect = SVModelObject::make<SVLensDistortionEffectObject>();
    // The order differs from the stored form, where the radius comes before the factor.
    EXPECT_TRUE(effect->description().endsWith("    center = (0.5,0.5)\n    factor = 0.0\n    radius = 1.0\n}\n"))
        << effect->description().toStdString();
}
