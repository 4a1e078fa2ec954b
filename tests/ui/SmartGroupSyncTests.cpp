/*
 * Exercises the copying of effect settings between layers of a smart group, first the choice of
 * source layers and then the copy itself. Grouped builds the slides and the group, and Inspector
 * hands the mixin the show's controller and layer selection. The mixin takes its sources from that
 * selection, so a test selects a layer, edits its effect and only then calls
 * syncSmartGroupEffects.
 */
#include "authoring/AuthoringFixtures.h"

#include "optionsviews/SVEffectSmartGroupMixin.h"

#include "controllers/SVVisualObjectsController.h"
#include "effects/SVBlurEffectObject.h"
#include "layers/SVVisualObject.h"

#include "platform/foundation/HVSelectionController.h"

#include <gtest/gtest.h>

namespace {

using authoringfixtures::Show;
using Layers = std::vector<std::shared_ptr<SVVisualObject>>;

// An effect inspector of the layers' selection of the show.
class Inspector : public SVEffectSmartGroupMixin {
public:
    explicit Inspector(const Show &show) : m_show(show) {}
    std::shared_ptr<SVSlideshowSmartGroupCommands> smartGroupCommands() const override { return m_show.controller; }
    std::shared_ptr<HVSelectionController> selectionController() const override
    {
        return m_show.controller->visualObjectsController();
    }

private:
    // Held by reference, so the show must outlive the inspector.
    const Show &m_show;
};

// Three slides of one layer each; the first two layers (a, b) share a smart group, c is in none.
struct Grouped : Show {
    std::shared_ptr<SVVisualObject> a, b, c;

    Grouped()
    {
        build({1, 1, 1});
        a = slide(0)->objectInVisualObjectsAtIndex(0);
        b = slide(1)->objectInVisualObjectsAtIndex(0);
        c = slide(2)->objectInVisualObjectsAtIndex(0);
        controller->select({}, {a}, {}, false);
        controller->createSmartGroup(a);
        controller->select({}, {b, a}, {}, false);
        controller->createSmartGroup(b);
        // Empties the undo stack, so that a later canUndo check sees only the steps of the test
        // itself.
        undo().removeAllActions();
    }
};

TEST(SmartGroupSync, OnlyTheSelectedLayersInASmartGroupAreCopiedFromInSelectionOrder)
{
    Grouped show;
    // A selection may mix slides and layers, so both are cast to their common base for the list.
    const auto object = [](const auto &pointer) { return std::static_pointer_cast<platform::Object>(pointer); };
    struct Case {
        const char *what;
        platform::ObjectList selected;
        Layers masters;
    };
    // Selecting b, c, a drops c and gives {b, a}: the order comes from the selection, not from the
    // slides.
    for (const Case &c : {
             Case{"nothing selected", {}, {}},
             Case{"slides only", {object(show.slide(0)), object(show.slide(1))}, {}},
             Case{"a layer in no group", {object(show.c)}, {}},
             Case{"two members", {object(show.a), object(show.b)}, {show.a, show.b}},
             Case{"two members the other way", {object(show.b), object(show.c), object(show.a)}, {show.b, show.a}},
             Case{"a slide and a member", {object(show.slide(2)), object(show.a)}, {show.a}},
         }) {
        EXPECT_EQ(SVEffectSmartGroupMixin::smartGroupMasters(c.selected), c.masters) << c.what;
    }
}

TEST(SmartGroupSync, AnEditOfOneMemberReachesTheOthersWithinTheEditsStep)
{
    Grouped show;
    show.controller->select({}, {show.a}, {}, false);
    show.undo().removeAllActions();
    const double before = show.b->effectBlur()->radius();
    const double cBefore = show.c->effectBlur()->radius();
    const Inspector inspector(show);
    // The sync runs inside the step's closure, so the value copied to b is recorded together with
    // the edit of a. One undo then restores both and leaves nothing more to undo.
    show.step(
        [&] {
            show.a->effectBlur()->setRadius(before + 12.0);
            inspector.syncSmartGroupEffects();
        },
        QStringLiteral("Blur"));
    EXPECT_DOUBLE_EQ(show.b->effectBlur()->radius(), before + 12.0);
    EXPECT_DOUBLE_EQ(show.c->effectBlur()->radius(), cBefore);
    // The members share values, not the effect object: b keeps its own.
    EXPECT_NE(show.b->effectBlur(), show.a->effectBlur());
    show.undo().undo();
    EXPECT_DOUBLE_EQ(show.a->effectBlur()->radius(), before);
    EXPECT_DOUBLE_EQ(show.b->effectBlur()->radius(), before);
    EXPECT_FALSE(show.undo().canUndo());

    // Without a selection nothing is copied.
    show.controller->select({}, {}, {}, false);
    // Changes a alone; b must still hold its old radius after the sync.
    show.undo().makeChangesWithoutUndoRegistration([&] { show.a->effectBlur()->setRadius(3.0); });
    inspector.syncSmartGroupEffects();
    EXPECT_DOUBLE_EQ(show.b->effectBlur()->radius(), before);
}

} // namespace
