/*
 * Drives the animation group of the options panel through its menus and disclosure button and
 * checks what reaches the image layers: the speed curve, the deflicker mode and the smoothing.
 * Each test builds an Animation, which selects the layers, empties the shared pasteboard and only
 * then places the inspector over them. Edits made through the menus register undo steps, while
 * setAll writes the layers directly without any, so the undo checks see just the menu's work. Menu
 * choices are followed by draining the main queue before results are read.
 */
#include "EnvelopeFixtures.h"
#include "UiFixtures.h"

#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/SVMacAnimationInspector.h"
#include "optionsviews/SVMacEffectInspectors.h"
#include "optionsviews/SVMultiValueEnvelopeView.h"

#include "pasteboard/SVModelPasteboard.h"
#include "slideshow/SVSlideObject.h"
#include "theme/SVMacActionPopup.h"

#include "platform/foundation/VariantConverter.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVSlider.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using envelopetests::EnvelopePanel;
using envelopetests::Points;
using envelopetests::pointsOf;

// The curve that Linear and Reset write: it jumps from 0 to 1 at position 0, stays there, and
// drops back at position 1.
const Points box{{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// The animation group over the image layers of one slide, all selected, expanded unless told.
struct Animation : EnvelopePanel {
    SVMacAnimationInspector *view = nullptr;
    // The binding handed to the inspector reads and writes this field through `this`, so the
    // fixture must stay at one address while the view lives.
    bool expanded = true;

    // Passing false for `deflicker` gives the form used for movies, without the deflicker row.
    // Passing false for `startsExpanded` leaves the rows unmade until the group is opened.
    explicit Animation(int layers = 2, bool deflicker = true, bool startsExpanded = true)
        : EnvelopePanel(layers), expanded(startsExpanded)
    {
        selectAll();
        // The pasteboard is shared between tests: a curve or envelope points left by an earlier
        // one would otherwise carry over into this one.
        SVModelPasteboard::shared().setStorage({});
        SVModelPasteboard::shared().setLastKnownEnvelopePoints(std::nullopt);
        view =
            place(new SVMacAnimationInspector(
                      deflicker,
                      [this] { return std::shared_ptr<HVSelectionController>(controller->imageObjectsController()); },
                      platform::Binding<bool>([this] { return expanded; }, [this](const bool &on) { expanded = on; })),
                  QSize(300, 160));
    }
    void choose(const QString &title)
    {
        // A missing title is reported by name but does not stop the test.
        EXPECT_TRUE(uitests::chooseFromMenu(view->actionPopup(), title)) << title.toStdString();
        testsupport::drainMainQueue();
    }
    // Reads the curve from the model, not from the view, so a test sees what was really written.
    Points speed(int layer) const
    {
        return pointsOf(*slide(0)->objectInVisualObjectsAtIndex(layer)->animationEnvelope());
    }
    // The index counts within the selection, whereas speed counts the visual objects of the first
    // slide.
    QVariant value(int layer, const char *keyPath) const
    {
        return selectedLayers()[std::size_t(layer)]->value(QString::fromLatin1(keyPath));
    }
    // The refresh brings the rows in step at once, without waiting for the main queue. Tests that
    // want to know whether the view follows the layers by itself must not use this.
    void setAll(const char *keyPath, const QVariant &value)
    {
        undo().makeChangesWithoutUndoRegistration([&] {
            for (const auto &layer : selectedLayers())
                layer->setValue(value, QString::fromLatin1(keyPath));
        });
        view->refresh();
    }
};

TEST(AnimationInspector, EachReadyMadeCurveGivesEveryLayerItsSpeedInOneStepNamedAnimation)
{
    struct Case {
        const char *title;
        Points points;
    };
    for (const Case &c :
         {Case{"Ease in", {{0.1, 0}, {0.3, 1}, {1, 1}, {1, 0}}}, Case{"Ease out", {{0, 0}, {0, 1}, {0.7, 1}, {0.9, 0}}},
          Case{"Ease in/out", {{0.1, 0}, {0.3, 1}, {0.7, 1}, {0.9, 0}}}, Case{"Linear", box}}) {
        SCOPED_TRACE(c.title);
        Animation animation;
        // Linear needs another curve to replace. If the layers held the box already, `before`
        // would equal the expected points and the undo check would prove nothing.
        if (c.points == box)
            animation.choose(QStringLiteral("Ease in"));
        // With the stack emptied here, finding nothing left after a single undo shows that both
        // layers were changed in one step.
        animation.undo().removeAllActions();
        const Points before = animation.speed(0);
        animation.choose(QString::fromLatin1(c.title));
        EXPECT_EQ(animation.speed(0), c.points);
        EXPECT_EQ(animation.speed(1), c.points);
        EXPECT_EQ(animation.undo().undoActionName(), QStringLiteral("Animation"));
        animation.undo().undo();
        EXPECT_EQ(animation.speed(1), before);
        EXPECT_FALSE(animation.undo().canUndo());
    }
}

// The smoothing can be moved only in the manual mode; automatic shows 1 and off shows 0, both dimmed.
TEST(AnimationInspector, TheSmoothingFollowsTheDeflickerMode)
{
    struct Case {
        qint64 mode;
        bool usable;
        double shown;
    };
    for (const Case &c : {Case{1, true, 0.7}, Case{2, false, 1.0}, Case{0, false, 0.0}}) {
        SCOPED_TRACE(c.mode);
        Animation animation;
        // The stored 0.7 differs from both 1 and 0, so the three modes can be told apart: mode 1
        // shows 0.7 itself, mode 2 shows 1.0 and mode 0 shows 0.0.
        animation.setAll("deflickerBlur", 0.7);
        animation.setAll("deflickerMode", c.mode);
        EXPECT_EQ(animation.view->smoothingRow()->isEnabled(), c.usable);
        EXPECT_DOUBLE_EQ(animation.value(0, "effectiveDeflickerBlur").toDouble(), c.shown);
        EXPECT_FALSE(animation.view->smoothingRow()->isMixed());
    }
    // Choosing the manual mode in the row is one step of its own, named after the row.
    Animation animation;
    // Starting from off makes Manual a real change. This write registers no undo, so the name read
    // below belongs to the menu choice.
    animation.setAll("deflickerMode", qint64(0));
    ASSERT_TRUE(uitests::chooseFromMenu(animation.view->deflickerModeRow()->button(), QStringLiteral("Manual")));
    testsupport::drainMainQueue();
    EXPECT_EQ(animation.value(1, "deflickerMode").toLongLong(), 1);
    EXPECT_TRUE(animation.view->smoothingRow()->isEnabled());
    EXPECT_EQ(animation.undo().undoActionName(), QStringLiteral("Deflicker"));
}

// Reset gives a box curve, the automatic mode and a stored smoothing of 0.5, shown as 1 until manual.
TEST(AnimationInspector, ResetWritesTheCurveAndTheDeflickerDefaults)
{
    Animation animation;
    // All three settings are moved away from what Reset writes: another curve, mode 1 instead of
    // 2, and a smoothing of 1.8 instead of 0.5.
    animation.choose(QStringLiteral("Ease in"));
    animation.setAll("deflickerMode", qint64(1));
    animation.setAll("deflickerBlur", 1.8);
    animation.choose(QStringLiteral("Reset"));
    EXPECT_EQ(animation.speed(0), box);
    EXPECT_EQ(animation.value(0, "deflickerMode").toLongLong(), 2);
    EXPECT_DOUBLE_EQ(animation.value(1, "deflickerBlur").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(animation.value(1, "effectiveDeflickerBlur").toDouble(), 1.0);
    EXPECT_EQ(animation.undo().undoActionName(), QStringLiteral("Animation"));
}

// The speed curve is of use only on animated slides; the deflicker row stays usable.
TEST(AnimationInspector, TheSpeedGroupIsUsableOnlyOnAnimatedSlides)
{
    Animation animation;
    EXPECT_TRUE(animation.view->speedGroup()->isEnabled());
    animation.undo().makeChangesWithoutUndoRegistration([&] { animation.slide(0)->setValue(false, "animated"); });
    // The slide is now part of the selection, and the layers selected so far are handed back so
    // that they stay selected.
    animation.controller->select({animation.slide(0)}, animation.selectedLayers(), {}, false);
    testsupport::drainMainQueue();
    animation.view->refresh();
    EXPECT_FALSE(animation.view->speedGroup()->isEnabled());
    EXPECT_TRUE(animation.view->deflickerModeRow()->isEnabled());
}

// The speed copied here pastes onto an effect's amount, and an amount copied there pastes onto the speed.
TEST(AnimationInspector, TheSpeedCrossPastesWithTheAmountsOfTheEffects)
{
    Animation animation(1);
    animation.choose(QStringLiteral("Ease out"));
    animation.choose(QStringLiteral("Copy"));
    // This second inspector works on the same selection. Its binding answers that it is expanded
    // and ignores being told otherwise.
    auto *blur = new SVMacEffectBlurInspector(
        [&animation] { return std::shared_ptr<HVSelectionController>(animation.controller->imageObjectsController()); },
        platform::Binding<bool>([] { return true; }, [](const bool &) {}));
    // Adding the widget to the layout makes the panel its parent, which also deletes it.
    animation.panel.layout()->addWidget(blur);
    blur->show();
    testsupport::drainMainQueue();
    ASSERT_TRUE(uitests::chooseFromMenu(blur->actionPopup(), QStringLiteral("Paste")));
    const auto amount =
        platform::VariantConverter<std::shared_ptr<SVEnvelope>>::fromVariant(animation.value(0, "effectBlur.amount"));
    // Both levels are checked: the conversion may yield nothing, or yield an empty pointer.
    ASSERT_TRUE(amount && *amount);
    EXPECT_EQ(pointsOf(**amount), (Points{{0, 0}, {0, 1}, {0.7, 1}, {0.9, 0}}));

    // The effect's Ease in has two points, the speed's own has four. Finding two in the speed
    // below shows that they came from the pasteboard.
    ASSERT_TRUE(uitests::chooseFromMenu(blur->actionPopup(), QStringLiteral("Ease in")));
    ASSERT_TRUE(uitests::chooseFromMenu(blur->actionPopup(), QStringLiteral("Copy")));
    animation.choose(QStringLiteral("Paste"));
    EXPECT_EQ(animation.speed(0), (Points{{0.1, 0}, {0.9, 1}}));
}

// The rows are made when the group first opens: they show the values written while it was collapsed, and
// follow later edits of the layers.
TEST(AnimationInspector, TheRowsMadeOnOpeningShowTheValuesOfThatMoment)
{
    Animation animation(2, true, false);
    EXPECT_EQ(animation.view->deflickerModeRow(), nullptr);
    EXPECT_EQ(animation.view->smoothingRow(), nullptr);
    // The rows do not exist yet, so these writes reach only the layers, and the refresh has to
    // cope without rows.
    animation.setAll("deflickerMode", qint64(1));
    animation.setAll("deflickerBlur", 0.7);
    uitests::click(animation.view->disclosureButton());
    testsupport::drainMainQueue();
    ASSERT_NE(animation.view->smoothingRow(), nullptr);
    EXPECT_TRUE(animation.view->smoothingRow()->isVisible());
    EXPECT_EQ(animation.view->deflickerModeRow()->button()->text(), QStringLiteral("Manual"));
    EXPECT_TRUE(animation.view->smoothingRow()->isEnabled());
    EXPECT_NEAR(animation.view->smoothingRow()->slider()->doubleValue(), 0.7, 1e-9);

    // Closed and opened again, it follows the layers again: an edit elsewhere reaches the rows by itself.
    uitests::click(animation.view->disclosureButton());
    uitests::click(animation.view->disclosureButton());
    testsupport::drainMainQueue();
    // The layers are written without setAll because its refresh would hide whether the rows follow
    // on their own.
    animation.undo().makeChangesWithoutUndoRegistration([&] {
        for (const auto &layer : animation.selectedLayers())
            layer->setValue(qint64(0), QStringLiteral("deflickerMode"));
    });
    testsupport::drainMainQueue();
    EXPECT_EQ(animation.view->deflickerModeRow()->button()->text(), QStringLiteral("Off"));
    EXPECT_FALSE(animation.view->smoothingRow()->isEnabled());
}

// A movie's group has no deflicker row even when expanded. It starts open, so the one click
// collapses it, and the menu must be gone without the main queue being drained.
TEST(AnimationInspector, MoviesHaveNoDeflickerRowAndCollapsingHidesTheMenu)
{
    Animation movie(1, false);
    EXPECT_EQ(movie.view->deflickerModeRow(), nullptr);
    EXPECT_TRUE(movie.view->actionPopup()->isVisible());
    uitests::click(movie.view->disclosureButton());
    EXPECT_FALSE(movie.view->actionPopup()->isVisible());
}

} // namespace
