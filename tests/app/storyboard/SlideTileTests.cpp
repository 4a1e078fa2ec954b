/*
 * Checks how a slide's tile on the storyboard presents itself: label texts and opacities,
 * background tint, divider, edge strips and hit area. Apart from the tint table, which calls a
 * static function, the tests build a CommandShow, fetch its storyboard and look tiles up by their
 * slide. Where layout or updates from the model matter, the scene is shown and settled before
 * anything is read. Slide indices start at 0 but the numbers on the tiles at 1, so slide(1) reads
 * "2".
 */
#include "InsertCommandFixtures.h"
#include "StoryboardFixtures.h"

#include "model/SVColor.h"
#include "slideshow/SVChapterObject.h"
#include "storyboard/SVMacStoryboardDivider.h"
#include "storyboard/SVMacStoryboardLabelTrack.h"
#include "storyboard/SVMacStoryboardSlideView.h"

#include <QLocale>
#include <cmath>
#include <functional>

// This file's own names, apart from those of the test files compiled with it.
namespace slide_tile_tests {

namespace {

using commandfixtures::CommandShow;
using storyboardfixtures::settle;
using storyboardfixtures::showScene;
using ContinueType = SVSlideObject::ContinueType;

std::shared_ptr<SVMacStoryboardViewController> storyboardOf(const CommandShow &show)
{
    return show.document->windowController()->storyboardViewController();
}

TEST(SlideTile, LabelTextsFollowTheSlideAndItsChapter)
{
    struct Case {
        const char *what;
        std::function<void(CommandShow &)> change;
        QString top;
        double topAlpha;
        QString bottom;
    };
    // The default locale formats the number, so the expected text carries that locale's decimal
    // separator: "3.0 s" with a point, "3,0 s" with a comma.
    const QString duration = QLocale().toString(3.0, 'f', 1) + QStringLiteral(" s");
    const Case cases[] = {
        {"a bare slide shows its number, dimmed", [](CommandShow &) {}, QStringLiteral("2"), 0.25, duration},
        {"a named slide shows its name", [](CommandShow &show) { show.slide(1)->setName(QStringLiteral("Beach")); },
         QStringLiteral("Beach"), 1.0, duration},
        {"an expanded looping chapter",
         [](CommandShow &show) {
             show.controller->addChapterObject(show.slide(1));
             show.slide(1)->chapterObject()->setName(QStringLiteral("Intro"));
             show.slide(1)->chapterObject()->setLoops(true);
         },
         QStringLiteral("\u25BC Intro \u21BA"), 1.0, duration},
        {"a folded chapter",
         [](CommandShow &show) {
             show.controller->addChapterObject(show.slide(1));
             show.slide(1)->chapterObject()->setName(QStringLiteral("Intro"));
             // Folding swaps the leading triangle. The name is followed by a space although no
             // loop or variant mark comes after it, so the expected text ends in one.
             show.slide(1)->chapterObject()->setExpanded(false);
         },
         QStringLiteral("\u25B6\uFE0E Intro "), 1.0, duration},
        {"a chapter in variant B only, among several variants",
         [](CommandShow &show) {
             show.controller->addChapterObject(show.slide(1));
             show.slide(1)->chapterObject()->setName(QStringLiteral("Intro"));
             // Leaving out A and C leaves B, which the label names after the chapter. The next row
             // leaves out all three, and a "!" takes the letter's place.
             show.slide(1)->chapterObject()->setIncluded(false, QStringLiteral("A"));
             show.slide(1)->chapterObject()->setIncluded(false, QStringLiteral("C"));
         },
         QStringLiteral("\u25BC Intro B"), 1.0, duration},
        {"a chapter in no variant",
         [](CommandShow &show) {
             show.controller->addChapterObject(show.slide(1));
             show.slide(1)->chapterObject()->setName(QStringLiteral("Intro"));
             for (const char *variant : {"A", "B", "C"})
                 show.slide(1)->chapterObject()->setIncluded(false, QString::fromLatin1(variant));
         },
         QStringLiteral("\u25BC Intro !"), 1.0, duration},
        {"a click continues", [](CommandShow &show) { show.slide(1)->setContinueType(ContinueType::userEvent); },
         QStringLiteral("2"), 0.25, QStringLiteral("\u2192")},
        {"an audio marker continues",
         [](CommandShow &show) { show.slide(1)->setContinueType(ContinueType::audioMarker); }, QStringLiteral("2"),
         0.25, QStringLiteral("\u266B")},
        {"the audio marker is missing",
         [](CommandShow &show) {
             show.slide(1)->setContinueType(ContinueType::audioMarker);
             show.slide(1)->setState(qint64(SVSlideObject::AuthoringState::missingAudioMarker));
         },
         QStringLiteral("2"), 0.25, QStringLiteral("\u266B \U0001F6D1")},
        {"a network event continues",
         [](CommandShow &show) { show.slide(1)->setContinueType(ContinueType::networkEvent); }, QStringLiteral("2"),
         0.25, QStringLiteral("\u224B")},
    };
    for (const Case &c : cases) {
        // A new show for each row keeps one row's chapter, name or continue type out of the next.
        CommandShow show({1, 1, 1});
        const auto storyboard = storyboardOf(show);
        showScene(show.document, *storyboard, QSize(600, 300));
        show.slide(1)->setDuration(3.0);
        settle(*storyboard);
        c.change(show);
        auto *tile = storyboard->slideView(show.slide(1));
        ASSERT_TRUE(tile) << c.what;
        // With no settle since the change, the text functions must already give the new values;
        // the label items are compared after settling.
        EXPECT_EQ(tile->topLabelText(), c.top) << c.what;
        EXPECT_EQ(tile->topLabelAlpha(), c.topAlpha) << c.what;
        EXPECT_EQ(tile->bottomLabelText(), c.bottom) << c.what;
        // The labels follow the model by themselves.
        settle(*storyboard);
        EXPECT_EQ(tile->topLabel()->stringValue(), c.top) << c.what;
        EXPECT_EQ(tile->bottomLabel()->stringValue(), c.bottom) << c.what;
    }
}

TEST(SlideTile, TintByChapterColourPlayheadAndScheme)
{
    struct Case {
        std::optional<QColor> chapter;
        bool playhead;
        bool dark;
        QColor expected;
    };
    const QColor colour = QColor::fromRgbF(0.8f, 0.1f, 0.4f);
    // Away from the playhead the scheme makes no difference: a chapter's colour is used unchanged
    // at alpha 0.1, and without a chapter the tint is transparent. At the playhead a chapter's
    // tint has alpha 0.2. The light scheme halves its channels, (0.8, 0.1, 0.4) to (0.4, 0.05,
    // 0.2); the dark one lifts green from 0.1 to 0.25 and keeps the other two.
    const Case cases[] = {
        {colour, true, true, QColor::fromRgbF(0.8f, 0.25f, 0.4f, 0.2f)},
        {colour, true, false, QColor::fromRgbF(0.4f, 0.05f, 0.2f, 0.2f)},
        {colour, false, true, QColor::fromRgbF(0.8f, 0.1f, 0.4f, 0.1f)},
        {colour, false, false, QColor::fromRgbF(0.8f, 0.1f, 0.4f, 0.1f)},
        {std::nullopt, true, true, QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.1f)},
        {std::nullopt, true, false, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.1f)},
        {std::nullopt, false, true, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.0f)},
        {std::nullopt, false, false, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.0f)},
    };
    for (const Case &c : cases) {
        const QColor tint = SVMacStoryboardSlideView::backgroundColor(c.chapter, c.playhead, c.dark);
        EXPECT_EQ(tint.rgba64(), c.expected.rgba64())
            << c.chapter.has_value() << c.playhead << c.dark << " gives " << tint.name(QColor::HexArgb).toStdString();
    }
}

TEST(SlideTile, TheTintFollowsTheChapterColourAndThePlayhead)
{
    CommandShow show({1, 1, 1, 1});
    const auto storyboard = storyboardOf(show);
    showScene(show.document, *storyboard, QSize(800, 300));
    settle(*storyboard);
    // The chapter object sits on slide 1 and reaches over the slides after it, so slide 0 stays
    // outside.
    show.controller->addChapterObject(show.slide(1));
    show.slide(1)->chapterObject()->setColor(std::make_shared<SVColor>(QColor::fromRgbF(0.0f, 0.5f, 1.0f)));
    show.controller->setPlayhead(3, false, false);
    settle(*storyboard);
    const auto tint = [&](int index) { return storyboard->slideView(show.slide(index))->backgroundColor(false); };
    EXPECT_EQ(tint(0).alpha(), 0) << "outside chapters and away from the playhead";
    // Slides 1 and 2 lie in the chapter; slide 3 too, and it holds the playhead.
    for (int index : {1, 2})
        EXPECT_EQ(tint(index).rgba64(), QColor::fromRgbF(0.0f, 0.5f, 1.0f, 0.1f).rgba64()) << index;
    // The light playhead rule again: (0, 0.5, 1) halved is (0, 0.25, 0.5), with alpha 0.2 in place
    // of 0.1.
    EXPECT_EQ(tint(3).rgba64(), QColor::fromRgbF(0.0f, 0.25f, 0.5f, 0.2f).rgba64());
    EXPECT_TRUE(storyboard->slideView(show.slide(3))->isPlayhead());
    EXPECT_FALSE(storyboard->slideView(show.slide(2))->isPlayhead());
}

TEST(SlideTile, LabelsAndDividerShowByTheChaptersFolding)
{
    // While the chapter is expanded, first and last change nothing. When it is folded, its first
    // tile keeps the top label, its last keeps the divider, and a tile in between shows none of
    // the three.
    struct Case {
        bool expanded, first, last;
        double top, bottom, divider;
    };
    // A bare slide number: its top alpha when it shows is the dimmed one.
    const Case cases[] = {
        {true, false, false, 0.25, 1.0, 1.0}, {true, true, true, 0.25, 1.0, 1.0},   {false, true, false, 0.25, 0, 0},
        {false, false, true, 0.0, 0.0, 1.0},  {false, false, false, 0.0, 0.0, 0.0},
    };
    CommandShow show({1, 1});
    const auto storyboard = storyboardOf(show);
    auto *tile = storyboard->slideView(show.slide(1));
    ASSERT_TRUE(tile && tile->divider);
    // One tile goes through all rows, so a call must also undo the one before: the third row takes
    // the divider to 0 and the fourth brings it back to 1.
    for (const Case &c : cases) {
        tile->updateAlpha(c.expanded, c.first, c.last);
        EXPECT_EQ(tile->topLabel()->opacity(), c.top) << c.expanded << c.first << c.last;
        EXPECT_EQ(tile->bottomLabel()->opacity(), c.bottom) << c.expanded << c.first << c.last;
        EXPECT_EQ(tile->divider->opacity(), c.divider) << c.expanded << c.first << c.last;
        // In Qt an item with zero opacity can still count as visible, so the flag is checked
        // separately.
        EXPECT_EQ(tile->topLabel()->isVisible(), c.top > 0.0);
    }
}

TEST(SlideTile, EdgesAndHits)
{
    CommandShow show({1, 1});
    const auto storyboard = storyboardOf(show);
    storyboard->setViewMode(SVMacStoryboardViewMode::storyboard);
    showScene(show.document, *storyboard, QSize(900, 300));
    settle(*storyboard);
    auto *tile = storyboard->slideView(show.slide(1));
    ASSERT_TRUE(tile);
    const QRectF bounds = tile->boundingRect();
    // The edges are strips 4 units wide inside the tile, in its own coordinates: at a width of 100
    // the right one would cover x 96 to 100.
    EXPECT_EQ(tile->leftEdge(), QRectF(0, 0, 4, bounds.height()));
    EXPECT_EQ(tile->rightEdge(), QRectF(bounds.width() - 4, 0, 4, bounds.height()));
    const QRectF frame = tile->frame();
    struct Case {
        const char *what;
        QPointF point;
        bool hits;
    };
    // These points are in the parent item's coordinates, like the frame, so the label's rectangle
    // is mapped there first. The left border belongs to the tile, the right one does not.
    const Case cases[] = {
        {"inside the tile", frame.center(), true},
        {"its left edge", QPointF(frame.left(), frame.center().y()), true},
        {"its right edge is outside", QPointF(frame.right(), frame.center().y()), false},
        {"its top label",
         tile->topLabel()->mapRectToItem(tile->parentItem(), tile->topLabel()->boundingRect()).center(), true},
        {"left of the tile", QPointF(frame.left() - 1, frame.center().y()), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tile->contains(c.point), c.hits) << c.what;
}

} // namespace

} // namespace slide_tile_tests
