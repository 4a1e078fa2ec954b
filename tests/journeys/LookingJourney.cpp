#include "Journey.h"

#include <QFile>

using namespace journey;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Opening a show and clicking through its slides changes nothing, so closing it asks nothing; Ctrl+Q in the
// chooser that then comes ends the program.
TEST_F(Journey, LookingIsNotEditing)
{
    const QString packagePath = workPath(QStringLiteral("Album.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 3));
    const QByteArray stored = bytesOf(packagePath + QStringLiteral("/Slideshow.plist"));

    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    const auto cells = waitForStoryboardCells(layout, 3, QStringLiteral("opened"), 30s);
    ASSERT_EQ(cells.size(), 3u) << "the storyboard does not show the three slides";
    for (size_t index = 0; index < cells.size(); ++index) {
        desktop->click(cells[index].center());
        pause(700ms);
        keep(QStringLiteral("slide-%1").arg(index + 1));
    }

    menuInDocument('f', 2); // File > Close
    const auto prompt = waitForPrompt(3s);
    EXPECT_FALSE(prompt) << "closing a show that was only looked at asks to keep changes";
    if (prompt) {
        keep(QStringLiteral("prompt"));
        answerDontSave();
    }
    quitFromTheChooserOnceClosed(window->id, true);
    EXPECT_EQ(bytesOf(packagePath + QStringLiteral("/Slideshow.plist")), stored) << "looking changed the package";
}
