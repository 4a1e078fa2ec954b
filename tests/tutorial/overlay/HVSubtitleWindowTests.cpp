/*
 * Pins down where the subtitle strip stands and when it comes and goes. The geometry tests call
 * the controller's static frame functions with fixed rectangles, so they need no shown strip. The
 * fixture tests drive the one shared controller on the primary screen: a text shows the strip, no
 * text starts a delayed hide, and a new text cancels that hide. The controller outlives each test,
 * so the fixture sets its state before and after.
 */
#include "../ScriptTestSupport.h"
#include "OverlayFixtures.h"
#include "overlay/HVOverlayViews.h"
#include "overlay/HVSubtitleWindowController.h"

#include "platform/foundation/UserDefaults.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

using Subtitles = HVSubtitleWindowController;

// The shared strip, with subtitles on, nothing shown and a short delay before a hide.
class HVSubtitleWindowTest : public ::testing::Test {
protected:
    // The order counts: setting no text on a visible strip only starts the delayed hide, so
    // hideSubtitle() follows to take away at once what an earlier test left.
    void SetUp() override
    {
        Subtitles::setDisplaySubtitles(true);
        controller().setHideDelayMilliseconds(40);
        controller().setText(std::nullopt);
        controller().hideSubtitle();
    }
    // The short delay and the switched-on setting must not reach the next user of the shared
    // controller.
    void TearDown() override
    {
        controller().setHideDelayMilliseconds(2000);
        controller().hideSubtitle();
        Subtitles::setDisplaySubtitles(false);
    }
    static Subtitles &controller() { return Subtitles::shared(); }
    // Also false while the controller has no window.
    static bool shown() { return controller().window() && controller().window()->isVisible(); }
    static QRectF visibleArea() { return QRectF(QGuiApplication::primaryScreen()->availableGeometry()); }
};

TEST(HVSubtitleWindowGeometry, StripIsCentredAboveTheBottomAndWrapsAtTheAreaLess124)
{
    const QRectF area(0, 0, 1600, 1000);
    const QFontMetricsF metrics(Subtitles::font());
    const QString shortText = QStringLiteral("Welcome to the tutorial.");
    const QString longText = QString(QStringLiteral("Drag the photos onto the storyboard one by one. ")).repeated(12);
    struct Case {
        QString text;
        bool wraps;
    };
    for (const Case &c : {Case{shortText, false}, Case{longText, true}}) {
        const QRectF frame = Subtitles::frameForText(c.text, area);
        EXPECT_DOUBLE_EQ(frame.bottom(), 1000 - 50) << c.text.size();
        EXPECT_NEAR(frame.center().x(), 800, 0.5) << c.text.size();
        // Text wraps at 1600 - 124 = 1476 and the strip adds 24 around it, so the widest strip is
        // 1476 + 24 = 1500, the area less 50 on either side.
        EXPECT_LE(frame.width(), 1600 - 100) << "never wider than the area less 50 on each side";
        const double oneLine = std::ceil(metrics.height()) + 24;
        if (c.wraps) {
            EXPECT_GT(frame.height(), 2 * metrics.height()) << "a long sentence grows upwards";
            // Lines break between words, so the width has only a lower bound here, 1376.
            EXPECT_GT(frame.width(), 1600 - 124 - 100) << "its lines run close to the wrap width";
        } else {
            EXPECT_NEAR(frame.height(), oneLine, 1);
            EXPECT_NEAR(frame.width(), std::ceil(metrics.horizontalAdvance(shortText)) + 24, 1);
        }
    }
}

TEST(HVSubtitleWindowGeometry, StripGoesToTheTopWhereItWouldCoverWhatTheStepMarks)
{
    const QRectF area(0, 0, 1600, 1000);
    const QRectF bottom = Subtitles::frameForText(QStringLiteral("Click on a slide."), area);
    const QRectF top(QPointF(bottom.left(), 50), bottom.size());
    // The places are preferred in this order: the bottom, 50 below the top edge, then flush with
    // the top edge.
    const QRectF veryTop(QPointF(bottom.left(), 0), bottom.size());
    const QRectF storyboard(0, 775, 1600, 195);
    const QRectF stage(0, 30, 1300, 700);
    // The storyboard spans 775 to 970 and crosses a strip that ends at 950; the stage ends at 730.
    // The stage would meet the upper place, which does not matter while the bottom is clear. The
    // bubble ends 4 above the strip without touching it, and that is already too close.
    const struct {
        const char *what;
        std::vector<QRectF> keepClear;
        QRectF expected;
    } cases[] = {
        {"nothing marked", {}, bottom},
        {"the stage, far from the bottom", {stage}, bottom},
        {"the storyboard", {storyboard}, top},
        // A frame's border reaches a few points past its region.
        {"a bubble ending just above the strip", {QRectF(700, bottom.top() - 30, 200, 26)}, top},
        {"the storyboard and a frame at the top", {storyboard, QRectF(0, 40, 1600, 40)}, veryTop},
        // Nowhere clear: the place that covers least.
        {"the whole screen but the top edge", {QRectF(0, 60, 1600, 940)}, veryTop},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Subtitles::frameClearOf(bottom, area, row.keepClear), row.expected);
    }
}

TEST_F(HVSubtitleWindowTest, AShownStripMovesClearOfAnAttendedViewAndBack)
{
    const QRectF area = visibleArea();
    QWidget attended;
    // Fills the lowest 300 points over the full width, so it is sure to meet the strip at the
    // bottom.
    attended.setGeometry(QRectF(area.left(), area.bottom() - 300, area.width(), 300).toRect());
    attended.show();
    controller().setText(QStringLiteral("Click on a slide."));
    ASSERT_TRUE(shown());
    const QRectF bottom = Subtitles::frameForText(QStringLiteral("Click on a slide."), area);
    EXPECT_EQ(QRectF(controller().window()->geometry()), bottom);
    controller().setAttendedViews({[&attended]() -> QWidget * { return &attended; }});
    EXPECT_EQ(controller().window()->geometry().top(), area.top() + Subtitles::screenInset)
        << "the strip stays over the view the step asks for";
    // Besides sending the strip back, this drops the callback that refers to the local widget
    // before that widget is destroyed.
    controller().setAttendedViews({});
    EXPECT_EQ(QRectF(controller().window()->geometry()), bottom);
}

TEST_F(HVSubtitleWindowTest, ASentenceStaysUntilTheDelayAfterItEndsAndANewOneCancelsTheHide)
{
    controller().setText(QStringLiteral("First sentence."));
    ASSERT_TRUE(shown());
    EXPECT_EQ(QRectF(controller().window()->geometry()),
              Subtitles::frameForText(QStringLiteral("First sentence."), visibleArea()));
    controller().setText(std::nullopt);
    EXPECT_TRUE(shown()) << "the sentence stays after speaking ended";
    EXPECT_TRUE(controller().isHidePending());
    EXPECT_EQ(controller().displayedText(), QStringLiteral("First sentence."));

    const QString second = QStringLiteral("A second, much longer sentence that follows at once.");
    controller().setText(second);
    EXPECT_FALSE(controller().isHidePending());
    // Twice the 40 ms delay, so a hide that was still scheduled would have come by now.
    scripttest::letRun(std::chrono::milliseconds(80));
    EXPECT_TRUE(shown()) << "the cancelled hide does not come";
    EXPECT_EQ(controller().size(), Subtitles::frameForText(second, visibleArea()).size()) << "resized to it";

    controller().setText(std::nullopt);
    ASSERT_TRUE(testsupport::spinUntil([] { return !shown(); }));
}

TEST_F(HVSubtitleWindowTest, AnEmptyStringEmptiesTheStripAtOnceAndHidesItLater)
{
    controller().setText(QStringLiteral("Something"));
    // An empty string is still a value: it replaces the displayed text, whereas std::nullopt
    // leaves the last sentence standing until the hide.
    controller().setText(QString());
    EXPECT_EQ(controller().displayedText(), QString());
    EXPECT_TRUE(controller().isHidePending());
    ASSERT_TRUE(testsupport::spinUntil([] { return !shown(); }));
}

TEST_F(HVSubtitleWindowTest, TheSettingAppliesAtTheNextText)
{
    controller().setText(QStringLiteral("Shown"));
    ASSERT_TRUE(shown());
    // The setter leaves the window alone; the next setText() applies the setting, hides the strip
    // and still records its text.
    Subtitles::setDisplaySubtitles(false);
    EXPECT_TRUE(shown()) << "switching off leaves the subtitle until the next text";
    controller().setText(QStringLiteral("Not shown"));
    EXPECT_FALSE(shown());
    EXPECT_EQ(controller().displayedText(), QStringLiteral("Not shown")) << "the text is still kept";
}

TEST_F(HVSubtitleWindowTest, AssigningTheSettingStoresItAndPostsItsValue)
{
    std::vector<QVariant> posted;
    // SetUp() switched the setting on before this observer was added, so only the two assignments
    // below are counted.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        Subtitles::displaySubtitlesNotification, nullptr,
        [&](const platform::Notification &note) { posted.push_back(note.userInfo.value(QStringLiteral("value"))); });
    Subtitles::setDisplaySubtitles(false);
    // Reads the preference by its literal key, so a renamed key, which would lose saved choices,
    // is noticed.
    EXPECT_FALSE(platform::prefs().boolValue(QStringLiteral("HVSubtitleWindowController.displaySubtitles")));
    Subtitles::setDisplaySubtitles(true);
    EXPECT_TRUE(Subtitles::displaySubtitles());
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0], QVariant(false));
    EXPECT_EQ(posted[1], QVariant(true));
}

TEST_F(HVSubtitleWindowTest, TheStripIsAFloatingPanelThatTakesNoFocus)
{
    controller().setText(QStringLiteral("Panel"));
    ASSERT_TRUE(shown());
    const Qt::WindowFlags flags = controller().window()->windowFlags();
    // Qt::Tool consists of several bits; testFlag() is true only if all of them are set.
    for (const Qt::WindowType flag :
         {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus})
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    EXPECT_TRUE(controller().window()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(controller().window()->isActiveWindow());
}

// The strip only shows a text: a click on it goes to what lies below, as through a menu item's frame.
TEST_F(HVSubtitleWindowTest, TheStripPassesClicksToWhatLiesBelow)
{
    controller().setText(QStringLiteral("Click on any slide"));
    ASSERT_TRUE(shown());
    auto *panel = dynamic_cast<HVScriptControllerPanel *>(controller().window());
    ASSERT_TRUE(panel);
    // The window flag makes the window system pass clicks to other windows, while the attribute
    // makes Qt skip the widget in its own delivery.
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(panel->clickableArea().isEmpty());
}

// A strip that would meet the control panel stands above it, 8 points clear; one clear of it stays.
TEST(HVSubtitleWindowGeometry, AStripThatWouldMeetThePanelStandsAboveIt)
{
    // Spans 1200 to 1500 across and 860 to 950 down. A strip 70 high that ends 8 above it starts
    // at 860 - 8 - 70 = 782.
    const QRectF panel(1200, 860, 300, 90);
    // The second strip ends at 855, only 5 above the panel, and moves; the third ends at 770 and
    // stays. The fourth ends at x 1100, left of the panel, so sharing its height does not matter.
    // An empty panel rectangle moves nothing.
    const struct {
        const char *name;
        QRectF strip;
        QRectF panel;
        QRectF expected;
    } cases[] = {
        {"over the panel", {100, 880, 1400, 70}, panel, {100, 782, 1400, 70}},
        {"just within the gap", {100, 785, 1400, 70}, panel, {100, 782, 1400, 70}},
        {"clear of it", {100, 700, 1400, 70}, panel, {100, 700, 1400, 70}},
        {"beside it", {300, 880, 800, 70}, panel, {300, 880, 800, 70}},
        {"no panel", {100, 880, 1400, 70}, QRectF(), {100, 880, 1400, 70}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Subtitles::frameBeside(c.strip, c.panel), c.expected) << c.name;
}

} // namespace
