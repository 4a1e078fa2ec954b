/*
 * Opens the duration and marker warning popovers on small shows, uses their remedies and checks
 * what changes, what undo holds and when the popover closes. A WarnedShow is filled with sounds
 * and videos first and then opened, which empties the undo stack, so later steps come from the
 * remedy alone. A test then gives an item its warning state and either clicks a button found by
 * object name or calls the view's method. Duration popovers close on a later turn, so the main
 * queue is drained before the result is read.
 */
#include "assistants/SVMacAudioDurationWarningPopoverView.h"
#include "assistants/SVMacMissingAudioMarkerPopoverView.h"
#include "assistants/SVMacVideoDurationWarningPopoverView.h"
#include "importviews/SVMediaFileCommands.h"

#include "AppFixtures.h"

#include "layers/SVVideoObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "controls/SVNumberFormatter.h"

#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVPopover.h"

#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using State = SVMediaObject::AuthoringState;
using ContinueType = SVSlideObject::ContinueType;

// An open show of slides of the given durations, the transition into each given too (0 for a cut), with a
// window; its set-up leaves no undo step.
struct WarnedShow {
    std::shared_ptr<SVMacAuthoringDocument> document = appfixtures::documentWithWindow();
    // Shared with the document once open has handed them over, so a test can still reach each
    // slide by its index.
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    QWidget anchor;

    WarnedShow(std::initializer_list<double> durations, std::initializer_list<double> transitions = {})
    {
        auto transition = transitions.begin();
        for (const double duration : durations) {
            auto slide = SVModelObject::make<SVSlideObject>();
            // Transitions are matched to slides by position, and slides past the end of that list
            // get a cut. So {5, 5} with {0, 1} gives a cut into the first slide and a dissolve of
            // 1 s into the second.
            const double into = transition != transitions.end() ? *transition++ : 0.0;
            if (into > 0.0) {
                slide->transitionObject()->setType(SVTransitionType::dissolve);
                slide->transitionObject()->setDuration(into);
            } else {
                slide->transitionObject()->setType(SVTransitionType::cut);
            }
            slide->setDuration(duration);
            slides.push_back(slide);
        }
    }
    // Once the items are in place.
    void open()
    {
        // The order matters: the slides go in, the model is attached, the work this has queued is
        // run, and only then is the undo stack emptied. Emptied earlier, it could still receive
        // steps from the set-up.
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        testsupport::drainMainQueue();
        undo().removeAllActions();
        anchor.resize(40, 20);
        anchor.show();
    }
    ~WarnedShow()
    {
        // Popovers go first, while the anchor and the document they belong to still exist; the
        // members are destroyed after this body has run.
        platform::HVPopover::closeAll();
        appfixtures::closeWithoutAsking(*document);
    }
    platform::UndoManager &undo() const { return *document->undoManager(); }
    // A click on the named button of the popover's view, then the turn after it.
    static void click(const QWidget &view, const QString &button)
    {
        auto *found = view.findChild<QPushButton *>(button);
        // A failed ASSERT leaves only this function: the failure is recorded and the test goes on
        // after the call.
        ASSERT_TRUE(found) << button.toStdString();
        found->click();
    }
};

std::vector<QString> buttonNames(const SVMacWarningPopoverView &view)
{
    std::vector<QString> names;
    // Kept in the view's own order, so the tests compare the order of the buttons too.
    for (const QPushButton *button : view.buttons())
        names.push_back(button->objectName());
    return names;
}

QString textOf(const QWidget &view, const QString &name)
{
    const auto *label = view.findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<none>");
}

// A sound of `file` seconds played from `in` to `out`, on the first slide, spanning `lifetime` slides.
std::shared_ptr<SVAudioObject> sound(WarnedShow &show, double file, double in, double out, qint64 lifetime,
                                     bool loops = false)
{
    auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    // The length is given by hand, so the sound needs no real file behind it.
    audio->setExternalDurationValue(file);
    audio->setTag(10);
    audio->setLifetime(lifetime);
    audio->setOutPoint(out);
    audio->setInPoint(in);
    audio->setLoops(loops);
    // Needs a show of at least one slide.
    show.slides[0]->insertObjectInAudioObjects(audio, 0);
    return audio;
}

// A video layer of `file` seconds played from `in` to `out` on the slide.
std::shared_ptr<SVVideoObject> video(const std::shared_ptr<SVSlideObject> &slide, double file, double in, double out)
{
    auto layer = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    SVVideoObject::VideoValues facts;
    // The length is the only fact the tests need; the others keep their initial values.
    facts.duration = file;
    layer->setVideoValues(facts);
    layer->setOutPoint(out);
    layer->setInPoint(in);
    slide->insertObjectInVisualObjects(layer, 0);
    // The caller shares ownership with the slide, so the layer lives on in a test that takes it
    // off the slide.
    return layer;
}

TEST(DurationWarningPopovers, AudioOffersTheRemediesThatFitTheItem)
{
    struct Case {
        const char *what;
        qint64 lifetime;
        bool loops;
        double out;
        std::vector<QString> buttons;
    };
    // How the buttons follow from the item: recovery-1 needs a lifetime of more than one slide,
    // recovery-3 a sound that does not loop, and recovery-4 an out point before the file's end at
    // 30 s. recovery-2 is there in each row and comes last. The last row meets all three
    // conditions and so fixes the whole order.
    const Case cases[] = {
        {"one slide, looping, played to its end", 1, true, 30.0, {"recovery-2"}},
        {"two slides", 2, true, 30.0, {"recovery-1", "recovery-2"}},
        {"not looping", 1, false, 30.0, {"recovery-3", "recovery-2"}},
        {"cut before its end", 1, true, 20.0, {"recovery-4", "recovery-2"}},
        {"all of them", 3, false, 20.0, {"recovery-1", "recovery-3", "recovery-4", "recovery-2"}},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.what);
        WarnedShow show({5, 5, 5});
        const auto audio = sound(show, 30.0, 0.0, entry.out, entry.lifetime, entry.loops);
        show.open();
        const SVMacAudioDurationWarningPopoverView view(audio);
        EXPECT_EQ(buttonNames(view), entry.buttons);
        EXPECT_FALSE(textOf(view, QStringLiteral("title")).isEmpty());
    }
}

TEST(DurationWarningPopovers, AudioMessageNamesWhatPlaysAndWhatItMustFill)
{
    WarnedShow show({5, 5, 5});
    const auto audio = sound(show, 60.0, 2.0, 6.5, 3);
    show.open();
    const SVMacAudioDurationWarningPopoverView view(audio);
    // The part played is 6.5 - 2.0 = 4.5 s; the file's full 60 s do not count.
    EXPECT_TRUE(view.message().contains(QStringLiteral("4.50 s"))) << view.message().toStdString();
    // Taken from the item and written by the shared formatter, so the test ties the message to the
    // model's number without repeating how that is worked out.
    EXPECT_TRUE(view.message().contains(SVNumberFormatter::seconds().string(audio->requiredDuration())));
    EXPECT_EQ(textOf(view, QStringLiteral("message")), view.message());
}

TEST(DurationWarningPopovers, VideoOffersTheOutPointOrAShorterSlide)
{
    struct Case {
        const char *what;
        double in, out;
        QString hint;
        std::vector<QString> buttons;
    };
    // The out point against the movie's 10 s decides. At 6 s there is film left, so the out point
    // can move; at 10 s there is none, which leaves a shorter slide or another file.
    const Case cases[] = {
        {"cut before its end", 2.0, 6.0, "message-3", {"button.move-out-point"}},
        {"played to its end", 2.0, 10.0, "message-2", {"button.reduce-slide-duration", "button.replace-video-file"}},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.what);
        WarnedShow show({5, 5}, {0, 1});
        const auto layer = video(show.slides[0], 10.0, entry.in, entry.out);
        show.open();
        const SVMacVideoDurationWarningPopoverView view(layer);
        EXPECT_EQ(buttonNames(view), entry.buttons);
        // Looks for both hints in each case: the expected one must be there and the other must
        // not.
        for (const QString &hint : {QStringLiteral("message-2"), QStringLiteral("message-3")})
            EXPECT_EQ(view.findChild<QLabel *>(hint) != nullptr, hint == entry.hint) << hint.toStdString();
    }
}

TEST(DurationWarningPopovers, VideoMessageCountsTheNextTransitionAndTheUsedRange)
{
    // A slide of 5 s followed by a 1 s transition; 2 s to 6 s of a 10 s movie.
    WarnedShow show({5, 5}, {0, 1});
    const auto layer = video(show.slides[0], 10.0, 2.0, 6.0);
    show.open();
    const SVMacVideoDurationWarningPopoverView onSlide(layer);
    // The slide's 5 s and the 1 s transition after it make 6.00 s to fill, while the used range
    // gives 6 - 2 = 4.00 s.
    EXPECT_TRUE(onSlide.message1().contains(QStringLiteral("6.00 s"))) << onSlide.message1().toStdString();
    EXPECT_TRUE(onSlide.message1().contains(QStringLiteral("4.00 s"))) << onSlide.message1().toStdString();

    // The last slide has no next transition; a layer on no slide has no message.
    const auto last = video(show.slides[1], 10.0, 0.0, 10.0);
    // The video plays for 10 s, so 5.00 s can only be the slide's own duration with no transition
    // added.
    EXPECT_TRUE(SVMacVideoDurationWarningPopoverView(last).message1().contains(QStringLiteral("5.00 s")));
    const auto loose = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    EXPECT_TRUE(SVMacVideoDurationWarningPopoverView(loose).message1().isEmpty());
}

// Each remedy: what it changes, the name of its one undo step, and that the popover closes on the turn after
// it once the warning has gone, and only then.
TEST(DurationWarningPopovers, RemediesAreOneNamedStepAndCloseOnceTheWarningIsGone)
{
    struct Case {
        const char *what;
        bool isVideo;
        QString button;
        QString undoName;
        // The value the remedy changes, read from the sound, the video or its slide.
        std::function<double(const SVAudioObject &, const SVVideoObject &, const SVSlideObject &)> value;
        // The value is compared with before twice, ahead of the click and after the undo.
        double before, after;
    };
    // Each reader takes all three objects, so that one table can hold them all, and gives a
    // double, with a flag as 0 or 1.
    const auto lifetime = [](const SVAudioObject &audio, const SVVideoObject &, const SVSlideObject &) {
        return double(audio.lifetime());
    };
    const auto loops = [](const SVAudioObject &audio, const SVVideoObject &, const SVSlideObject &) {
        return audio.loops() ? 1.0 : 0.0;
    };
    const auto audioOut = [](const SVAudioObject &audio, const SVVideoObject &, const SVSlideObject &) {
        return audio.outPoint();
    };
    const auto videoOut = [](const SVAudioObject &, const SVVideoObject &layer, const SVSlideObject &) {
        return layer.outPoint();
    };
    // Both out point remedies go to the end of the file: from 12 to 30 for the sound and from 3 to
    // 4 for the video.
    const Case cases[] = {
        // 12 s of a 30 s file played over three slides of 5 s: the part played fills two of them.
        {"shorten lifetime", false, "recovery-1", "Lifetime", lifetime, 3, 2},
        {"loop", false, "recovery-3", "Audio Loops", loops, 0, 1},
        {"audio out point", false, "recovery-4", "Out Point", audioOut, 12, 30},
        {"video out point", true, "button.move-out-point", "Out Point", videoOut, 3, 4},
    };
    for (const Case &entry : cases) {
        // Each remedy runs twice, because it is the state after the click, not the click itself,
        // that decides whether the popover closes.
        for (const bool warningGoes : {true, false}) {
            SCOPED_TRACE(std::string(entry.what) + (warningGoes ? ", warning gone" : ", warning stays"));
            WarnedShow show({5, 5, 5}, {0, 1.5, 0});
            // The show holds a sound and a video in each case, as the readers take a reference to
            // both; only the one under test gets the warning state.
            const auto audio = sound(show, 30.0, 0.0, 12.0, 3);
            const auto layer = video(show.slides[0], 4.0, 0.0, 3.0);
            show.open();
            platform::UndoManager &undo = show.undo();
            // Through the common base the state can be set the same way for either item; the cast
            // gives both arms of the choice one type.
            SVMediaObject &warned = entry.isVideo ? static_cast<SVMediaObject &>(*layer) : *audio;
            warned.setAuthoringState(State::mediaDurationWarning);
            platform::HVPopover *popover =
                entry.isVideo
                    ? SVMacVideoDurationWarningPopoverView::showPopover(layer, QRect(2, 2, 16, 16), show.anchor)
                    : SVMacAudioDurationWarningPopoverView::showPopover(audio, QRect(2, 2, 16, 16), show.anchor);
            ASSERT_TRUE(popover && popover->isShown());
            EXPECT_EQ(popover->style(), 1);
            EXPECT_EQ(entry.value(*audio, *layer, *show.slides[0]), entry.before);

            WarnedShow::click(*popover->content(), entry.button);
            // The storyboard works the state out anew after the change.
            if (warningGoes)
                warned.setAuthoringState(State::ok);
            EXPECT_TRUE(popover->isShown()) << "closes on the next turn, not in the click";
            // Runs the turn in which the popover looks at the state again. Without it, the popover
            // would still be shown in both rounds.
            testsupport::drainMainQueue();

            EXPECT_EQ(entry.value(*audio, *layer, *show.slides[0]), entry.after);
            EXPECT_EQ(undo.undoActionName(), entry.undoName);
            EXPECT_EQ(popover->isShown(), !warningGoes);
            // One undo must restore the value and leave the stack empty. A remedy registered as
            // two steps would leave one behind.
            undo.undo();
            EXPECT_EQ(entry.value(*audio, *layer, *show.slides[0]), entry.before);
            EXPECT_FALSE(undo.canUndo()) << "one step";
        }
    }
}

TEST(DurationWarningPopovers, ShortenSlideLeavesTheNextTransitionToTheVideoNeverBelowZero)
{
    struct Case {
        double video, transition, duration;
    };
    // A 4 s video before a 1.5 s transition; a 1 s video before a 2 s one.
    const Case cases[] = {{4.0, 1.5, 2.5}, {1.0, 2.0, 0.0}};
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.video);
        // The transition belongs to the second slide, which it leads into, yet it is the first
        // slide that gets shorter.
        WarnedShow show({8, 8}, {0, entry.transition});
        // Played to its end, because the view offers the button clicked below only then.
        const auto layer = video(show.slides[0], entry.video, 0.0, entry.video);
        show.open();
        layer->setAuthoringState(State::mediaDurationWarning);
        // Built directly, without a popover around it: the remedy works from the view alone.
        SVMacVideoDurationWarningPopoverView view(layer);
        WarnedShow::click(view, QStringLiteral("button.reduce-slide-duration"));
        testsupport::drainMainQueue();
        EXPECT_DOUBLE_EQ(show.slides[0]->duration(), entry.duration);
        EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Duration"));
        show.undo().undo();
        EXPECT_DOUBLE_EQ(show.slides[0]->duration(), 8.0);
    }
}

TEST(DurationWarningPopovers, ReplaceAsksForAFileAndCloseOnlyOnceItIsInPlace)
{
    WarnedShow show({5, 5});
    const auto audio = sound(show, 30.0, 0.0, 30.0, 2);
    show.open();
    audio->setAuthoringState(State::mediaDurationWarning);
    int asked = 0;
    // Takes the place of the file dialog: it counts the question and answers with no file, as a
    // user who cancels would.
    show.document->windowController()->mediaFileCommands()->chooseMediaFile =
        [&](const SVMediaFileCommands::MediaFileChoice &) {
            ++asked;
            return std::optional<QUrl>();
        };
    platform::HVPopover *popover =
        SVMacAudioDurationWarningPopoverView::showPopover(audio, QRect(0, 0, 16, 16), show.anchor);
    WarnedShow::click(*popover->content(), QStringLiteral("recovery-2"));
    testsupport::drainMainQueue();
    // The click must lead to exactly one question. As no file was given, the warning stays and
    // there is nothing to undo.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(popover->isShown()) << "cancelled: nothing in place";
    EXPECT_FALSE(show.undo().canUndo());
}

// A sound or video taken out of its show (undone, deleted) may still have its popover open: its remedies
// then change nothing and register nothing, and the popover stays.
TEST(DurationWarningPopovers, RemediesOfAnItemOfNoDocumentDoNothing)
{
    WarnedShow show({5, 5, 5}, {0, 1, 0});
    const auto audio = sound(show, 30.0, 0.0, 12.0, 3);
    const auto layer = video(show.slides[0], 4.0, 0.0, 4.0);
    show.open();
    audio->setAuthoringState(State::mediaDurationWarning);
    layer->setAuthoringState(State::mediaDurationWarning);
    platform::HVPopover *audioPopover =
        SVMacAudioDurationWarningPopoverView::showPopover(audio, QRect(0, 0, 16, 16), show.anchor);
    // The cast holds because showPopover of this same class has made the content.
    auto *audioView = static_cast<SVMacAudioDurationWarningPopoverView *>(audioPopover->content());
    // Both items leave the slide while the popover is open; the test's own pointers keep them
    // alive for the calls below.
    show.slides[0]->removeObjectFromAudioObjectsAtIndex(0);
    show.slides[0]->removeObjectFromVisualObjectsAtIndex(0);
    // Whatever the removal has registered must not count, so that an entry found later can only
    // come from a remedy.
    show.undo().removeAllActions();
    // The rest of the test means nothing if the sound still belongs to a document, so it stops
    // here in that case.
    ASSERT_FALSE(audio->document());

    // Called directly, so that each remedy is tried whether or not the view has a button for it;
    // the video, played to its end, would have none for its out point.
    audioView->shortenLifetime();
    audioView->loopAudio();
    audioView->moveOutPoint();
    audioView->replaceAudioFile();
    SVMacVideoDurationWarningPopoverView videoView(layer);
    videoView.moveOutPoint();
    videoView.reduceSlideDuration();
    videoView.replaceVideoFile();
    testsupport::drainMainQueue();

    EXPECT_EQ(audio->lifetime(), 3);
    EXPECT_FALSE(audio->loops());
    EXPECT_DOUBLE_EQ(audio->outPoint(), 12.0);
    EXPECT_FALSE(show.undo().canUndo());
    EXPECT_TRUE(audioPopover->isShown());
}

TEST(MissingAudioMarkerPopover, ContinuesOneOrEverySlideWaitingForAMarkerAsOneStep)
{
    struct Case {
        const char *what;
        QString button;
        // Per slide: waits for a missing marker, locked; and whether its continue type changes.
        std::vector<bool> missing, locked, changes;
    };
    // The flags {1, 1, 0, 1, 0} mean that slides 0, 1 and 3 wait for a marker. button-1 changes
    // only slide 0, to which the popover belongs, and button-all changes all three. With slide 1
    // locked, slides 0 and 3 remain.
    const Case cases[] = {
        {"this slide", "button-1", {1, 1, 0, 1, 0}, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
        {"all three", "button-all", {1, 1, 0, 1, 0}, {0, 0, 0, 0, 0}, {1, 1, 0, 1, 0}},
        {"a locked one keeps it", "button-all", {1, 1, 0, 1, 0}, {0, 1, 0, 0, 0}, {1, 0, 0, 1, 0}},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.what);
        WarnedShow show({5, 5, 5, 5, 5});
        for (auto &slide : show.slides)
            slide->setContinueType(ContinueType::audioMarker);
        show.open();
        // Each slide continues at an audio marker, but only those with the missing state may
        // change, so slides 2 and 4 show that the state decides and not the continue type.
        for (size_t index = 0; index < show.slides.size(); ++index) {
            show.slides[index]->setState(qint64(entry.missing[index] ? SVSlideObject::AuthoringState::missingAudioMarker
                                                                     : SVSlideObject::AuthoringState::valid));
            show.slides[index]->setLocked(entry.locked[index]);
        }
        // Emptied a second time, as states and locks are set after open has cleared the stack.
        show.undo().removeAllActions();
        platform::HVPopover *popover =
            SVMacMissingAudioMarkerPopoverView::showPopover(show.slides[0], QRect(0, 0, 60, 14), show.anchor);
        ASSERT_TRUE(popover && popover->isShown());
        EXPECT_EQ(popover->style(), 2);
        EXPECT_EQ(buttonNames(*static_cast<SVMacWarningPopoverView *>(popover->content())),
                  (std::vector<QString>{"button-1", "button-all"}));

        WarnedShow::click(*popover->content(), entry.button);
        // Checked before the queue is drained: this popover closes within the click, unlike the
        // duration warnings.
        EXPECT_FALSE(popover->isShown());
        for (size_t index = 0; index < show.slides.size(); ++index)
            EXPECT_EQ(show.slides[index]->continueType(),
                      entry.changes[index] ? ContinueType::slideDuration : ContinueType::audioMarker)
                << index;
        EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Continue Type"));
        // A single undo brings back each slide changed, so the button has to put all its changes
        // into one step.
        show.undo().undo();
        for (const auto &slide : show.slides)
            EXPECT_EQ(slide->continueType(), ContinueType::audioMarker);
        EXPECT_FALSE(show.undo().canUndo()) << "one step";
    }
}

TEST(MissingAudioMarkerPopover, NothingToFixRenamesNoEarlierStep)
{
    WarnedShow show({5, 5});
    show.open();
    // Leaves an earlier step with a name of its own, which the call below must neither rename nor
    // add to.
    show.slides[1]->setDuration(7.0);
    show.undo().setActionName(QStringLiteral("Duration"));
    testsupport::drainMainQueue();
    SVMacMissingAudioMarkerPopoverView view(show.slides[0]);
    // No slide of this show was given the missing marker state, so there is nothing to change, and
    // setting an action name regardless would fall on the step before.
    view.setContinueType(ContinueType::slideDuration, show.slides[0], true);
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Duration"));
    // The earlier step was the only one: after undoing it the stack is empty.
    show.undo().undo();
    EXPECT_FALSE(show.undo().canUndo());

    // A slide of no document: nothing happens.
    const auto loose = SVModelObject::make<SVSlideObject>();
    loose->setContinueType(ContinueType::audioMarker);
    SVMacMissingAudioMarkerPopoverView(loose).setContinueType(ContinueType::slideDuration, loose);
    EXPECT_EQ(loose->continueType(), ContinueType::audioMarker);
}

} // namespace

namespace {

// Facts that are no numbers (a damaged file's length) give the remedies nothing to go by: they change
// nothing and leave no undo step.
TEST(DurationWarningPopovers, LengthsThatAreNoNumbersChangeNothing)
{
    // Two values that slip past different checks: comparisons of size with NaN are false, while
    // infinity is larger than any finite length.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        WarnedShow show({5, 5, 5}, {0, 1, 0});
        const auto audio = sound(show, 30.0, 0.0, 12.0, 3);
        const auto layer = video(show.slides[0], 4.0, 0.0, 4.0);
        show.open();
        // Set once the show is open, when lifetime and points already hold ordinary values, so the
        // length is the only thing that is no number.
        audio->setExternalDurationValue(bad);
        SVVideoObject::VideoValues facts;
        facts.duration = bad;
        layer->setVideoValues(facts);
        // Read after the bad lengths are in place, so the comparison below shows the effect of the
        // remedies and not that of setting the length.
        const double lifetime = double(audio->lifetime()), audioOut = audio->outPoint();
        const double slide = show.slides[0]->duration();

        SVMacAudioDurationWarningPopoverView audioView(audio);
        // Looping and replacing are not called here; these are the remedies that work out a new
        // value from a length.
        audioView.shortenLifetime();
        audioView.moveOutPoint();
        SVMacVideoDurationWarningPopoverView videoView(layer);
        videoView.reduceSlideDuration();
        videoView.moveOutPoint();
        testsupport::drainMainQueue();

        EXPECT_EQ(double(audio->lifetime()), lifetime);
        EXPECT_DOUBLE_EQ(audio->outPoint(), audioOut);
        EXPECT_DOUBLE_EQ(show.slides[0]->duration(), slide);
        // On failure the names of the steps left behind tell which remedy has registered one.
        EXPECT_FALSE(show.undo().canUndo()) << show.undo().undoStepNames().join(",").toStdString();
    }
}

} // namespace
