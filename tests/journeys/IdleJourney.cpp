#include "Journey.h"

#include <QDir>
#include <QFile>

using namespace journey;

namespace {

// What an idle window may take of one core: it draws nothing while nothing changes.
constexpr double idleShare = 0.02;

} // namespace

class IdleJourney : public Journey {
protected:
    // Once the window has come to rest, the program's processor time over `span` of idleness, with the
    // pointer away from every control; expected under `idleShare` of a core.
    void expectIdle(const DocumentLayout &layout, const QString &after, std::chrono::milliseconds span = 15s)
    {
        desktop->moveTo(layout.emptyStageMargin);
        waitForRest(layout.stagePane | layout.storyboard | layout.statusBar, 2s, 20s);
        const auto share = program->processorShare(span);
        keep(QStringLiteral("idle-") + QString(after).replace(u' ', u'-'));
        ASSERT_TRUE(share) << "the program ended " << after.toStdString();
        std::printf("idle %s: %.1f %% of a core\n", qPrintable(after), *share * 100.0);
        EXPECT_LT(*share, idleShare) << "the idle window takes " << *share * 100.0 << " % of a core "
                                     << after.toStdString();
    }
};

// A show of twelve slides left open does nothing while the user does nothing: over 30 s right after it
// opens, and over 15 s each once playback, full-screen playback and an export have ended.
TEST_F(IdleJourney, AnIdleWindowIdles)
{
    // Short slides keep playback and the export short.
    QDir().mkpath(home.filePath(QStringLiteral(".config/Slidovia")));
    QFile preferences(home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini")));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
    preferences.write("[General]\nSVSlideObject-duration=1.0\n");
    preferences.close();
    QRect picture;
    const auto window = openMadeShow(QStringLiteral("Twelve"), 12, picture);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    ASSERT_EQ(waitForStoryboardCells(layout, 12, QStringLiteral("opened"), 30s).size(), 12u);
    ASSERT_NO_FATAL_FAILURE(expectIdle(layout, QStringLiteral("with the show open"), 30s));

    desktop->click(layout.playPause);
    pause(3s);
    keep(QStringLiteral("playing"));
    desktop->click(layout.stop);
    pause(1s);
    ASSERT_NO_FATAL_FAILURE(expectIdle(layout, QStringLiteral("after playback")));

    const QImage editing = keep(QStringLiteral("editing"));
    const QRect menuBar(0, 0, Desktop::width, layout.stagePane.top());
    ASSERT_TRUE(playFullScreenThroughTheAssistant()) << "Play Full Screen opens no playback assistant";
    EXPECT_TRUE(
        waitUntil([&] { return pixels::changedShare(editing, desktop->screenshot(), menuBar) > 0.5; }, 15s, 200ms))
        << "full-screen playback does not start";
    pause(2s);
    keep(QStringLiteral("full-screen"));
    desktop->key(QStringLiteral("Escape"));
    EXPECT_TRUE(
        waitUntil([&] { return pixels::changedShare(editing, desktop->screenshot(), menuBar) < 0.05; }, 10s, 200ms))
        << "Escape does not end full-screen playback";
    ASSERT_NO_FATAL_FAILURE(expectIdle(layout, QStringLiteral("after full screen")));

    // Share > ProRes Movie… at its smallest size (the second field), into the save panel, the render page, Done.
    menuInDocument('a', -2);
    const auto sheet = desktop->waitForWindowTitled(QStringLiteral("ProRes Movie"), 20s);
    ASSERT_TRUE(sheet) << "the sharing assistant did not open";
    pause(800ms);
    desktop->key(QStringLiteral("Tab"));
    desktop->key(QStringLiteral("Tab"));
    desktop->key(QStringLiteral("Home")); // 480p
    pause(300ms);
    keep(QStringLiteral("export-options"));
    desktop->key(QStringLiteral("Return"));
    const QString moviePath = workPath(QStringLiteral("Twelve.mov"));
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Choose Destination"), moviePath))
        << "no save panel for the movie";
    pause(500ms);
    desktop->focus(*sheet);
    desktop->key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(moviePath); }, 180s, 500ms)) << "no movie was written";
    const QRect forward(sheet->geometry.right() - 106, sheet->geometry.bottom() - 48, 86, 26);
    EXPECT_TRUE(waitUntil([&] { return lightPixels(desktop->screenshot(), forward) > 40; }, 60s, 200ms))
        << "the assistant does not come to its finish page";
    keep(QStringLiteral("export-finished"));
    desktop->focus(*sheet);
    desktop->key(QStringLiteral("Return")); // Done
    EXPECT_TRUE(desktop->waitForWindowGone(sheet->id, 10s)) << "the assistant stays open after Done";
    ASSERT_NO_FATAL_FAILURE(expectIdle(layout, QStringLiteral("after an export")));

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
