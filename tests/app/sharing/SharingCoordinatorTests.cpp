/*
 * Drives sharing coordinators through their steps, settings and progress reports, without
 * rendering a movie. Most tests build a small show, make a coordinator for its document, move it
 * with calls such as goForward or setCurrentStep, and compare the resulting step, buttons or
 * settings. The Custom alias only counts the jobs it is asked to run, so a test can tell whether a
 * step started its work. Jobs and progress reports arrive later than the call that causes them, so
 * such tests spin or drain the main queue before they look. Stored export defaults are shared
 * between tests and have to be cleared around those that depend on them.
 */
#include "SharingFixtures.h"
#include "support/TestSupport.h"

#include "document/SVProgress.h"
#include "slideshow/SVSettings.h"

#include "menu/SVMacMainMenu.h"
#include "pane/SVPaneContext.h"
#include "sharing/SVSharingFormatters.h"
#include "sharing/SVSharingMenuItemHandlers.h"

#include "SVAuthoringSlideshowController.h"
#include "SVExportError.h"
#include "SVExportStep.h"
#include "controllers/SVSlideObjectsController.h"
#include "slideshow/SVChapterObject.h"

#include "platform/foundation/NotificationCenter.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <cmath>
#include <set>
#include <typeindex>

namespace {

using namespace sharingfixtures;
using Custom = CountingCoordinator<SVMacSharingCoordinatorCustom>;

// The defaults are cleared before and after: before, so that values left by an earlier test cannot
// alter a new coordinator's settings, and after, so that a value stored here does not reach the
// suites that lack this fixture.
class SharingCoordinator : public ::testing::Test {
protected:
    void SetUp() override { forgetExportDefaults(); }
    void TearDown() override { forgetExportDefaults(); }
};

// Turns steps into their enum numbers as text, so that a failed comparison prints readable values
// and a caller can pick a single entry with first().
QStringList names(const std::vector<Step> &steps)
{
    QStringList list;
    for (const Step step : steps)
        list << QString::number(int(step));
    return list;
}

TEST_F(SharingCoordinator, theStepListStartsWithTheWarningsTheShowNeeds)
{
    // Image layers without files are missing media; slides without layers have none.
    authoringfixtures::Show clean;
    // The list holds one entry per slide, giving its number of image layers: {0, 0, 0} is three
    // slides without layers, and {1, 0} is two slides of which the first has one layer without a
    // file.
    clean.build({0, 0, 0});
    authoringfixtures::Show missing;
    missing.build({1, 0});
    const auto plain = Custom::make(clean.document);
    EXPECT_EQ(plain->stepList(), (std::vector{Step::options, Step::destination, Step::render, Step::finish}));
    EXPECT_EQ(plain->currentStep(), Step::options);
    EXPECT_EQ(names(Custom::make(missing.document)->stepList()),
              names({Step::missingFiles, Step::options, Step::destination, Step::render, Step::finish}));
    // The upload destination has the custom movie's steps with one more between render and finish,
    // since there must be a rendered movie before it can be sent.
    const auto upload = SVMacSharingCoordinator::make(QStringLiteral("youtube"), clean.document);
    EXPECT_EQ(upload->stepList(),
              (std::vector{Step::options, Step::destination, Step::render, Step::upload, Step::finish}));
}

// The warnings come before the destination's own steps, and missing files come before protected
// audio. A show with both problems therefore opens on missingFiles and reaches drmWarning second.
TEST_F(SharingCoordinator, aShowWithProtectedAudioGetsTheProtectedAudioStepAfterTheMissingFiles)
{
    struct Case {
        const char *name;
        std::initializer_list<int> layers;
        bool sealed;
        std::vector<Step> custom;
        std::vector<Step> player;
    };
    const Case cases[] = {
        {"plain sound",
         {0, 0},
         false,
         {Step::options, Step::destination, Step::render, Step::finish},
         {Step::playerInfo, Step::destination, Step::playerSave, Step::finish}},
        {"protected sound",
         {0, 0},
         true,
         {Step::drmWarning, Step::options, Step::destination, Step::render, Step::finish},
         {Step::drmWarning, Step::playerInfo, Step::destination, Step::playerSave, Step::finish}},
        {"protected sound and a missing photo",
         {0, 1},
         true,
         {Step::missingFiles, Step::drmWarning, Step::options, Step::destination, Step::render, Step::finish},
         {Step::missingFiles, Step::drmWarning, Step::playerInfo, Step::destination, Step::playerSave, Step::finish}},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        authoringfixtures::Show show;
        show.build(entry.layers);
        // The file is named after the case, so the three sounds do not overwrite each other in the
        // temporary folder. A sealed case gets encrypted audio, which is what calls for the
        // drmWarning step.
        const QString file = aacSound(QString::fromLatin1(entry.name) + QStringLiteral(".m4a"), entry.sealed);
        // Index 1 is valid because the layer list of each case describes two slides.
        show.slide(1)->insertObjectInAudioObjects(authoringfixtures::mediaFrom<SVAudioObject>(*show.document, file), 0);
        bool ready = false;
        // Whether a sound is protected is learnt asynchronously, so the step lists are read only
        // after this callback has run. A coordinator made earlier could lack the drmWarning step.
        SVMacSharingCoordinator::whenMediaFactsKnown(show.document, [&] { ready = true; });
        ASSERT_TRUE(testsupport::spinUntil([&] { return ready; }));
        EXPECT_EQ(names(Custom::make(show.document)->stepList()), names(entry.custom));
        EXPECT_EQ(names(SVMacSharingCoordinator::make("player", show.document)->stepList()), names(entry.player));
        // Only the first step is compared, because the upload step makes the rest of this list
        // differ from the custom one.
        EXPECT_EQ(names(SVMacSharingCoordinator::make("youtube", show.document)->stepList()).first(),
                  names(entry.custom).first());
    }
}

TEST_F(SharingCoordinator, stepsAreClampedAndIndexesOutsideTheListChangeNothing)
{
    authoringfixtures::Show show;
    show.build({0});
    const auto coordinator = Custom::make(show.document);
    // The list has four steps, at indexes 0 to 3. An index of -5 is read as 0, the options, and
    // 100 as 3, the finish.
    EXPECT_EQ(coordinator->step(-5), Step::options);
    EXPECT_EQ(coordinator->step(100), Step::finish);
    // These are the nearest values on either side of 0 to 3. Unlike step(), which clamps,
    // setCurrentIndex ignores them: clamping 4 would have moved the coordinator to 3.
    for (const int outside : {-1, 4}) {
        coordinator->setCurrentIndex(outside);
        EXPECT_EQ(coordinator->currentIndex(), 0) << outside;
    }
    // Going from 0 to 2 is a move to a higher index, so the new page comes from the bottom.
    // Setting 2 again does not raise the index and gets the other transition.
    coordinator->setCurrentIndex(2);
    EXPECT_EQ(coordinator->viewTransition(), SVMacSharingCoordinator::Transition::fromBottom);
    coordinator->setCurrentIndex(2);
    EXPECT_EQ(coordinator->viewTransition(), SVMacSharingCoordinator::Transition::fromTop);
    // A step outside the list: no index, no Back, and Continue goes to the first step.
    coordinator->setCurrentStep(Step::playerInfo);
    // setCurrentStep accepts a step that the list lacks, where setCurrentIndex refuses an index
    // outside it, so callers have to expect -1 here.
    EXPECT_EQ(coordinator->currentIndex(), -1);
    EXPECT_FALSE(coordinator->canGoBack());
    coordinator->goForward();
    EXPECT_EQ(coordinator->currentStep(), Step::options);
}

// Cancel is available until the finish, Back only on the destination step, and Continue depends on
// the step's own condition: no error on the options, a chosen file on the destination. Rendering
// offers nothing but Cancel, and the finish nothing but Done.
TEST_F(SharingCoordinator, eachStepAllowsTheButtonsItsRulesSay)
{
    authoringfixtures::Show show;
    show.build({0});
    const auto coordinator = Custom::make(show.document);
    struct Case {
        Step step;
        bool withDestination;
        bool withError;
        bool cancel, back, forward;
        const char *forwardTitle;
    };
    const Case cases[] = {
        {Step::options, false, false, true, false, true, "Continue"},
        {Step::options, false, true, true, false, false, "Continue"},
        {Step::destination, false, false, true, true, false, "Continue"},
        {Step::destination, true, false, true, true, true, "Continue"},
        {Step::render, true, false, true, false, false, "Continue"},
        {Step::finish, true, false, false, false, true, "Done"},
    };
    // One coordinator serves all rows, so the error and the destination are set or cleared for
    // each of them. Otherwise the error of the second row would still block Continue in the rows
    // after it.
    for (const Case &c : cases) {
        coordinator->setError(c.withError ? std::optional<SVExportErrorInfo>(SVExportErrorInfo{}) : std::nullopt);
        coordinator->modifySettings([&](SVExportSettings &s) {
            s.file.dstFileURL =
                c.withDestination ? std::optional<QUrl>(QUrl::fromLocalFile("/tmp/a.mov")) : std::nullopt;
        });
        coordinator->setCurrentStep(c.step);
        EXPECT_EQ(coordinator->canCancel(), c.cancel) << int(c.step);
        EXPECT_EQ(coordinator->canGoBack(), c.back) << int(c.step);
        EXPECT_EQ(coordinator->canGoForward(), c.forward) << int(c.step);
        EXPECT_EQ(coordinator->forwardButtonTitle(), QString::fromLatin1(c.forwardTitle));
    }
    // Saving a player is busy as rendering is: neither Back nor Continue would do anything good.
    std::shared_ptr<SVMacSharingCoordinator> player = SVMacSharingCoordinator::make("player", show.document);
    player->setCurrentStep(Step::playerSave);
    EXPECT_FALSE(player->canGoBack());
    EXPECT_FALSE(player->canGoForward());
}

TEST_F(SharingCoordinator, theJobOfAStepStartsAfterItsPageShowsAndOnlyWhileTheSheetIsOpen)
{
    authoringfixtures::Show show;
    show.build({0});
    const auto coordinator = Custom::make(show.document);
    // The destination step allows Continue only once a file is chosen, so the URL is set before
    // the steps are walked.
    coordinator->modifySettings([](SVExportSettings &s) { s.file.dstFileURL = QUrl::fromLocalFile("/tmp/a.mov"); });
    int forwards = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        SVMacSharingCoordinator::didGoForwardNotification, coordinator.get(),
        [&](const platform::Notification &) { ++forwards; });
    coordinator->setSheetOpen(true);
    coordinator->setCurrentStep(Step::destination);
    coordinator->goForward();
    EXPECT_EQ(forwards, 1);
    // The notification is sent within goForward itself, while the job waits for a delay to pass in
    // the event loop. Right after the call there is one forward move and still no export.
    EXPECT_EQ(coordinator->exports, 0);
    ASSERT_TRUE(testsupport::spinUntil([&] { return coordinator->exports == 1; }, std::chrono::seconds(5)));

    // Cancelled within the 0.3 s: the sheet has closed, so nothing starts.
    coordinator->setCurrentStep(Step::destination);
    // The move schedules a second job, and the sheet closes before the event loop can run it.
    // Whether the sheet is open therefore has to be decided when the delay ends, not when the job
    // is scheduled.
    coordinator->goForward();
    coordinator->setSheetOpen(false);
    // A condition that never holds turns spinUntil into a plain wait that keeps the event loop
    // running. Its 500 ms outlast the 300 ms delay, so a job that wrongly survived would have been
    // counted by the next line.
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(coordinator->exports, 1);
}

// Return pressed quickly through the steps, also after going back once: every move forward schedules the
// job of the step it reaches, and the render still starts once.
TEST_F(SharingCoordinator, quickMovesForwardStartTheRenderOnce)
{
    authoringfixtures::Show show;
    show.build({0});
    const auto coordinator = Custom::make(show.document);
    coordinator->modifySettings([](SVExportSettings &s) { s.file.dstFileURL = QUrl::fromLocalFile("/tmp/a.mov"); });
    coordinator->setSheetOpen(true);
    coordinator->setCurrentStep(Step::options);
    // Three forward moves follow without a pause, so the delays of the two arrivals at destination
    // are still running when render is reached. Each of them would find render as the current step
    // when it ends.
    coordinator->goForward(); // destination
    coordinator->goBack();    // options
    coordinator->goForward(); // destination
    coordinator->goForward(); // render
    ASSERT_EQ(coordinator->currentStep(), Step::render);
    // Waiting for more than zero, not for exactly one, keeps a double start from being mistaken
    // for a timeout. The further 500 ms give a late second start time to be counted.
    ASSERT_TRUE(testsupport::spinUntil([&] { return coordinator->exports > 0; }, std::chrono::seconds(5)));
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(coordinator->exports, 1);
}

// A jump has to satisfy the Continue rule of the steps it passes, but not that of the step it
// lands on. The outcome depends on the current step, so the order of the calls below matters.
TEST_F(SharingCoordinator, aSidebarJumpPassesOnlyStepsWhoseContinueWouldBeAllowed)
{
    authoringfixtures::Show show;
    show.build({0});
    const auto coordinator = Custom::make(show.document);
    // Without a destination the destination step cannot be passed, but it can be reached.
    EXPECT_FALSE(coordinator->jump(Step::finish));
    // Only the options lie before this step, and without an error they allow Continue.
    EXPECT_TRUE(coordinator->jump(Step::destination));
    EXPECT_FALSE(coordinator->jump(Step::render));
    // Jumping backwards from the destination step is allowed even though its own Continue is not,
    // as no file has been chosen.
    EXPECT_TRUE(coordinator->jump(Step::options));
    // Even an error without details blocks Continue on the options, so the very next step can no
    // longer be reached.
    coordinator->setError(SVExportErrorInfo{});
    EXPECT_FALSE(coordinator->jump(Step::destination));
    // The error is cleared first, so that the refusal below can come only from the render step,
    // which cannot be left by a jump back while it is busy.
    coordinator->setError(std::nullopt);
    coordinator->setCurrentStep(Step::render);
    EXPECT_FALSE(coordinator->jump(Step::options));
}

TEST_F(SharingCoordinator, theRangeDecidesTheExportedSlides)
{
    authoringfixtures::Show show;
    show.build({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const auto coordinator = Custom::make(show.document);
    // Until a range is set the list is empty, not 0 to 9, so callers must not read an empty result
    // as a chosen range.
    EXPECT_TRUE(coordinator->exportedSlideIndexes().empty());
    // Selected in the order 4, 1, 2: exported in slide order.
    show.controller->slideObjectsController()->setSelectedObjects({show.slide(4), show.slide(1), show.slide(2)});
    coordinator->setExportRange(SVExportRange::selectedSlides());
    EXPECT_EQ(coordinator->exportedSlideIndexes(), (std::vector<qsizetype>{1, 2, 4}));
    // Three of the ten slides are selected, a partial selection, which is enough to offer the
    // picker before any chapter exists.
    EXPECT_TRUE(coordinator->showExportRangePicker());
    // A chapter at 3, the next at 7: slides 3 to 6; the last chapter runs to the end.
    auto first = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    first->setName(QStringLiteral("one"));
    auto second = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    second->setName(QStringLiteral("two"));
    // A chapter is attached only to the slide it starts on. Its end is found from the next slide
    // that carries one: the first covers 3 up to the slide before 7, and the second, with none
    // after it, runs to the last index, 9.
    show.slide(3)->setChapterObject(first);
    show.slide(7)->setChapterObject(second);
    coordinator->setExportRange(SVExportRange::chapter(first));
    EXPECT_EQ(coordinator->exportedSlideIndexes(), (std::vector<qsizetype>{3, 4, 5, 6}));
    coordinator->setExportRange(SVExportRange::chapter(second));
    EXPECT_EQ(coordinator->exportedSlideIndexes(), (std::vector<qsizetype>{7, 8, 9}));
}

TEST_F(SharingCoordinator, theRangePickerShowsForChaptersOrAPartialSelection)
{
    authoringfixtures::Show show;
    show.build({0, 0, 0, 0, 0});
    const auto coordinator = Custom::make(show.document);
    // Replaces the whole selection, so the calls below do not add up.
    const auto select = [&](std::initializer_list<int> indexes) {
        platform::ObjectList slides;
        for (const int index : indexes)
            slides.push_back(show.slide(index));
        show.controller->slideObjectsController()->setSelectedObjects(slides);
    };
    // A single selected slide does not count as a partial selection, and neither do all five. Two
    // of five do.
    select({0});
    EXPECT_FALSE(coordinator->showExportRangePicker());
    select({0, 1, 2, 3, 4});
    EXPECT_FALSE(coordinator->showExportRangePicker());
    select({1, 3});
    EXPECT_TRUE(coordinator->showExportRangePicker());
    // The selection goes back to the one that hid the picker, so the chapter alone can account for
    // its return.
    select({0});
    show.slide(2)->setChapterObject(SVModelObject::make<SVChapterObject>(nullptr, nullptr));
    EXPECT_TRUE(coordinator->showExportRangePicker());
}

TEST_F(SharingCoordinator, stepReportsBecomeTheProgressMessageAndBar)
{
    authoringfixtures::Show show;
    show.build({0});
    const auto coordinator = Custom::make(show.document);
    // A known fraction is set before the steps, to show which of them keep it: 0, 3 and 5 leave
    // 0.4 in place, while 6 resets it to 0.
    coordinator->setExportProgress(0.4);
    // Progress reports take effect through the main queue, so the values are read only after it
    // has been drained. The same holds after each report below.
    testsupport::drainMainQueue();
    struct Case {
        int64_t step;
        const char *message;
        bool indeterminate;
        double fraction;
    };
    // The rows run in order on one coordinator, and the 0.4 expected at step 5 is still the value
    // set before the loop. Step 5 is the only one here with a determinate bar, and it has no
    // message of its own.
    for (const Case &c : {Case{0, "Preparing…", true, 0.4}, Case{3, "Preparing…", true, 0.4}, Case{5, "", false, 0.4},
                          Case{6, "Finishing…", true, 0.0}}) {
        coordinator->setExportStep(c.step);
        testsupport::drainMainQueue();
        EXPECT_EQ(coordinator->progressMessage(), QString::fromUtf8(c.message)) << c.step;
        EXPECT_EQ(coordinator->progressIndeterminate(), c.indeterminate) << c.step;
        EXPECT_EQ(coordinator->progressFraction(), c.fraction) << c.step;
    }
    // The last step left the bar indeterminate. A new fraction is enough to make it determinate
    // again, without another step report.
    coordinator->setExportProgress(0.2);
    testsupport::drainMainQueue();
    EXPECT_FALSE(coordinator->progressIndeterminate());
    // Bytes that do not decode to an image leave a null thumbnail, which the page has to be able
    // to show as no picture.
    coordinator->setExportThumbnail(QByteArray("not a picture"));
    testsupport::drainMainQueue();
    EXPECT_TRUE(coordinator->progressThumbnail().isNull());
}

TEST_F(SharingCoordinator, anExportErrorJumpsToTheFinishAndLetsTheSystemSleepAgain)
{
    authoringfixtures::Show show;
    show.build({0});
    const auto coordinator = Custom::make(show.document);
    int forwards = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        SVMacSharingCoordinator::didGoForwardNotification, coordinator.get(),
        [&](const platform::Notification &) { ++forwards; });
    coordinator->setCurrentStep(Step::render);
    // Called directly because the counting coordinator replaces exportMovie and would not announce
    // the start itself. It takes the hold that keeps the system awake, which the error below must
    // release.
    coordinator->willStartExporting();
    EXPECT_TRUE(coordinator->holdsActivity());
    coordinator->setExportError(SVExportErrorInfo{QString::fromLatin1(SVExportError::domain),
                                                  int(SVExportError::Code::diskFull), QStringLiteral("diskFull")});
    // The error moves the step and releases the hold before setExportError returns, so no queue is
    // drained here.
    EXPECT_EQ(coordinator->currentStep(), Step::finish);
    EXPECT_FALSE(coordinator->holdsActivity());
    EXPECT_FALSE(coordinator->canGoBack());
    // Reaching the finish through an error is not a forward move: observers of
    // didGoForwardNotification hear nothing.
    EXPECT_EQ(forwards, 0);
}

TEST_F(SharingCoordinator, theFileNameSizeAndSpaceComeFromTheDocumentAndDestination)
{
    auto show = photoShow(2, 1.5);
    const auto coordinator = Custom::make(show.document);
    coordinator->modifySettings(
        [](SVExportSettings &s) { s.video.fileFormat = SVExportSettings::Video::FileFormat::mov; });
    // The extension follows the chosen file format, and the name stands in for that of a document
    // which was never saved.
    EXPECT_EQ(coordinator->defaultExportFilename(), QStringLiteral("Untitled.mov"));
    // Without a destination there is no volume to ask, and the answer is 0. Once a file in the
    // temporary folder is chosen below, it becomes positive.
    EXPECT_EQ(coordinator->volumeAvailableSpace(), 0);
    const double seconds = show.document->duration();
    // The estimate is the total data rate times the show's duration, rounded to the nearest whole
    // number: adding 0.5 before the cast turns 2999.6 into 3000 instead of 2999.
    EXPECT_EQ(coordinator->estimatedFileSize(),
              int64_t(double(coordinator->settings().totalDataRate()) * seconds + 0.5));
    coordinator->modifySettings([](SVExportSettings &s) {
        s.file.dstFileURL = QUrl::fromLocalFile(testsupport::temporaryFolder() + "/a.mov");
    });
    EXPECT_GT(coordinator->volumeAvailableSpace(), 0);
}

TEST_F(SharingCoordinator, theCustomMovieStartsFromEveryStoredDefaultTheOthersFromFive)
{
    authoringfixtures::Show show;
    show.build({0});
    // With nothing stored, the settings equal freshly constructed ones. This is the baseline that
    // the values stored below depart from.
    EXPECT_EQ(Custom::make(show.document)->settings(), SVExportSettings());
    auto &prefs = platform::prefs();
    // Four values are stored, and only the width is among those the other destinations take over.
    // The tv coordinator thus gets 1280 but keeps H264, two channels and square pixels, while the
    // custom one takes all four.
    prefs.setValue("defaultExportVideoCodec", qint64(0));
    prefs.setValue("defaultExportAudioChannels", qint64(1));
    prefs.setValue("defaultExportPixelAspectRatio", 1.333);
    prefs.setValue("defaultExportWidth", qint64(1280));
    const auto custom = Custom::make(show.document)->settings();
    const auto tv = SVMacSharingCoordinator::make("tv", show.document)->settings();
    EXPECT_EQ(custom.video.codec, SVExportSettings::Video::Codec::HEVC);
    EXPECT_EQ(custom.audio.numberOfChannels, 1);
    EXPECT_DOUBLE_EQ(custom.render.pixelAspectRatio, 1.333);
    EXPECT_EQ(tv.video.codec, SVExportSettings::Video::Codec::H264);
    EXPECT_EQ(tv.audio.numberOfChannels, 2);
    EXPECT_DOUBLE_EQ(tv.render.pixelAspectRatio, 1.0);
    EXPECT_EQ(tv.render.width, 1280);
    EXPECT_FALSE(custom.file.dstFileURL);
}

// Each setting is validated on its own when it is read, so one unusable value falls back to its
// fixed default without discarding its neighbours.
TEST(SharingPreferences, aStoredValueOfTheWrongTypeOrRangeFallsBackAlone)
{
    forgetExportDefaults();
    auto &prefs = platform::prefs();
    struct Case {
        const char *key;
        QVariant stored;
    };
    // Some rows have the wrong type, such as a string for the width, an integer for a yes-or-no
    // value or 1.5 for the file format. Others have the right type but an impossible value, such
    // as a height of 0 or a negative bitrate.
    const Case bad[] = {
        {"defaultExportWidth", QStringLiteral("1280")},
        {"defaultExportHeight", qint64(0)},
        {"defaultExportFramerate", std::nan("")},
        {"defaultExportPixelAspectRatio", -1.0},
        {"defaultExportRenderMode", qint64(2)},
        {"defaultReduceAliasingArtefacts", qint64(1)},
        {"defaultExportVideoCodec", qint64(6)},
        {"defaultExportFileFormat", 1.5},
        {"defaultExportProfileLevel", qint64(16)},
        {"defaultExportVideoBitrate", qint64(-5)},
        {"defaultExportAutomaticBitrate", QStringLiteral("yes")},
        {"defaultExportKeyframeInterval", qint64(0)},
        {"defaultExportAutomaticKeyframeInterval", 0.0},
        {"defaultExportVideoQuality", 2.0},
        {"defaultExportAudioCodec", qint64(-1)},
        {"defaultExportAudioChannels", qint64(99)},
        {"defaultExportAudioSampleRate", qint64(12)},
        {"defaultExportAudioBitrate", qint64(0)},
        {"defaultExportAudioBitdepth", qint64(1000)},
    };
    // Ties the table to the list of keys, so a newly added key fails here until it gets a row of
    // its own.
    ASSERT_EQ(std::size(bad), size_t(SVPrefs::exportDefaultKeys().size()));
    for (const Case &c : bad) {
        // Clears the bad value of the row before, so that each row tests a single key.
        forgetExportDefaults();
        // One good value beside the bad one stays.
        prefs.setValue(c.key == QLatin1String("defaultExportHeight") ? "defaultExportWidth" : "defaultExportHeight",
                       qint64(720));
        prefs.setValue(c.key, c.stored);
        // Fixed defaults with only the good value changed. That value is normally the height; in
        // the row where the height itself is bad, the width takes its place.
        SVExportSettings expected;
        if (c.key == QLatin1String("defaultExportHeight"))
            expected.render.width = 720;
        else
            expected.render.height = 720;
        EXPECT_EQ(SVPrefs::shared().exportDefaults(), expected) << c.key;
    }
    forgetExportDefaults();
}

TEST(SharingPreferences, theNineteenValuesAreStoredAndReadBack)
{
    forgetExportDefaults();
    SVExportSettings settings;
    settings.render.width = 1280;
    settings.render.height = 720;
    settings.render.framerate = SVFrameRate::fromStored(25);
    settings.render.pixelAspectRatio = 1.5;
    settings.render.mode = SVRenderMode::crop;
    settings.render.reduceAliasingArtefacts = false;
    settings.video.codec = SVExportSettings::Video::Codec::ProRes422HQ;
    settings.video.fileFormat = SVExportSettings::Video::FileFormat::mp4;
    settings.video.profileLevel = SVExportSettings::Video::ProfileLevel::mainProfile31;
    settings.video.bitrate = 5000;
    settings.video.automaticBitrate = false;
    settings.video.keyframeInterval = 12;
    settings.video.automaticKeyframeInterval = false;
    settings.video.quality = 0.5;
    settings.audio.codec = SVExportSettings::Audio::Codec::MP3;
    settings.audio.numberOfChannels = 1;
    settings.audio.samplingRate = 44100;
    settings.audio.bitrate = 128;
    settings.audio.bitdepth = 24;
    // The destination file and the fade duration are not among the stored defaults. They get
    // unusual values here so that it would show if either came back.
    settings.file.dstFileURL = QUrl::fromLocalFile("/tmp/never-stored.mov");
    settings.render.fadeDuration = 3.0;
    SVPrefs::shared().setExportDefaults(settings);
    for (const QString &key : SVPrefs::exportDefaultKeys())
        EXPECT_TRUE(platform::prefs().contains(key)) << key.toStdString();
    // The expectation is what was saved, with the two unstored fields returned to their defaults:
    // no file, and a fade of 1.0 instead of 3.0.
    SVExportSettings expected = settings;
    expected.file = {};
    expected.render.fadeDuration = 1.0;
    EXPECT_EQ(SVPrefs::shared().exportDefaults(), expected);
    forgetExportDefaults();
}

TEST(SharingFormat, theRemainingTimeIsAStraightLineFromTheAverageSpeed)
{
    struct Case {
        double elapsed, fraction;
        std::optional<double> remaining;
    };
    for (const Case &c :
         {Case{30, 0.1, std::nullopt}, Case{30, 0.0, std::nullopt}, Case{30, std::nan(""), std::nullopt},
          Case{30, 0.5, 31.0}, Case{60, 0.25, 181.0}, Case{500, 1.0, 1.0}, Case{-10, 0.5, -9.0}}) {
        EXPECT_EQ(sharingformat::remainingSeconds(c.elapsed, c.fraction), c.remaining)
            << c.elapsed << " " << c.fraction;
    }
    // The limit is exclusive: exactly 0.1 gives no estimate, as the table shows, and the slightest
    // amount above it does.
    EXPECT_TRUE(sharingformat::remainingSeconds(1, 0.1000001).has_value());
    // Units that are zero are left out, so 3601 seconds have no minutes part. Fractions of a
    // second are dropped, and a negative time is printed as it is, not raised to 0.
    EXPECT_EQ(sharingformat::approximateDuration(181), QStringLiteral("about 3 minutes, 1 second"));
    EXPECT_EQ(sharingformat::approximateDuration(3601), QStringLiteral("about 1 hour, 1 second"));
    EXPECT_EQ(sharingformat::approximateDuration(0.2), QStringLiteral("about 0 seconds"));
    EXPECT_EQ(sharingformat::approximateDuration(-9), QStringLiteral("about -9 seconds"));
}

TEST(SharingFormat, byteCountsUseDecimalUnits)
{
    struct Case {
        int64_t bytes;
        const char *text;
    };
    // Units step by 1000, so 1500 is 1.5 KB and 12,345,678 is cut to one decimal, 12.3 MB. A whole
    // number such as 250 GB has no decimal, and a negative count reads as zero.
    for (const Case &c : {Case{0, "0 bytes"}, Case{-3, "0 bytes"}, Case{1, "1 byte"}, Case{999, "999 bytes"},
                          Case{1500, "1.5 KB"}, Case{12'345'678, "12.3 MB"}, Case{250'000'000'000, "250 GB"}})
        EXPECT_EQ(sharingformat::byteCount(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

} // namespace

namespace {

using namespace sharingfixtures;

// Every item of the Share menu has its handler, in the menu's order, and makes a coordinator of its own kind
// and class; a kind of no item makes none.
TEST(SharingDestinations, everyShareMenuItemMakesACoordinatorOfItsOwnKind)
{
    std::unique_ptr<QMenuBar> bar(SVMacMainMenu::makeMenuBar());
    SVMacMainMenu::install(*bar, {});
    const QMenu *share = SVMacMainMenu::menu(*bar, QStringLiteral("share"));
    ASSERT_TRUE(share);
    QStringList items;
    for (const QAction *item : share->actions())
        if (!item->isSeparator())
            items << item->objectName();
    // Two empty lists would compare equal and the loop below would check nothing, so an empty menu
    // has to fail first.
    ASSERT_FALSE(items.isEmpty());
    QStringList handled;
    for (const HVMenuItemHandler &handler : sharingMenuItemHandlers(SVPaneContext{}))
        handled << handler.identifier;
    EXPECT_EQ(handled, items);
    std::set<std::type_index> classes;
    for (const QString &item : items) {
        SCOPED_TRACE(item.toStdString());
        ASSERT_TRUE(item.startsWith(QStringLiteral("share.")));
        // The prefix "share." has six characters, so "share.tv" leaves the kind "tv".
        const QString kind = item.mid(6);
        const auto coordinator = SVMacSharingCoordinator::make(kind);
        ASSERT_TRUE(coordinator);
        EXPECT_EQ(coordinator->kind(), kind);
        EXPECT_EQ(coordinator->identifier(), item);
        // Applied to a reference to the base class, typeid yields the class of the object itself.
        // The insertion fails if an earlier item already produced that class.
        const SVMacSharingCoordinator &made = *coordinator;
        EXPECT_TRUE(classes.insert(typeid(made)).second);
    }
    // A kind has to match exactly: the full menu identifier and a different capitalisation are
    // both refused with a null pointer.
    for (const char *unknown : {"", "share.tv", "YouTube", "email"})
        EXPECT_FALSE(SVMacSharingCoordinator::make(QString::fromLatin1(unknown))) << unknown;
}

TEST(SharingDestinations, theDevicesReduceAliasingWhateverThePreferenceSays)
{
    forgetExportDefaults();
    // The frame rate is stored along with the switch to show that these destinations do read the
    // preferences: 50 comes through, while the stored false is overridden. The custom movie
    // honours it.
    platform::prefs().setValue("defaultReduceAliasingArtefacts", false);
    platform::prefs().setValue("defaultExportFramerate", 50.0);
    authoringfixtures::Show show;
    show.build({0});
    for (const char *kind : {"tv", "iPad", "iPhone", "youtube"}) {
        const auto settings = SVMacSharingCoordinator::make(QString::fromLatin1(kind), show.document)->settings();
        EXPECT_TRUE(settings.render.reduceAliasingArtefacts) << kind;
        EXPECT_EQ(settings.render.framerate.framesPerSecond(), 50.0) << kind;
    }
    EXPECT_FALSE(SVMacSharingCoordinator::make("custom", show.document)->settings().render.reduceAliasingArtefacts);
    forgetExportDefaults();
}

// While the player is made, the document's save reports through the assistant: an unknown total shows an
// indeterminate bar, then the fraction and the description follow the save.
TEST(SharingDestinations, thePlayerFollowsTheProgressOfTheDocumentsSave)
{
    authoringfixtures::Show show;
    show.build({0});
    // make returns the base class, and the static cast is not checked at run time. It relies on
    // the kind "player" always producing this class.
    const auto player =
        std::static_pointer_cast<SVMacSharingCoordinatorPlayer>(SVMacSharingCoordinator::make("player", show.document));
    const auto progress = SVProgress::makeDiscrete(-1);
    // The caller owns the observation tokens: the player adds one to this list, and it stays in
    // force only as long as the list holds it.
    std::vector<platform::Cancellable> observers;
    player->customSaveProgress(progress, observers);
    EXPECT_EQ(observers.size(), 1u);
    progress->setLocalizedDescription(QStringLiteral("Copying media"));
    testsupport::drainMainQueue();
    EXPECT_TRUE(player->progressIndeterminate());
    EXPECT_EQ(player->progressMessage(), QStringLiteral("Copying media"));
    // With a total of 4 and 1 unit completed the fraction is known, 1 / 4 = 0.25, and the bar
    // stops being indeterminate.
    progress->setTotalUnitCount(4);
    progress->setCompletedUnitCount(1);
    testsupport::drainMainQueue();
    EXPECT_FALSE(player->progressIndeterminate());
    EXPECT_DOUBLE_EQ(player->progressFraction(), 0.25);
    // The save has returned: its tokens are gone and later changes reach nobody.
    observers.clear();
    // If the player were still listening, this would take the fraction to 1.0; it stays at 0.25.
    progress->setCompletedUnitCount(4);
    testsupport::drainMainQueue();
    EXPECT_DOUBLE_EQ(player->progressFraction(), 0.25);
}

// A player expires 30 days after the assistant opens, unless the author chose a date, which is kept.
TEST(SharingDestinations, thePlayerPresetsTheExpirationDateUnlessADateWasChosen)
{
    const double chosen = SVSettings::Values::storedDate(QDateTime(QDate(2040, 3, 1), QTime(0, 0)));
    struct Case {
        qint64 type;
        bool keepsChosenDate;
    };
    // Types 0 and 1 have their date replaced, and only type 2 keeps it. All three start from the
    // same date in 2040, so a replacement cannot go unnoticed.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
        authoringfixtures::Show show;
        show.build({0});
        const auto settings = show.document->settings();
        settings->setExpirationType(c.type);
        settings->setExpirationDate(chosen);
        const double now = SVSettings::Values::storedDate(QDateTime::currentDateTimeUtc());
        // The result is dropped on purpose: making the coordinator is what writes the date into
        // the document's settings.
        SVMacSharingCoordinator::make("player", show.document);
        // 30 days are 30 * 24 * 3600 = 2592000 seconds. The 5 seconds of tolerance cover the time
        // between reading the clock above and making the coordinator.
        if (c.keepsChosenDate)
            EXPECT_EQ(settings->expirationDate(), chosen) << c.type;
        else
            EXPECT_NEAR(settings->expirationDate() - now, 2592000.0, 5.0) << c.type;
        EXPECT_EQ(settings->expirationType(), c.type) << "the type is left as it was";
        // Other destinations leave the record alone.
        settings->setExpirationDate(chosen);
        SVMacSharingCoordinator::make("custom", show.document);
        EXPECT_EQ(settings->expirationDate(), chosen);
    }
}

TEST(SharingDestinations, thePlayerHasItsOwnStepsAndNamesAnApplication)
{
    authoringfixtures::Show clean;
    clean.build({0});
    const auto player = SVMacSharingCoordinator::make("player", clean.document);
    EXPECT_EQ(player->style(), SVMacSharingCoordinator::Style::player);
    // The player shares only destination and finish with the custom movie: playerInfo stands in
    // place of the options, and playerSave in place of the render.
    EXPECT_EQ(player->stepList(), (std::vector{Step::playerInfo, Step::destination, Step::playerSave, Step::finish}));
    EXPECT_EQ(player->defaultExportFilename(), QStringLiteral("Untitled.app"));
    authoringfixtures::Show missing;
    missing.build({1});
    EXPECT_EQ(SVMacSharingCoordinator::make("player", missing.document)->stepList().front(), Step::missingFiles);
}

} // namespace
