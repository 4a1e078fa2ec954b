#include "EnvelopeFixtures.h"
#include "UiFixtures.h"

#include "options/SVMacImageOptionsView.h"
#include "options/SVMacLockButton.h"
#include "options/SVMacOpacityInspector.h"
#include "options/SVMacOptionsGroupView.h"
#include "options/SVMacOptionsSectionView.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The image section over the two image layers of one slide, both selected, expanded.
struct ImageSection : envelopetests::EnvelopePanel {
    SVMacOptionsSectionView *section = nullptr;
    bool expanded = true;

    ImageSection() : EnvelopePanel(2)
    {
        selectAll();
        section = place(new SVMacOptionsSectionView(SVMacOptionsSectionView::Kind::image,
                                                    platform::Binding<bool>([this] { return expanded; },
                                                                            [this](const bool &on) { expanded = on; })),
                        QSize(320, 400));
    }
    void turnOn(int layer, const char *keyPath)
    {
        undo().makeChangesWithoutUndoRegistration(
            [&] { selectedLayers()[layer]->setValue(true, QString::fromLatin1(keyPath)); });
    }
};

TEST(ImageOptionsSection, TheEffectsSummaryNamesEveryEffectOnInAnySelectedLayerInInspectorOrder)
{
    struct Case {
        std::vector<std::pair<int, const char *>> on;
        QString summary;
    };
    const std::vector<Case> cases{
        {{}, "None"},
        {{{1, "effectShadow.enabled"}, {0, "effectMask.enabled"}}, "Mask, Shadow"},
        {{{0, "effectBlur.enabled"}, {1, "effectBlur.enabled"}}, "Blur"},
        // Named even where their inspectors are not listed.
        {{{0, "pseudo3DLayer"}, {1, "effectBackgroundRemoval.enabled"}, {0, "effectFilm.enabled"}},
         "Film, Background Removal, Pseudo 3D"},
    };
    for (const Case &c : cases) {
        ImageSection s;
        for (const auto &[layer, keyPath] : c.on)
            s.turnOn(layer, keyPath);
        s.section->imageOptions()->refresh();
        EXPECT_EQ(s.section->imageOptions()->effectsSummary(), c.summary);
        EXPECT_EQ(s.section->imageOptions()->effectsGroup()->summaryLabel()->text(), c.summary);
    }
}

TEST(ImageOptionsSection, ALockedLayerDisablesTheGroupsAndLeavesTheLockUsable)
{
    ImageSection s;
    EXPECT_TRUE(s.section->opacityInspector()->isEnabled());
    s.undo().makeChangesWithoutUndoRegistration([&] { s.selectedLayers()[1]->setLocked(true); });
    testsupport::drainMainQueue();
    EXPECT_EQ(s.section->lockButton()->state(), SVMacLockButton::State::mixed);
    EXPECT_FALSE(s.section->opacityInspector()->isEnabled());
    EXPECT_FALSE(s.section->imageOptions()->isEnabled());

    uitests::click(s.section->lockButton());
    testsupport::drainMainQueue();
    EXPECT_TRUE(s.selectedLayers()[0]->locked() && s.selectedLayers()[1]->locked());
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Locked"));
    s.undo().undo();
    testsupport::drainMainQueue();
    EXPECT_FALSE(s.selectedLayers()[0]->locked());
    EXPECT_TRUE(s.selectedLayers()[1]->locked());

    // Nothing selected: disabled too, and the lock shows nothing.
    s.controller->select({}, std::vector<std::shared_ptr<SVVisualObject>>{}, {}, false);
    testsupport::drainMainQueue();
    EXPECT_FALSE(s.section->imageOptions()->isEnabled());
    EXPECT_EQ(s.section->lockButton()->state(), SVMacLockButton::State::none);
}

} // namespace
