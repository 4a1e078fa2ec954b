/*
 * Drives the slideshow controller on small shows and checks how layers are linked into a group,
 * take content and effects from a master, and come apart again. A test builds slides with the
 * given number of layers, takes the front layer of a slide, calls the controller and then reads
 * the layers back. The only trace of a group these tests look at is the list of UUIDs each member
 * carries, so most checks compare that list or the effect values. Setup edits are mostly made
 * outside undo registration, which leaves the group operation as the step that undo and redo act
 * on.
 */
#include "AuthoringFixtures.h"

#include "document/SVMediaFileRef.h"
#include "effects/SVBackgroundEffectObject.h"
#include "effects/SVBlurEffectObject.h"
#include "effects/SVChromaKeyEffectObject.h"
#include "effects/SVColorCorrectionEffectObject.h"
#include "effects/SVMaskEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

#include "platform/media/MediaFixtures.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using authoringfixtures::Show;
using Status = SVAuthoringSlideshowController::SmartGroupStatus;
using Layers = std::vector<std::shared_ptr<SVVisualObject>>;

// The slide must have at least one layer, since front() on an empty list is undefined. The cast
// gives null when the front layer is not an image, so this suits slides filled by build() and not
// ones where a test inserts text.
std::shared_ptr<SVImageObject> imageOf(const Show &show, qsizetype slide)
{
    return std::dynamic_pointer_cast<SVImageObject>(show.slide(slide)->visualObjects().front());
}

TEST(SmartGroupTest, StatusAndWhichSelectionsMayBecomeAGroup)
{
    Show show;
    show.build({1, 1, 1});
    const auto a = imageOf(show, 0), b = imageOf(show, 1), c = imageOf(show, 2);
    const auto &controller = *show.controller;
    // An empty selection has no group status, yet it may become a group: the two answers are
    // independent.
    EXPECT_EQ(controller.smartGroupStatus({}), Status::none);
    EXPECT_TRUE(controller.canCreateSmartGroup({}));
    EXPECT_EQ(controller.smartGroupStatus({a, b}), Status::none);

    // A group of one is valid. The layer then lists its own UUID, and selecting it alone covers
    // the whole group.
    show.controller->select({}, {a}, {}, false);
    show.controller->createSmartGroup(a);
    EXPECT_EQ(a->smartGroupUUIDs(), QStringList{a->uuid()});
    EXPECT_EQ(controller.smartGroupStatus({a}), Status::full);

    // Layer a already has a list of its own here. Grouping it under b replaces that list instead
    // of adding to it, and the comparison is ordered: b comes before a.
    show.controller->select({}, {b, a}, {}, false);
    show.controller->createSmartGroup(b);
    EXPECT_EQ(a->smartGroupUUIDs(), (QStringList{b->uuid(), a->uuid()}));
    EXPECT_EQ(controller.smartGroupStatus({a, b}), Status::full);
    // The selection must match the group exactly to be full, whatever its order. With the group b
    // and a, the selection a, b, c has one layer too many and a alone has one too few, and both
    // give partial.
    EXPECT_EQ(controller.smartGroupStatus({a, b, c}), Status::partial);
    EXPECT_EQ(controller.smartGroupStatus({a}), Status::partial);

    // These layers belong to no slide, so the answers below depend on the kind of layer. Images
    // already in a group may be grouped again, one text among images spoils the selection, and a
    // video or a map is refused even alone.
    auto text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    auto map = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    EXPECT_TRUE(controller.canCreateSmartGroup({a, b}));
    EXPECT_FALSE(controller.canCreateSmartGroup({a, text}));
    EXPECT_FALSE(controller.canCreateSmartGroup({video}));
    EXPECT_FALSE(controller.canCreateSmartGroup({map}));
}

TEST(SmartGroupTest, ContentAndEffectsReachEveryMemberAsCopiesOfTheirOwn)
{
    Show show;
    show.build({1, 1, 1});
    const QString picture = testsupport::temporaryFolder() + QStringLiteral("/red.png");
    QImage red(32, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    const auto master = imageOf(show, 0), member = imageOf(show, 2);
    // The values are set outside undo registration so that the undo further down takes back the
    // grouping and leaves the master's setup in place. The numbers are there to be recognised on
    // the member afterwards, and the points and envelopes are objects whose addresses can be
    // compared.
    show.undo().makeChangesWithoutUndoRegistration([&] {
        master->setWorkingFileRef(SVMediaFileRef::make(QUrl::fromLocalFile(picture)));
        master->effectStroke()->setEnabled(true);
        master->effectStroke()->color()->setR(0.25);
        master->effectShadow()->offset()->setX(7.0);
        master->effectBackground()->setArrowVector(SVModelObject::make<SVPoint>(3.0, 4.0));
        master->effectChromaKey()->setMaskHue(SVModelObject::make<SVEnvelope>(
            std::vector<std::shared_ptr<SVPoint>>{SVModelObject::make<SVPoint>(0.0, 0.2)}));
        master->effectMask()->setEnabled(true);
        master->effectStroke()->setAmount(SVModelObject::make<SVEnvelope>(
            std::vector<std::shared_ptr<SVPoint>>{SVModelObject::make<SVPoint>(0.0, 0.5)}));
        // The member starts as a placeholder, so receiving the master's file has to count as one
        // replacement, checked below.
        member->setIsPlaceholder(true);
    });
    // Checks the starting point: the reference exists and can be copied. Without this, a failed
    // copy of the reference would look like a fault in the grouping.
    ASSERT_TRUE(master->workingFileRef());
    ASSERT_TRUE(master->workingFileRef()->deepCopyAs<SVMediaFileRef>());
    // Holds the member's own curve object. The later check compares addresses, so even an equal
    // curve put in its place would fail.
    const auto memberAmount = member->effectStroke()->amount();

    show.controller->select({}, {master, member}, {}, false);
    // Runs the whole grouping as one step, so that a single undo below has to take back the
    // identifiers, the file and the effects together.
    show.step([&] { show.controller->createSmartGroup(master); });

    // The override that lets content reach locked members ended with the operation.
    EXPECT_FALSE(show.document->overrideLocked());
    ASSERT_TRUE(member->workingFileRef());
    // Shared pointers compare by address: the member needs a reference object of its own that
    // leads to the same URL. The checks on offset, arrow vector and hue envelope follow the same
    // pattern, because a shared object would carry later edits of one layer into the other.
    EXPECT_NE(member->workingFileRef(), master->workingFileRef());
    EXPECT_EQ(member->workingFileRef()->url(), master->workingFileRef()->url());
    EXPECT_EQ(member->placeholderReplaceCount(), 1);
    EXPECT_TRUE(member->effectStroke()->enabled());
    EXPECT_DOUBLE_EQ(member->effectStroke()->color()->r(), 0.25);
    EXPECT_DOUBLE_EQ(member->effectShadow()->offset()->x(), 7.0);
    EXPECT_NE(member->effectShadow()->offset(), master->effectShadow()->offset());
    EXPECT_NE(member->effectBackground()->arrowVector(), master->effectBackground()->arrowVector());
    EXPECT_NE(member->effectChromaKey()->maskHue(), master->effectChromaKey()->maskHue());
    EXPECT_EQ(member->effectChromaKey()->maskHue()->values(), master->effectChromaKey()->maskHue()->values());
    // The mask and the amounts are the member's own business.
    EXPECT_FALSE(member->effectMask()->enabled());
    EXPECT_EQ(member->effectStroke()->amount(), memberAmount);

    // One undo must restore every part of the member: no identifiers, no file, stroke off. The
    // redo then brings back the list with the master's UUID first.
    show.undo().undo();
    EXPECT_TRUE(member->smartGroupUUIDs().isEmpty());
    EXPECT_FALSE(member->workingFileRef());
    EXPECT_FALSE(member->effectStroke()->enabled());
    show.undo().redo();
    EXPECT_EQ(member->smartGroupUUIDs(), (QStringList{master->uuid(), member->uuid()}));
    EXPECT_TRUE(member->effectStroke()->enabled());
    // A later edit of the master stays on the master until the group is updated again.
    master->effectShadow()->offset()->setX(9.0);
    // The member still reads 7.0 while the master has 9.0, which holds only because the offset was
    // copied as an object and not shared.
    EXPECT_DOUBLE_EQ(member->effectShadow()->offset()->x(), 7.0);
}

// A member takes every value of its master's effects but what it keeps: its strength curves, its mask, the
// drawing looks' variant and an action bubble's spikes. A colour goes into the member's own colour, the
// chroma key's despill colour comes as a copy of its own.
TEST(SmartGroupTest, AMemberTakesEveryEffectValueButWhatItKeeps)
{
    Show show;
    show.build({1, 1});
    const auto master = imageOf(show, 0), member = imageOf(show, 1);
    // Both colour objects are kept from before the copy, to tell a colour written into the
    // existing object from one that was replaced.
    const auto tint = member->effectColorCorrection()->tint();
    const auto despill = member->effectChromaKey()->despillColor();
    show.undo().makeChangesWithoutUndoRegistration([&] {
        master->setValue(0.7, QStringLiteral("effectComic.inkFill"));
        master->setValue(qint64(1), QStringLiteral("effectComic.algorithm"));
        master->setValue(12.0, QStringLiteral("effectBackground.paddingX"));
        master->setValue(40.0, QStringLiteral("effectBackground.spikeLength"));
        master->setValue(0.5, QStringLiteral("effectColorCorrection.tint.g"));
        master->setValue(0.25, QStringLiteral("effectChromaKey.despillColor.b"));
        master->setValue(true, QStringLiteral("effectBackgroundRemoval.enabled"));
        master->setValue(qint64(2), QStringLiteral("effectBackgroundRemoval.quality"));
        master->setValue(0.2, QStringLiteral("effectLensDistortion.center.x"));
        master->setValue(true, QStringLiteral("effectBlendMode.enabled"));
        master->setValue(qint64(3), QStringLiteral("effectBlendMode.mode"));
        master->setValue(qint64(2), QStringLiteral("effectStroke.placement"));
        master->setValue(9.0, QStringLiteral("effectMask.feather"));
    });
    // The member to change comes first and the master second. No group has been made here, so the
    // copy works from the two layers it is given and not from their identifier lists.
    show.controller->updateSmartGroupEffects(*member, *master);
    struct Case {
        const char *keyPath;
        QVariant value;
    };
    // Most rows expect the master's value. Three expect the member's own: the algorithm stays 2
    // although the master has 1, the spike length stays 100 against 40, and the mask feather stays
    // 2 against 9. The key path is printed on failure because all rows share one check.
    for (const Case &c : std::vector<Case>{{"effectComic.inkFill", 0.7},
                                           {"effectComic.algorithm", qint64(2)},
                                           {"effectBackground.paddingX", 12.0},
                                           {"effectBackground.spikeLength", 100.0},
                                           {"effectColorCorrection.tint.g", 0.5},
                                           {"effectChromaKey.despillColor.b", 0.25},
                                           {"effectBackgroundRemoval.quality", qint64(2)},
                                           {"effectLensDistortion.center.x", 0.2},
                                           {"effectBlendMode.mode", qint64(3)},
                                           {"effectStroke.placement", qint64(2)},
                                           {"effectMask.feather", 2.0}})
        EXPECT_EQ(member->value(QString::fromLatin1(c.keyPath)), c.value) << c.keyPath;
    // The tint is still the same object with a new green value, so whoever holds that colour sees
    // the change. The despill colour is a third object, neither the old one nor the master's.
    EXPECT_EQ(member->effectColorCorrection()->tint(), tint);
    EXPECT_NE(member->effectChromaKey()->despillColor(), despill);
    EXPECT_NE(member->effectChromaKey()->despillColor(), master->effectChromaKey()->despillColor());
}

TEST(SmartGroupTest, EffectCopyInsideACallersOverrideLeavesTheOverrideOn)
{
    Show show;
    show.build({1, 1});
    const auto master = imageOf(show, 0), member = imageOf(show, 1);
    master->effectBlur()->setEnabled(true);
    // The lock is set before the override begins, so the blur can reach the member only by way of
    // the override.
    member->setLocked(true);
    show.document->overrideLockedBegin();
    show.controller->updateSmartGroupEffects(*member, *master);
    EXPECT_TRUE(member->effectBlur()->enabled());
    // The caller's own pass still reaches locked layers after the copy.
    EXPECT_TRUE(show.document->overrideLocked());
    show.document->overrideLockedEnd();
    // A single end matches the caller's single begin. The effect copy must therefore leave the
    // override balanced, neither closing the caller's nor leaving an extra one open.
    EXPECT_FALSE(show.document->overrideLocked());
}

TEST(SmartGroupTest, TextMembersTakeTheTextOfATextMasterOnly)
{
    Show show;
    // Both slides start without layers, so the text layers inserted at index 0 are the only ones
    // on them.
    show.build({0, 0});
    auto master = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    auto member = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    show.undo().makeChangesWithoutUndoRegistration([&] {
        show.slide(0)->insertObjectInVisualObjects(master, 0);
        show.slide(1)->insertObjectInVisualObjects(member, 0);
        master->setText(SVAttributedString(QStringLiteral("Welcome")));
        master->setWidth(640.0);
        // The group is made by hand: both layers get the same list, which is what the content
        // update goes by to find the other member.
        master->setSmartGroupUUIDs({master->uuid(), member->uuid()});
        member->setSmartGroupUUIDs({master->uuid(), member->uuid()});
    });
    // The update answers the layers of the group, the master included, in the order of the list.
    // The width travels with the text.
    const Layers group = show.controller->updateSmartGroupContentWithMasterVisualObject(master, false);
    EXPECT_EQ(group, (Layers{master, member}));
    ASSERT_TRUE(member->text());
    EXPECT_EQ(member->text()->string(), QStringLiteral("Welcome"));
    EXPECT_DOUBLE_EQ(member->width(), 640.0);
}

TEST(SmartGroupTest, RemovingPartOfAGroupAndRenewingIdentifiersAfterACopy)
{
    Show show;
    show.build({1, 1, 1});
    const auto a = imageOf(show, 0), b = imageOf(show, 1), c = imageOf(show, 2);
    show.controller->select({}, {a, b, c}, {}, false);
    show.controller->createSmartGroup(a);
    // Only c is selected and removed, so only its own list is cleared. Layer a goes on listing
    // three identifiers, which means a list can name a layer that has already left the group.
    show.controller->select({}, {c}, {}, false);
    show.controller->removeSmartGroup(c);
    EXPECT_TRUE(c->smartGroupUUIDs().isEmpty());
    EXPECT_EQ(a->smartGroupUUIDs().size(), 3);

    // The UUID map is static and outlives a single copy. It is cleared first so that the
    // conversion sees only the pairs of old and new identifiers from the copy made next.
    SVModelObject::clearUUIDMap();
    const auto copies = show.slide(0)->deepCopyAs<SVSlideObject>();
    const auto copied = copies->visualObjects().front();
    // The copy names a and two layers that were not copied along.
    EXPECT_THROW(show.controller->convertSmartGroupUUIDs(*copied, true), SVModelObject::Error);
    EXPECT_EQ(copied->smartGroupUUIDs(), a->smartGroupUUIDs());
    // With false, identifiers without a counterpart are dropped: of three entries only the one for
    // a is translated, into the copy's own UUID. A finished conversion also empties the map, so
    // nothing is left over for the next copy.
    show.controller->convertSmartGroupUUIDs({copies}, false);
    EXPECT_EQ(copied->smartGroupUUIDs(), QStringList{copied->uuid()});
    EXPECT_TRUE(SVModelObject::uuidMap().isEmpty());
}

} // namespace
