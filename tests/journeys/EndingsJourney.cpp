#include "Journey.h"

#include "../../bench/BenchWavFile.h"

#include <QDir>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <functional>

using namespace journey;

namespace {

enum class Way { fileClose, closeButton, quit };

struct WayOut {
    const char *name;
    bool withPicture;
    bool saved;
    Way way;
    // Whether the program must ask about changes; unset when either is right.
    std::optional<bool> asks;
};

const WayOut endings[] = {
    {"FileCloseOfSavedShow", true, true, Way::fileClose, false},
    {"CloseButtonOfSavedShow", true, true, Way::closeButton, false},
    {"QuitWithoutChanges", true, true, Way::quit, false},
    {"QuitWithChangesDontSave", true, false, Way::quit, true},
    {"CloseWithChangesDontSave", true, false, Way::closeButton, true},
    {"EmptyShowClosedThenChooserClosed", false, false, Way::fileClose, std::nullopt},
};

void PrintTo(const WayOut &wayOut, std::ostream *stream)
{
    *stream << wayOut.name;
}

class Endings : public Journey, public ::testing::WithParamInterface<WayOut> {};

} // namespace

// Every way of closing a show and of quitting ends the program well.
TEST_P(Endings, EndWell)
{
    const WayOut &ending = GetParam();
    start();
    const auto window = createShow(QStringLiteral("Ending"));
    ASSERT_TRUE(window) << "no document window after Create";
    const DocumentLayout layout(*window);
    if (ending.withPicture) {
        const QString picturePath = workPath(QStringLiteral("Harbour.png"));
        writeTestPicture(picturePath);
        ASSERT_TRUE(insertImages({picturePath}));
        ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    }
    if (ending.saved) {
        ASSERT_TRUE(save(workPath(QStringLiteral("Ending.svs"))));
    }
    keep(QStringLiteral("before"));

    switch (ending.way) {
    case Way::fileClose:
        menuInDocument('f', 2);
        break;
    case Way::closeButton: {
        // The window manager's close button, at the right end of the title bar.
        const int titleBar = window->geometry.top() - window->frame.top();
        desktop->click(QPoint(window->frame.right() - 10, window->frame.top() + titleBar / 2));
        break;
    }
    case Way::quit:
        menuInDocument('f', -1);
        break;
    }
    const auto prompt = waitForPrompt(3s);
    if (ending.asks) {
        EXPECT_EQ(prompt.has_value(), *ending.asks) << (*ending.asks ? "no prompt about the changes" : "a prompt");
    }
    if (prompt) {
        keep(QStringLiteral("prompt"));
        answerDontSave();
    }
    if (ending.way != Way::quit) {
        EXPECT_TRUE(desktop->waitForWindowGone(window->id, 20s)) << "the window stays open";
        const auto chooser = waitForChooser();
        ASSERT_TRUE(chooser) << "no chooser after the show closed";
        keep(QStringLiteral("chooser"));
        closeChooser(*chooser);
    }
    expectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(Journey, Endings, ::testing::ValuesIn(endings),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// A sheet or assistant over the show, and how the user opens it from the document window.
struct OpenSheet {
    const char *name;
    int signal;
    std::function<void()> open;
};

} // namespace

// The session ends (SIGTERM) or the terminal closes (SIGHUP) while a sheet or an assistant is up over the show,
// or another of its windows is open beside it, one moment after it opened: the program ends well, whichever it
// is.
TEST_F(Journey, TheSessionEndsWellWithEverySheetUp)
{
    const QString package = workPath(QStringLiteral("Sheets.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(package, 2));
    // A copy whose photos are gone, for the missing media files' sheet.
    const QString lost = workPath(QStringLiteral("Lost.svs"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-R"), package, lost}), 0);
    ASSERT_TRUE(QDir(lost + QStringLiteral("/Files")).removeRecursively());
    for (const QString &name : QDir(work.path()).entryList({QStringLiteral("picture-*.png")}, QDir::Files))
        ASSERT_TRUE(QFile::remove(workPath(name)));
    const QString song = workPath(QStringLiteral("song.wav"));
    bench::writeWav(song, 8000, 2, 8 * 8000, [](int frame, int) { return int16_t((frame / 20) % 2 ? 24000 : -24000); });

    const auto menu = [this](char letter, int downs) {
        return [this, letter, downs] { menuInDocument(letter, downs); };
    };
    const auto keys = [this](const char *combination) {
        return [this, combination] { keyInDocument(QString::fromLatin1(combination)); };
    };
    // Locate Missing Files, the first button of the question the show opens with.
    const auto locate = [this] { desktop->key(QStringLiteral("Return")); };
    const OpenSheet sheets[] = {
        {"missing-media-files", SIGTERM, locate},
        {"missing-media-files-hung-up", SIGHUP, locate},
        // Ended within the half second in which the assistant takes the keys.
        {"audio-marker-assistant", SIGTERM,
         [this, &song] {
             ASSERT_TRUE(insertAudioFromMenu(song)) << "no file dialog for the song";
             pause(1500ms);
             menuInDocument('s', -3);
         }},
        {"slideshow-settings", SIGHUP, keys("ctrl+shift+comma")},
        {"animation-assistant", SIGTERM, menu('s', -3)},
        {"map-assistant", SIGHUP, menu('s', -2)},
        {"save-as-snippet", SIGTERM, menu('f', -5)},
        {"playback-assistant", SIGHUP, keys("ctrl+shift+Return")},
        {"sharing-assistant", SIGTERM, menu('a', -1)},
        // The program's other windows beside the show.
        {"media-browser", SIGHUP, menu('w', -2)},
        {"playback-diagnostics", SIGTERM, menu('w', -1)},
        {"preferences", SIGHUP, menu('e', -1)},
        // Help > Getting Started > 1. Welcome: the tutorial's panel and bubbles over the show.
        {"getting-started-tutorial", SIGTERM,
         [this] {
             menuInDocument('h', -2);
             pause(500ms);
             desktop->key(QStringLiteral("Return"));
         }},
    };
    for (const OpenSheet &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        const bool missing = QByteArray(sheet.name).startsWith("missing-media-files");
        // What an ending kept of an edited show would come back beside it: each row starts with the package alone.
        QDir(home.filePath(QStringLiteral(".local/share/Slidovia/Autosave Information"))).removeRecursively();
        start({missing ? lost : package});
        const auto window = waitForDocumentWindow();
        ASSERT_TRUE(window) << "the show does not open";
        if (missing) {
            ASSERT_TRUE(waitForPrompt(30s)) << "the missing photos are not offered to be located";
        } else {
            ASSERT_GT(waitForPictureOnStage(DocumentLayout(*window)).width(), 200);
        }
        // The windows there before, the media browser among them once a row left it open at the end.
        std::vector<unsigned long> before;
        for (const TopLevel &top : desktop->topLevels())
            before.push_back(top.id);
        ASSERT_NO_FATAL_FAILURE(sheet.open());
        const auto shown = waitForTopLevel(
            [&](const TopLevel &top) { return std::find(before.begin(), before.end(), top.id) == before.end(); }, 20s);
        ASSERT_TRUE(shown) << "the sheet does not open";
        program->sendSignal(sheet.signal);
        keep(QString::fromLatin1(sheet.name));
        expectCleanExit(20s);
        program.reset();
    }
}
