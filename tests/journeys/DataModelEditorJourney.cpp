#include "Journey.h"
#include "PackageContents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

using namespace journey;

namespace {

// A pixel of the editor's dark panel: a gray darker than the stage's margins and the test picture's colours.
bool isPanel(QRgb pixel)
{
    const QColor c(pixel);
    return std::abs(c.red() - c.green()) < 8 && std::abs(c.green() - c.blue()) < 8 && c.red() > 30 && c.red() < 120;
}

double panelShare(const QImage &image, QRect area)
{
    int panel = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            panel += isPanel(image.pixel(x, y)) ? 1 : 0;
            ++all;
        }
    }
    return all ? double(panel) / all : 0.0;
}

// The lines of light text down the panel's label column, top to bottom: one centre per title or label.
std::vector<int> textLines(const QImage &image, QRect column)
{
    std::vector<int> lines;
    int start = -1;
    int gap = 0;
    for (int y = column.top(); y <= column.bottom() + 1; ++y) {
        bool light = false;
        for (int x = column.left(); y <= column.bottom() && x <= column.right() && !light; ++x)
            light = qGray(image.pixel(x, y)) > 170;
        if (light) {
            if (start < 0)
                start = y;
            gap = 0;
        } else if (start >= 0 && ++gap > 3) {
            lines.push_back((start + y - gap) / 2);
            start = -1;
        }
    }
    return lines;
}

// The first run of a number field's dark base on the line, right of the labels.
int fieldOnLine(const QImage &image, int y, int fromX, int toX)
{
    int run = 0;
    for (int x = fromX; x <= toX; ++x) {
        const QColor c(image.pixel(x, y));
        const bool base = c.red() < 60 && std::abs(c.red() - c.blue()) < 8;
        run = base ? run + 1 : 0;
        if (run >= 12)
            return x;
    }
    return -1;
}

// All the line-edit runs of a field's dark base along the line, left to right: their left ends.
std::vector<int> fieldsOnLine(const QImage &image, int y, int fromX, int toX)
{
    std::vector<int> fields;
    int run = 0;
    for (int x = fromX; x <= toX + 1; ++x) {
        const QColor c(x <= toX ? image.pixel(x, y) : QRgb(0xffffffff));
        const bool base = x <= toX && c.red() < 60 && std::abs(c.red() - c.blue()) < 8;
        if (base) {
            ++run;
        } else {
            // Wider than a check box: a field.
            if (run >= 30)
                fields.push_back(x - run);
            run = 0;
        }
    }
    return fields;
}

// Where a group title of the panel's given depth is clicked: on its title, past the disclosure triangle.
QPoint titleOf(const QRect &panel, int depth, int line)
{
    return QPoint(panel.left() + 33 + 14 * depth, line);
}

// Stores the preference that shows the Debug menu in the program's home, before the program starts.
bool showDebugMenu(const QTemporaryDir &home)
{
    QDir().mkpath(home.filePath(QStringLiteral(".config/Slidovia")));
    QFile preferences(home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini")));
    if (!preferences.open(QIODevice::WriteOnly))
        return false;
    return preferences.write("[General]\nshowDebugMenu=true\n") > 0;
}

} // namespace

// Debug > Data Model Editor lays a dark panel of the document's model over the GL stage. A slide's duration
// typed into the panel is the slide's duration at once (the status bar's total follows it, and the package
// has it), Ctrl+Z takes it back, and the panel shown again after hiding it is the same closed panel.
TEST_F(Journey, ASlideDurationTypedIntoTheDataModelEditorIsTheSlidesAndUndoTakesItBack)
{
    ASSERT_TRUE(showDebugMenu(home));
    QRect picture;
    const auto window = openMadeShow(QStringLiteral("Model"), 2, picture);
    ASSERT_TRUE(window);
    const QString packagePath = workPath(QStringLiteral("Model.svs"));
    const DocumentLayout layout(*window);
    const auto cells = waitForStoryboardCells(layout, 2, QStringLiteral("opened"), 30s);
    ASSERT_EQ(cells.size(), 2u);
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    const QImage opened = keep(QStringLiteral("opened-stage"));
    ASSERT_TRUE(save(packagePath));
    const double made = PackageContents::read(packagePath).slides.at(0).duration;

    menuInDocument('d', 0); // Debug > Data Model Editor
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    const QImage shown = keep(QStringLiteral("editor-shown"));
    EXPECT_GT(panelShare(shown, picture), 0.9) << "the panel does not cover the stage's picture";
    EXPECT_LT(panelShare(opened, picture), 0.2);
    const QRect panel = pixels::regionOf(shown, QColor(shown.pixel(picture.center())), layout.stagePane, 12);
    ASSERT_GT(panel.width(), layout.stagePane.width() / 2) << "no panel over the stage pane";
    const QRect labels(panel.left() + 4, panel.top() + 4, 150, panel.height() - 8);

    // "settings", "slideObjects", "optionalData", "version": the second opens on the slides' groups.
    std::vector<int> lines = textLines(shown, labels);
    ASSERT_EQ(lines.size(), 4u) << "the panel does not show its four groups";
    desktop->click(QPoint(labels.left() + 14, lines[1]));
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    lines = textLines(keep(QStringLiteral("slides-listed")), labels);
    ASSERT_EQ(lines.size(), 6u) << "the slides' groups do not show";
    desktop->click(QPoint(labels.left() + 40, lines[2]));
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    const QImage slideOpen = keep(QStringLiteral("slide-open"));
    lines = textLines(slideOpen, labels);
    // The slide's rows: uuid, locked, animated, transient, suppressWarnings, showForegroundLayer,
    // showCameraLayer, continueType, then duration.
    ASSERT_GE(lines.size(), 12u);
    const int durationLine = lines[3 + 8];
    const int fieldX = fieldOnLine(slideOpen, durationLine, labels.left() + 120, panel.right() - 20);
    ASSERT_GT(fieldX, 0) << "no duration field on the slide's duration row";
    desktop->click(QPoint(fieldX + 10, durationLine));
    pause(300ms);
    desktop->type(QStringLiteral("7.5"));
    desktop->key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForRest(layout.statusBar, 1s, 10s));
    const QImage typed = keep(QStringLiteral("duration-typed"));
    EXPECT_GT(pixels::changedShare(slideOpen, typed, layout.statusBar), 0.0002)
        << "the status bar's total does not follow the typed duration";
    // The slide's column of the storyboard, its duration beneath the tile.
    const QRect column(cells[0].left(), cells[0].center().y(), cells[0].width(),
                       layout.storyboard.bottom() - cells[0].center().y());
    EXPECT_GT(pixels::changedShare(slideOpen, typed, column), 0.0005) << "the storyboard does not show the duration";
    ASSERT_TRUE(save(packagePath));
    EXPECT_NEAR(PackageContents::read(packagePath).slides.at(0).duration, 7.5, 1e-9);

    // The field keeps the keyboard: Ctrl+Z is the document's Undo there too.
    keyInDocument(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(waitForRest(layout.statusBar, 1s, 10s));
    const QImage undone = keep(QStringLiteral("undone"));
    EXPECT_LT(pixels::changedShare(slideOpen, undone, layout.statusBar), 0.0001)
        << "after Undo the status bar does not show the show's total as before";
    ASSERT_TRUE(save(packagePath));
    EXPECT_EQ(PackageContents::read(packagePath).slides.at(0).duration, made);

    // Hidden, the stage is as it was; shown again, the panel starts closed.
    menuInDocument('d', 0);
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    const QImage hidden = keep(QStringLiteral("editor-hidden"));
    EXPECT_LT(pixels::changedShare(opened, hidden, layout.stageCanvas), 0.01) << "the panel leaves something behind";
    menuInDocument('d', 0);
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    const QImage again = keep(QStringLiteral("editor-again"));
    EXPECT_LT(pixels::changedShare(shown, again, layout.stagePane), 0.01)
        << "the panel shown again is not the closed one";
    menuInDocument('d', 0);
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}

// A layer's finish zoom typed into the layer's keyframe transforms in the editor: once the panel is hidden the
// finish stage shows the picture at the new zoom, and Ctrl+Z gives the stage back as it was.
TEST_F(Journey, ALayersFinishZoomTypedIntoTheDataModelEditorChangesTheStage)
{
    ASSERT_TRUE(showDebugMenu(home));
    QRect picture;
    const auto window = openMadeShow(QStringLiteral("Zoom"), 1, picture);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    ASSERT_EQ(waitForStoryboardCells(layout, 1, QStringLiteral("opened"), 30s).size(), 1u);
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    const QImage opened = keep(QStringLiteral("opened-stage"));

    menuInDocument('d', 0); // Debug > Data Model Editor
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    const QImage shown = keep(QStringLiteral("editor-shown"));
    const QRect panel = pixels::regionOf(shown, QColor(shown.pixel(picture.center())), layout.stagePane, 12);
    ASSERT_GT(panel.width(), layout.stagePane.width() / 2) << "no panel over the stage pane";
    const QRect labels(panel.left() + 4, panel.top() + 4, 150, panel.height() - 8);
    std::vector<int> lines = textLines(shown, labels);
    ASSERT_EQ(lines.size(), 4u);
    desktop->click(titleOf(panel, 0, lines[1])); // slideObjects
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    lines = textLines(keep(QStringLiteral("slides-listed")), labels);
    ASSERT_EQ(lines.size(), 5u);
    desktop->click(titleOf(panel, 1, lines[2])); // slideObjects[0]
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    lines = textLines(keep(QStringLiteral("slide-open")), labels);
    // The slide's fifteen rows and groups, "visualObjects" the fifteenth, then "optionalData" and "version".
    ASSERT_EQ(lines.size(), 21u);
    desktop->click(titleOf(panel, 2, lines[17])); // visualObjects
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    lines = textLines(keep(QStringLiteral("layers-listed")), labels);
    ASSERT_GE(lines.size(), 19u);
    const int layerTitle = lines[18];
    desktop->click(titleOf(panel, 3, layerTitle)); // SVImageObject
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    keep(QStringLiteral("layer-open"));

    // The opacity envelope's row is the first one taller than a line: its points stand beside it. Five lines
    // after it ("hidden", "mirrored", "pseudo3DLayer", "pseudo3DFactor", "metadata") comes "transforms".
    // The wheel scrolls two notches at a time until that group has room below it.
    int transformsLine = -1;
    for (int step = 0; step < 12 && transformsLine < 0; ++step) {
        lines = textLines(desktop->screenshot(), labels);
        for (size_t line = 0; line + 6 < lines.size(); ++line) {
            if (lines[line + 1] - lines[line] > 90) {
                if (lines[line + 6] < panel.bottom() - 150)
                    transformsLine = lines[line + 6];
                break;
            }
        }
        if (transformsLine < 0) {
            for (int notch = 0; notch < 2; ++notch)
                desktop->click(panel.center(), 5);
            ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
        }
    }
    keep(QStringLiteral("scrolled"));
    ASSERT_GT(transformsLine, 0) << "the transforms group is not in view";
    desktop->click(titleOf(panel, 4, transformsLine));
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    const QImage listed = keep(QStringLiteral("transforms-open"));
    lines = textLines(listed, labels);
    const auto again =
        std::find_if(lines.begin(), lines.end(), [&](int y) { return std::abs(y - transformsLine) < 4; });
    ASSERT_NE(again, lines.end());
    ASSERT_LT(again + 2, lines.end());
    // The finish transform's row: its locked box, then x, y and zoom.
    const int finish = *(again + 2);
    const std::vector<int> fields = fieldsOnLine(listed, finish, labels.left() + 120, panel.right() - 20);
    ASSERT_GE(fields.size(), 3u) << "no x, y and zoom fields on the finish row";
    desktop->click(QPoint(fields[2] + 10, finish));
    pause(300ms);
    desktop->type(QStringLiteral("6"));
    desktop->key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    keep(QStringLiteral("zoom-typed"));
    // The finish stage is the right half of the stage pane.
    const QRect finishStage(layout.stageCanvas.center().x(), layout.stageCanvas.top(), layout.stageCanvas.width() / 2,
                            layout.stageCanvas.height());

    menuInDocument('d', 0); // the panel hidden
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    const QImage zoomed = keep(QStringLiteral("stage-zoomed"));
    EXPECT_GT(pixels::changedShare(opened, zoomed, finishStage), 0.05) << "the finish stage does not show the new zoom";

    keyInDocument(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    const QImage undone = keep(QStringLiteral("undone"));
    EXPECT_LT(pixels::changedShare(opened, undone, layout.stageCanvas), 0.01) << "Undo does not give the stage back";

    ASSERT_TRUE(save(workPath(QStringLiteral("Zoom.svs"))));
    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}
