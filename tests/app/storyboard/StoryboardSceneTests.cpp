#include "InsertCommandFixtures.h"
#include "StoryboardFixtures.h"

#include "layers/SVImageObject.h"
#include "preferences/SVAppPreferences.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVTransitionObject.h"
#include "storyboard/SVMacStoryboardLayerView.h"
#include "storyboard/SVMacStoryboardObjectView.h"
#include "storyboard/SVMacStoryboardPlayheadView.h"
#include "storyboard/SVMacStoryboardSlideView.h"
#include "storyboard/SVMacStoryboardViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QImage>
#include <QWheelEvent>
#include <cmath>

namespace {

using commandfixtures::CommandShow;
using storyboardfixtures::settle;
using storyboardfixtures::showScene;
using storyboardfixtures::tiles;
using Storyboard = SVMacStoryboardViewController;
using Mode = SVMacStoryboardViewMode;

std::shared_ptr<Storyboard> storyboardOf(const CommandShow &show)
{
    return show.document->windowController()->storyboardViewController();
}

// The show's storyboard in its storyboard mode at scale 1, on screen at 600 × 300.
std::shared_ptr<Storyboard> shownAtFullScale(const CommandShow &show)
{
    const auto storyboard = storyboardOf(show);
    storyboard->setViewMode(Mode::storyboard);
    storyboard->setStoryboardScale(1.0);
    showScene(show.document, *storyboard, QSize(600, 300));
    return storyboard;
}

std::vector<std::shared_ptr<SVSlideObject>> blankSlides(int count)
{
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (int index = 0; index < count; ++index)
        slides.push_back(SVModelObject::make<SVSlideObject>());
    return slides;
}

TEST(StoryboardScene, TheSceneHoldsAnItemPerSlideLayerBlankCellAndTransitionWhereTheLayoutPutsThem)
{
    CommandShow show({2, 0, 1});
    const auto storyboard = storyboardOf(show);
    settle(*storyboard);
    ASSERT_EQ(tiles(*storyboard).size(), 3u);
    EXPECT_EQ(storyboard->scene().visualTrackCount(), 2);
    EXPECT_EQ(storyboard->scene().audioTrackCount(), 3);
    EXPECT_TRUE(storyboard->rootView()->isVisible());
    EXPECT_FALSE(storyboard->isLoadingWheelVisible());
    const auto &map = storyboard->scene().modelToViewMap();
    EXPECT_TRUE(dynamic_cast<SVMacStoryboardBlankView *>(map.value(show.slide(1)->uuid() + QStringLiteral("-blank"))));
    EXPECT_FALSE(map.contains(show.slide(0)->uuid() + QStringLiteral("-blank")));
    for (qsizetype index = 0; index < 3; ++index) {
        auto *tile = storyboard->slideView(show.slide(index));
        ASSERT_TRUE(tile);
        // Scale 1 in the storyboard: 104 wide from 20 on.
        storyboard->setStoryboardScale(1.0);
        EXPECT_EQ(tile->frame().left(), storyboard->layoutRect(index).left());
        EXPECT_EQ(tile->frame().width(), storyboard->layoutRect(index).width());
    }
    EXPECT_EQ(storyboard->scene().firstSlideView(), storyboard->slideView(show.slide(0)));
    EXPECT_EQ(storyboard->scene().lastSlideView(), storyboard->slideView(show.slide(2)));
    // The second layer lies one row above the first, in the same column.
    auto *lower = storyboard->layerView(show.layer(0, 0));
    auto *upper = storyboard->layerView(show.layer(0, 1));
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(lower->frame().left(), upper->frame().left());
    EXPECT_DOUBLE_EQ(lower->frame().bottom() - upper->frame().bottom(),
                     storyboard->scene().verticalOffsetBetweenVisualViews());
    EXPECT_EQ(
        storyboard->scene().findView<SVMacStoryboardSlideView>(storyboard->slideView(show.slide(2))->frame().center()),
        storyboard->slideView(show.slide(2)));
    EXPECT_EQ(storyboard->scene().findView<SVMacStoryboardSlideView>(QPointF(5, 5)), nullptr);
}

TEST(StoryboardScene, AnEmptyShowShowsNoLoadingWheelAndItsRebuildOnlyThePlayhead)
{
    CommandShow show;
    const auto storyboard = storyboardOf(show);
    EXPECT_FALSE(storyboard->isLoadingWheelVisible());
    storyboard->asyncRebuildViewHierarchy();
    EXPECT_FALSE(storyboard->isLoadingWheelVisible());
    settle(*storyboard);
    EXPECT_TRUE(storyboard->rootView()->isVisible());
    ASSERT_EQ(storyboard->objectViews().size(), 1u);
    EXPECT_EQ(storyboard->objectViews().front(), storyboard->playheadView());
    EXPECT_EQ(storyboard->scene().visualTrackCount(), 0);
    EXPECT_EQ(storyboard->scene().audioTrackCount(), 3);
}

TEST(StoryboardScene, AudioTagsOutsideTheirRangeAreClampedToTheOuterTracks)
{
    struct Case {
        qint64 tag;
        int track;
    };
    for (const Case &c : {Case{10, 0}, Case{20, 1}, Case{25, 1}, Case{30, 2}, Case{39, 2}, Case{0, 0}, Case{-40, 0},
                          Case{40, 2}, Case{1000, 2}})
        EXPECT_EQ(SVStoryboardScene::audioTrackIndex(c.tag), c.track) << c.tag;
}

TEST(StoryboardScene, ARebuildAddsAHundredItemsPerTurnAndAnOvertakenOneAbortsWithoutShowingAnything)
{
    CommandShow show;
    show.document->setSlideObjects(blankSlides(250));
    show.document->attachModelAfterReading();
    const auto storyboard = storyboardOf(show);
    storyboard->asyncRebuildViewHierarchy();
    settle(*storyboard);
    ASSERT_EQ(tiles(*storyboard).size(), 250u);

    testsupport::LogCapture general(platform::logGeneral());
    testsupport::LogCapture log(platform::logStoryboard());
    storyboard->asyncRebuildViewHierarchy();
    const int first = storyboard->scene().rebuildViewHierarchyRequestCount();
    EXPECT_FALSE(storyboard->rootView()->isVisible());
    EXPECT_TRUE(storyboard->isLoadingWheelVisible());
    // Turn by turn: the items of before go in a few turns of their own, then the slides come in groups of
    // 100, 100 and 50.
    std::vector<size_t> counts;
    for (int turn = 0; turn < 10 && (counts.empty() || counts.back() != 0); ++turn) {
        platform::DispatchQueue::main().runPending();
        counts.push_back(tiles(*storyboard).size());
    }
    ASSERT_EQ(counts.back(), 0u);
    EXPECT_GT(counts.size(), 2u) << "the items of before went in one turn";
    // The last of them may go in a turn after the last tile.
    counts.clear();
    for (int turn = 0; turn < 10 && counts.size() < 3; ++turn) {
        platform::DispatchQueue::main().runPending();
        if (const size_t count = tiles(*storyboard).size(); count > 0 || !counts.empty())
            counts.push_back(count);
    }
    EXPECT_EQ(counts, (std::vector<size_t>{100, 200, 250}));
    // A second request while the layers are being added: the first stops at its next step.
    platform::DispatchQueue::main().runPending();
    storyboard->asyncRebuildViewHierarchy();
    const int second = storyboard->scene().rebuildViewHierarchyRequestCount();
    settle(*storyboard);
    const auto line = [&](const char *what, int number) {
        return QStringLiteral(".asyncRebuildViewHierarchy() %1 %2").arg(QLatin1String(what)).arg(number);
    };
    const QStringList lines = log.lines();
    const auto indexOf = [&](const QString &text) {
        for (qsizetype index = 0; index < lines.size(); ++index)
            if (lines[index].endsWith(text))
                return index;
        return qsizetype(-1);
    };
    ASSERT_GE(indexOf(line("FINISH", first)), 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(indexOf(line("ABORT", first)), indexOf(line("FINISH", first)) + 1);
    EXPECT_GE(indexOf(line("FINISH", second)), 0);
    EXPECT_EQ(indexOf(line("ABORT", second)), -1);
    // No group of the overtaken rebuild added anything after the newer one cleared the scene.
    EXPECT_EQ(tiles(*storyboard).size(), 250u);
    qsizetype blanks = 0;
    for (auto *view : storyboard->objectViews())
        blanks += dynamic_cast<SVMacStoryboardBlankView *>(view) != nullptr;
    EXPECT_EQ(blanks, 250);
    EXPECT_TRUE(storyboard->rootView()->isVisible());
    EXPECT_FALSE(storyboard->isLoadingWheelVisible());
    // The second rebuild's four item steps each went 100, 100, 50.
    EXPECT_EQ(general.linesContaining(QStringLiteral("processed group of 50 items")).size(), 4 + 1);
}

TEST(StoryboardScene, ABurstOfInsertedSlidesIsLaidOutOnceFromItsSmallestIndex)
{
    CommandShow show({1, 1, 1});
    const auto storyboard = storyboardOf(show);
    settle(*storyboard);
    // Only the burst's own pass: the throttled passes of the slides' own changes are switched off.
    storyboard->setLayoutScheduling(Storyboard::LayoutScheduling::disabled());
    testsupport::LogCapture log(platform::logStoryboard());
    show.controller->insert(blankSlides(50), 1, {});
    testsupport::drainMainQueue();
    EXPECT_EQ(log.linesContaining(QStringLiteral("._updateSubviewLayout(animated:)")).size(), 1);
    ASSERT_EQ(tiles(*storyboard).size(), 53u);
    for (qsizetype index = 0; index < 53; ++index) {
        auto *tile = storyboard->slideView(show.slide(index));
        ASSERT_TRUE(tile) << index;
        // Animated: where the tile goes is the end of its animation.
        EXPECT_NEAR(storyboard->layoutRect(index).left(), 20 + 104 * storyboard->storyboardScale() * index, 1e-9)
            << index;
    }
    EXPECT_EQ(storyboard->scene().lastSlideView(), storyboard->slideView(show.slide(52)));
}

TEST(StoryboardScene, APinchOrCtrlWheelZoomsByHalfItsMagnificationWithinAQuarterAndOne)
{
    CommandShow show({1, 1});
    const auto storyboard = storyboardOf(show);
    settle(*storyboard);
    struct Case {
        Mode mode;
        double start, magnification, scale;
    };
    for (const Case &c : {Case{Mode::storyboard, 1.0, 0.4, 1.0}, Case{Mode::storyboard, 1.0, -1.0, 0.5},
                          Case{Mode::storyboard, 1.0, -2.0, 0.25}, Case{Mode::timeline, 0.5, 0.4, 0.6},
                          Case{Mode::timeline, 0.5, qQNaN(), 0.5},
                          // The slider's timeline scales beyond the pinch's range: a pinch goes no further out
                          // and does not jump back into its range the wrong way.
                          Case{Mode::timeline, 0.1, -0.4, 0.1}, Case{Mode::timeline, 0.1, 0.4, 0.12},
                          Case{Mode::timeline, 1.5, 0.4, 1.5}, Case{Mode::timeline, 1.5, -1.0, 0.75}}) {
        storyboard->setViewMode(c.mode);
        storyboard->setStoryboardScale(c.mode == Mode::storyboard ? c.start : 0.8);
        storyboard->setTimelineScale(c.mode == Mode::timeline ? c.start : 0.8);
        const auto &row = c.mode == Mode::storyboard ? SVAppPreferences::shared().defaultStoryboardScale
                                                     : SVAppPreferences::shared().defaultTimelineScale;
        platform::prefs().setValue(row, c.start);
        storyboard->didZoom(Storyboard::GestureState::began, 0.0);
        storyboard->didZoom(Storyboard::GestureState::changed, c.magnification / 2);
        storyboard->didZoom(Storyboard::GestureState::changed, c.magnification);
        EXPECT_DOUBLE_EQ(storyboard->scale(), c.scale) << c.magnification;
        // The other mode's scale stays.
        EXPECT_EQ(c.mode == Mode::storyboard ? storyboard->timelineScale() : storyboard->storyboardScale(), 0.8);
        // The zoom is what new windows start with.
        EXPECT_DOUBLE_EQ(platform::prefs().doubleValue(row), c.scale);
    }
    // One step of the wheel with Ctrl held is a pinch of 0.2: from 0.5 to 0.55, back down to 0.5 × 0.9.
    storyboard->setViewMode(Mode::storyboard);
    storyboard->setStoryboardScale(0.5);
    QWidget *viewport = storyboard->scrollView()->viewport();
    for (const auto &[delta, scale] : {std::pair{120, 0.55}, std::pair{-120, 0.495}}) {
        QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        EXPECT_DOUBLE_EQ(storyboard->storyboardScale(), scale) << delta;
    }
}

// A show whose storyboard view state is the dictionary, opened as a document read from disk is.
struct ReopenedShow {
    std::shared_ptr<SVMacAuthoringDocument> document;
    explicit ReopenedShow(const platform::PlistDictionary &state, int slides = 12)
    {
        document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
        document->setSlideObjects(blankSlides(slides));
        document->attachModelAfterReading();
        document->setOptionalData(platform::PlistDictionary{{QStringLiteral("SVMacStoryboardViewController"), state}});
        document->makeWindowControllers();
        testsupport::drainMainQueue();
        showScene(document, *storyboard(), QSize(400, 260));
        document->didOpen(nullptr);
        settle(*storyboard());
    }
    ~ReopenedShow() { appfixtures::closeWithoutAsking(*document); }
    std::shared_ptr<Storyboard> storyboard() const { return document->windowController()->storyboardViewController(); }
};

TEST(StoryboardScene, TheViewStateTravelsWithTheDocumentAndComesBackOnReopening)
{
    platform::prefs().setValue(SVAppPreferences::shared().defaultStoryboardScale, 0.9);
    platform::prefs().setValue(SVAppPreferences::shared().defaultTimelineScale, 0.9);
    platform::PlistDictionary saved;
    {
        ReopenedShow show({});
        const auto storyboard = show.storyboard();
        EXPECT_EQ(storyboard->storyboardScale(), 0.9);
        storyboard->setViewMode(Mode::timeline);
        storyboard->setTimelineScale(0.5);
        storyboard->setStoryboardScale(0.75);
        settle(*storyboard);
        storyboard->scrollView()->scrollToPoint(QPointF(300, 0));
        const QPointF scrolled = storyboard->scrollView()->scrollPosition();
        EXPECT_GT(scrolled.x(), 0.0);
        show.document->willSave();
        saved = *show.document->optionalData().dictionaryIfPresent(QStringLiteral("SVMacStoryboardViewController"));
        EXPECT_EQ(saved.decodeNumberIfPresent<qint64>(QStringLiteral("viewMode")), 1);
        EXPECT_EQ(saved.decodeNumberIfPresent<double>(QStringLiteral("timelineScale")), 0.5);
        EXPECT_EQ(saved.decodeNumberIfPresent<double>(QStringLiteral("storyboardScale")), 0.75);
        EXPECT_EQ(saved.decodeNumberIfPresent<double>(QStringLiteral("scrollPosition-x")), scrolled.x());
    }
    // Another window zooms in the meantime; the document keeps its own zoom, and opening it leaves the
    // preferences as they are.
    platform::prefs().setValue(SVAppPreferences::shared().defaultTimelineScale, 1.0);
    ReopenedShow reopened(saved);
    const auto storyboard = reopened.storyboard();
    EXPECT_EQ(storyboard->viewMode(), Mode::timeline);
    EXPECT_EQ(storyboard->timelineScale(), 0.5);
    EXPECT_EQ(storyboard->storyboardScale(), 0.75);
    EXPECT_EQ(storyboard->scrollView()->scrollPosition().x(),
              saved.decodeNumberIfPresent<double>(QStringLiteral("scrollPosition-x")));
    EXPECT_EQ(platform::prefs().doubleValue(SVAppPreferences::shared().defaultTimelineScale), 1.0);
    EXPECT_EQ(platform::prefs().doubleValue(SVAppPreferences::shared().defaultStoryboardScale), 0.75);
    // A later rebuild keeps what the user did since.
    storyboard->scrollView()->scrollToPoint(QPointF(0, 0));
    storyboard->asyncRebuildViewHierarchy();
    settle(*storyboard);
    EXPECT_EQ(storyboard->scrollView()->scrollPosition().x(), 0.0);
}

TEST(StoryboardScene, StoredViewStateOfAnyTypeOrRangeChangesNothingButWhatIsValid)
{
    platform::prefs().setValue(SVAppPreferences::shared().defaultStoryboardScale, 0.8);
    platform::prefs().setValue(SVAppPreferences::shared().defaultTimelineScale, 0.8);
    using Dictionary = platform::PlistDictionary;
    struct Case {
        const char *name;
        Dictionary state;
        Mode mode;
        double storyboardScale, timelineScale;
        // Negative: the scroll position is at the far end the root view allows.
        double scrollX;
    };
    const Case cases[] = {
        {"nothing usable",
         Dictionary{{QStringLiteral("viewMode"), QStringLiteral("1")},
                    {QStringLiteral("storyboardScale"), QStringLiteral("0.5")},
                    {QStringLiteral("timelineScale"), true},
                    {QStringLiteral("scrollPosition-x"), 200.0}},
         Mode::storyboard, 0.8, 0.8, 0.0},
        {"a mode of 2 is the storyboard; scales out of range are clamped",
         Dictionary{{QStringLiteral("viewMode"), 2},
                    {QStringLiteral("storyboardScale"), 40.0},
                    {QStringLiteral("timelineScale"), -3.0}},
         Mode::storyboard, 1.0, 0.075, 0.0},
        {"not finite",
         Dictionary{{QStringLiteral("viewMode"), 1},
                    {QStringLiteral("storyboardScale"), qQNaN()},
                    {QStringLiteral("timelineScale"), qInf()},
                    {QStringLiteral("scrollPosition-x"), qInf()},
                    {QStringLiteral("scrollPosition-y"), 0.0}},
         Mode::timeline, 0.8, 0.8, 0.0},
        {"a scroll point far outside stays inside the root view",
         Dictionary{{QStringLiteral("scrollPosition-x"), 1e12}, {QStringLiteral("scrollPosition-y"), -1e12}},
         Mode::storyboard, 0.8, 0.8, -1.0},
    };
    for (const Case &c : cases) {
        ReopenedShow show(c.state);
        const auto storyboard = show.storyboard();
        EXPECT_EQ(storyboard->viewMode(), c.mode) << c.name;
        EXPECT_EQ(storyboard->storyboardScale(), c.storyboardScale) << c.name;
        EXPECT_EQ(storyboard->timelineScale(), c.timelineScale) << c.name;
        const QPointF scroll = storyboard->scrollView()->scrollPosition();
        const double farEnd = storyboard->rootView()->size().width() - storyboard->scrollView()->viewport()->width();
        EXPECT_NEAR(scroll.x(), c.scrollX < 0 ? farEnd : c.scrollX, 1.0) << c.name;
        EXPECT_EQ(scroll.y(), 0.0) << c.name;
        EXPECT_EQ(platform::prefs().doubleValue(SVAppPreferences::shared().defaultStoryboardScale), 0.8) << c.name;
    }
}

TEST(StoryboardScene, TilesArePaintedWhereTheLayoutPutsThemAndTheSelectedOneInTheSelectionColour)
{
    CommandShow show({1, 0, 1});
    const auto storyboard = shownAtFullScale(show);
    show.controller->select({show.slide(1)}, {}, {}, false);
    settle(*storyboard);
    const QImage image = storyboard->scrollView()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const auto near = [](QRgb a, QColor b) {
        return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue()) < 30;
    };
    const double ratio = image.devicePixelRatio();
    const auto pixel = [&](QPointF point) { return image.pixel(int(point.x() * ratio), int(point.y() * ratio)); };
    auto *selected = storyboard->slideView(show.slide(1));
    ASSERT_TRUE(selected);
    const QColor selection = selected->selectedFillColor();
    // The header band of the selected tile, at the layout's place for slide 1: 124 … 228, beside its
    // centred number.
    EXPECT_EQ(selected->frame().left(), 124.0);
    EXPECT_TRUE(near(pixel({140, 10}), selection));
    EXPECT_FALSE(near(pixel({72, 10}), selection));
    // The layer cells of slides 0 and 2 in their columns, over the background beside them.
    const QColor background = storyboard->scrollView()->backgroundColor();
    auto *cell = storyboard->layerView(show.layer(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_GE(cell->frame().left(), 20.0);
    EXPECT_LE(cell->frame().right(), 124.0);
    // Its outline, beside the thumbnail.
    EXPECT_FALSE(near(pixel({cell->frame().left() + 3, cell->frame().center().y()}), background));
    EXPECT_TRUE(near(pixel({5, cell->frame().center().y()}), background));
    // Above it the tile's own tint over the background (the playhead's slide is tinted).
    const QColor tint = storyboard->slideView(show.slide(0))->backgroundColor(background.lightnessF() < 0.5);
    const auto over = [&](int b, int t) { return int(std::lround(tint.alphaF() * t + (1.0 - tint.alphaF()) * b)); };
    const QColor tinted(over(background.red(), tint.red()), over(background.green(), tint.green()),
                        over(background.blue(), tint.blue()));
    EXPECT_TRUE(near(pixel({cell->frame().center().x(), cell->frame().top() - 3}), tinted));
    // The blank cell of the selected slide is outlined in the selection colour at 0.8 over the background.
    auto *blank = storyboard->scene().modelToViewMap().value(show.slide(1)->uuid() + QStringLiteral("-blank"));
    ASSERT_TRUE(blank);
    const auto mix = [](int a, int b) { return int(std::lround(0.8 * a + 0.2 * b)); };
    const QColor outline(mix(selection.red(), background.red()), mix(selection.green(), background.green()),
                         mix(selection.blue(), background.blue()));
    int outlined = 0;
    for (double x = blank->frame().left(); x < blank->frame().right(); x += 1.0)
        outlined += near(pixel({x, blank->frame().bottom() - 1.5}), outline);
    EXPECT_GT(outlined, blank->frame().width() / 3);
    // The cells hang from the bottom of the layer band, above the audio tracks.
    EXPECT_EQ(cell->frame().bottom(), 300 - 20 - (23 * 3 + 16) - 8);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

TEST(StoryboardScene, AStoryboardAtRestPaintsNothingAndASelectedNumberStandsAtFullStrength)
{
    // In either mode a change of selection is painted, and then, with nothing changing, nothing more.
    for (const Mode mode : {Mode::timeline, Mode::storyboard}) {
        CommandShow show({1, 1, 1});
        const auto storyboard = shownAtFullScale(show);
        storyboard->setViewMode(mode);
        settle(*storyboard);
        PaintCounter paints(storyboard->scrollView()->viewport());
        show.controller->select({show.slide(1)}, {}, {}, false);
        settle(*storyboard, 200);
        EXPECT_GT(paints.count, 0) << "the selection is not painted, mode " << int(mode);
        paints.count = 0;
        settle(*storyboard, 500);
        EXPECT_EQ(paints.count, 0) << "the storyboard at rest goes on painting, mode " << int(mode);
    }

    CommandShow show({1, 1, 1});
    const auto storyboard = shownAtFullScale(show);
    show.controller->select({show.slide(1)}, {}, {}, false);
    settle(*storyboard);
    // The selected slide's bare number, dimmed while deselected, is white in full on its selection band.
    auto *label = storyboard->slideView(show.slide(1))->topLabel();
    ASSERT_TRUE(label);
    ASSERT_EQ(label->stringValue(), QStringLiteral("2"));
    const QImage image = storyboard->scrollView()->viewport()->grab().toImage();
    const double ratio = image.devicePixelRatio();
    const QRect area =
        storyboard->scrollView()->mapFromScene(label->mapRectToScene(label->boundingRect())).boundingRect();
    int white = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(int(x * ratio), int(y * ratio));
            white += qRed(pixel) > 230 && qGreen(pixel) > 230 && qBlue(pixel) > 230;
        }
    }
    EXPECT_GT(white, 2) << "the selected slide's number is not drawn at full strength";
}

TEST(StoryboardScene, LayersBlankCellsAndTheEndTilesFollowInsertsAndRemovals)
{
    CommandShow show({0, 1, 1});
    const auto storyboard = storyboardOf(show);
    showScene(show.document, *storyboard, QSize(600, 300));
    settle(*storyboard);
    const auto blankOf = [&](qsizetype index) {
        return storyboard->scene().modelToViewMap().value(show.slide(index)->uuid() + QStringLiteral("-blank"));
    };
    ASSERT_TRUE(blankOf(0));
    const auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    show.controller->insert(layer, show.slide(0), 0);
    settle(*storyboard);
    EXPECT_FALSE(blankOf(0));
    auto *cell = storyboard->layerView(layer);
    ASSERT_TRUE(cell);
    // In its slide's column, in the lowest row like the other slides' first layers.
    EXPECT_EQ(cell->frame(), QRectF(24, storyboard->layerView(show.layer(1, 0))->frame().top(), 96, 96));
    show.controller->deleteObject(layer);
    settle(*storyboard);
    EXPECT_FALSE(storyboard->layerView(layer));
    ASSERT_TRUE(blankOf(0));
    EXPECT_EQ(blankOf(0)->frame().left(), 24.0);

    const auto first = show.slide(0);
    const auto second = show.slide(1);
    show.controller->deleteObject(first);
    // At once, before the merged relayout.
    EXPECT_EQ(storyboard->scene().firstSlideView(), storyboard->slideView(second));
    EXPECT_FALSE(storyboard->slideView(first));
    // Through the animated relayout.
    settle(*storyboard, 400);
    ASSERT_EQ(tiles(*storyboard).size(), 2u);
    EXPECT_EQ(storyboard->slideView(second)->frame().left(), 20.0);
    EXPECT_EQ(storyboard->layerView(show.layer(0, 0))->frame().left(), 24.0);
    // The width stays what it was: the strip does not jump back under the user's scroll position.
    // (Its padding, the slides' rectangles from the padding on, and the padding.)
    EXPECT_EQ(storyboard->rootView()->size().width(), 20 + 20 + 3 * 104 + 20);
}

// A layer's delete or its undo moves no slide's edge: the pass that follows reads no slide of the show again.
// A slide's own change that moves edges (its duration in the timeline, a folded chapter it takes) has them
// laid out anew from where it moved them.
TEST(StoryboardScene, ALayersChangeReadsNoSlideAgainAndASlidesOwnChangeMovesTheEdgesItMoves)
{
    CommandShow show({1, 2, 1, 1, 1});
    const auto storyboard = storyboardOf(show);
    showScene(show.document, *storyboard, QSize(800, 300));
    storyboard->setStoryboardScale(1.0);
    storyboard->setTimelineScale(1.0);
    const auto rects = [&] {
        std::vector<QRectF> all;
        for (qsizetype index = 0; index < 5; ++index)
            all.push_back(storyboard->layoutRect(index));
        return all;
    };
    // What a layout from nothing gives for the show as it is now.
    const auto freshRects = [&] {
        storyboard->scene().invalidateHorizontalLayout();
        return rects();
    };
    for (const Mode mode : {Mode::storyboard, Mode::timeline}) {
        storyboard->setViewMode(mode);
        settle(*storyboard, 400);
        const std::vector<QRectF> before = rects();
        testsupport::LogCapture log(platform::logStoryboard());
        // Chosen as a click on its cell chooses it, with its slide, and deleted by the storyboard's Delete.
        show.controller->select({show.slide(1)}, {show.layer(1, 0)}, {}, false);
        show.undo().removeAllActions();
        settle(*storyboard);
        storyboard->selection().editCommands().remove();
        settle(*storyboard);
        ASSERT_EQ(show.slide(1)->countOfVisualObjects(), 1);
        EXPECT_EQ(log.linesContaining(QStringLiteral("calculated rect")).size(), 0u) << int(mode);
        EXPECT_GE(log.linesContaining(QStringLiteral("._updateSubviewLayout(animated:)")).size(), 1u) << int(mode);
        show.undo().undo();
        settle(*storyboard);
        ASSERT_EQ(show.slide(1)->countOfVisualObjects(), 2);
        EXPECT_EQ(log.linesContaining(QStringLiteral("calculated rect")).size(), 0u) << int(mode);
        EXPECT_EQ(rects(), before) << int(mode);
        EXPECT_EQ(rects(), freshRects()) << int(mode);
    }

    // The timeline: the second slide twice as long moves the edges of the slides after it.
    settle(*storyboard);
    show.slide(1)->setDuration(show.slide(1)->duration() * 2);
    settle(*storyboard);
    const std::vector<QRectF> longer = rects();
    EXPECT_GT(longer[2].left(), storyboard->layoutRect(1).left() + 1.5 * (longer[0].width()));
    EXPECT_EQ(longer, freshRects());

    // The storyboard: a folded chapter taken by the second slide folds the slides after it.
    storyboard->setViewMode(Mode::storyboard);
    settle(*storyboard, 400);
    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    chapter->setExpanded(false);
    show.slide(1)->setChapterObject(chapter);
    settle(*storyboard);
    const std::vector<QRectF> folded = rects();
    EXPECT_EQ(folded[2].left(), folded[1].right());
    EXPECT_EQ(folded[2].width(), 6.0);
    EXPECT_EQ(folded, freshRects());
}

TEST(StoryboardScene, ACollapsedChapterFoldsItsSlidesInBothModes)
{
    CommandShow show({1, 1, 1, 1, 1});
    const auto storyboard = storyboardOf(show);
    showScene(show.document, *storyboard, QSize(800, 300));
    storyboard->setViewMode(Mode::storyboard);
    storyboard->setStoryboardScale(1.0);
    storyboard->setTimelineScale(1.0);
    settle(*storyboard);
    storyboard->selection().addRemoveChapter(show.slide(1));
    ASSERT_TRUE(show.slide(1)->chapterObject());
    show.slide(1)->chapterObject()->setExpanded(true);
    storyboard->selection().collapseAllChapters();
    settle(*storyboard, 400);
    const auto lefts = [&] {
        std::vector<double> x;
        for (qsizetype index = 0; index < 5; ++index)
            x.push_back(storyboard->scene().ensurePlaced(storyboard->slideView(show.slide(index)))->frame().left());
        return x;
    };
    EXPECT_EQ(lefts(), (std::vector<double>{20, 124, 228, 234, 240}));
    storyboard->setViewMode(Mode::timeline);
    settle(*storyboard, 400);
    // The timeline: the first slide as long as its time at 100 points a second, then 10 for every slide of
    // the chapter.
    show.document->updateCheckpointTimesIfNeeded();
    const auto times = show.document->checkpointTimes();
    ASSERT_GE(times.size(), 6u);
    const double first = 20 + std::round(times[1].time * 100);
    EXPECT_GT(first, 20);
    EXPECT_EQ(lefts(), (std::vector<double>{20, first, first + 10, first + 20, first + 30}));
    storyboard->selection().expandAllChapters();
    settle(*storyboard, 400);
    // Far out of sight now: read where it is placed.
    EXPECT_EQ(storyboard->scene().ensurePlaced(storyboard->slideView(show.slide(4)))->frame().left(),
              20 + std::round(times[4].time * 100));
}

TEST(StoryboardScene, ZoomingKeepsThePlayheadSlideOrElseTheOneInTheMiddleWhereItWas)
{
    CommandShow show({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const auto storyboard = storyboardOf(show);
    showScene(show.document, *storyboard, QSize(500, 300));
    storyboard->setViewMode(Mode::storyboard);
    storyboard->setStoryboardScale(1.0);
    settle(*storyboard);
    struct Case {
        const char *name;
        qint64 playhead;
        double scrollX;
        qsizetype kept;
    };
    // Slide 12 lies at 1268 … 1372; in the second case the playhead slide is out of sight and the slide in
    // the middle of the visible part (x = 1000 + 250 falls in slide objects 11) stays.
    for (const Case &c : {Case{"playhead in sight", 12, 1000, 12}, Case{"playhead out of sight", 1, 1000, 11}}) {
        storyboard->setStoryboardScale(1.0);
        // Long enough for the last zoom's fixed slide to be let go.
        settle(*storyboard, 400);
        show.controller->setPlayhead(c.playhead, false, false);
        storyboard->scrollView()->scrollToPoint(QPointF(c.scrollX, 0));
        const double before =
            storyboard->layoutRect(c.kept).center().x() - storyboard->scrollView()->scrollPosition().x();
        storyboard->didZoom(Storyboard::GestureState::began, 0.0);
        storyboard->didZoom(Storyboard::GestureState::changed, -0.5);
        settle(*storyboard);
        EXPECT_EQ(storyboard->storyboardScale(), 0.75) << c.name;
        const double after =
            storyboard->layoutRect(c.kept).center().x() - storyboard->scrollView()->scrollPosition().x();
        EXPECT_NEAR(after, before, 1.0) << c.name;
        EXPECT_NE(storyboard->scrollView()->scrollPosition().x(), c.scrollX) << c.name;
    }
}

TEST(StoryboardScene, EveryItemNamesTheSlideItBelongsToAndOnlyATransitionTakesPressesFirst)
{
    CommandShow show({2, 0, 1});
    const auto storyboard = storyboardOf(show);
    settle(*storyboard);
    storyboard->scene().placeAll();
    const auto &map = storyboard->scene().modelToViewMap();
    const auto transition = show.slide(2)->transitionObject();
    ASSERT_TRUE(transition);
    struct Case {
        const char *item;
        SVMacStoryboardObjectView *view;
        std::shared_ptr<SVSlideObject> slide;
        bool first;
    };
    for (const Case &c :
         {Case{"tile", storyboard->slideView(show.slide(1)), show.slide(1), false},
          Case{"blank cell", map.value(SVMacStoryboardBlankView::key(*show.slide(1))), show.slide(1), false},
          Case{"upper layer cell", storyboard->layerView(show.layer(0, 1)), show.slide(0), false},
          Case{"transition", map.value(transition->uuid()), show.slide(2), true},
          Case{"playhead", storyboard->playheadView(), nullptr, false}}) {
        ASSERT_TRUE(c.view) << c.item;
        EXPECT_EQ(c.view->slideObject(), c.slide) << c.item;
        EXPECT_EQ(c.view->takesPressesFirst(), c.first) << c.item;
    }
}

} // namespace
