/*
 * Checks how the blend mode is read, set, stored and described. The effect holds one mode in its
 * values record but shows another through mode(), which reads 0 while the effect is disabled; the
 * tests therefore look at values().mode where the stored one matters. Changes made with setMode
 * pass the lock, undo and update requests, while disabledWith writes the record directly and
 * bypasses them. The storage tests read modes back from property list, structured tree and
 * archive, including numbers outside 0 to 4.
 */
#include "EffectTestSupport.h"

#include "effects/SVBlendModeEffectObject.h"

#include "platform/coding/CodingError.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/KeyValueChange.h"

using effecttests::Attached;
using Mode = SVBlendModeEffectObject::Mode;

namespace {

// Goes through the record because assigning it leaves no undo step and sends no request. The
// effect stays disabled, as a new one is, so mode() reads 0 whichever mode is passed.
std::shared_ptr<SVBlendModeEffectObject> disabledWith(Mode mode)
{
    const auto effect = SVModelObject::make<SVBlendModeEffectObject>();
    SVBlendModeEffectObject::Values values = effect->values();
    values.mode = mode;
    effect->setValues(values);
    return effect;
}

} // namespace

TEST(BlendModeTest, ModesAndTheirNumbers)
{
    // These numbers are what gets stored, so renumbering a mode would make existing data read as a
    // different one.
    const std::pair<qint64, const char *> modes[] = {
        {0, "normal"}, {1, "add"}, {2, "subtract"}, {3, "lighten"}, {4, "darken"}};
    for (const auto &[raw, name] : modes) {
        const std::optional<Mode> mode = SVBlendModeEffectObject::modeFromRaw(raw);
        ASSERT_TRUE(mode) << raw;
        EXPECT_EQ(SVBlendModeEffectObject::toRaw(*mode), raw);
        EXPECT_EQ(SVBlendModeEffectObject::modeName(*mode), QString::fromUtf8(name));
    }
    for (const qint64 raw : {-1, 5, 9})
        EXPECT_FALSE(SVBlendModeEffectObject::modeFromRaw(raw)) << raw;
}

TEST(BlendModeTest, ModeReadsNormalWhileDisabled)
{
    const auto effect = disabledWith(Mode::lighten);
    EXPECT_EQ(effect->mode(), 0);
    EXPECT_EQ(effect->value("mode"), QVariant(qint64(0)));
    effect->setEnabled(true);
    EXPECT_EQ(effect->mode(), 3);
    // Disabling hides the mode without erasing it: mode() goes back to 0 while the record keeps
    // lighten for the next time the effect is enabled.
    effect->setEnabled(false);
    EXPECT_EQ(effect->mode(), 0);
    EXPECT_EQ(effect->values().mode, Mode::lighten);
}

// Each case starts from a disabled effect that stores lighten, so mode() reads 0. Setting 0 must
// still count as a change, because the record goes from 3 to 0; a setter that compared with mode()
// would drop it. Setting 3 must do nothing for the same reason, and 5 and -1 are dropped because
// they have no mode.
TEST(BlendModeTest, SetterComparesWithTheStoredModeAndIgnoresStrangeNumbers)
{
    struct Case {
        qint64 set;
        Mode stored;
        bool registersUndo;
    };
    const Case cases[] = {
        {5, Mode::lighten, false},
        {-1, Mode::lighten, false},
        {3, Mode::lighten, false}, // equals the stored mode, although mode() reads 0
        {0, Mode::normal, true},
    };
    for (const Case &c : cases) {
        Attached<SVBlendModeEffectObject> attached;
        SVBlendModeEffectObject::Values values = attached.effect->values();
        values.mode = Mode::lighten;
        attached.effect->setValues(values);
        // Clears the owner's record first, so that the requests checked below come from setMode
        // alone.
        attached.owner->reset();
        attached.effect->setMode(c.set);
        EXPECT_EQ(attached.effect->values().mode, c.stored) << c.set;
        EXPECT_EQ(attached.undo().canUndo(), c.registersUndo) << c.set;
        EXPECT_EQ(attached.owner->requests.empty(), !c.registersUndo) << c.set;
    }
}

TEST(BlendModeTest, ModeChangeAsksForPreviewsAndUndoesThroughTheSetter)
{
    Attached<SVBlendModeEffectObject> attached;
    int observed = 0;
    const platform::KVO token(attached.effect, "mode", platform::KVO::Option::newValue,
                              [&observed](platform::Object &, const platform::KeyValueChange &) { ++observed; });
    attached.effect->setMode(2);
    EXPECT_EQ(attached.effect->values().mode, Mode::subtract);
    EXPECT_EQ(observed, 1);
    EXPECT_EQ(attached.owner->willChangeCount, 1);
    // The change announcement asks for the thumbnail too; the mode itself only for the previews.
    ASSERT_EQ(attached.owner->requests.size(), 2u);
    EXPECT_EQ(attached.owner->requests[1],
              (SVUpdateOptions{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile}));
    // One change leaves one step, named after the key, so a single undo brings back normal and a
    // single redo subtract.
    EXPECT_EQ(attached.undo().undoStepNames(), QStringList{"mode"});

    attached.undo().undo();
    EXPECT_EQ(attached.effect->values().mode, Mode::normal);
    attached.undo().redo();
    EXPECT_EQ(attached.effect->values().mode, Mode::subtract);
}

TEST(BlendModeTest, LockedEffectKeepsItsMode)
{
    Attached<SVBlendModeEffectObject> attached;
    attached.effect->setLocked(true);
    // The reset comes after the lock, so that nothing recorded while locking is counted against
    // setMode.
    attached.owner->reset();
    attached.effect->setMode(4);
    EXPECT_EQ(attached.effect->values().mode, Mode::normal);
    EXPECT_TRUE(attached.owner->requests.empty());
}

TEST(BlendModeTest, StoredModeOutsideTheCasesKeepsNormalOnEveryRoad)
{
    // The effect stores darken, so a result of normal can only come from the fallback and not from
    // the original value.
    const auto effect = disabledWith(Mode::darken);
    const std::pair<const char *, platform::PlistValue> stored[] = {{"nine", platform::PlistValue(9)},
                                                                    {"minus one", platform::PlistValue(-1)},
                                                                    {"real", platform::PlistValue(7.5)}};
    for (const auto &[what, value] : stored) {
        const auto fromPlist = SVModelObject::make<SVBlendModeEffectObject>(
            valuetests::with(effect->plist(), "mode", value), nullptr, nullptr);
        EXPECT_EQ(fromPlist->values().mode, Mode::normal) << what;
    }
    // The unchanged tree reads back as darken. This shows that the normal found below is due to
    // the replaced number and not to a key that is never read.
    const auto fromStructured = effecttests::structuredRoundTrip(*effect);
    EXPECT_EQ(fromStructured->values().mode, Mode::darken);
    const auto nine = valuetests::decodeStructured<SVBlendModeEffectObject>(
        valuetests::with(valuetests::structuredTree(*effect), "mode", platform::PlistValue(9)));
    EXPECT_EQ(nine->values().mode, Mode::normal);
    // The structured form tolerates a number outside the cases but not a wrong type: the string
    // "2" throws, although the number 2 would be a mode.
    EXPECT_THROW(valuetests::decodeStructured<SVBlendModeEffectObject>(
                     valuetests::with(valuetests::structuredTree(*effect), "mode", platform::PlistValue("2"))),
                 platform::CodingError);
}

TEST(BlendModeTest, StoredModeIsAnInteger)
{
    const auto effect = disabledWith(Mode::subtract);
    const platform::PlistDictionary plist = effect->plist();
    EXPECT_EQ(plist.value("mode").type(), platform::PlistValue::Type::integer);
    EXPECT_EQ(plist.value("mode").toInteger(), 2);
    EXPECT_EQ(effecttests::plistRoundTrip(*effect)->values().mode, Mode::subtract);
    // A real that is a whole number is accepted, so 3.0 reads as lighten, whereas 7.5 in the test
    // before falls back to normal.
    const auto real = SVModelObject::make<SVBlendModeEffectObject>(
        valuetests::with(plist, "mode", platform::PlistValue(3.0)), nullptr, nullptr);
    EXPECT_EQ(real->values().mode, Mode::lighten);
    EXPECT_EQ(valuetests::structuredTree(*effect).value("mode").type(), platform::PlistValue::Type::integer);
}

TEST(BlendModeTest, ArchiveWithoutOrWithStrangeModeReadsNormal)
{
    const auto effect = disabledWith(Mode::add);
    const QString className = "SVBlendModeEffectObject";
    EXPECT_EQ(effecttests::unarchive<SVBlendModeEffectObject>(valuetests::archived(effect), className)->values().mode,
              Mode::add);
    // The effect stores add, so normal here shows what the reader puts in place of the missing
    // key.
    EXPECT_EQ(effecttests::unarchive<SVBlendModeEffectObject>(effecttests::archivedWithout(effect, {"mode"}), className)
                  ->values()
                  .mode,
              Mode::normal);
    const auto darken = disabledWith(Mode::darken);
    // setMode would ignore 7, so the record has to carry it into the archive. The lambda copies
    // the values, changes the copy and is called at once, which leaves the other fields as they
    // were.
    darken->setValues([&] {
        auto values = darken->values();
        values.mode = static_cast<Mode>(7); // as an older or foreign writer may have stored it
        return values;
    }());
    EXPECT_EQ(effecttests::unarchive<SVBlendModeEffectObject>(valuetests::archived(darken), className)->values().mode,
              Mode::normal);
}

TEST(BlendModeTest, DescriptionEndsWithTheStoredModesName)
{
    EXPECT_TRUE(SVBlendModeEffectObject().description().endsWith("\n    mode = normal\n}\n"));
    // The stored mode is printed, not the one mode() gives: this effect is disabled, so mode()
    // would read normal.
    EXPECT_TRUE(disabledWith(Mode::lighten)->description().endsWith("\n    mode = lighten\n}\n"));
}
