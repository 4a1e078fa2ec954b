/*
 * Drives the export assistant by keys, clicks and pop-ups and checks what reaches the coordinator,
 * the slideshow's settings, the written file and the stored export defaults. The SharingSheet
 * fixture's open() makes a coordinator and shows the sheet over the fixture's window; the pages
 * read from that coordinator and write back to it, and its current step decides which page is
 * shown. Page changes and export reports come through the main queue, so tests drain or spin it
 * before reading such a result. A runner that returns the fixture's answer replaces the save
 * panel.
 */
#include "SharingFixtures.h"

#include "pane/SVPaneContext.h"
#include "sharing/SVMacSharingAssistantPages.h"
#include "sharing/SVMacSharingAssistantRenderView.h"
#include "sharing/SVMacSharingAssistantView.h"
#include "sharing/SVMacSharingAssistantViewController.h"

#include "ExportTestSupport.h"
#include "SVExportController.h"
#include "SVExportError.h"
#include "controllers/SVSlideObjectsController.h"
#include "slideshow/SVChapterObject.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/FileViewer.h"
#include "platform/widgets/HVSavePanel.h"
#include "platform/widgets/HVSlider.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <cmath>
#include <optional>

namespace {

using namespace sharingfixtures;
using Page = SVMacSharingAssistantFileDestinationView;
using Finish = SVMacSharingAssistantFinishView;
using Advanced = SVMacSharingAssistantOptionsAdvanced;

// Sends a key press without a release straight to the widget, whichever widget has the focus.
// Return and Escape carry the text a real key press has, "\r" and "\x1b", for handlers that look
// at the text instead of the key. The drain lets the page change that follows happen before the
// test reads on.
void press(QWidget &widget, Qt::Key key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier,
                    key == Qt::Key_Return   ? QStringLiteral("\r")
                    : key == Qt::Key_Escape ? QStringLiteral("\x1b")
                                            : QString());
    QApplication::sendEvent(&widget, &event);
    testsupport::drainMainQueue();
}

// Lists every folder directly inside `folder`: QDir::Hidden adds the hidden entries to the visible
// ones. An empty list therefore means that an export left no working folder of either kind.
QStringList hiddenFolders(const QString &folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The assistant on a window of its own, with the save panel answered by the test.
class SharingSheet : public ::testing::Test {
protected:
    // The export defaults outlive a test, so they are forgotten here before a coordinator can
    // start from them, and again in TearDown().
    void SetUp() override
    {
        forgetExportDefaults();
        window.resize(1000, 700);
        window.show();
        // The runner captures the fixture and reads `answer` at the moment the panel is asked for,
        // so a test sets its URL before the step that opens the panel. While `answer` is empty the
        // panel returns no URL.
        platform::HVSavePanel::setRunner([this](QWidget *, const platform::HVSavePanel::Options &options) {
            ++panels;
            lastOptions = options;
            return answer;
        });
    }
    // The runner goes first because it refers to this fixture. Sheets left open by a failed ASSERT
    // are closed next, and the defaults are forgotten last, so that nothing stored while a sheet
    // closes reaches the next test.
    void TearDown() override
    {
        platform::HVSavePanel::setRunner({});
        for (const auto &sheet : SVModalSheetController::presentedSheets())
            sheet->dismiss();
        testsupport::drainMainQueue();
        forgetExportDefaults();
    }

    // Replaces `coordinator`, so after a second call the member belongs to the newest sheet. The
    // last presented sheet is taken to be the assistant without a check of its type. If none
    // opened, the expectation fails and null is returned, which callers can test with ASSERT_TRUE.
    std::shared_ptr<SVMacSharingAssistantViewController> open(const authoringfixtures::Show &show,
                                                              const QString &kind = QStringLiteral("custom"))
    {
        coordinator = SVMacSharingCoordinator::make(kind, show.document);
        // Set before showSheet(), so that the coordinator already knows its window when the sheet
        // is presented.
        coordinator->presenter = &window;
        SVMacSharingAssistantViewController::showSheet(show.document, coordinator);
        const auto sheets = SVModalSheetController::presentedSheets();
        EXPECT_FALSE(sheets.empty());
        testsupport::drainMainQueue();
        return sheets.empty() ? nullptr : std::static_pointer_cast<SVMacSharingAssistantViewController>(sheets.back());
    }

    QWidget window;
    std::shared_ptr<SVMacSharingCoordinator> coordinator;
    int panels = 0;
    platform::HVSavePanel::Options lastOptions;
    std::optional<QUrl> answer;
    QString folder = testsupport::temporaryFolder();
};

// The sounds are held back by a gate that the test opens, which makes the waiting phase last as
// long as the test needs it.
TEST_F(SharingSheet, theSheetWaitsForTheSoundsWithoutStoppingTheWindowAndThenWarnsOfProtectedAudio)
{
    authoringfixtures::Show show;
    show.build({0, 0, 0, 0, 0});
    const QString longName = QStringLiteral("A Song Whose Name Goes On And On Past Every Edge Of The Page Ever "
                                            "Made For Any Assistant.m4a");
    std::promise<void> gate;
    // A shared future, because several sounds wait for the one gate; a plain future could be
    // waited on by a single owner only.
    const std::shared_future<void> opened = gate.get_future().share();
    // Slide index, name and whether the sound is protected. They are placed out of slideshow
    // order, the fifth slide before the second, so the page's order cannot simply be the order of
    // insertion.
    const std::tuple<int, QString, bool> placed[] = {
        {0, QStringLiteral("plain.m4a"), false}, {4, QStringLiteral("late.m4a"), true}, {1, longName, true}};
    for (const auto &[slide, name, sealed] : placed) {
        auto sound = authoringfixtures::mediaFrom<GatedAudioObject>(*show.document, aacSound(name, sealed));
        sound->gate = opened;
        show.slide(slide)->insertObjectInAudioObjects(sound, 0);
    }
    // Opens the gate when the test ends, also when an ASSERT returns early; otherwise the waiting
    // reads would not finish. It is declared after the promise and so destroyed before it. The
    // exchange lets set_value() run once, since a second call on a promise throws.
    struct OpenAtExit {
        std::promise<void> &gate;
        bool opened = false;
        void open()
        {
            if (!std::exchange(opened, true))
                gate.set_value();
        }
        ~OpenAtExit() { open(); }
    } opener{gate};

    SVPaneContext context;
    context.document = show.document;
    context.window = &window;
    // Made without a document, as for a menu item; share() gets the document and the window from
    // the context. The second share() must not lead to a second sheet, which the count of one
    // further down checks.
    const auto menuCoordinator = SVMacSharingCoordinator::make(QStringLiteral("custom"));
    menuCoordinator->share(context);
    menuCoordinator->share(context); // a second choice of the menu item while the first waits
    // The sounds' reads hang; the window's loop goes on turning all the same.
    int ticks = 0;
    // Five ticks show that the event loop of the window keeps running while the reads wait. Only
    // then does the missing sheet mean that the assistant is waiting and not that the loop is
    // blocked.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    EXPECT_TRUE(testsupport::spinUntil([&] { return ticks >= 5; }));
    EXPECT_TRUE(SVModalSheetController::presentedSheets().empty());

    opener.open();
    ASSERT_TRUE(testsupport::spinUntil([] { return !SVModalSheetController::presentedSheets().empty(); }));
    testsupport::drainMainQueue();
    const auto sheets = SVModalSheetController::presentedSheets();
    ASSERT_EQ(sheets.size(), 1u);
    const auto sheet = std::static_pointer_cast<SVMacSharingAssistantViewController>(sheets.front());
    // The sheet's own coordinator is examined, as the one made for the menu was created without a
    // document.
    const auto shown = sheet->coordinator();
    ASSERT_TRUE(shown);
    // Protected audio puts the warning in front of the usual steps, and the assistant starts
    // there.
    EXPECT_EQ(shown->stepList(),
              (std::vector{Step::drmWarning, Step::options, Step::destination, Step::render, Step::finish}));
    EXPECT_EQ(shown->currentStep(), Step::drmWarning);
    // The protected sounds alone, in slideshow order, each with its slide; a long name stays on one line.
    auto *page = dynamic_cast<SVMacSharingAssistantDRMProtectedAudioView *>(sheet->assistantView()->currentPage());
    ASSERT_TRUE(page);
    // plain.m4a is not protected and has no cell. Slide numbers count from 1, so index 1 reads
    // "Slide 2" and index 4 reads "Slide 5".
    ASSERT_EQ(page->cells().size(), 2u);
    EXPECT_EQ(page->cells()[0]->filenameLabel()->text(), longName);
    EXPECT_EQ(page->cells()[0]->slideInfoLabel()->text(), QStringLiteral("Slide 2"));
    EXPECT_EQ(page->cells()[1]->filenameLabel()->text(), QStringLiteral("late.m4a"));
    EXPECT_EQ(page->cells()[1]->slideInfoLabel()->text(), QStringLiteral("Slide 5"));
    QLabel *label = page->cells()[0]->filenameLabel();
    EXPECT_LE(label->width(), page->width());
    // Less than two line spacings high means that the long name was not wrapped, and the width
    // check before it that the label does not run past the page.
    EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing());
    EXPECT_FALSE(page->warningBox()->text().isEmpty());
    // The page warns but does not block: the user can continue with protected sounds in the show.
    EXPECT_TRUE(sheet->assistantView()->buttons()->forwardButton()->isEnabled());
}

TEST(SharingProtectedAudio, aCellNamesTheOriginalFileAndCountsSlidesFromOne)
{
    authoringfixtures::Show show;
    show.build({0, 0});
    const QString file = aacSound(QStringLiteral("first.m4a"), true);
    const auto onFirst = authoringfixtures::mediaFrom<SVAudioObject>(*show.document, file);
    show.slide(0)->insertObjectInAudioObjects(onFirst, 0);
    // A sound with a file but on no slide still has a name, while its slide text is empty. The
    // bare sound below has neither file nor slide, and both texts must come out empty without a
    // failure.
    const auto detached = authoringfixtures::mediaFrom<SVAudioObject>(*show.document, file);
    const auto bare = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    using Cell = SVMacProtectedAudioFileCell;
    EXPECT_EQ(Cell::filename(*onFirst), QStringLiteral("first.m4a"));
    EXPECT_EQ(Cell::slideInfo(*onFirst), QStringLiteral("Slide 1"));
    EXPECT_EQ(Cell::filename(*detached), QStringLiteral("first.m4a"));
    EXPECT_EQ(Cell::slideInfo(*detached), QString());
    EXPECT_EQ(Cell::filename(*bare), QString());
    EXPECT_EQ(Cell::slideInfo(*bare), QString());
}

TEST_F(SharingSheet, revealAsksTheFileManagerForTheMovieOrThePlayerInItsFolder)
{
    authoringfixtures::Show show;
    show.build({0});
    std::vector<QVariantList> asked;
    // Stands in for the call to the file manager: it records the arguments and answers at once
    // with an empty reply, so no file window opens during the test.
    platform::FileViewer::setBusCall([&](const QDBusMessage &call, const auto &answered) {
        asked.push_back(call.arguments());
        answered(call.createReply());
    });
    // A movie is revealed itself. For the player the destination is a folder, and the item to
    // reveal is the application inside it, named after the untitled show.
    const std::pair<const char *, QString> cases[] = {
        {"custom", folder + "/Shown.mov"},
        {"player", folder + "/Untitled.app"},
    };
    for (const auto &[kind, item] : cases) {
        SCOPED_TRACE(kind);
        const auto sheet = open(show, QString::fromLatin1(kind));
        ASSERT_TRUE(sheet);
        const QString destination = QString::fromLatin1(kind) == QLatin1String("player") ? folder : item;
        // The destination is written before the step changes, so that the finish page finds it
        // when it is made.
        coordinator->modifySettings([&](SVExportSettings &s) { s.file.dstFileURL = QUrl::fromLocalFile(destination); });
        coordinator->setCurrentStep(Step::finish);
        testsupport::drainMainQueue();
        auto *page = dynamic_cast<Finish *>(sheet->assistantView()->currentPage());
        ASSERT_TRUE(page);
        // Drops anything asked while the page was being set up; the one call counted next comes
        // from reveal().
        asked.clear();
        page->reveal();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].value(0).toStringList(), QStringList{QUrl::fromLocalFile(item).toString()});
        sheet->dismiss();
        testsupport::drainMainQueue();
    }
    // The replacement refers to the local list `asked`, so it has to go before the test returns.
    platform::FileViewer::setBusCall({});
}

TEST_F(SharingSheet, theFinishPageTellsAMissingMovieFromAWrittenOne)
{
    authoringfixtures::Show show;
    show.build({0});
    const auto sheet = open(show);
    const QString movie = folder + "/Written.mov";
    coordinator->modifySettings([&](SVExportSettings &s) { s.file.dstFileURL = QUrl::fromLocalFile(movie); });
    coordinator->setCurrentStep(Step::finish);
    testsupport::drainMainQueue();
    // The same page object is asked before and after the file appears. Its answers have to come
    // from the disk at the time of the call, not from a state kept when the page was made.
    auto *page = dynamic_cast<Finish *>(sheet->assistantView()->currentPage());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->fileNotFound());
    EXPECT_TRUE(page->sizeInfo().isEmpty());
    {
        // The inner scope closes the file, which flushes its 2000 bytes before the page reads the
        // size.
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2000, 'm'));
    }
    EXPECT_TRUE(page->isSuccess());
    EXPECT_TRUE(page->sizeInfo().contains(QStringLiteral("2.0 KB")));
}

// The whole road of a custom movie: options, destination, render, finish, Done.
TEST_F(SharingSheet, aCustomMovieIsRenderedAndTheSettingsBecomeTheDefaults)
{
    auto show = photoShow(2, 1.0, true);
    const auto sheet = open(show);
    // A small picture and a low frame rate keep the encoding short. The MP4 format differs from
    // the QuickTime one that the other destinations fall back to, and is looked for again in the
    // stored defaults at the end.
    coordinator->modifySettings([](SVExportSettings &s) {
        s.render.width = 160;
        s.render.height = 90;
        s.render.framerate = SVFrameRate::fromStored(25);
        s.video.fileFormat = SVExportSettings::Video::FileFormat::mp4;
    });
    auto *view = sheet->assistantView();
    answer = QUrl::fromLocalFile(folder + "/Road.mp4");
    // The first Return leaves the options page. The panel's answer reaches the settings only after
    // the loop has turned for a while, so the test waits for the URL before the next Return can
    // start the render.
    press(*view, Qt::Key_Return);
    ASSERT_TRUE(testsupport::spinUntil([&] { return coordinator->settings().file.dstFileURL.has_value(); },
                                       std::chrono::seconds(3)));
    press(*view, Qt::Key_Return);
    EXPECT_EQ(coordinator->currentStep(), Step::render);
    // There is no way back while the movie is being rendered.
    EXPECT_FALSE(view->buttons()->backButton()->isEnabled());
    // The coordinator moves on to the finish page by itself when the export ends; the long limit
    // only bounds a hanging export.
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return coordinator->currentStep() == Step::finish; }, std::chrono::seconds(120)));
    testsupport::drainMainQueue();
    EXPECT_FALSE(coordinator->error()) << coordinator->error()->description.toStdString();
    auto *page = dynamic_cast<Finish *>(view->currentPage());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isSuccess());
    EXPECT_FALSE(coordinator->holdsActivity());
    // The written file is read back, so the checks concern the movie on disk and not the settings
    // that asked for it.
    const auto probe = exporttest::probe(folder + "/Road.mp4");
    ASSERT_TRUE(probe.ok);
    EXPECT_EQ(probe.video.value("codec_name").toString(), QStringLiteral("h264"));
    EXPECT_EQ(probe.video.value("width").toInt(), 160);
    EXPECT_EQ(probe.audio.value("codec_name").toString(), QStringLiteral("aac"));
    EXPECT_TRUE(hiddenFolders(folder).isEmpty()) << hiddenFolders(folder).join(u' ').toStdString();
    // Return on the finish page is Done: it closes the sheet and stores the settings of this
    // export as the defaults for the next one.
    press(*view, Qt::Key_Return);
    EXPECT_FALSE(sheet->isPresented());
    EXPECT_EQ(SVPrefs::shared().exportDefaults().render.width, 160);
    EXPECT_EQ(SVPrefs::shared().exportDefaults().video.fileFormat, SVExportSettings::Video::FileFormat::mp4);
}

// The estimate is the destination page's alone: a size trial still running when Continue brings the render page
// stops there, in the page's wait before the export, instead of encoding beside the export.
TEST_F(SharingSheet, aSizeTrialStillRunningStopsWhenTheRenderPageComesOn)
{
    auto show = photoShow(3, 3.0);
    const auto sheet = open(show);
    coordinator->modifySettings([](SVExportSettings &s) {
        s.render.width = 1280;
        s.render.height = 720;
    });
    answer = QUrl::fromLocalFile(folder + "/Measured.mov");
    coordinator->setCurrentStep(Step::destination);
    testsupport::drainMainQueue();
    // Called directly instead of by a key, so that the panel's answer has set off the size trial
    // by the time the call returns.
    dynamic_cast<Page *>(sheet->assistantView()->currentPage())->showSavePanel();
    // Seconds of 720p frames: the trial has only begun.
    ASSERT_TRUE(coordinator->isMeasuringFileSize());
    // No drain follows, on purpose: the trial has to be stopped as part of entering the render
    // step, while the export itself has not yet begun. Draining here could start the export and
    // blur the two checks.
    coordinator->goForward();
    ASSERT_EQ(coordinator->currentStep(), Step::render);
    EXPECT_FALSE(coordinator->isMeasuringFileSize());
    EXPECT_FALSE(coordinator->isExporting());
    // Escape during this wait closes the sheet just as it does during a running export.
    press(*sheet->assistantView(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isPresented());
}

TEST_F(SharingSheet, cancellingTheRenderKeepsTheOldFileAndLeavesNoWorkingFolder)
{
    auto show = photoShow(3, 2.0);
    // The destination already holds a file. Its old contents must survive a cancelled export, so
    // the new movie may take its place only after the export has succeeded.
    const auto sheet = open(show);
    const QString existing = folder + "/Old.mov";
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's movie");
    }
    coordinator->modifySettings([](SVExportSettings &s) {
        s.render.width = 320;
        s.render.height = 180;
    });
    answer = QUrl::fromLocalFile(existing);
    coordinator->setCurrentStep(Step::destination);
    testsupport::drainMainQueue();
    dynamic_cast<Page *>(sheet->assistantView()->currentPage())->showSavePanel();
    coordinator->goForward();
    // Waits for real progress, so that Escape interrupts a render that is under way and not one
    // still being prepared.
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return coordinator->progressFraction() > 0.0; }, std::chrono::seconds(60)));
    press(*sheet->assistantView(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isPresented());
    // The sheet is gone at once; the export reports its end a moment later.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !coordinator->isExporting(); }, std::chrono::seconds(60)));
    testsupport::drainMainQueue();
    // Cancelling is reported as an error of its own kind, which isUserCanceled() tells apart from
    // a failure. The document must also be back in authoring mode by then.
    ASSERT_TRUE(coordinator->error());
    EXPECT_TRUE(coordinator->error()->isUserCanceled());
    EXPECT_EQ(show.document->mode(), SVControllerMode::authoring);
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the user's movie"));
    // The export's clean-up follows its end report.
    EXPECT_TRUE(testsupport::spinUntil([&] { return hiddenFolders(folder).isEmpty(); }, std::chrono::seconds(10)))
        << hiddenFolders(folder).join(u' ').toStdString();
}

} // namespace

namespace {

using Simplified = SVMacSharingAssistantOptionsSimplified;

TEST_F(SharingSheet, theSimplifiedPageShowsOneOfFourEvenSixteenByNineSizes)
{
    // The stored 1000 × 700 is none of the page's sizes. A height of 700 falls in the class from
    // 600 to 899, so the page settles on 720 and writes 1280 × 720.
    platform::prefs().setValue("defaultExportWidth", qint64(1000));
    platform::prefs().setValue("defaultExportHeight", qint64(700));
    authoringfixtures::Show show;
    show.build({0});
    const auto sheet = open(show, QStringLiteral("tv"));
    auto *page = dynamic_cast<Simplified *>(sheet->assistantView()->currentPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(coordinator->settings().render.width, 1280);
    EXPECT_EQ(coordinator->settings().render.height, 720);
    EXPECT_EQ(page->sizeBox()->currentData().toInt(), 720);
    // 480 × 16 / 9 is 853.33, and the width is written as 854, the next even number.
    page->sizeBox()->setCurrentIndex(page->sizeBox()->findData(480));
    EXPECT_EQ(coordinator->settings().render.width, 854);
    EXPECT_EQ(coordinator->settings().render.height, 480);
    page->framerateChoice()->setCurrentIndex(page->framerateChoice()->findData(50));
    EXPECT_EQ(coordinator->settings().render.framerate.framesPerSecond(), 50.0);
    // A 16:9 stage has nothing to fit: the render mode is not offered.
    EXPECT_FALSE(page->modeBox()->isVisibleTo(page));
    struct Case {
        int64_t height;
        int size;
    };
    // The heights sit on both sides of each boundary: 599 still counts as 480 while 600 is 720,
    // and the next changes come at 900 and at 1620.
    for (const Case &c :
         {Case{599, 480}, Case{600, 720}, Case{899, 720}, Case{900, 1080}, Case{1619, 1080}, Case{1620, 2160}})
        EXPECT_EQ(SVExportSettingsField::sizeClass(c.height), c.size) << c.height;
    // 1440 / 1080 is 1.33 and differs from 16:9; 3840 / 2160 is 1.78 and matches it.
    EXPECT_TRUE(SVExportSettingsField::stageIsNot16by9({1440, 1080}));
    EXPECT_FALSE(SVExportSettingsField::stageIsNot16by9({3840, 2160}));
}

// A custom movie leaves its rate as the default (Done stores it). A page whose choices hold no such rate
// shows the nearest of its own and writes that: its pop-up is never empty, and what it shows is what the
// movie gets.
TEST_F(SharingSheet, aStoredRateThatIsNoneOfAPagesChoicesShowsAndWritesTheNearestChoice)
{
    struct Case {
        const char *kind;
        double stored;
        int shown;
    };
    // The simplified pages tag their rates with whole frames per second, so a stored 24 shows as
    // 25 and 29.97 as 30. The custom page tags them in hundredths and offers the film and video
    // rates themselves: 29.97 is found there as 2997.
    for (const Case &c : {Case{"tv", 24.0, 25}, Case{"tv", 29.97, 30}, Case{"iPad", 24.0, 25},
                          Case{"prores", 29.97, 30}, Case{"prores", 23.976, 25}, Case{"tv", 50.0, 50},
                          Case{"tv", 59.94, 60}, Case{"custom", 24.0, 2400}, Case{"custom", 29.97, 2997}}) {
        SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.stored));
        // Stored before the sheet opens, because the coordinator takes its settings from the
        // defaults when it is made.
        platform::prefs().setValue("defaultExportFramerate", c.stored);
        authoringfixtures::Show show;
        show.build({0});
        const auto sheet = open(show, QString::fromLatin1(c.kind));
        ASSERT_TRUE(sheet);
        QComboBox *rate = nullptr;
        // The order of the casts matters: the custom movie's page is a Simplified as well as an
        // Advanced, so testing for Simplified first would pick the wrong pop-up.
        if (auto *advanced = dynamic_cast<Advanced *>(sheet->assistantView()->currentPage()))
            rate = advanced->framerateBox();
        else if (auto *simplified = dynamic_cast<Simplified *>(sheet->assistantView()->currentPage()))
            rate = simplified->framerateChoice();
        ASSERT_TRUE(rate);
        testsupport::drainMainQueue();
        EXPECT_FALSE(rate->currentText().isEmpty()) << "the frame rate pop-up is empty";
        EXPECT_EQ(rate->currentData().toInt(), c.shown);
        // Brings the written rate to the scale of the tag, times 100 for the custom page, so that
        // both kinds can be compared with `shown`.
        const double written = coordinator->settings().render.framerate.framesPerSecond();
        EXPECT_NEAR(QString::fromLatin1(c.kind) == QLatin1String("custom") ? written * 100.0 : written, c.shown, 0.5)
            << "the page writes another rate than it shows";
        sheet->dismiss();
        testsupport::drainMainQueue();
    }
}

TEST_F(SharingSheet, theAdvancedPageShowsTheRowsOfItsCodecAndTheQualityOfAJpegMovie)
{
    authoringfixtures::Show show;
    show.build({0});
    const auto sheet = open(show);
    auto *page = dynamic_cast<Advanced *>(sheet->assistantView()->currentPage());
    ASSERT_TRUE(page && page->qualitySlider());
    using Codec = SVExportSettings::Video::Codec;
    struct Case {
        Codec codec;
        bool fileFormat;
        bool quality;
    };
    // HEVC and H264 leave a choice of file format, JPEG has a quality instead, and the two ProRes
    // codecs tried here show neither row.
    for (const Case &c :
         {Case{Codec::HEVC, true, false}, Case{Codec::H264, true, false}, Case{Codec::JPEG, false, true},
          Case{Codec::ProRes422, false, false}, Case{Codec::ProRes444, false, false}}) {
        SCOPED_TRACE(int(c.codec));
        page->codecBox()->setCurrentIndex(page->codecBox()->findData(int(c.codec)));
        testsupport::drainMainQueue();
        EXPECT_EQ(coordinator->settings().video.codec, c.codec);
        EXPECT_EQ(page->fileFormatBox()->isVisibleTo(page), c.fileFormat);
        EXPECT_EQ(page->qualitySlider()->isVisibleTo(page), c.quality);
    }
    // The loop ended on a ProRes codec, which hides the slider, so JPEG is chosen again before the
    // slider is tested.
    page->codecBox()->setCurrentIndex(page->codecBox()->findData(int(Codec::JPEG)));
    testsupport::drainMainQueue();
    EXPECT_EQ(page->qualitySlider()->minimumValue(), 0.0);
    EXPECT_EQ(page->qualitySlider()->maximumValue(), 1.0);
    EXPECT_EQ(page->qualitySlider()->width(), page->codecBox()->width());
    // The connection is tested in both directions: moving the slider writes the settings, and
    // changing the settings moves the slider after the queue has run.
    page->qualitySlider()->setDoubleValue(0.25);
    EXPECT_NEAR(coordinator->settings().video.quality, 0.25, 1e-3);
    coordinator->modifySettings([](SVExportSettings &s) { s.video.quality = 0.8; });
    testsupport::drainMainQueue();
    EXPECT_NEAR(page->qualitySlider()->doubleValue(), 0.8, 1e-3) << "the slider follows the settings";
}

TEST_F(SharingSheet, theAdvancedPageReadsAnAspectRatioAndATextOfNoNumberAsSquarePixels)
{
    authoringfixtures::Show show;
    show.build({0});
    const auto sheet = open(show);
    auto *page = dynamic_cast<Advanced *>(sheet->assistantView()->currentPage());
    ASSERT_TRUE(page);
    // Two is a ratio that no case produces, so a refused text that keeps it can be told from a
    // text read as 1.
    constexpr double before = 2.0;
    struct Case {
        const char *typed;
        std::optional<double> ratio; // none: refused, the ratio stays
        const char *shown;
    };
    // Two numbers around a colon or slash are divided, so 16:9 gives 1.78. Text without a usable
    // number counts as 1. Zero, a negative number and a division by zero are numbers but no
    // possible ratio, and are refused.
    for (const Case &c :
         {Case{"16:9", 16.0 / 9.0, "16:9"}, Case{"4 / 3", 4.0 / 3.0, "4 / 3"}, Case{"1.5", 1.5, "1.5"},
          Case{"wide", 1.0, "1"}, Case{"", 1.0, "1"}, Case{"16:x", 1.0, "1"}, Case{"0", std::nullopt, nullptr},
          Case{"-2", std::nullopt, nullptr}, Case{"4:0", std::nullopt, nullptr}}) {
        SCOPED_TRACE(c.typed);
        // Puts the ratio back for each case; otherwise a refused entry would be measured against
        // whatever the case before had left.
        coordinator->modifySettings([](SVExportSettings &s) { s.render.pixelAspectRatio = before; });
        testsupport::drainMainQueue();
        QLineEdit *field = page->aspectField();
        field->setFocus();
        field->setText(QString::fromUtf8(c.typed));
        // Return is what makes the field commit its text; setText() alone does not.
        press(*field, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(coordinator->settings().render.pixelAspectRatio, c.ratio.value_or(before));
        EXPECT_EQ(page->refusal().isEmpty(), c.ratio.has_value());
        // Refused entries carry no expected text, so for them only the ratio and the refusal
        // message are checked.
        if (c.shown) {
            EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << "the stored ratio, unless its text loses digits";
        }
    }
}

// The name chosen in the save panel keeps a movie extension the codec can be written in, and the movie is
// then written in that container; another name gets the destination's own extension.
TEST_F(SharingSheet, aChosenMovieNameKeepsAnExtensionTheCodecCanTake)
{
    using Format = SVExportSettings::Video::FileFormat;
    // An extension is recognised in capitals too and keeps its spelling. One that does not fit
    // gets .mov added and is not replaced: Trip.avi becomes Trip.avi.mov. The same happens to .mp4
    // under ProRes, where the codec rules it out.
    const struct {
        const char *kind;
        const char *typed;
        const char *written;
        Format format;
    } cases[] = {
        {"tv", "Trip.mp4", "Trip.mp4", Format::mp4},     {"tv", "Trip.M4V", "Trip.M4V", Format::m4v},
        {"tv", "Trip.mov", "Trip.mov", Format::mov},     {"tv", "Trip", "Trip.mov", Format::mov},
        {"tv", "Trip.avi", "Trip.avi.mov", Format::mov}, {"prores", "Master.mp4", "Master.mp4.mov", Format::mov},
    };
    authoringfixtures::Show show;
    show.build({0});
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.typed);
        // Every case opens a new sheet with a new coordinator, so the wait below sees the URL of
        // this case and not the one of the case before.
        const auto sheet = open(show, QString::fromLatin1(c.kind));
        ASSERT_TRUE(sheet);
        answer = QUrl::fromLocalFile(folder + u'/' + QString::fromLatin1(c.typed));
        press(*sheet->assistantView(), Qt::Key_Return);
        ASSERT_TRUE(testsupport::spinUntil([&] { return coordinator->settings().file.dstFileURL.has_value(); },
                                           std::chrono::seconds(3)));
        EXPECT_EQ(coordinator->settings().file.dstFileURL->toLocalFile(),
                  folder + u'/' + QString::fromLatin1(c.written));
        EXPECT_EQ(coordinator->settings().video.fileFormat, c.format);
        // M4V and MP4 share one container, "mp4"; only the QuickTime movie is written as "mov".
        EXPECT_EQ(coordinator->settings().containerFormat(),
                  c.format == Format::mov ? QStringLiteral("mov") : QStringLiteral("mp4"));
        sheet->dismiss();
        testsupport::drainMainQueue();
    }
}

TEST_F(SharingSheet, theProResDestinationOffersItsThreeCodecsInAQuickTimeMovie)
{
    // Stored defaults for codec and format must give way here: the destination sets ProRes 422 and
    // a QuickTime movie itself.
    platform::prefs().setValue("defaultExportVideoCodec", qint64(0));
    platform::prefs().setValue("defaultExportFileFormat", qint64(2));
    authoringfixtures::Show show;
    show.build({0});
    const auto sheet = open(show, QStringLiteral("prores"));
    EXPECT_EQ(coordinator->settings().video.codec, SVExportSettings::Video::Codec::ProRes422);
    EXPECT_EQ(coordinator->settings().video.fileFormat, SVExportSettings::Video::FileFormat::mov);
    auto *page = dynamic_cast<Simplified *>(sheet->assistantView()->currentPage());
    ASSERT_TRUE(page && page->proResCodecBox());
    EXPECT_EQ(page->proResCodecBox()->count(), 3);
    page->proResCodecBox()->setCurrentIndex(1);
    EXPECT_EQ(coordinator->settings().video.codec, SVExportSettings::Video::Codec::ProRes422HQ);
}

} // namespace

namespace {

// The expiration row shows the editor of the stored type and says what the player will do.
TEST_F(SharingSheet, thePlayerInfoExpirationRowFollowsTheStoredType)
{
    // Follows the stored type in both directions: from the pop-up into the slideshow's settings,
    // and from an undo back into the pop-up.
    auto show = photoShow(1, 1.0);
    const auto sheet = open(show, QStringLiteral("player"));
    auto *info = dynamic_cast<SVMacSharingAssistantPlayerInfoView *>(sheet->assistantView()->currentPage());
    ASSERT_TRUE(info);
    auto *type = info->findChild<QComboBox *>(QStringLiteral("expirationType"));
    auto *count = info->findChild<QSpinBox *>(QStringLiteral("expirationAllowedPlayCount"));
    auto *date = info->findChild<QDateEdit *>(QStringLiteral("expirationDate"));
    auto *message = info->findChild<QLabel *>(QStringLiteral("expirationDescription"));
    ASSERT_TRUE(type && count && date && message);
    const auto settings = show.document->settings();
    EXPECT_EQ(type->count(), 3);
    EXPECT_EQ(type->currentIndex(), 0);
    // isHidden() asks for the widget's own hidden flag, so the answer does not depend on whether
    // the window around it is on screen.
    EXPECT_TRUE(count->isHidden());
    EXPECT_TRUE(date->isHidden());
    EXPECT_EQ(message->text(), QStringLiteral("The player does not expire."));

    struct Case {
        int index;
        bool countShown, dateShown;
    };
    for (const Case c : {Case{1, true, false}, Case{2, false, true}, Case{0, false, false}}) {
        type->setCurrentIndex(c.index);
        // QComboBox emits activated() for a choice by the user, not for setCurrentIndex(), so the
        // test emits it to take the path of a real choice.
        emit type->activated(c.index);
        EXPECT_EQ(settings->expirationType(), c.index);
        EXPECT_EQ(!count->isHidden(), c.countShown) << c.index;
        EXPECT_EQ(!date->isHidden(), c.dateShown) << c.index;
    }
    type->setCurrentIndex(1);
    emit type->activated(1);
    // Setting the spin box is enough to store the count, and the message has to take up the new
    // number at once.
    count->setValue(5);
    EXPECT_EQ(settings->expirationAllowedPlayCount(), 5);
    EXPECT_EQ(message->text(), QStringLiteral("The player can be started 5 times."));
    // An undo of the type from the menu reaches the row.
    show.document->undoManager()->undo();
    testsupport::drainMainQueue();
    EXPECT_EQ(settings->expirationType(), 0);
    EXPECT_EQ(type->currentIndex(), 0);
    EXPECT_TRUE(count->isHidden());

    type->setCurrentIndex(2);
    emit type->activated(2);
    // Counted from today, so the day stays above the field's minimum whenever the test runs.
    const QDate day = QDate::currentDate().addDays(40);
    date->setDate(day);
    // Compared in local time, since the same moment can fall on another day in UTC.
    EXPECT_EQ(settings->expirationDateTime().toLocalTime().date(), day);
    EXPECT_TRUE(message->text().contains(QLocale().toString(day, QLocale::ShortFormat)));
    EXPECT_EQ(date->minimumDate(), QDate::currentDate()) << "no day before today can be chosen";
}

TEST_F(SharingSheet, thePlayerIsMadeInTheChosenFolderAndItsInformationIsTheSlideshows)
{
    auto show = photoShow(1, 1.0);
    const auto sheet = open(show, QStringLiteral("player"));
    auto *info = dynamic_cast<SVMacSharingAssistantPlayerInfoView *>(sheet->assistantView()->currentPage());
    ASSERT_TRUE(info);
    info->field(QStringLiteral("author"))->setText(QStringLiteral("Ann"));
    // setText() does not emit editingFinished(), which a user causes by leaving the field, so it
    // is sent by hand. The author goes straight into the slideshow's settings and not into the
    // export's.
    emit info->field(QStringLiteral("author"))->editingFinished();
    EXPECT_EQ(show.document->settings()->author(), QStringLiteral("Ann"));
    coordinator->goForward();
    testsupport::drainMainQueue();
    auto *page = dynamic_cast<Page *>(sheet->assistantView()->currentPage());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->showFreeSpaceWarning());
    // Gives the page its folder without the save panel. For a player the destination is the
    // folder, and the name of the application comes from the show.
    page->setURL(QUrl::fromLocalFile(folder));
    coordinator->goForward();
    EXPECT_EQ(coordinator->currentStep(), Step::playerSave);
    // Forward stays disabled while the player is being made; the coordinator goes on to the finish
    // page by itself.
    EXPECT_FALSE(sheet->assistantView()->buttons()->forwardButton()->isEnabled());
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return coordinator->currentStep() == Step::finish; }, std::chrono::seconds(60)));
    testsupport::drainMainQueue();
    EXPECT_FALSE(coordinator->error()) << coordinator->error()->description.toStdString();
    // The player is an application bundle, that is a folder, so the test is isDir() and not
    // whether a file exists.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Untitled.app")).isDir());
    // A second player of the same name leaves the first as it was and says so.
    coordinator->setCurrentStep(Step::playerSave);
    // Started directly, with the same folder and show as before, so that the name Untitled.app is
    // already taken. The error arrives later through the queue, and the finish page must have a
    // text for it.
    coordinator->createPlayer();
    ASSERT_TRUE(testsupport::spinUntil([&] { return coordinator->error().has_value(); }, std::chrono::seconds(60)));
    EXPECT_FALSE(Finish::messageFor(*coordinator->error()).isEmpty());
}

} // namespace

namespace {

// Sends the press alone, with no release: the sidebar reacts to the button going down. The point
// is in the widget's own coordinates, and its global position is worked out from there.
void click(QWidget &widget, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    testsupport::drainMainQueue();
}

TEST_F(SharingSheet, aSidebarClickJumpsOnlyAmongTheStepsBeforeTheRender)
{
    authoringfixtures::Show show;
    show.build({0});
    const auto sheet = open(show);
    auto *sidebar = sheet->assistantView()->sidebar();
    // With nothing missing and no protected audio the rows are 0 options, 1 destination, 2 render
    // and 3 finish.
    click(*sidebar, sidebar->rowRect(1).center());
    EXPECT_EQ(coordinator->currentStep(), Step::destination);
    EXPECT_EQ(sidebar->opacity(0), 1.0);
    // A step that cannot be reached by a click is drawn dimmed, at 0.3 instead of full opacity.
    EXPECT_EQ(sidebar->opacity(2), 0.3);
    // The rows of the render and of the finish page ignore clicks; the render is started with
    // Continue, after a destination has been chosen.
    click(*sidebar, sidebar->rowRect(2).center());
    click(*sidebar, sidebar->rowRect(3).center());
    EXPECT_EQ(coordinator->currentStep(), Step::destination);
    click(*sidebar, sidebar->rowRect(0).center());
    EXPECT_EQ(coordinator->currentStep(), Step::options);
}

// The export's latest frame as the service reports it: a JPEG of a sixth of the movie's size.
QByteArray reportedFrame(const QColor &color)
{
    // A sixth of 1280 × 720 is 213.3 × 120, cut to whole pixels. JPEG loses some colour, so the
    // callers compare with limits and not with exact values.
    QImage frame(213, 120, QImage::Format_RGB32);
    frame.fill(color);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && frame.save(&buffer, "JPEG", 80));
    return jpeg;
}

TEST_F(SharingSheet, theRenderPageShowsEachNewFrameOfTheExportAsItsProgressRuns)
{
    authoringfixtures::Show show;
    show.build({0});
    coordinator = SVMacSharingCoordinator::make(QStringLiteral("custom"), show.document);
    // The page is made on its own, without a sheet and without an export. The test plays the
    // export's part by handing frames and progress to the coordinator.
    const std::unique_ptr<SVMacSharingAssistantPage> page(SVMacSharingAssistantPage::make(coordinator, Step::render));
    auto *render = dynamic_cast<SVMacSharingAssistantRenderView *>(page.get());
    ASSERT_TRUE(render);
    // Sends one report, lets the queue deliver it and then refreshes the page by hand, so the test
    // does not depend on when the page would refresh itself.
    const auto report = [&](const std::function<void()> &message) {
        message();
        testsupport::drainMainQueue();
        render->refresh();
    };
    // The colour in the middle of the preview. With no picture it is an invalid QColor whose
    // components are 0, so a check for more than 200 fails instead of passing by accident.
    const auto middle = [&] {
        const QImage shown = render->preview()->pixmap().toImage();
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    };
    EXPECT_TRUE(render->preview()->pixmap().isNull());
    EXPECT_EQ(render->preview()->size(), QSize(320, 180));

    report([&] { coordinator->setExportThumbnail(reportedFrame(Qt::red)); });
    // The frame of 213 × 120 is scaled up to the full 320 × 180 of the preview.
    EXPECT_EQ(render->preview()->pixmap().size(), QSize(320, 180));
    EXPECT_GT(middle().red(), 200);
    EXPECT_LT(middle().blue(), 60);
    // The progress runs on between two frames: the preview keeps the last one.
    for (const double fraction : {0.25, 0.5}) {
        report([&] { coordinator->setExportProgress(fraction); });
        // The bar counts in whole steps of its maximum, so the fraction is multiplied by it and
        // rounded.
        EXPECT_EQ(render->progressBar()->value(), int(std::lround(fraction * render->progressBar()->maximum())));
        EXPECT_GT(middle().red(), 200) << "at " << fraction;
    }
    report([&] { coordinator->setExportThumbnail(reportedFrame(Qt::blue)); });
    EXPECT_GT(middle().blue(), 200) << "the preview does not show the export's next frame";
    EXPECT_LT(middle().red(), 60);
}

TEST_F(SharingSheet, theSidebarIsDrawnAgainWhenTheStepChanges)
{
    authoringfixtures::Show show;
    show.build({0});
    const auto sheet = open(show);
    auto *sidebar = sheet->assistantView()->sidebar();
    // Whether the marker of the row at `index` is filled in the sidebar as the window shows it.
    const auto marked = [&](int index) {
        QApplication::processEvents();
        const QRect row = sidebar->rowRect(index);
        const QPoint at = sidebar->mapTo(sidebar->window(), QPoint(row.left() + 6, row.center().y()));
        const QImage shown = sidebar->screen()->grabWindow(sidebar->window()->winId(), at.x(), at.y(), 1, 1).toImage();
        return !shown.isNull() && shown.pixelColor(0, 0).lightness() > 200;
    };
    ASSERT_EQ(coordinator->currentStep(), Step::options);
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(1));
    coordinator->setCurrentStep(Step::destination);
    testsupport::drainMainQueue();
    // Both rows are checked, since the old marker has to disappear as well as the new one appear.
    EXPECT_TRUE(marked(1)) << "the sidebar was not drawn again for the new step";
    EXPECT_FALSE(marked(0));
}

TEST_F(SharingSheet, aShowWithMissingFilesOpensOnTheirList)
{
    authoringfixtures::Show show;
    // The numbers are layers per slide, and these layers have no files behind them. The empty
    // second slide makes the numbering jump from "Slide 1" to "Slide 3".
    show.build({1, 0, 2});
    const auto sheet = open(show);
    EXPECT_EQ(coordinator->currentStep(), Step::missingFiles);
    auto *page = dynamic_cast<SVMacSharingAssistantMissingMediaFilesView *>(sheet->assistantView()->currentPage());
    ASSERT_TRUE(page);
    // One cell per missing file in slideshow order, each with the slide it is on, counted from 1.
    QStringList slides;
    for (const auto *cell : page->cells()) {
        slides << cell->slideInfoLabel()->text();
        EXPECT_EQ(cell->thumbnailLabel()->size(), SVMacMissingMediaFileCell::thumbnailFrame);
    }
    EXPECT_EQ(slides, (QStringList{"Slide 1", "Slide 3", "Slide 3"}));
    ASSERT_EQ(page->cells().size(), 3u);
    // Two files missing on one slide are told apart by their layers, which are listed in the order
    // of the slide.
    EXPECT_EQ(page->cells()[1]->mediaObject(), show.slide(2)->visualObjects()[0]);
    EXPECT_EQ(page->cells()[2]->mediaObject(), show.slide(2)->visualObjects()[1]);
    EXPECT_FALSE(page->warningBox()->text().isEmpty());
    // Missing files do not stop an export; the user may continue past the list.
    EXPECT_TRUE(coordinator->canGoForward());
}

TEST(SharingRange, rangesCompareByKindAndChapterContent)
{
    // `a` and `b` are two objects with equal contents and `c` differs in its name. Chapter ranges
    // compare by content, so equality alone does not tell which of two like chapters is meant.
    auto a = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    a->setName(QStringLiteral("One"));
    auto b = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    b->setName(QStringLiteral("One"));
    auto c = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    c->setName(QStringLiteral("Two"));
    EXPECT_EQ(SVExportRange::wholeSlideshow(), SVExportRange::wholeSlideshow());
    EXPECT_EQ(SVExportRange::selectedSlides(), SVExportRange::selectedSlides());
    EXPECT_FALSE(SVExportRange::wholeSlideshow() == SVExportRange::selectedSlides());
    EXPECT_EQ(SVExportRange::chapter(a), SVExportRange::chapter(b));
    EXPECT_FALSE(SVExportRange::chapter(a) == SVExportRange::chapter(c));
}

} // namespace

namespace {

// The entries of a pop-up as "text=value"; a separator is "-", an entry that cannot be chosen is bracketed.
QStringList entries(const QComboBox &box)
{
    QStringList list;
    // The cast gives null for any other kind of model, and then no entry is bracketed.
    const auto *model = qobject_cast<const QStandardItemModel *>(box.model());
    for (int index = 0; index < box.count(); ++index) {
        // QComboBox marks the separators it inserts with this accessible description. They have to
        // be caught before the value is read, as they are no choice.
        if (box.itemData(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator")) {
            list << QStringLiteral("-");
            continue;
        }
        const QVariant value = box.itemData(index);
        // An entry without data shows its text alone, as "All chapters" does: it stands for no
        // variant.
        const QString entry = value.isValid() ? box.itemText(index) + u'=' + value.toString() : box.itemText(index);
        list << (model && !model->item(index)->isEnabled() ? u'[' + entry + u']' : entry);
    }
    return list;
}

std::shared_ptr<SVChapterObject> chapterNamed(const QString &name)
{
    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    chapter->setName(name);
    return chapter;
}

// Four slides; `chapters` puts "Intro" on the first and "Trip" on the third, `variants` leaves "Trip" out
// of variant B, `selection` selects the middle two.
struct RowShow {
    // `variants` has an effect only together with `chapters`, because it changes the "Trip"
    // chapter.
    bool chapters = false;
    bool variants = false;
    bool selection = false;
};

authoringfixtures::Show rowShow(const RowShow &kind)
{
    authoringfixtures::Show show;
    show.build({0, 0, 0, 0});
    if (kind.chapters) {
        show.slide(0)->setChapterObject(chapterNamed(QStringLiteral("Intro")));
        auto trip = chapterNamed(QStringLiteral("Trip"));
        if (kind.variants)
            trip->setIncluded(false, QStringLiteral("B"));
        show.slide(2)->setChapterObject(trip);
    }
    // Something is selected in either case: without `selection` it is the first slide alone, which
    // is too little to make the range row appear.
    show.controller->slideObjectsController()->setSelectedObjects(
        kind.selection ? platform::ObjectList{show.slide(1), show.slide(2)} : platform::ObjectList{show.slide(0)});
    show.undo().removeAllActions();
    return show;
}

// The entries found in the range pop-up with or without chapters. The heading is disabled and has
// no value. Chapters follow with values from 2 on, so their value is not their index: "Intro=2" is
// at index 4.
const QStringList rangeHead{QStringLiteral("Whole slideshow=0"), QStringLiteral("Selected slides=1"),
                            QStringLiteral("-"), QStringLiteral("[Chapter]")};

// The destinations whose options page carries the range and variant rows: the simplified page, the
// advanced page of the custom movie and the ProRes page.
const char *const rowDestinations[] = {"tv", "custom", "prores"};

TEST_F(SharingSheet, theRangeAndVariantRowsShowOnlyWhereTheShowHasAChoice)
{
    struct Case {
        const char *name;
        RowShow show;
        bool rangeRow;
        QStringList range;
        bool variantRow;
    };
    const QStringList chapters = rangeHead + QStringList{QStringLiteral("Intro=2"), QStringLiteral("Trip=3")};
    // The range row needs more than one selected slide or at least one chapter in these shows; the
    // variant row needs a chapter that some variant leaves out. The lists are filled even while
    // their row is hidden, so they are compared in each case.
    const Case cases[] = {
        {"one slide selected, no chapters", {}, false, rangeHead, false},
        {"two of four selected", {false, false, true}, true, rangeHead, false},
        {"chapters in every variant", {true, false, false}, true, chapters, false},
        {"a chapter left out of a variant", {true, true, false}, true, chapters, true},
    };
    for (const char *destination : rowDestinations) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(destination) + ": " + c.name);
            const auto show = rowShow(c.show);
            const auto sheet = open(show, QString::fromLatin1(destination));
            ASSERT_TRUE(sheet);
            // The pages of all three destinations can be taken as Simplified, the advanced page of
            // the custom movie included.
            auto *page = dynamic_cast<Simplified *>(sheet->assistantView()->currentPage());
            ASSERT_TRUE(page && page->rangeBox() && page->variantBox());
            EXPECT_EQ(page->rangeBox()->isVisibleTo(page), c.rangeRow);
            EXPECT_EQ(page->variantBox()->isVisibleTo(page), c.variantRow);
            EXPECT_EQ(entries(*page->rangeBox()), c.range);
            EXPECT_EQ(page->rangeBox()->currentData().toInt(), 0);
            EXPECT_EQ(entries(*page->variantBox()), (QStringList{QStringLiteral("All chapters"), QStringLiteral("A=A"),
                                                                 QStringLiteral("B=B"), QStringLiteral("C=C")}));
            EXPECT_EQ(page->variantBox()->currentIndex(), 0);
            sheet->dismiss();
            testsupport::drainMainQueue();
        }
    }
}

TEST_F(SharingSheet, eachRangeAndVariantChoiceIsWhatTheExportUses)
{
    for (const char *destination : rowDestinations) {
        SCOPED_TRACE(destination);
        const auto show = rowShow({true, true, true});
        const auto sheet = open(show, QString::fromLatin1(destination));
        ASSERT_TRUE(sheet);
        auto *page = dynamic_cast<Simplified *>(sheet->assistantView()->currentPage());
        ASSERT_TRUE(page && page->rangeBox());
        const auto trip = show.slide(2)->chapterObject();
        struct Case {
            int tag;
            SVExportRange range;
            std::vector<qsizetype> slides;
        };
        // A chapter runs from its slide to the one before the next chapter: Intro covers indexes 0
        // and 1, Trip 2 and 3. The whole slideshow gives an empty list, which stands for no
        // restriction and not for no slides.
        for (const Case &c :
             {Case{1, SVExportRange::selectedSlides(), {1, 2}},
              Case{2, SVExportRange::chapter(show.slide(0)->chapterObject()), {0, 1}},
              Case{3, SVExportRange::chapter(trip), {2, 3}}, Case{0, SVExportRange::wholeSlideshow(), {}}}) {
            // Chosen by value, since the separator and the heading shift the positions.
            page->rangeBox()->setCurrentIndex(page->rangeBox()->findData(c.tag));
            testsupport::drainMainQueue();
            EXPECT_EQ(coordinator->exportRange(), c.range) << c.tag;
            EXPECT_EQ(coordinator->exportedSlideIndexes(), c.slides) << c.tag;
            // The page is shown again from the coordinator and keeps the choice.
            EXPECT_EQ(page->rangeBox()->currentData().toInt(), c.tag);
        }
        // The chapter heading and the separator choose nothing.
        page->rangeBox()->setCurrentIndex(page->rangeBox()->findData(3));
        // Index 3 is the disabled heading. The program can still make it current, which a user
        // cannot, and the range must stay on Trip.
        page->rangeBox()->setCurrentIndex(3);
        EXPECT_EQ(coordinator->exportRange(), SVExportRange::chapter(trip));

        // A variant goes into the slideshow's settings and stays there; all chapters is none.
        page->variantBox()->setCurrentIndex(page->variantBox()->findData(QStringLiteral("B")));
        testsupport::drainMainQueue();
        EXPECT_EQ(show.document->settings()->playbackVariant(), std::optional<QString>(QStringLiteral("B")));
        EXPECT_EQ(page->variantBox()->currentText(), QStringLiteral("B"));
        page->variantBox()->setCurrentIndex(0);
        testsupport::drainMainQueue();
        EXPECT_EQ(show.document->settings()->playbackVariant(), std::nullopt);
        // Chosen last and read only after the sheet has been dismissed, to show that closing does
        // not take the variant back.
        page->variantBox()->setCurrentIndex(page->variantBox()->findData(QStringLiteral("C")));
        sheet->dismiss();
        testsupport::drainMainQueue();
        EXPECT_EQ(show.document->settings()->playbackVariant(), std::optional<QString>(QStringLiteral("C")));
    }
}

TEST_F(SharingSheet, aStoredChoiceThatNamesNothingShowsTheWholeShowAndStaysStored)
{
    // The chapters begin as Intro with value 2 and Trip with value 3; the second Trip, on the
    // fourth slide, becomes value 4.
    const auto show = rowShow({true, true, false});
    // Two chapters alike in name and colour: the second one is exported, the first is shown as current.
    show.slide(3)->setChapterObject(chapterNamed(QStringLiteral("Trip")));
    // No entry of the pop-up stands for "Z", so the page shows "All chapters". Merely showing it
    // must not write that back over the stored variant.
    show.document->settings()->setPlaybackVariant(QStringLiteral("Z"));
    const auto sheet = open(show, QStringLiteral("custom"));
    ASSERT_TRUE(sheet);
    auto *page = dynamic_cast<Simplified *>(sheet->assistantView()->currentPage());
    ASSERT_TRUE(page && page->rangeBox());
    EXPECT_EQ(page->variantBox()->currentIndex(), 0);
    EXPECT_EQ(show.document->settings()->playbackVariant(), std::optional<QString>(QStringLiteral("Z")));

    page->rangeBox()->setCurrentIndex(page->rangeBox()->findData(4));
    testsupport::drainMainQueue();
    // Compared by pointer, because the two Trip chapters are equal by content. The range keeps the
    // chosen one, on slide index 3.
    EXPECT_EQ(coordinator->exportRange().chapterObject, show.slide(3)->chapterObject());
    EXPECT_EQ(coordinator->exportedSlideIndexes(), (std::vector<qsizetype>{3}));
    // The page looks for the current range by content and stops at the first match, so it shows
    // value 3 although value 4 was chosen. The export still takes the fourth slide.
    EXPECT_EQ(page->rangeBox()->currentData().toInt(), 3);

    // A chapter the show no longer has reads as the whole slideshow until the user chooses again.
    const SVExportRange gone = SVExportRange::chapter(chapterNamed(QStringLiteral("Gone")));
    coordinator->setExportRange(gone);
    testsupport::drainMainQueue();
    EXPECT_EQ(page->rangeBox()->currentData().toInt(), 0);
    // The page falls back to value 0 for display only; the coordinator's range is left as it was
    // set.
    EXPECT_EQ(coordinator->exportRange(), gone);
}

} // namespace
