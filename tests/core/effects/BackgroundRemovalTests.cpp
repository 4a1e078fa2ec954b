/*
 * Checks the background removal effect through its setters, its undo and its stored forms. Tests
 * that watch change requests or undo use an Attached fixture, which ties the effect to a document
 * and a recording owner; the others work on a free-standing effect. Two views of the quality
 * matter throughout: values().quality is the stored level, while quality() answers it only when
 * the effect is enabled. The later tests send an effect through property list, structured form,
 * archive or deep copy and compare what comes back, damaged or missing values included.
 */
#include "EffectTestSupport.h"

#include "document/SVMediaFileRef.h"
#include "effects/SVBackgroundRemovalEffectObject.h"

#include <QUrl>
#include <tuple>

namespace {

using effecttests::Attached;
using Removal = SVBackgroundRemovalEffectObject;
using Quality = Removal::Quality;

std::shared_ptr<Removal> fromPlist(const platform::PlistDictionary &plist)
{
    return SVModelObject::make<Removal>(plist, nullptr, nullptr);
}

// Only the URL is filled in; the other values keep their defaults.
std::shared_ptr<SVMediaFileRef> fileRef(const QString &path)
{
    SVMediaFileRef::Values values;
    values.url = QUrl::fromLocalFile(path);
    return std::make_shared<SVMediaFileRef>(values);
}

} // namespace

// The raw levels run from 0 (accurate) over 1 (balanced) to 2 (fast), so 3 is the first number
// past the end and has to give an empty answer.
TEST(BackgroundRemovalTest, NewEffectStartsAccurateWithoutFile)
{
    const auto effect = SVModelObject::make<Removal>();
    EXPECT_EQ(effect->values().quality, Quality::accurate);
    EXPECT_FALSE(effect->fileRef());
    EXPECT_EQ(Removal::allObservableKeys(), (QStringList{"enabled", "amount", "quality", "fileRef"}));
    EXPECT_EQ(Removal::qualityFromRawValue(2), Quality::fast);
    EXPECT_FALSE(Removal::qualityFromRawValue(3));
    EXPECT_EQ(Removal::name(Quality::balanced), "balanced");
}

// A new effect is disabled, so after setQuality(2) the stored level is fast while quality() still
// reads 0. Enabling reveals the 2 without setting it again.
TEST(BackgroundRemovalTest, QualityReadsZeroWhileDisabled)
{
    const auto effect = SVModelObject::make<Removal>();
    effect->setQuality(2);
    EXPECT_EQ(effect->values().quality, Quality::fast);
    EXPECT_EQ(effect->quality(), 0);
    effect->setEnabled(true);
    EXPECT_EQ(effect->quality(), 2);
    effect->setEnabled(false);
    // Compared with the stored quality, not with what the property reads.
    effect->setQuality(0);
    // The stored level was 2 while the property read 0. A setter comparing with the property would
    // take setQuality(0) for no change and leave fast in place.
    EXPECT_EQ(effect->values().quality, Quality::accurate);
}

TEST(BackgroundRemovalTest, QualitySetterIgnoresUnknownLevelsAndUndoes)
{
    Attached<Removal> attached;
    // 3 and -1 name no level, and 0 is the level already stored. None of them may register an undo
    // step or announce a change to the owner.
    for (const qint64 raw : {qint64(3), qint64(-1), qint64(0)})
        attached.effect->setQuality(raw);
    EXPECT_EQ(attached.effect->values().quality, Quality::accurate);
    EXPECT_FALSE(attached.undo().canUndo());
    EXPECT_EQ(attached.owner->willChangeCount, 0);
    attached.effect->setQuality(2);
    EXPECT_EQ(attached.effect->values().quality, Quality::fast);
    attached.undo().undo();
    EXPECT_EQ(attached.effect->values().quality, Quality::accurate);
}

TEST(BackgroundRemovalTest, UpdateOptionsOfTheSetters)
{
    // The request that comes first for all four setters; what follows it differs by property.
    const SVUpdateOptions willChange{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                     SVUpdateOptions::thumbnailImage};
    struct Case {
        const char *name;
        std::function<void(Removal &)> change;
        std::vector<SVUpdateOptions> expected;
    };
    // Order counts, as the whole list of requests is compared. Enabling asks for the bitmap image
    // in its second request, the amount repeats the first set, the quality leaves out the
    // thumbnail, and a new file reference makes no second request at all.
    const Case cases[] = {
        {"enabled",
         [](Removal &e) { e.setEnabled(true); },
         {willChange, {SVUpdateOptions::bitmapImage, SVUpdateOptions::previewImage, SVUpdateOptions::previewFile}}},
        {"amount", [](Removal &e) { e.setAmount(SVEnvelope::box()); }, {willChange, willChange}},
        {"quality",
         [](Removal &e) { e.setQuality(1); },
         {willChange, {SVUpdateOptions::previewImage, SVUpdateOptions::previewFile}}},
        {"fileRef", [](Removal &e) { e.setFileRef(fileRef("/m.png")); }, {willChange}},
    };
    for (const Case &c : cases) {
        // A fresh fixture for each case keeps the requests of one setter out of the next one's
        // list.
        Attached<Removal> attached;
        c.change(*attached.effect);
        EXPECT_EQ(attached.owner->requests, c.expected) << c.name;
    }
}

// The amount envelope used to get the effect's document and parent only on the property-list road, so its
// edits registered no undo and never reached the owner. It is attached like every other child now.
TEST(BackgroundRemovalTest, AmountEnvelopeIsAttachedLikeEveryChild)
{
    Attached<Removal> attached;
    const std::shared_ptr<SVEnvelope> amount = attached.effect->amount();
    EXPECT_EQ(amount->document(), attached.document);
    EXPECT_EQ(amount->parent(), attached.effect);
    attached.effect->setFileRef(fileRef("/m.png"));
    EXPECT_EQ(attached.effect->fileRef()->parent(), attached.effect);

    // Setting the file reference above has already reached the owner. Clearing its record and the
    // undo stack makes sure that what is found below comes from the envelope's point alone.
    attached.owner->reset();
    attached.undo().removeAllActions();
    amount->points()[0]->setY(0.5);
    EXPECT_GE(attached.owner->willChangeCount, 1);
    ASSERT_TRUE(attached.undo().canUndo());
    attached.undo().undo();
    EXPECT_EQ(amount->points()[0]->y(), 1.0);

    // A decoded effect gets its document and parent only after it is built, so both setters have
    // to leave the envelope attached: to the same document, but with the effect, not the owner, as
    // its parent.
    const std::shared_ptr<Removal> decoded =
        valuetests::decodeStructured<Removal>(valuetests::structuredTree(*attached.effect));
    const auto owner = std::make_shared<effecttests::RecordingOwner>();
    decoded->setDocument(attached.document);
    decoded->setParent(owner);
    EXPECT_EQ(decoded->amount()->document(), attached.document);
    EXPECT_EQ(decoded->amount()->parent(), decoded);
    EXPECT_FALSE(decoded->upgrade(6, nullptr));
}

TEST(BackgroundRemovalTest, StoredQualityOnEachRoad)
{
    const Removal effect;
    const platform::PlistDictionary plist = effect.plist();
    // The first four keys are skipped and not checked here; the rest must come in this order.
    EXPECT_EQ(plist.keys().mid(4), (QStringList{"type", "enabled", "amount", "quality"}));
    struct Case {
        const char *name;
        platform::PlistValue stored;
        Quality expected;
    };
    // A stored 5 is no level and falls back to accurate. The string "2" does so too: it is not
    // converted to the number, which would give fast.
    const Case plistCases[] = {
        {"out of range", platform::PlistValue(5), Quality::accurate},
        {"balanced", platform::PlistValue(1), Quality::balanced},
        {"string", platform::PlistValue("2"), Quality::accurate},
    };
    for (const Case &c : plistCases)
        EXPECT_EQ(fromPlist(valuetests::with(plist, "quality", c.stored))->values().quality, c.expected) << c.name;

    auto fast = SVModelObject::make<Removal>();
    fast->setQuality(2);
    const auto structured = valuetests::decodeStructured<Removal>(
        valuetests::with(valuetests::structuredTree(*fast), "quality", platform::PlistValue(7)));
    EXPECT_EQ(structured->values().quality, Quality::accurate);

    // Enabled and fast both differ from a new effect's values. With the two keys taken out of the
    // archive, reading back disabled and accurate shows that the defaults filled the gaps.
    fast->setEnabled(true);
    const auto archived = effecttests::unarchive<Removal>(effecttests::archivedWithout(fast, {"quality", "enabled"}),
                                                          "SVBackgroundRemovalEffectObject");
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->values().quality, Quality::accurate);
    EXPECT_FALSE(archived->enabled());
}

TEST(BackgroundRemovalTest, FileSurvivesEveryRoad)
{
    const auto effect = SVModelObject::make<Removal>();
    effect->setFileRef(fileRef("/x/person.png"));
    // A location outside any document read from a document's stored form or an archive is kept only as a hint.
    const std::tuple<const char *, std::shared_ptr<Removal>, bool> reads[] = {
        {"plist", fromPlist(effect->plist()), false},
        {"structured", valuetests::decodeStructured<Removal>(valuetests::structuredTree(*effect)), false},
        {"archive", effecttests::unarchive<Removal>(valuetests::archived(effect), "SVBackgroundRemovalEffectObject"),
         false},
        {"deep copy", effect->deepCopyAs<Removal>(), true},
    };
    const QUrl location = QUrl::fromLocalFile("/x/person.png");
    // sourceURL() keeps the location on all four roads, but url() is empty after the three stored
    // forms. Only the deep copy still has it.
    for (const auto &[road, read, opensLocation] : reads) {
        ASSERT_TRUE(read) << road;
        ASSERT_TRUE(read->fileRef()) << road;
        EXPECT_EQ(read->fileRef()->sourceURL(), location) << road;
        EXPECT_EQ(read->fileRef()->url(), opensLocation ? std::optional<QUrl>(location) : std::nullopt) << road;
    }
}

// The effect is disabled here, so quality() would read 0; the text names the stored level,
// balanced. A missing file is written as nil, not left out.
TEST(BackgroundRemovalTest, DescriptionHasQualityAndFileButNoAmount)
{
    const auto effect = SVModelObject::make<Removal>();
    effect->setQuality(1);
    const QString text = effect->description();
    EXPECT_EQ(text, "SVEffectObject\n{\n    type = backgroundRemoval\n    enabled = false\n    quality = balanced\n"
                    "    fileRef = nil\n}\n");
}
