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

namespace {

// The share of the pixels of `part` that differ (by more than a little) from those of `screen` where `part`
// is laid at `at`; 1 where `part` does not fit there.
double differingShare(const QImage &screen, const QImage &part, QPoint at)
{
    if (!screen.rect().contains(QRect(at, part.size())))
        return 1.0;
    int differing = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
            const QRgb a = part.pixel(x, y);
            const QRgb b = screen.pixel(at.x() + x, at.y() + y);
            differing +=
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 40;
        }
    return double(differing) / (part.width() * part.height());
}

} // namespace

// The document window restored from its full size and dragged by its corner to its smallest: there the
// toolbar still shows its three groups whole and apart, as at full size (the tools at the left, the playback
// buttons, the sidebar's five tabs at the right), and each tab shows its pane.
TEST_F(Journey, TheSmallestDocumentWindowKeepsEveryToolbarItemAndTabInReach)
{
    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Small"), editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);

    // At full size: the strip of the toolbar (its buttons, from the top of their icons to their titles), the
    // tools from its left end to past "Insert Map", the four playback buttons centred over the stage, and the
    // tabs up to its right end.
    const QPoint origin = window->geometry.topLeft();
    const int rowTop = layout.playPause.y() - 22;
    const int rowHeight = 44;
    const QPoint playbackCentre(origin.x() + layout.stagePane.width() / 2, rowTop);
    const QImage wide = desktop->screenshot();
    const QColor bare = wide.pixelColor(playbackCentre.x() - 150, layout.playPause.y());
    int toolsEnd = origin.x();
    for (int x = origin.x(); x < playbackCentre.x() - 110; ++x)
        for (int y = rowTop; y < rowTop + rowHeight; ++y)
            if (!pixels::near(wide.pixel(x, y), bare, 24))
                toolsEnd = x + 1;
    ASSERT_GT(toolsEnd - origin.x(), 250) << "no tools at the toolbar's left end";
    const QImage tools = wide.copy(origin.x(), rowTop, toolsEnd - origin.x() + 4, rowHeight);
    const QImage playback = wide.copy(playbackCentre.x() - 100, rowTop, 200, rowHeight);
    const int tabsWidth = 5 * 54 + 16 + 8;
    const QImage tabs = wide.copy(window->geometry.right() + 1 - tabsWidth, rowTop, tabsWidth, rowHeight);

    // Restored (a double click on the title bar), then its corner dragged far up and left.
    desktop->doubleClick(QPoint(window->frame.center().x(), window->frame.top() + 8));
    std::optional<TopLevel> restored;
    ASSERT_TRUE(waitUntil(
        [&] {
            restored = waitForTopLevel([&](const TopLevel &w) { return w.id == window->id; }, 1s);
            return restored && restored->geometry.width() < Desktop::width;
        },
        10s))
        << "a double click on the title bar does not restore the window";
    pause(500ms);
    desktop->drag(restored->frame.bottomRight() - QPoint(2, 2), QPoint(40, 40), 20);
    std::optional<TopLevel> smallest;
    ASSERT_TRUE(waitUntil(
        [&] {
            smallest = waitForTopLevel([&](const TopLevel &w) { return w.id == window->id; }, 1s);
            return smallest && smallest->geometry.width() < restored->geometry.width();
        },
        10s))
        << "the window does not shrink by its corner";
    ASSERT_TRUE(waitForRest(smallest->frame, 1s, 10s));
    document = smallest;
    const QImage small = keep(QStringLiteral("smallest"));
    const QRect area = smallest->geometry;

    // The toolbar's row: where the tools stand at the window's left edge.
    int row = -1;
    for (int y = area.top(); y + rowHeight <= area.bottom() && row < 0; ++y)
        if (differingShare(small, tools, QPoint(area.left(), y)) < 0.02)
            row = y;
    ASSERT_GE(row, 0) << "the tools do not stand whole at the toolbar's left end of the " << area.width() << " × "
                      << area.height() << " window";
    EXPECT_LT(differingShare(small, tabs, QPoint(area.right() + 1 - tabsWidth, row)), 0.02)
        << "the five tabs do not stand whole at the toolbar's right end";
    int band = -1;
    for (int x = area.left(); x + 200 <= area.right() && band < 0; ++x)
        if (differingShare(small, playback, QPoint(x, row)) < 0.02)
            band = x;
    ASSERT_GE(band, 0) << "the playback buttons do not stand whole in the toolbar";
    EXPECT_GE(band, area.left() + tools.width() - 4) << "the playback buttons lie over the tools";
    EXPECT_LE(band + 200, area.right() + 1 - tabsWidth) << "the playback buttons lie over the tabs";

    // Each tab answers a click where it stands: it takes the selected look, and Options shows the options
    // panel in the sidebar above it (the media panes show little more than their lists' top at this height).
    const QRect sidebar(area.right() - 200, area.top() + 30, 180, row - area.top() - 40);
    QImage before = small;
    for (int tab : {4, 3, 2, 1, 0}) {
        const QRect button(area.right() + 1 - 16 - 8 - (5 - tab) * 54, row, 54, rowHeight);
        desktop->click(button.center());
        pause(800ms);
        const QImage after = keep(QStringLiteral("tab-%1").arg(tab));
        EXPECT_GT(pixels::changedShare(before, after, button), 0.05) << "tab " << tab << " does not answer a click";
        if (tab == 4) {
            EXPECT_GT(pixels::changedShare(before, after, sidebar), 0.05) << "Options shows no options panel";
        }
        before = after;
    }

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(3s))
        answerDontSave();
    expectCleanExit();
}

// Help > About Slidovia opens a window of the program's own: the branded panel on the program's blue beside
// the program's name, its version and a line for each library it is built on with its version and licence,
// a window as large as that text, none of which runs into its edges. Escape closes it.
TEST_F(Journey, AboutSlidoviaNamesTheProgramItsVersionAndItsLibrariesInAWindowThatFitsThem)
{
    start();
    const auto window = createShow(QStringLiteral("About"));
    ASSERT_TRUE(window) << "no document window after Create";
    pause(800ms);
    menuInDocument('h', -1); // Help > About Slidovia, the menu's last item
    const auto about = waitForTopLevel([](const TopLevel &top) { return top.title == u"About Slidovia"; }, 10s);
    ASSERT_TRUE(about) << "About Slidovia opens no window titled so";
    ASSERT_TRUE(waitForRest(about->frame, 1s, 10s));
    const QImage shown = keep(QStringLiteral("about"));
    const QRect area = about->geometry;
    EXPECT_GE(area.width(), 500) << area.width() << " × " << area.height();
    EXPECT_GE(area.height(), 300) << area.width() << " × " << area.height();

    // The branded panel along the left; right of it, on the window's own background, the text: one line
    // of it is a run of rows with light marks (the dark appearance's text) between rows without any.
    const QRect branding(area.left() + 20, area.top() + 40, 200, area.height() - 80);
    EXPECT_GT(pixels::regionOf(shown, QColor(24, 112, 232), branding, 24, 4).height(), area.height() / 2)
        << "no branded panel";
    const QRect text(area.left() + 270, area.top(), area.width() - 270, area.height());
    int lines = 0;
    bool inLine = false;
    for (int y = text.top(); y <= text.bottom(); ++y) {
        const bool marks = lightPixels(shown, QRect(text.left(), y, text.width(), 1)) > 0;
        lines += marks && !inLine;
        inLine = marks;
    }
    // The name, the version, the heading and fourteen libraries.
    EXPECT_GE(lines, 16) << "the window shows " << lines << " lines of text";
    const QRect rightEdge(area.right() - 6, area.top(), 7, area.height());
    const QRect bottomEdge(text.left(), area.bottom() - 6, text.width(), 7);
    EXPECT_EQ(lightPixels(shown, rightEdge), 0) << "text runs into the window's right edge";
    EXPECT_EQ(lightPixels(shown, bottomEdge), 0) << "text runs into the window's bottom edge";

    desktop->key(QStringLiteral("Escape"));
    EXPECT_TRUE(desktop->waitForWindowGone(about->id, 10s)) << "Escape does not close About Slidovia";
    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(3s))
        answerDontSave();
    expectCleanExit();
}
