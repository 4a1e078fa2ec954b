#include "Journey.h"
#include "PackageContents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/xattr.h>

using namespace journey;

namespace {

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
    const std::optional<QString> saved = saveFirstAndLastSlideAsSnippet(cells, QStringLiteral("Two Slides"));
    ASSERT_TRUE(saved);
    const QString snippet = *saved;
    const QDir mine(mySnippetsFolder());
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
