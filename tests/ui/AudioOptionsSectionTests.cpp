/*
 * Exercises the audio section of the options panel over three sounds: edits made through its
 * controls, undo, the summaries it shows, and when its parts are enabled. AudioSection adds the
 * sounds, prepares them without undo registration, selects the first few and clears the undo stack
 * before it builds the section, so a test starts with a settled selection and no steps. The
 * section's context shares the document's undo manager and the audio objects controller, which is
 * how an edit in a row reaches the selected sounds and how a test can take it back.
 */
#include "OptionsPanelFixtures.h"
#include "UiFixtures.h"
#include "VisibleTexts.h"
#include "authoring/AudioFixtures.h"

#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/SVMacAudioOptionsView.h"
#include "optionsviews/SVMacAudioPlayerView.h"
#include "optionsviews/SVMacAudioVolumeInspector.h"
#include "optionsviews/SVMacLockButton.h"
#include "optionsviews/SVMacMediaFileInspector.h"
#include "optionsviews/SVMacOptionsGroupView.h"
#include "optionsviews/SVMacOptionsSectionView.h"
#include "optionsviews/SVOptionsContext.h"

#include "controllers/SVAudioObjectsController.h"
#include "controls/SVNumberFormatter.h"
#include "controls/SVNumericTextField.h"
#include "document/SVMediaFileRef.h"
#include "pasteboard/SVModelPasteboard.h"
#include "platform/media/MediaFixtures.h"
#include "slideshow/SVAudioObject.h"
#include "support/TestSupport.h"
#include "theme/SVMacActionPopup.h"

#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using Audio = std::shared_ptr<SVAudioObject>;

// Three sounds of a show, the first `selected` of them selected, and the audio section over them, expanded.
struct AudioSection : audiofixtures::AudioShow {
    QWidget panel;
    SVMacOptionsSectionView *section = nullptr;
    bool expanded = true;
    // Holds all three sounds whatever is selected, so tests can also look at those outside the
    // selection.
    std::vector<Audio> sounds;

    // `prepare` is called once for each of the three sounds with its index, 0 to 2, including
    // those that will not be selected.
    explicit AudioSection(int selected = 2, const std::function<void(SVAudioObject &, int)> &prepare = {})
        : AudioShow({5, 5})
    {
        for (int i = 0; i < 3; ++i)
            sounds.push_back(addAudio(0, i, 1));
        undo().makeChangesWithoutUndoRegistration([&] {
            for (int i = 0; i < 3; ++i) {
                if (prepare)
                    prepare(*sounds[i], i);
            }
        });
        select(selected);
        // Drops the steps left by building the show, so that canUndo and undoAll speak only of
        // what the test does.
        undo().removeAllActions();
        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = document->sharedUndoManager();
        context->audioObjectsController = controller->audioObjectsController();
        section = uitests::placeSection(panel, context, SVMacOptionsSectionView::Kind::audio, expanded);
    }
    // Selects the first `count` sounds and no slides or layers. The count must lie between 0 and
    // 3, since a larger one would run past the end of the vector; 0 gives the empty selection.
    void select(int count)
    {
        std::vector<Audio> chosen(sounds.begin(), sounds.begin() + count);
        controller->select({}, {}, chosen, false);
        testsupport::drainMainQueue();
    }
    SVMacAudioOptionsView &view() const { return *section->audioOptions(); }
    // A click toggles, so a group that is already open must be left alone. The caller passes the
    // present state, and the queue is drained in either case.
    static void open(HVDisclosureButton *button, bool isOpen)
    {
        if (!isOpen)
            uitests::click(button);
        testsupport::drainMainQueue();
    }
    // The group is opened before its menu is used, so a test may call this in either state.
    void choose(const QString &title)
    {
        open(view().optionsGroup()->disclosureButton(), view().optionsGroup()->isExpanded());
        EXPECT_TRUE(uitests::chooseFromMenu(view().optionsGroup()->actionPopup(), title)) << title.toStdString();
        testsupport::drainMainQueue();
    }
};

// Puts a sound's settings into one text, so that two sounds, or one sound before and after an
// edit, can be compared at once. A setting that a test needs compared must be part of it.
QString state(const SVAudioObject &sound)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(sound.fadeinAutomatic())
        .arg(sound.effectiveFadeinOffset())
        .arg(sound.effectiveFadeoutDuration())
        .arg(sound.loops())
        .arg(sound.linkedToSlides())
        .arg(sound.lockedTiming())
        .arg(sound.locked())
        .arg(sound.volume());
}

// Fades the sounds apart, by hand.
void manualFades(SVAudioObject &sound, int i)
{
    // The automatic flags go off first, so the values set next are the ones in force. Sounds 0, 1
    // and 2 get fade-in offsets of 0, 0.5 and 1, and fade-out durations of 1, 2 and 3.
    sound.setFadeinAutomatic(false);
    sound.setFadeoutAutomatic(false);
    sound.setEffectiveFadeinOffset(0.5 * i);
    sound.setEffectiveFadeoutDuration(1.0 + i);
}

// Opened all the way, the section's texts and tool tips are words: none is a key of the string tables.
TEST(AudioOptionsSection, OpenedWhollyItShowsNoKey)
{
    AudioSection s;
    uitests::discloseAll(*s.section, [] { testsupport::drainMainQueue(); });
    // The keys are joined into one text so that a failure prints them.
    EXPECT_EQ(uitests::keysAmong(uitests::visibleTexts(*s.section)).join(u'|').toStdString(), "");
}

TEST(AudioOptionsSection, EachEditWritesEverySelectedSoundAsOneNamedStepThatUndoRestores)
{
    // `edit` works a control of the section as a user would, and `holds` tells whether a sound has
    // the new value.
    struct Case {
        const char *undoName;
        std::function<void(AudioSection &)> edit;
        std::function<bool(const SVAudioObject &)> holds;
    };
    // Builds the edit for one checkbox: 0 is loops, 1 is linked to slides, 2 is locked timing. The
    // row is looked up only when the edit runs, after the group has been opened.
    const auto option = [](int row) {
        return [row](AudioSection &s) {
            AudioSection::open(s.view().optionsGroup()->disclosureButton(), s.view().optionsGroup()->isExpanded());
            HVMultiValueBoolInspectorView *rows[] = {s.view().loopsRow(), s.view().linkedToSlidesRow(),
                                                     s.view().lockedTimingRow()};
            rows[row]->checkBox()->click();
        };
    };
    // The checkbox cases flip a value, so each check is the opposite of the starting state: loops
    // begins off and must end on, while linking and locked timing begin on and must end off.
    const std::vector<Case> cases{
        {"Fadein Automatic",
         [](AudioSection &s) { s.view().fadeinInspector()->automaticToggle()->checkBox()->click(); },
         [](const SVAudioObject &a) { return a.fadeinAutomatic(); }},
        {"Fadein Offset",
         [](AudioSection &s) {
             AudioSection::open(s.view().fadeinInspector()->disclosureButton(),
                                s.view().fadeinInspector()->isExpanded());
             uitests::typeIn(s.view().fadeinInspector()->offsetRow()->field(), "2");
         },
         [](const SVAudioObject &a) { return a.effectiveFadeinOffset() == 2.0; }},
        {"Fadeout Duration",
         [](AudioSection &s) {
             AudioSection::open(s.view().fadeoutInspector()->disclosureButton(),
                                s.view().fadeoutInspector()->isExpanded());
             uitests::typeIn(s.view().fadeoutInspector()->durationRow()->field(), "3");
         },
         [](const SVAudioObject &a) { return a.effectiveFadeoutDuration() == 3.0; }},
        {"Audio Loops", option(0), [](const SVAudioObject &a) { return a.loops(); }},
        {"Linked to Slides", option(1), [](const SVAudioObject &a) { return !a.linkedToSlides(); }},
        {"Locked Timing", option(2), [](const SVAudioObject &a) { return !a.lockedTiming(); }},
        {"Volume", [](AudioSection &s) { uitests::typeIn(s.view().volumeInspector()->volumeRow()->field(), "50"); },
         [](const SVAudioObject &a) { return a.volume() == 0.5; }},
        {"Locked", [](AudioSection &s) { uitests::click(s.section->lockButton()); },
         [](const SVAudioObject &a) { return a.locked(); }},
    };
    for (const Case &c : cases) {
        // A fresh section for each case keeps one edit from affecting the next. The manual fades
        // leave the automatic flag off, so its click turns it on, and the typed 2 and 3 differ
        // from what the two selected sounds hold.
        AudioSection s(2, manualFades);
        uitests::expectOneNamedStep<SVAudioObject>(
            s.undo(), s.sounds, 2, QString::fromLatin1(c.undoName), [&] { c.edit(s); }, c.holds, state);
    }
}

TEST(AudioOptionsSection, AnAutomaticFadeShowsItsDurationAndTakesNoTypedValues)
{
    AudioSection automatic(2, [](SVAudioObject &sound, int) { sound.setFadeinAutomatic(true); });
    SVMacFadeInspector &fadein = *automatic.view().fadeinInspector();
    EXPECT_TRUE(automatic.sounds[0]->fadeinAutomatic());
    // Automatic mode disables the fade's body but not the toggle, which is the way back to manual.
    EXPECT_FALSE(fadein.body()->isEnabled());
    EXPECT_TRUE(fadein.automaticToggle()->isEnabled());
    EXPECT_EQ(fadein.summaryLabel()->text(),
              SVNumberFormatter::seconds().string(automatic.sounds[0]->effectiveFadeinDuration()));

    AudioSection manual(2, manualFades);
    EXPECT_TRUE(manual.view().fadeinInspector()->body()->isEnabled());
    // The fade-outs differ.
    EXPECT_EQ(manual.view().fadeoutInspector()->summaryLabel()->text(), QStringLiteral("Multiple"));
    // The fade-out group is still collapsed here, so false makes the helper click it open.
    AudioSection::open(manual.view().fadeoutInspector()->disclosureButton(), false);
    // isVisibleTo asks about visibility relative to the panel, so the answer does not depend on
    // the panel itself being on screen.
    EXPECT_FALSE(manual.view().fadeoutInspector()->summaryLabel()->isVisibleTo(&manual.panel));
}

TEST(AudioOptionsSection, TheOptionsSummaryNamesTheOptionsThatAreOn)
{
    // Each pair holds the values for the two selected sounds.
    struct Case {
        const char *what;
        bool loops[2];
        bool linked[2];
        bool locked[2];
        QString summary;
    };
    // Names appear in a fixed order, joined by commas. A single option on which the sounds differ
    // turns the whole summary into Multiple, even where the other two agree.
    const std::vector<Case> cases{
        {"loops alone", {true, true}, {false, false}, {false, false}, "Audio Loops"},
        {"loops and locked timing", {true, true}, {false, false}, {true, true}, "Audio Loops, Locked Timing"},
        {"all three", {true, true}, {true, true}, {true, true}, "Audio Loops, Linked to Slides, Locked Timing"},
        {"none", {false, false}, {false, false}, {false, false}, ""},
        {"loops apart", {true, false}, {false, false}, {false, false}, "Multiple"},
    };
    for (const Case &c : cases) {
        AudioSection s(2, [&](SVAudioObject &sound, int i) {
            // The third sound is prepared as well, but the pairs have only two entries.
            if (i < 2) {
                sound.setLoops(c.loops[i]);
                sound.setLinkedToSlides(c.linked[i]);
                sound.setLockedTiming(c.locked[i]);
            }
        });
        EXPECT_EQ(s.view().optionsSummary(), c.summary) << c.what;
        EXPECT_EQ(s.view().optionsGroup()->summaryLabel()->text(), c.summary) << c.what;
    }
}

TEST(AudioOptionsSection, TheOptionsMenuCopiesPastesAndResetsTheThreeOptions)
{
    SVModelPasteboard::shared().setStorage({});
    // The first sound is the opposite of the other two in all three options, so a paste has to
    // change each of them.
    AudioSection s(1, [](SVAudioObject &sound, int i) {
        sound.setLoops(i == 0);
        sound.setLinkedToSlides(i != 0);
        sound.setLockedTiming(i != 0);
    });
    // Nothing copied yet: Paste is offered and changes nothing.
    s.choose(QStringLiteral("Paste"));
    EXPECT_FALSE(s.undo().canUndo());
    s.choose(QStringLiteral("Copy"));
    // The source is left out of the selection, so the paste goes to the other two sounds alone.
    s.controller->select({}, {}, {s.sounds[1], s.sounds[2]}, false);
    testsupport::drainMainQueue();
    s.choose(QStringLiteral("Paste"));
    for (const int i : {1, 2})
        EXPECT_EQ(state(*s.sounds[i]), state(*s.sounds[0])) << i;
    // One step covers both sounds, and copying adds none.
    EXPECT_EQ(s.undoAll(), 1);
    EXPECT_FALSE(s.sounds[1]->loops());

    s.choose(QStringLiteral("Copy"));
    // After the undo only the first sound differs from the defaults, so it is the one on which
    // Reset shows its effect.
    s.select(3);
    s.choose(QStringLiteral("Reset"));
    for (const Audio &sound : s.sounds) {
        EXPECT_FALSE(sound->loops());
        EXPECT_TRUE(sound->linkedToSlides() && sound->lockedTiming());
    }
    // The pasteboard outlives the test and is emptied for the next one.
    SVModelPasteboard::shared().setStorage({});
}

TEST(AudioOptionsSection, ThePreviewPlaysTheOneSelectedSound)
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("section-tone.wav"));
    mediafixtures::writeTone(path, 2.0);
    // All three sounds get the same file, written just above as a tone of two seconds.
    AudioSection s(1, [&](SVAudioObject &sound, int) {
        sound.setWorkingFileRef(SVMediaFileRef::make(QUrl::fromLocalFile(path)));
    });
    s.section->audioOptions()->refresh();
    ASSERT_TRUE(s.controller->audioObjectsController()->sharedAudioPlayer());
    ASSERT_TRUE(s.view().playerView());
    EXPECT_EQ(s.view().fileInspector()->filename(), QStringLiteral("section-tone.wav"));

    // With two sounds selected the player goes away, and the file name reads Multiple although
    // both were given the same path.
    s.select(2);
    s.view().refresh();
    EXPECT_FALSE(s.view().playerView());
    EXPECT_EQ(s.view().fileInspector()->filename(), QStringLiteral("Multiple"));
}

TEST(AudioOptionsSection, ALockedOrEmptySelectionDisablesTheControlsButNotTheLock)
{
    // One locked sound among the two selected is enough to disable the controls. The lock button
    // shows the mixed state and stays enabled, since it is needed to unlock them.
    AudioSection locked(2, [](SVAudioObject &sound, int i) { sound.setLocked(i == 1); });
    EXPECT_FALSE(locked.view().isEnabled());
    EXPECT_EQ(locked.section->lockButton()->state(), SVMacLockButton::State::mixed);
    EXPECT_TRUE(locked.section->lockButton()->isEnabled());

    AudioSection empty(0);
    EXPECT_FALSE(empty.view().isEnabled());
    EXPECT_EQ(empty.section->headerButton()->contentOpacity(), SVMacOptionsSectionView::emptySelectionOpacity);
}

} // namespace
