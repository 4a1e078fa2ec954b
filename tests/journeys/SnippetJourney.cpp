#include "Journey.h"
#include "PackageContents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/xattr.h>

using namespace journey;

namespace {

// Presses from the File menu's end up to Save as Snippet…: Quit and the three print commands stand below it.
constexpr int kSaveSnippetUps = 5;

// The text of a user attribute of the file; none when it has none (or the file system keeps none).
std::optional<QString> userAttribute(const QString &path, const char *name)
{
    char value[512] = {};
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    if (size < 0)
        return std::nullopt;
    return QString::fromUtf8(value, int(size));
}

// Whether the folder's file system keeps user attributes.
bool keepsUserAttributes(const QString &folder)
{
    const QString probe = folder + QStringLiteral("/.probe");
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    const bool kept = ::setxattr(QFile::encodeName(probe).constData(), "user.probe", "1", 1, 0) == 0;
    QFile::remove(probe);
    return kept;
}

} // namespace

// Two of three slides selected, File > Save as Snippet…: the sheet switches to the selected slides, takes a
// name, and OK writes the snippet of those two slides into the user's own snippets folder, tagged with its
// identifier. The open show keeps its three slides and its own file.
TEST_F(Journey, TwoSelectedSlidesAreSavedAsASnippet)
{
    const QString packagePath = workPath(QStringLiteral("Coast.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 3));

    start({packagePath});
    auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    const auto cells = waitForStoryboardCells(layout, 3, QStringLiteral("opened"), 30s);
    ASSERT_EQ(cells.size(), 3u);
    desktop->click(cells[0].center());
    pause(300ms);
    desktop->clickHolding(QStringLiteral("ctrl"), cells[2].center(), 1);
    pause(500ms);
    keep(QStringLiteral("two-selected"));

    menuInDocument('f', -kSaveSnippetUps);
    const auto sheet = desktop->waitForWindowTitled(QStringLiteral("Save Snippet"), 15s);
    ASSERT_TRUE(sheet) << "the Save Snippet sheet does not open";
    // The name field's caret blinks: the sheet never comes to rest while it has the keyboard.
    pause(1s);
    keep(QStringLiteral("sheet"));

    // The keyboard starts at the name; the save mode's menu stands before it.
    desktop->key(QStringLiteral("ctrl+a"));
    desktop->type(QStringLiteral("Two Slides"));
    desktop->key(QStringLiteral("shift+Tab"));
    desktop->key(QStringLiteral("End")); // the selected slides
    pause(1s);
    keep(QStringLiteral("filled-in"));
    desktop->key(QStringLiteral("Return"));
    ASSERT_TRUE(desktop->waitForWindowGone(sheet->id, 10s)) << "Return does not close the sheet";

    const QDir mine(home.filePath(QStringLiteral(".local/share/Slidovia/Snippets/MY-SNIPPETS")));
    QString snippet;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList found = mine.entryList({QStringLiteral("*.svs")}, QDir::Dirs | QDir::NoDotAndDotDot);
            if (found.size() != 1 ||
                !QFileInfo::exists(mine.filePath(found.front()) + QStringLiteral("/Slideshow.plist")))
                return false;
            snippet = mine.filePath(found.front());
            return true;
        },
        20s))
        << "no snippet in " << mine.path().toStdString();
    pause(1s);
    keep(QStringLiteral("saved"));
    EXPECT_TRUE(QFileInfo(snippet).fileName().startsWith(QStringLiteral("two-slides-"))) << snippet.toStdString();
    const auto contents = PackageContents::read(snippet);
    EXPECT_EQ(contents.slides.size(), 2u) << "the snippet holds the two selected slides";
    if (keepsUserAttributes(mine.path())) {
        const std::optional<QString> identifier =
            userAttribute(snippet, "user.com.halvorn.slidovia.snippet.identifier");
        ASSERT_TRUE(identifier) << "the snippet is not tagged";
        EXPECT_TRUE(identifier->startsWith(QStringLiteral("snippet.two-slides-"))) << identifier->toStdString();
    }
    EXPECT_EQ(PackageContents::read(packagePath).slides.size(), 3u) << "the open show keeps its slides";

    menuInDocument('f', -1); // File > Quit
    // Choosing slides is no change of the show; should the program ask all the same, nothing is kept.
    if (waitForPrompt(3s))
        answerDontSave();
    expectCleanExit();
}
