#pragma once

// What the journeys of the getting-started tutorial share: the tutorial started from the real Help menu
// with the fast silent voice, its yellow frames found on the screen, the step its panel shows read from the
// panel's progress bar, and Stop Tutorial.

#include "Journey.h"

#include <QImage>
#include <optional>

namespace journey {

// The row of the toolbar between the stage and the storyboard, and the sidebar right of the stage.
QRect toolbarRow(const DocumentLayout &layout);
QRect sidebarOf(const TopLevel &window, const DocumentLayout &layout);
// A frame around a button.
inline bool isSmallFrame(const QRect &frame)
{
    return frame.width() < 160 && frame.height() < 100;
}

class TutorialJourney : public Journey {
protected:
    void SetUp() override;
    void TearDown() override;

    // The frames of the tutorial: the system yellow.
    static const QColor frameYellow;

    // Preferences stored before the program starts, under [General]. The stage's marks of a picture's point
    // of interest are turned off in them, since they are drawn in the frames' yellow.
    void storePreferences(const QByteArray &lines = {});

    QRect screenRect() const { return QRect(QPoint(0, 0), desktop->screenshot().size()); }
    // A yellow frame within the area of the screen now (empty: none).
    QRect frameIn(const QRect &area) const;
    // Waits for a yellow frame within the area that `fits`, at rest where it stays (not flying in); empty when
    // none came.
    QRect waitForFrame(const QRect &area, const std::function<bool(const QRect &)> &fits,
                       std::chrono::milliseconds limit = 20s);
    // A frame across the area, at rest: half its width and more, less than 60 high (a strip of labels).
    QRect waitForFrameAcross(const QRect &area, std::chrono::milliseconds limit = 20s);
    // A menu the tutorial opened with one item framed: a frame of an item's height in the column of the menu
    // whose title starts at `menuLeft` in the menu bar of a window at the screen's left edge; empty when none
    // came.
    QRect waitForFramedMenuItem(int menuLeft, std::chrono::milliseconds limit = 20s);

    // The subtitle strip now: a window of its own centred across the screen near its top or bottom edge (a
    // chapter's caption stands in the middle); empty when none shows.
    QRect subtitleStrip() const;
    // Waits up to `limit` for a subtitle and expects it clear of `area`, which the step marks or asks for
    // (`what` names it in the failures); answers the strip seen, empty when none came.
    QRect expectSubtitleClearOf(const QRect &area, const char *what, std::chrono::milliseconds limit = 6s);

    // The panel: a small undecorated window in the bottom right corner of the screen.
    std::optional<TopLevel> panel() const;
    // The step the panel shows (1 for the first of `stepCount`), read from how far its progress bar is
    // filled; none without a panel or a bar.
    std::optional<int> panelStep(int stepCount) const;
    // Waits until the panel shows step `step` of `stepCount` or a later one; tells the last step seen.
    ::testing::AssertionResult waitForStep(int step, int stepCount, std::chrono::milliseconds limit = 30s);

    // Waits until the storyboard, at rest, shows `count` slide tiles (a bubble over it is no tile) and keeps
    // that screenshot as `name`; answers the tiles seen last, from left to right.
    std::vector<QRect> waitForTiles(const DocumentLayout &layout, size_t count, const QString &name,
                                    std::chrono::milliseconds limit = 30s);

    // Help > Getting Started > chapter `chapter` (1 to 11) in the real menu bar of the document window, then
    // waits for the panel.
    ::testing::AssertionResult startChapter(int chapter);
    // Stop Tutorial, the last button of the panel: the panel, every frame (within `watched`, all the screen
    // when empty: a stage's own yellow marks are left out so) and every window of the tutorial go, leaving
    // the windows `kept` tells.
    void stopTutorial(const std::function<bool(const TopLevel &)> &kept, const std::vector<QRect> &watched = {});
    // Once the panel has gone: every frame (within `watched`, as for stopTutorial) and every window of the
    // tutorial go too, leaving the windows `kept` tells; `when` names the moment in the failures.
    void expectNothingOfTheTutorialLeft(const std::function<bool(const TopLevel &)> &kept,
                                        const std::vector<QRect> &watched, const char *when);
    // With one show open: Stop Tutorial (as stopTutorial), then the show saved as `packageName` in the work
    // folder and the program quit; answers what the saved package holds (its error tells what went wrong).
    PackageContents stopSaveAndQuit(const std::vector<QRect> &watched, const QString &packageName);

    // Chapter 5, started on an empty show, done as it asks: the sample photos come, the Options button it
    // frames is clicked, every slide chosen (Ctrl+A), four seconds typed into the slide duration's field and
    // another transition type picked from its list. The panel counts chapter5StepCount steps from chapter 5 on;
    // the transition type is its fourth. Fails the test where a step does not come.
    void changeTheOptionsInChapter5(const DocumentLayout &layout, const QRect &sidebar);
    static constexpr int chapter5StepCount = 47;
};

} // namespace journey
