/*
 * Checks the colour correction effect, above all its tint, a child object that must remain an
 * SVTint and not become a plain colour. The setter tests follow the tint's parent and document
 * links through replacement and undo. The storage tests read the tint back from property list,
 * structured tree and archive, and expect white where the stored value has the wrong form. Upgrade
 * and description are checked for how they treat the tint beside the other fields.
 */
#include "EffectTestSupport.h"

#include "effects/SVColorCorrectionEffectObject.h"

using effecttests::Attached;

namespace {

const QString className = "SVColorCorrectionEffectObject";

std::shared_ptr<SVColorCorrectionEffectObject> unarchived(const QByteArray &data)
{
    return effecttests::unarchive<SVColorCorrectionEffectObject>(data, className);
}

// Archives a plain colour where the tint belongs, as a damaged or foreign file may.
class PlainColourWriter : public SVColorCorrectionEffectObject {
public:
    // Runs the base class first, so that the rest of the effect is archived as usual, and then
    // encodes an SVColor under the key that belongs to the tint.
    void encodeWith(platform::KeyedArchiver &archiver) const override
    {
        SVColorCorrectionEffectObject::encodeWith(archiver);
        archiver.encode(QStringLiteral("tint"), std::make_shared<SVColor>(0.2, 0.2, 0.2, 1.0));
    }
    // Puts the real effect's class names into the archive, so that the data is read back as that
    // effect and not as this helper class.
    QStringList archiveClassChain() const override
    {
        return {className, "SVEffectObject", "SVModelObject", "NSObject"};
    }
};

} // namespace

TEST(ColorCorrectionTest, NewEffectHasAWhiteTintOfItsOwn)
{
    const auto first = SVModelObject::make<SVColorCorrectionEffectObject>();
    const auto second = SVModelObject::make<SVColorCorrectionEffectObject>();
    EXPECT_EQ(first->tint()->values(), (SVColor::Values{1.0, 1.0, 1.0, 1.0}));
    // A tint has a single parent, so one default tint shared by two effects could not be linked to
    // both.
    EXPECT_NE(first->tint(), second->tint());
    EXPECT_EQ(first->tint()->parent(), first);
    EXPECT_EQ(first->childObjects(), (std::vector<std::shared_ptr<SVModelObject>>{first->amount(), first->tint()}));
}

TEST(ColorCorrectionTest, EqualTintChangesNothing)
{
    Attached<SVColorCorrectionEffectObject> attached;
    const std::shared_ptr<SVTint> stored = attached.effect->tint();
    attached.owner->reset();
    // Equality is judged by the colour's values and not by the object. The new tint is another
    // object with the same four values, so the stored one stays and nothing is recorded.
    attached.effect->setTint(std::make_shared<SVTint>(1.0, 1.0, 1.0, 1.0));
    EXPECT_EQ(attached.effect->tint(), stored);
    EXPECT_FALSE(attached.undo().canUndo());
    EXPECT_TRUE(attached.owner->requests.empty());
}

TEST(ColorCorrectionTest, NewTintIsAttachedAndTheOldOneDetached)
{
    Attached<SVColorCorrectionEffectObject> attached;
    const std::shared_ptr<SVTint> old = attached.effect->tint();
    const auto tint = std::make_shared<SVTint>(0.9, 0.8, 0.7, 1.0);
    attached.effect->setTint(tint);
    EXPECT_EQ(attached.effect->tint(), tint);
    EXPECT_EQ(tint->parent(), attached.effect);
    EXPECT_EQ(tint->document(), attached.document);
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(old->document(), nullptr);
    EXPECT_EQ(attached.undo().undoStepNames(), QStringList{"tint"});

    // Undo brings back the same tint object, not a copy, and reverses the links as well: the old
    // tint is attached again and the new one loses its parent.
    attached.undo().undo();
    EXPECT_EQ(attached.effect->tint(), old);
    EXPECT_EQ(old->parent(), attached.effect);
    EXPECT_EQ(tint->parent(), nullptr);
}

TEST(ColorCorrectionTest, TintInAPropertyList)
{
    const platform::PlistDictionary plist = SVColorCorrectionEffectObject().plist();
    // A string in place of the colour raises no error; the effect simply has its white default.
    const auto fromString = SVModelObject::make<SVColorCorrectionEffectObject>(
        valuetests::with(plist, "tint", platform::PlistValue("red")), nullptr, nullptr);
    EXPECT_EQ(fromString->tint()->values(), (SVColor::Values{1.0, 1.0, 1.0, 1.0}));

    const platform::PlistDictionary colour = SVTint(0.5, 0.25, 0.0, 1.0).plist();
    const auto read = SVModelObject::make<SVColorCorrectionEffectObject>(
        valuetests::with(plist, "tint", platform::PlistValue(colour)), nullptr, nullptr);
    EXPECT_EQ(read->tint()->values(), (SVColor::Values{0.5, 0.25, 0.0, 1.0}));
    EXPECT_EQ(read->tint()->parent(), read);
}

TEST(ColorCorrectionTest, TintStaysATintOnEveryRoad)
{
    const auto effect = SVModelObject::make<SVColorCorrectionEffectObject>();
    effect->setTint(std::make_shared<SVTint>(0.3, 0.6, 0.9, 0.5));
    const std::pair<const char *, std::shared_ptr<SVColorCorrectionEffectObject>> reads[] = {
        {"plist", effecttests::plistRoundTrip(*effect)},
        {"structured", effecttests::structuredRoundTrip(*effect)},
        {"archive", unarchived(valuetests::archived(effect))},
        {"deep copy", effect->deepCopyAs<SVColorCorrectionEffectObject>()},
    };
    for (const auto &[road, read] : reads) {
        ASSERT_TRUE(read) << road;
        ASSERT_TRUE(read->tint()) << road;
        // Equal values would not reveal a tint that came back as a plain SVColor, so the class
        // name is checked too.
        EXPECT_EQ(read->tint()->instanceClassName(), "SVTint") << road;
        EXPECT_EQ(read->tint()->values(), (SVColor::Values{0.3, 0.6, 0.9, 0.5})) << road;
        // A shared tint would let an edit of one effect reach the other.
        EXPECT_NE(read->tint(), effect->tint()) << road;
    }
}

TEST(ColorCorrectionTest, ArchivedPlainColourKeepsTheWhiteTint)
{
    const auto writer = SVModelObject::make<PlainColourWriter>();
    const auto read = unarchived(valuetests::archived(writer));
    ASSERT_TRUE(read);
    // The archived colour was a grey of 0.2. It is neither converted to a tint nor taken over, so
    // the effect has the white tint it would have when new.
    EXPECT_EQ(read->tint()->values(), (SVColor::Values{1.0, 1.0, 1.0, 1.0}));
    EXPECT_EQ(read->tint()->instanceClassName(), "SVTint");
}

TEST(ColorCorrectionTest, UpgradeLeavesAnOldTintAlone)
{
    const auto effect = SVModelObject::make<SVColorCorrectionEffectObject>();
    const auto tint = std::make_shared<SVTint>(0.5, 0.5, 0.5, 1.0);
    // An old version number on the tint leads to no conversion, unlike the chroma key's despill
    // colour, whose upgrade from version 5 reports true. The stored 0.5 must therefore stay 0.5.
    tint->setVersion(5);
    effect->setTint(tint);
    EXPECT_FALSE(effect->upgrade(SVModelObject::modelVersion, nullptr));
    EXPECT_EQ(effect->tint()->values(), (SVColor::Values{0.5, 0.5, 0.5, 1.0}));
}

TEST(ColorCorrectionTest, DescriptionPutsTheTintAfterTheAmount)
{
    const auto effect = SVModelObject::make<SVColorCorrectionEffectObject>();
    const QString text = effect->description();
    const QString tintLine = "\n    tint = " + effect->tint()->description() + "\n    saturation = 1.0\n";
    EXPECT_TRUE(text.contains(tintLine)) << text.toStdString();
    // The search above only shows that the tint line exists, so its place after the amount is
    // checked by position.
    EXPECT_LT(text.indexOf("    amount = "), text.indexOf("    tint = "));
    EXPECT_TRUE(text.endsWith("\n    saturation = 1.0\n    contrast = 1.0\n    gamma = 1.0\n}\n"))
        << text.toStdString();
}
