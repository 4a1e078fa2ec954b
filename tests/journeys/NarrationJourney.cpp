#include "Journey.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace journey;

// On a machine without any sound input, narration is recorded over a three-slide show as a new user would:
// Slideshow > Record Narration… opens the popover at the playhead, which offers "No input (silence)"; Start
// plays the preview, Stop ends it, and the silent narration is in the package once the show is saved.
TEST_F(Journey, NarrationWithoutAnInput)
{
    QRect picture;
    const auto window = openMadeShow(QStringLiteral("Narrated"), 3, picture);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    const QImage before = keep(QStringLiteral("before"));

    const auto opening = openNarrationPopover(before);
    ASSERT_TRUE(opening);
    const QImage &opened = opening->opened;
    const QRect popover = opening->area;
    const QRect record = opening->record;

    desktop->click(record.center());
    // Recording: the button's dot turns red, then blinks.
    const QColor red(255, 0, 0);
    const auto dotIsRed = [&] { return !pixels::regionOf(desktop->screenshot(), red, record, 60, 1).isEmpty(); };
    ASSERT_TRUE(waitUntil(dotIsRed, 15s, 50ms))
        << "the recording does not start; clicked " << record.center().x() << "," << record.center().y() << " in "
        << popover.x() << "," << popover.y() << " " << popover.width() << "x" << popover.height();
    keep(QStringLiteral("recording"));
    EXPECT_TRUE(waitUntil([&] { return !dotIsRed(); }, 5s, 50ms)) << "the indicator does not blink";
    EXPECT_TRUE(waitUntil(dotIsRed, 5s, 50ms)) << "the indicator does not blink";

    const QImage recording = desktop->screenshot();
    desktop->click(record.center());
    // The preview ends: the stage shows the authoring view again.
    ASSERT_TRUE(waitUntil(
        [&] { return pixels::changedShare(opened, desktop->screenshot(), layout.stageCanvas) < 0.02; }, 15s, 200ms))
        << "the recording does not end";
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 15s));
    const QImage recorded = keep(QStringLiteral("recorded"));
    // The narration lies on its track under the one slide the take played (the first lasts 8 s).
    const QRect belowPopover(layout.storyboard.left(), popover.bottom() + 1, layout.storyboard.width(),
                             layout.storyboard.bottom() - popover.bottom());
    const QRect narration = pixels::changedRegion(opened, recorded, belowPopover);
    EXPECT_GT(narration.width(), 60) << "no narration on the storyboard";
    EXPECT_LT(narration.right(), window->geometry.left() + 130) << "the narration spans more than the first slide";
    EXPECT_FALSE(dotIsRed()) << "the indicator still blinks";
    EXPECT_GT(pixels::changedShare(opened, recorded, record), 0.01)
        << "the record button is not dimmed over the slide that has narration now";
    EXPECT_GT(pixels::changedShare(recording, recorded, record), 0.01);

    const QString packagePath = workPath(QStringLiteral("Narrated.svs"));
    ASSERT_TRUE(save(packagePath));
    QStringList narrations;
    for (const QString &name : QDir(packagePath + QStringLiteral("/Files")).entryList({QStringLiteral("*.aif")}))
        narrations << name;
    ASSERT_EQ(narrations.size(), 1) << "one narration file in the package";
    QFile aiff(packagePath + QStringLiteral("/Files/") + narrations.front());
    ASSERT_TRUE(aiff.open(QIODevice::ReadOnly));
    const QByteArray header = aiff.read(54);
    EXPECT_EQ(header.left(4), "FORM");
    EXPECT_EQ(header.mid(8, 4), "AIFF");
    // More than a second of 48 kHz stereo 16-bit silence.
    EXPECT_GT(aiff.size(), 54 + 48000 * 4);
    EXPECT_EQ(aiff.readAll(), QByteArray(aiff.size() - 54, '\0'));

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
