/*
 * Drives the volume inspector through its own fields, sliders and ducking box, then checks what
 * reached the sounds and what the controls show. VolumePanel builds the show, the selection, the
 * options context and the view, in that order. One test runs a table of edits and passes them to a
 * shared check of the undo step; the other runs a table of stored values and compares text, mixed
 * flag and enabled state. Cases build a new panel, so no values or undo steps carry over.
 */
#include "OptionsPanelFixtures.h"
#include "UiFixtures.h"
#include "authoring/AudioFixtures.h"

#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/SVMacAudioVolumeInspector.h"
#include "optionsviews/SVOptionsContext.h"

#include "controllers/SVAudioObjectsController.h"
#include "controls/SVNumericTextField.h"
#include "slideshow/SVAudioObject.h"

#include "platform/widgets/HVSlider.h"

#include <QCheckBox>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// This file's own names, apart from those of the test files compiled with it.
namespace audio_volume_inspector_tests {

namespace {

using Audio = std::shared_ptr<SVAudioObject>;
// Inside the named namespace this constant hides the C library's function nan instead of clashing
// with it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Three sounds of one show, the first two selected, and the volume inspector over the audio selection.
struct VolumePanel : audiofixtures::AudioShow {
    // As a member of the derived struct it is destroyed, together with its child view, before the
    // base part that holds the show.
    QWidget panel;
    SVMacAudioVolumeInspector *view = nullptr;
    std::vector<Audio> sounds;

    // prepare runs once per sound, with its index, before the selection and the view exist, so the
    // view first sees the prepared values.
    explicit VolumePanel(const std::function<void(SVAudioObject &, int)> &prepare = {}) : AudioShow({5, 5})
    {
        for (int i = 0; i < 3; ++i)
            sounds.push_back(addAudio(0, i, 1));
        undo().makeChangesWithoutUndoRegistration([&] {
            for (int i = 0; i < 3; ++i) {
                if (prepare)
                    prepare(*sounds[i], i);
            }
        });
        controller->select({}, {}, {sounds[0], sounds[1]}, false);
        // Empties the undo stack after the setup, so that a step found later comes from the edit
        // under test.
        undo().removeAllActions();
        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = document->sharedUndoManager();
        context->audioObjectsController = controller->audioObjectsController();
        SVOptionsContext::install(&panel, context);
        view =
            new SVMacAudioVolumeInspector(controller->audioObjectsController(), SVAudioObject::staticPropertyTable());
        // Adding the view to this layout makes the panel its parent, which deletes it; the plain
        // pointer must not be deleted here.
        auto *layout = new QVBoxLayout(&panel);
        layout->addWidget(view);
        panel.resize(280, 120);
        panel.show();
        testsupport::drainMainQueue();
    }
    static void drag(HVMultiValueDoubleInspectorView *row, std::initializer_list<double> path)
    {
        HVSlider *slider = row->slider();
        slider->setSliderDown(true);
        for (const double value : path)
            slider->setDoubleValue(value);
        slider->setSliderDown(false);
    }
};

// Joins the three values an edit may change, as in "0.5 1 0.4". QString writes a double with six
// significant digits by default, so smaller differences do not show.
QString state(const SVAudioObject &sound)
{
    return QStringLiteral("%1 %2 %3").arg(sound.volume()).arg(sound.duckingEnabled()).arg(sound.duckingFactor());
}

TEST(AudioVolumeInspector, EachEditWritesEverySelectedSoundAsOneNamedStepThatUndoRestores)
{
    struct Case {
        const char *what;
        const char *undoName;
        std::function<void(VolumePanel &)> edit;
        std::function<bool(const SVAudioObject &)> holds;
    };
    // The fields take percentages while the sounds store factors: 150 becomes 1.5 and 30 becomes
    // 0.3. The drags pass through other values first, and just the last one, 1.8 or 0.2, may
    // remain.
    const std::vector<Case> cases{
        {"a typed volume", "Volume", [](VolumePanel &p) { uitests::typeIn(p.view->volumeRow()->field(), "150"); },
         [](const SVAudioObject &s) { return s.volume() == 1.5; }},
        {"a volume drag", "Volume",
         [](VolumePanel &p) {
             VolumePanel::drag(p.view->volumeRow(), {0.4, 1.2, 1.8});
         },
         [](const SVAudioObject &s) { return std::abs(s.volume() - 1.8) < 1e-9; }},
        {"the ducking box", "Ducking", [](VolumePanel &p) { p.view->duckingToggle()->checkBox()->click(); },
         [](const SVAudioObject &s) { return !s.duckingEnabled(); }},
        {"a typed level", "Ducking", [](VolumePanel &p) { uitests::typeIn(p.view->duckingFactorRow()->field(), "30"); },
         [](const SVAudioObject &s) { return std::abs(s.duckingFactor() - 0.3) < 1e-9; }},
        {"a level drag", "Ducking",
         [](VolumePanel &p) {
             VolumePanel::drag(p.view->duckingFactorRow(), {0.9, 0.1, 0.2});
         },
         [](const SVAudioObject &s) { return std::abs(s.duckingFactor() - 0.2) < 1e-9; }},
    };
    for (const Case &c : cases) {
        // Apart in every value, ducking on for both so that the level takes edits.
        VolumePanel p([](SVAudioObject &sound, int i) {
            // The selected sounds start at volumes 0.5 and 1.0 and levels 0.4 and 0.5, so no
            // target in the table equals a starting value.
            sound.setVolume(0.5 + 0.5 * i);
            sound.setDuckingEnabled(i != 2);
            sound.setDuckingFactor(0.4 + 0.1 * i);
        });
        uitests::expectOneNamedStep<SVAudioObject>(
            p.undo(), p.sounds, 2, QString::fromLatin1(c.undoName), [&] { c.edit(p); }, c.holds, state);
    }
}

TEST(AudioVolumeInspector, ShowsTheSelectionsValuesAndEnablesTheLevelOnlyWhereAllDuck)
{
    struct Case {
        const char *what;
        std::vector<double> volumes;
        std::vector<bool> ducking;
        bool volumeMixed;
        QString volumeText;
        bool duckingMixed;
        bool levelEnabled;
    };
    // Two NaN volumes count as mixed although both sounds hold the same thing, in keeping with NaN
    // being unequal to itself. The level is enabled where both flags are true; off for both
    // disables it just as a mixed state does.
    const std::vector<Case> cases{
        {"the same", {1.0, 1.0}, {true, true}, false, "100 %", false, true},
        {"volumes apart", {0.5, 1.0}, {false, false}, true, "", false, false},
        {"ducking apart", {0.5, 0.5}, {true, false}, false, "50 %", true, false},
        // Stored beyond the control's range: shown as it is, the knob at the end.
        {"a volume above the range", {3.0, 3.0}, {true, true}, false, "300 %", false, true},
        {"a volume that is no number", {nan, nan}, {true, true}, true, "", false, true},
        {"one volume that is no number", {nan, 1.0}, {true, true}, true, "", false, true},
    };
    for (const Case &c : cases) {
        VolumePanel p([&](SVAudioObject &sound, int i) {
            // The case vectors have two entries, for the two selected sounds; index 2 would read
            // past their end.
            if (i < 2) {
                sound.setVolume(c.volumes[i]);
                sound.setDuckingEnabled(c.ducking[i]);
            }
        });
        EXPECT_EQ(p.view->volumeRow()->isMixed(), c.volumeMixed) << c.what;
        EXPECT_EQ(p.view->volumeRow()->field()->text(), c.volumeText) << c.what;
        EXPECT_EQ(p.view->duckingToggle()->isMixed(), c.duckingMixed) << c.what;
        EXPECT_TRUE(p.view->duckingToggle()->isEnabled()) << c.what;
        EXPECT_EQ(p.view->duckingFactorRow()->isEnabled(), c.levelEnabled) << c.what;
    }

    // One sound selected whose volume is no number, or endless: an empty field.
    for (const double bad : {nan, std::numeric_limits<double>::infinity()}) {
        VolumePanel one([&](SVAudioObject &sound, int) { sound.setVolume(bad); });
        // With one sound there is nothing to differ from, so the empty text comes from the value
        // alone.
        one.controller->select({}, {}, {one.sounds[0]}, false);
        testsupport::drainMainQueue();
        EXPECT_FALSE(one.view->volumeRow()->isMixed()) << bad;
        EXPECT_TRUE(one.view->volumeRow()->field()->text().isEmpty()) << bad;
    }

    // Switching ducking on enables the level.
    VolumePanel p;
    // Relies on new sounds having ducking off; the click then switches it on for the selection.
    EXPECT_FALSE(p.view->duckingFactorRow()->isEnabled());
    p.view->duckingToggle()->checkBox()->click();
    testsupport::drainMainQueue();
    EXPECT_TRUE(p.view->duckingFactorRow()->isEnabled());
    EXPECT_GE(p.view->duckingGroup()->height(), SVMacAudioVolumeInspector::duckingHeight);
}

} // namespace

} // namespace audio_volume_inspector_tests
