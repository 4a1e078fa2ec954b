/*
 * Exercises the slide section of the options panel on a document with three slides, editing
 * through the widgets as a user does and reading the result from the slides, the undo stack and
 * the defaults for new slides. The fixture builds the show, selects some slides and hosts the
 * section in a panel whose context hands it the undo manager, the slide controller and the
 * settings. Display updates and stored defaults follow on the main queue, so tests drain it before
 * they check them. One-line dumps of a slide let a test compare it before an edit, after it and
 * after undo. The defaults and the model pasteboard outlast a fixture: its destructor restores the
 * former, and the tests that paste set the latter themselves.
 */
#include "UiFixtures.h"
#include "VisibleTexts.h"
#include "authoring/AuthoringFixtures.h"

#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/SVMacLockButton.h"
#include "optionsviews/SVMacOptionsGroupView.h"
#include "optionsviews/SVMacOptionsSectionView.h"
#include "optionsviews/SVMacSlideOptionsView.h"
#include "optionsviews/SVOptionsContext.h"

#include "controllers/SVSlideObjectsController.h"
#include "controls/SVNumericTextField.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVFilmEffectObject.h"
#include "effects/SVGrayscaleEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "effects/SVVideoEffectObject.h"
#include "effects/SVVignetteEffectObject.h"
#include "model/SVEnvelope.h"
#include "pasteboard/SVModelPasteboard.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVAttributedString.h"

#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVPopupMenu.h"
#include "theme/SVMacActionPopup.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using Slide = std::shared_ptr<SVSlideObject>;

// A show of three slides, the first `selected` of them selected, and the slide section over them as the
// options panel hosts it, expanded. The defaults of new slides are put back when the test ends.
struct SlideSection : authoringfixtures::Show {
    // Members are destroyed before the base class, so the panel and the section in it are gone
    // before the show whose slides they display.
    QWidget panel;
    SVMacOptionsSectionView *section = nullptr;
    bool expanded = true;
    // These are read before the constructor's body runs, so they hold the defaults as they were
    // when the fixture was made. A default that a test sets earlier is therefore the one put back.
    double savedDuration = SVSlideObject::defaultDuration();
    bool savedAnimated = SVSlideObject::defaultAnimated();
    qint64 savedContinueType = SVSlideObject::defaultContinueType();

    // `prepare` is called for all three slides, the unselected ones too, with the index of the
    // slide. It runs before the section exists, so the first thing the section displays is already
    // the prepared values.
    explicit SlideSection(int selected = 2, const std::function<void(SVSlideObject &, int)> &prepare = {})
    {
        build({0, 0, 0});
        undo().makeChangesWithoutUndoRegistration([&] {
            for (int i = 0; i < 3; ++i) {
                if (prepare)
                    prepare(*slide(i), i);
            }
        });
        std::vector<Slide> slides;
        for (int i = 0; i < selected; ++i)
            slides.push_back(slide(i));
        controller->select(slides, {}, {}, false);
        // Empties the stack after the set-up, so undoAll() counts nothing but the steps of the
        // test.
        undo().removeAllActions();

        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = document->sharedUndoManager();
        context->slideObjectsController = controller->slideObjectsController();
        context->settings = document->settings();
        // Installed on the panel before the section is added to it, so the context is in place by
        // the time the section becomes part of the panel.
        SVOptionsContext::install(&panel, context);
        // The section reads and writes its expanded state through the binding, so the member's
        // initial true opens it. No delete is needed: the layout makes the section a child of the
        // panel.
        section = new SVMacOptionsSectionView(
            SVMacOptionsSectionView::Kind::slide,
            platform::Binding<bool>([this] { return expanded; }, [this](const bool &on) { expanded = on; }));
        auto *layout = new QVBoxLayout(&panel);
        layout->addWidget(section);
        panel.resize(320, 600);
        panel.show();
        testsupport::drainMainQueue();
    }
    ~SlideSection()
    {
        SVSlideObject::setDefaultDuration(savedDuration);
        SVSlideObject::setDefaultAnimated(savedAnimated);
        SVSlideObject::setDefaultContinueType(savedContinueType);
    }

    // Gives the slideshow a foreground image, without undo.
    void setForeground()
    {
        // The file reference is empty, but that one is set at all is enough to enable the
        // watermark row. Undo registration is off so that a test counting steps sees only its own
        // edit.
        undo().makeChangesWithoutUndoRegistration(
            [&] { document->settings()->setForegroundFile(std::make_shared<SVMediaFileRef>()); });
        testsupport::drainMainQueue();
    }
    SVMacSlideOptionsView &view() const { return *section->slideOptions(); }
    void expand(SVMacOptionsGroupView *group)
    {
        // The click toggles, so calling this on an open group closes it.
        uitests::click(group->disclosureButton());
        testsupport::drainMainQueue();
    }
    // Chooses the entry of the Continue menu with the title, as a user does.
    void chooseContinue(const QString &title)
    {
        bool found = false;
        // The hook receives the filled menu in place of showing it, so no event loop waits for a
        // user. It runs within the click below and captures locals by reference, which is why it
        // is cleared before this function returns.
        hvpopupmenu::setExec([&](QMenu &menu, const QPoint &) {
            for (QAction *action : menu.actions()) {
                if (action->text() == title) {
                    found = true;
                    action->trigger();
                }
            }
        });
        uitests::click(view().continueRow()->button());
        hvpopupmenu::setExec({});
        // Without this check a misspelt title would choose nothing, and the test would fail later
        // with a less clear message.
        EXPECT_TRUE(found) << title.toStdString();
    }
    // Chooses the entry of the Effects group's action menu with the title; the group is opened first.
    void chooseEffectsAction(const QString &title)
    {
        // Only a closed group is clicked, since a click on an open one would close it.
        if (!view().effectsGroup()->isExpanded())
            expand(view().effectsGroup());
        EXPECT_TRUE(uitests::chooseFromMenu(view().effectsGroup()->actionPopup(), title)) << title.toStdString();
        testsupport::drainMainQueue();
    }
    void selectSlides(std::initializer_list<int> indexes)
    {
        std::vector<Slide> slides;
        for (const int i : indexes)
            slides.push_back(slide(i));
        // Replaces the selection under a section that is already showing; draining the queue lets
        // the section take up the new slides. The undo stack is not emptied here, unlike in the
        // constructor.
        controller->select(slides, {}, {}, false);
        testsupport::drainMainQueue();
    }
    QStringList continueTitles()
    {
        QStringList titles;
        // Collects the titles without triggering an entry, so the slides keep their type.
        hvpopupmenu::setExec([&](QMenu &menu, const QPoint &) {
            for (QAction *action : menu.actions())
                titles << action->text();
        });
        uitests::click(view().continueRow()->button());
        hvpopupmenu::setExec({});
        return titles;
    }
};

// What a slide holds of the values the section edits, as one comparable line.
QString state(const SVSlideObject &slide)
{
    // An absent name and an empty one give the same text, and so do absent and empty notes; a test
    // that cares about the difference has to ask the slide itself. Of the notes only the plain
    // string counts, not its formatting.
    return QStringLiteral("%1 %2 %3 %4 [%5] [%6] %7")
        .arg(slide.animated())
        .arg(static_cast<int>(slide.continueType()))
        .arg(slide.duration())
        .arg(slide.showForegroundLayer())
        .arg(slide.name().value_or(QString()))
        .arg(slide.notes() ? slide.notes()->string() : QString())
        .arg(slide.locked());
}

// Opened all the way, the section's texts and tool tips are words: none is a key of the string tables.
TEST(SlideOptionsSection, OpenedWhollyItShowsNoKey)
{
    SlideSection s;
    uitests::discloseAll(*s.section, [] { testsupport::drainMainQueue(); });
    // Joined into one string so that a failure prints the keys that were found.
    EXPECT_EQ(uitests::keysAmong(uitests::visibleTexts(*s.section)).join(u'|').toStdString(), "");
}

TEST(SlideOptionsSection, EachEditWritesEverySelectedSlideAsOneNamedStepThatUndoRestores)
{
    // One row for each control: `edit` works the control as a user would, and `holds` tells
    // whether a slide has the value the edit should leave.
    struct Case {
        const char *undoName;
        std::function<void(SlideSection &)> edit;
        std::function<bool(const SVSlideObject &)> holds;
    };
    const std::vector<Case> cases{
        {"Animated", [](SlideSection &s) { s.view().animatedRow()->checkBox()->click(); },
         [](const SVSlideObject &slide) { return slide.animated(); }},
        {"Continue Type", [](SlideSection &s) { s.chooseContinue(QStringLiteral("At Audiomarker")); },
         [](const SVSlideObject &slide) {
             return slide.continueType() == SVSlideObject::Values::ContinueType::audioMarker;
         }},
        {"Duration", [](SlideSection &s) { uitests::typeIn(s.view().durationRow()->field(), QStringLiteral("5")); },
         [](const SVSlideObject &slide) { return slide.duration() == 5.0; }},
        {"Name",
         [](SlideSection &s) {
             // The name row lies in a group that has to be opened before its field can be used.
             s.expand(s.view().infoGroup());
             QLineEdit *field = s.view().nameRow()->field();
             field->setFocus();
             field->setText(QStringLiteral("Beach"));
             // Setting the text from code does not make a line edit report the end of editing, so
             // the signal is sent by hand, as Return or losing the focus would send it.
             emit field->editingFinished();
         },
         [](const SVSlideObject &slide) { return slide.name() == QStringLiteral("Beach"); }},
        {"Notes",
         [](SlideSection &s) {
             s.expand(s.view().infoGroup());
             s.view().notesRow()->textView()->setPlainText(QStringLiteral("Say hello"));
             s.view().notesRow()->commit();
         },
         [](const SVSlideObject &slide) { return slide.notes() && slide.notes()->string() == "Say hello"; }},
        {"Show Watermark",
         [](SlideSection &s) {
             // Without a foreground image the row is disabled, and a click on a disabled check box
             // does nothing.
             s.setForeground();
             s.expand(s.view().optionsGroup());
             // Both slides start with the watermark shown, so one click takes it away; hence the
             // negated check below.
             s.view().watermarkRow()->checkBox()->click();
         },
         [](const SVSlideObject &slide) { return !slide.showForegroundLayer(); }},
        {"Locked", [](SlideSection &s) { uitests::click(s.section->lockButton()); },
         [](const SVSlideObject &slide) { return slide.locked(); }},
    };
    for (const Case &c : cases) {
        // The two selected slides start apart in every value, so each control shows its mixed state first.
        SlideSection s(2, [](SVSlideObject &slide, int i) {
            slide.setAnimated(i == 1);
            slide.setContinueType(i == 1 ? SVSlideObject::Values::ContinueType::userEvent
                                         : SVSlideObject::Values::ContinueType::slideDuration);
            slide.setDuration(3.0 + i);
            slide.setShowForegroundLayer(true);
            slide.setName(i == 1 ? std::optional<QString>(QStringLiteral("Two")) : std::nullopt);
        });
        // Taken after the set-up and before the edit, from the unselected slide too, so the same
        // three lines serve the check that it is left alone and the check after undo.
        const QString before[] = {state(*s.slide(0)), state(*s.slide(1)), state(*s.slide(2))};
        c.edit(s);
        testsupport::drainMainQueue();
        EXPECT_TRUE(c.holds(*s.slide(0)) && c.holds(*s.slide(1))) << c.undoName;
        EXPECT_EQ(state(*s.slide(2)), before[2]) << c.undoName << ": the unselected slide is left alone";
        // Read before undoing, because undo takes the step off the stack and its name with it.
        EXPECT_EQ(s.undo().undoActionName(), QString::fromLatin1(c.undoName));
        // This call both counts the steps and undoes them, so the comparison below sees the slides
        // as they are after undo. Two slides changed and a count of 1 means that the edit grouped
        // them.
        EXPECT_EQ(s.undoAll(), 1) << c.undoName;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(state(*s.slide(i)), before[i]) << c.undoName << " slide " << i;
    }
}

TEST(SlideOptionsSection, ShowsTheCommonValueOrTheMixedState)
{
    SlideSection apart(2, [](SVSlideObject &slide, int i) {
        slide.setAnimated(i == 0);
        slide.setDuration(2.0 + i);
        slide.setContinueType(i == 0 ? SVSlideObject::Values::ContinueType::userEvent
                                     : SVSlideObject::Values::ContinueType::audioMarker);
    });
    // One slide is animated and the other is not, which the check box shows as its third state.
    EXPECT_EQ(apart.view().animatedRow()->checkBox()->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(apart.view().durationRow()->isMixed());
    EXPECT_EQ(apart.view().continueRow()->button()->text(), QStringLiteral("Multiple"));

    SlideSection alike(2, [](SVSlideObject &slide, int) {
        slide.setAnimated(true);
        slide.setDuration(4.0);
        slide.setContinueType(SVSlideObject::Values::ContinueType::userEvent);
    });
    EXPECT_EQ(alike.view().animatedRow()->checkBox()->checkState(), Qt::Checked);
    EXPECT_FALSE(alike.view().durationRow()->isMixed());
    // The field adds two decimals and the unit: 4.0 reads "4.00 s".
    EXPECT_EQ(alike.view().durationRow()->field()->text(), QStringLiteral("4.00 s"));
    EXPECT_EQ(alike.view().continueRow()->button()->text(), QStringLiteral("Interactive"));

    // A value changed elsewhere shows once the change has been announced.
    alike.undo().makeChangesWithoutUndoRegistration([&] { alike.slide(1)->setDuration(9.0); });
    testsupport::drainMainQueue();
    // One slide still lasts 4.0 and the other now 9.0, so there is no common value left to show.
    EXPECT_TRUE(alike.view().durationRow()->isMixed());
}

TEST(SlideOptionsSection, TheContinueMenuOffersThreeWaysToLeaveASlide)
{
    SlideSection s(1);
    EXPECT_EQ(s.continueTitles(), (QStringList{"After Duration", "Interactive", "At Audiomarker"}));
    // The numbers are the stored values of the type. "After Duration" comes last, so its 0 is a
    // change from 2 and cannot just be a value the slide had from the start.
    const std::pair<const char *, int> choices[] = {{"Interactive", 1}, {"At Audiomarker", 2}, {"After Duration", 0}};
    for (const auto &[title, value] : choices) {
        s.chooseContinue(QString::fromLatin1(title));
        EXPECT_EQ(static_cast<int>(s.slide(0)->continueType()), value) << title;
    }
    // The event-driven type has no entry and shows as its number.
    s.undo().makeChangesWithoutUndoRegistration(
        [&] { s.slide(0)->setContinueType(SVSlideObject::Values::ContinueType::networkEvent); });
    testsupport::drainMainQueue();
    EXPECT_EQ(s.view().continueRow()->button()->text(), QStringLiteral("3"));
}

TEST(SlideOptionsSection, TheCommonValueOfAMainRowBecomesTheDefaultOneTurnAfterTheEdit)
{
    // The default 8, the slide's 12 and the typed 5 all differ, so each reading below shows which
    // of them was stored.
    SVSlideObject::setDefaultDuration(8.0);
    SlideSection s(1, [](SVSlideObject &slide, int) { slide.setDuration(12.0); });
    // Selects the text already there, so that the typed 5 replaces it instead of being added to
    // it.
    s.view().durationRow()->field()->selectAll();
    uitests::typeIn(s.view().durationRow()->field(), QStringLiteral("5"));
    EXPECT_EQ(SVSlideObject::defaultDuration(), 8.0) << "nothing is stored before the main queue turns";
    testsupport::drainMainQueue();
    EXPECT_EQ(SVSlideObject::defaultDuration(), 5.0);

    // Starts as false, so a true afterwards can come only from the click.
    SVSlideObject::setDefaultAnimated(false);
    SlideSection two(2);
    two.view().animatedRow()->checkBox()->click();
    testsupport::drainMainQueue();
    EXPECT_TRUE(SVSlideObject::defaultAnimated());

    // Slides that differ again by the time the stored value is read store nothing, and neither does undo.
    SVSlideObject::setDefaultContinueType(0);
    // The choice gives both slides type 1, but the default is stored a turn later. Before that
    // turn the second slide gets type 2, so there is no common value any more and the default
    // stays 0.
    two.chooseContinue(QStringLiteral("Interactive"));
    two.undo().makeChangesWithoutUndoRegistration(
        [&] { two.slide(1)->setContinueType(SVSlideObject::Values::ContinueType::audioMarker); });
    testsupport::drainMainQueue();
    EXPECT_EQ(SVSlideObject::defaultContinueType(), 0);
    two.undo().undo();
    testsupport::drainMainQueue();
    EXPECT_EQ(SVSlideObject::defaultContinueType(), 0);
}

TEST(SlideOptionsSection, TheSummariesOfTheCollapsedGroups)
{
    using Prepare = std::function<void(SVSlideObject &, int)>;
    // `info` and `options` are the texts expected beside the two collapsed groups; an empty string
    // means that the group shows none.
    struct Case {
        const char *what;
        int selected;
        Prepare prepare;
        QString info;
        // "Multiple" stands for a camera or watermark flag that differs between the selected
        // slides, and "No Watermark" for one that is off in all of them. A watermark shown
        // everywhere is not mentioned.
        QString options;
    };
    const SVAttributedString note(QStringLiteral("Remember the sunset"));
    const std::vector<Case> cases{
        {"one note among three", 3,
         [&](SVSlideObject &slide, int i) {
             // Two of the three slides have no notes, yet the one note is shown: slides without
             // notes do not make the summary mixed. Names are stricter, since two different ones
             // give no summary.
             if (i == 0)
                 slide.setNotes(note);
         },
         "Remember the sunset", ""},
        {"the notes win over a shared name", 2,
         [&](SVSlideObject &slide, int) {
             slide.setName(QStringLiteral("Coast"));
             slide.setNotes(note);
         },
         "Remember the sunset", ""},
        {"different names", 2, [](SVSlideObject &slide, int i) { slide.setName(QStringLiteral("Slide %1").arg(i)); },
         "", ""},
        {"one shared name", 2, [](SVSlideObject &slide, int) { slide.setName(QStringLiteral("Coast")); }, "Coast", ""},
        {"the camera flag differs", 2, [](SVSlideObject &slide, int i) { slide.setShowCameraLayer(i == 0); }, "",
         "Multiple"},
        {"the watermark flag differs", 2, [](SVSlideObject &slide, int i) { slide.setShowForegroundLayer(i == 0); }, "",
         "Multiple"},
        {"no watermark anywhere", 2, [](SVSlideObject &slide, int) { slide.setShowForegroundLayer(false); }, "",
         "No Watermark"},
        {"the watermark everywhere", 2, [](SVSlideObject &slide, int) { slide.setShowForegroundLayer(true); }, "", ""},
        {"nothing selected", 0, [](SVSlideObject &slide, int) { slide.setName(QStringLiteral("Coast")); }, "", ""},
    };
    for (const Case &c : cases) {
        // The slides are prepared whether selected or not, so in the last case all three are named
        // "Coast" and the summary is still empty, because no slide is selected.
        SlideSection s(c.selected, c.prepare);
        EXPECT_EQ(s.view().infoSummary(), c.info) << c.what;
        EXPECT_EQ(s.view().optionsSummary(), c.options) << c.what;
        // The label is checked as well as the getter, so a correct summary that does not reach the
        // screen fails too.
        EXPECT_EQ(s.view().infoGroup()->summaryLabel()->text(), c.info) << c.what;
    }
}

TEST(SlideOptionsSection, ALockedOrEmptySelectionDisablesTheControlsButNotTheLock)
{
    // One locked slide among the two is enough to disable the controls for both. The lock has to
    // stay enabled, since it is what unlocks them again from within the section.
    SlideSection locked(2, [](SVSlideObject &slide, int i) { slide.setLocked(i == 0); });
    EXPECT_FALSE(locked.view().isEnabled());
    EXPECT_EQ(locked.section->lockButton()->state(), SVMacLockButton::State::mixed);
    // Asks whether the button would be visible if the panel were, so the answer depends on the
    // section and not on the state of the window.
    EXPECT_TRUE(locked.section->lockButton()->isVisibleTo(&locked.panel));
    EXPECT_TRUE(locked.section->lockButton()->isEnabled());
    // Locking all from the mixed state, then unlocking them, each one step.
    uitests::click(locked.section->lockButton());
    testsupport::drainMainQueue();
    EXPECT_EQ(locked.section->lockButton()->state(), SVMacLockButton::State::on);
    uitests::click(locked.section->lockButton());
    testsupport::drainMainQueue();
    EXPECT_EQ(locked.section->lockButton()->state(), SVMacLockButton::State::off);
    EXPECT_TRUE(locked.view().isEnabled());
    // The two clicks went from mixed to all locked and from there to none. Undoing both has to
    // bring back the mixed state, with only the first slide locked, and not just an unlocked one.
    EXPECT_EQ(locked.undoAll(), 2);
    EXPECT_TRUE(locked.slide(0)->locked());
    EXPECT_FALSE(locked.slide(1)->locked());

    // The lock shows only while the section is open.
    uitests::click(locked.section->headerButton());
    // The click on the header closes the section, which writes false to the fixture's `expanded`
    // through the binding.
    testsupport::drainMainQueue();
    EXPECT_FALSE(locked.section->lockButton()->isVisibleTo(&locked.panel));

    SlideSection empty(0);
    EXPECT_FALSE(empty.view().isEnabled());
    EXPECT_EQ(empty.section->lockButton()->state(), SVMacLockButton::State::none);
}

TEST(SlideOptionsSection, TheWatermarkToggleNeedsAForegroundImage)
{
    SlideSection s(1);
    s.expand(s.view().optionsGroup());
    // Stops the test here if the open group has no such row, since the lines below use the
    // pointer.
    ASSERT_NE(s.view().watermarkRow(), nullptr);
    EXPECT_FALSE(s.document->settings()->foregroundFile());
    EXPECT_FALSE(s.view().watermarkRow()->isEnabled());
    // The group is already open at this point, so the row has to follow a change of the settings
    // while it is showing.
    s.setForeground();
    EXPECT_TRUE(s.view().watermarkRow()->isEnabled());
}

// The five slide effects of a slide as one comparable line: each switch and parameter, and whether the
// amount is a constant full strength.
QString effects(const SVSlideObject &slide)
{
    // Compares the curves by value, so a pasted copy counts as equal to its source. A missing
    // amount gives false, the same as a curve that is not constant.
    const auto constant = [](const std::shared_ptr<SVEnvelope> &amount) {
        return amount && amount->isEqual(*SVEnvelope::constant());
    };
    // Each arg() call fills the lowest-numbered marker still left, so the calls have to stay in
    // the order of the numbers. A new parameter needs a marker and a call at the same place; the
    // markers after it are then numbered anew.
    return QStringLiteral("gray %1 %2 %3/%4/%5 sepia %6 %7 %8 vignette %9 %10 %11/%12/%13 film %14 %15 %16/%17/"
                          "%18/%19/%20 video %21 %22 %23/%24/%25")
        .arg(slide.effectGrayscale()->enabled())
        .arg(constant(slide.effectGrayscale()->amount()))
        .arg(slide.effectGrayscale()->red())
        .arg(slide.effectGrayscale()->green())
        .arg(slide.effectGrayscale()->blue())
        .arg(slide.effectSepia()->enabled())
        .arg(constant(slide.effectSepia()->amount()))
        .arg(slide.effectSepia()->tone())
        .arg(slide.effectVignette()->enabled())
        .arg(constant(slide.effectVignette()->amount()))
        .arg(slide.effectVignette()->factor())
        .arg(slide.effectVignette()->radius())
        .arg(slide.effectVignette()->feather())
        .arg(slide.effectFilm()->enabled())
        .arg(constant(slide.effectFilm()->amount()))
        .arg(slide.effectFilm()->grain())
        .arg(slide.effectFilm()->scratches())
        .arg(slide.effectFilm()->blotches())
        .arg(slide.effectFilm()->jitter())
        .arg(slide.effectFilm()->flicker())
        .arg(slide.effectVideo()->enabled())
        .arg(constant(slide.effectVideo()->amount()))
        .arg(slide.effectVideo()->lineWidth())
        .arg(slide.effectVideo()->lineContrast())
        .arg(slide.effectVideo()->flicker());
}

// The first slide with every slide effect on and away from its default; the others untouched.
void unusualEffects(SVSlideObject &slide, int i)
{
    // The index lets this function serve as `prepare` directly. A caller that wants the effects on
    // every slide passes 0 itself, as the reset test does.
    if (i != 0)
        return;
    // Key paths reach into the effect objects of the slide, so one loop can set the same switch on
    // five different types.
    for (const char *keyPath : {"effectGrayscale.enabled", "effectSepia.enabled", "effectVignette.enabled",
                                "effectFilm.enabled", "effectVideo.enabled"})
        slide.setValue(true, QString::fromLatin1(keyPath));
    slide.setValue(0.7, QStringLiteral("effectGrayscale.green"));
    slide.setValue(0.2, QStringLiteral("effectSepia.tone"));
    slide.setValue(0.3, QStringLiteral("effectVignette.radius"));
    slide.setValue(0.9, QStringLiteral("effectFilm.grain"));
    slide.setValue(3.0, QStringLiteral("effectVideo.lineWidth"));
    // Gives the sepia effect an envelope of its own, so that the paste test has an object whose
    // copy it can tell from the source.
    auto amount = SVEnvelope::box();
    slide.effectSepia()->setAmount(amount);
}

TEST(SlideEffectsGroup, TheSummaryNamesTheEffectsOnInAnySelectedSlideInInspectorOrder)
{
    struct Case {
        const char *what;
        int selected;
        // Pairs of slide index and key path. They are listed in another order than the summary
        // names the effects, so a summary in the order of switching on would fail.
        std::vector<std::pair<int, const char *>> on;
        QString summary;
    };
    const std::vector<Case> cases{
        {"nothing on", 2, {}, "None"},
        {"sepia on one, film and video on the other",
         2,
         {{1, "effectVideo.enabled"}, {0, "effectSepia.enabled"}, {1, "effectFilm.enabled"}},
         "Sepia, Film, Video"},
        {"on in a slide that is not selected", 2, {{2, "effectVignette.enabled"}}, "None"},
        {"all five",
         1,
         {{0, "effectVignette.enabled"},
          {0, "effectGrayscale.enabled"},
          {0, "effectVideo.enabled"},
          {0, "effectFilm.enabled"},
          {0, "effectSepia.enabled"}},
         "Grayscale, Sepia, Vignette, Film, Video"},
        {"nothing selected", 0, {{0, "effectSepia.enabled"}}, "None"},
    };
    for (const Case &c : cases) {
        SlideSection s(c.selected, [&](SVSlideObject &slide, int i) {
            // In the second case slide 1 gets video and film and slide 0 gets sepia. The summary
            // joins what is on in either of them, in its own fixed order: "Sepia, Film, Video".
            for (const auto &[index, keyPath] : c.on) {
                if (index == i)
                    slide.setValue(true, QString::fromLatin1(keyPath));
            }
        });
        EXPECT_EQ(s.view().effectsSummary(), c.summary) << c.what;
        EXPECT_EQ(s.view().effectsGroup()->summaryLabel()->text(), c.summary) << c.what;
    }
}

TEST(SlideEffectsGroup, CopyAndPasteCarryTheFiveEffectsToEverySelectedSlideAsOneStep)
{
    // The pasteboard is shared by the whole program, so it is emptied first: what is pasted below
    // can come only from the Copy in this test.
    SVModelPasteboard::shared().setStorage({});
    SlideSection s(1, unusualEffects);
    const QString source = effects(*s.slide(0));
    // Slides 1 and 2 are both left as made, so this one line serves as the earlier state of
    // either.
    const QString before = effects(*s.slide(1));
    s.chooseEffectsAction(QStringLiteral("Copy"));
    // Copying reads the slide and must not leave a step that the user could undo.
    EXPECT_FALSE(s.undo().canUndo());

    // The selection moves off the source slide, so the paste writes to two other slides and the
    // source stays as it was for the comparison.
    s.selectSlides({1, 2});
    s.chooseEffectsAction(QStringLiteral("Paste"));
    EXPECT_EQ(effects(*s.slide(1)), source);
    EXPECT_EQ(effects(*s.slide(2)), source);
    // The pasted curve is a copy of its own.
    EXPECT_NE(s.slide(1)->effectSepia()->amount(), s.slide(0)->effectSepia()->amount());
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Effects"));
    EXPECT_EQ(s.view().effectsSummary(), QStringLiteral("Grayscale, Sepia, Vignette, Film, Video"));
    // Ten effects are written, five on each of two slides, and still one undo takes them all back.
    EXPECT_EQ(s.undoAll(), 1);
    EXPECT_EQ(effects(*s.slide(1)), before);
    EXPECT_EQ(effects(*s.slide(2)), before);
}

TEST(SlideEffectsGroup, ResetPutsTheFiveEffectsOfEverySelectedSlideBackAsOneStep)
{
    // Slides nobody has edited supply the reference, so the test does not have to list the 25
    // default values.
    SlideSection fresh(0);
    const QString defaults = effects(*fresh.slide(0));

    // Passing 0 for each slide gives all three the unusual effects. The third is not selected, so
    // it can show that the reset leaves it alone.
    SlideSection s(2, [](SVSlideObject &slide, int) { unusualEffects(slide, 0); });
    const QString before = effects(*s.slide(0));
    // If the prepared effects equalled the defaults, a reset that does nothing would pass.
    ASSERT_NE(before, defaults);
    s.chooseEffectsAction(QStringLiteral("Reset"));
    for (const int i : {0, 1}) {
        EXPECT_EQ(effects(*s.slide(i)), defaults) << i;
        // Two defaults are also pinned as numbers, 0.3 going back to 1.0 and 0.2 to 0.5, because a
        // comparison with a fresh slide alone would not notice a changed default.
        EXPECT_DOUBLE_EQ(s.slide(i)->effectVignette()->radius(), 1.0);
        EXPECT_DOUBLE_EQ(s.slide(i)->effectSepia()->tone(), 0.5);
    }
    EXPECT_EQ(effects(*s.slide(2)), before);
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Effects"));
    EXPECT_EQ(s.undoAll(), 1);
    EXPECT_EQ(effects(*s.slide(0)), before);
    EXPECT_EQ(effects(*s.slide(1)), before);
}

TEST(SlideEffectsGroup, APasteThatWritesNothingLeavesTheStepBeforeItAsItWas)
{
    struct Case {
        const char *what;
        SVModelPasteboard::Storage storage;
    };
    // Three ways for a paste to find nothing it can write: an empty pasteboard, a key that is not
    // one of the effects, and keys of effects whose values are text or raw bytes where a number
    // belongs.
    const std::vector<Case> cases{
        {"nothing copied", {}},
        {"values of another section", {{QStringLiteral("duration"), QVariant(9.0)}}},
        {"values of the wrong kind",
         {{QStringLiteral("effectSepia-tone"), QVariant(QStringLiteral("warm"))},
          {QStringLiteral("effectVignette-radius"), QVariant(QByteArray("\xff\x00", 2))}}},
    };
    for (const Case &c : cases) {
        SlideSection s(2);
        const QString before = effects(*s.slide(0));
        // With grouping by event the rename and the paste could end up in one step within the same
        // turn, and the count of one below would then prove nothing.
        s.undo().setGroupsByEvent(false);
        s.slide(0)->setName(QStringLiteral("Coast"));
        s.undo().setActionName(QStringLiteral("Name"));
        // Stored directly, without a Copy, since Copy would not produce such contents.
        SVModelPasteboard::shared().setStorage(c.storage);
        // Enabled even with nothing to paste and with slides that differ.
        s.chooseEffectsAction(QStringLiteral("Paste"));
        EXPECT_EQ(effects(*s.slide(0)), before) << c.what;
        // A paste that opened a step without writing anything would show here, as another name on
        // top of the stack or as a second step in the count.
        EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Name")) << c.what;
        EXPECT_EQ(s.undoAll(), 1) << c.what;
    }
    // The fixture does not restore the pasteboard, so the last case's values are cleared away for
    // the tests that follow.
    SVModelPasteboard::shared().setStorage({});
}

} // namespace
