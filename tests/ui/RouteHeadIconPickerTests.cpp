// The route head palette of the map section and its button for a picture of the user's own, over real map
// layers of an opened show.

#include "UiFixtures.h"
#include "authoring/AuthoringFixtures.h"

#include "optionsviews/SVMacRouteHeadCustomButton.h"
#include "optionsviews/SVMacRouteHeadIconButton.h"
#include "optionsviews/SVMacRouteHeadIconPicker.h"
#include "optionsviews/SVOptionsContext.h"

#include "controllers/SVMapObjectsController.h"
#include "controllers/SVSlideshowController.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/widgets/HVOpenPanel.h"

#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes a document of the pages, each a black square of the side in points.
void writePdf(const QString &path, int pages = 1, double side = 32)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(side, side), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.fillRect(QRectF(0, 0, side, side), Qt::black);
    }
}

// A show of one slide with three map layers and a text layer, the palette over its map selection inside a
// panel whose window reports errors, and a folder of every icon of the palette.
class RouteHeadIconPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(icons.isValid());
        for (const auto &icon : SVMacRouteHeadIconPicker::icons())
            writePdf(icons.filePath(QString::fromLatin1(icon.filename) + QStringLiteral(".pdf")));
        SVMacRouteHeadIconButton::setMapIconsFolder(QUrl::fromLocalFile(icons.path()));

        auto slide = SVModelObject::make<SVSlideObject>();
        for (int i = 0; i < 3; ++i) {
            maps.push_back(SVModelObject::make<SVMapObject>(nullptr, nullptr));
            slide->insertObjectInVisualObjects(maps.back(), i);
        }
        text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
        slide->insertObjectInVisualObjects(text, 3);
        show.document->setSlideObjects({slide});
        show.document->attachModelAfterReading();
        show.undo().removeAllActions();

        auto context = std::make_shared<SVOptionsContext>();
        context->windowActions.presentError = [this](const QString &message, const QString &detail) {
            errors << message + QStringLiteral(": ") + detail;
        };
        SVOptionsContext::install(&panel, context);
        picker = new SVMacRouteHeadIconPicker(mapsController(), &panel);
        picker->resize(7 * SVMacRouteHeadIconPicker::columnWidth, 200);
        panel.resize(1200, 400);
        panel.show();
    }
    void TearDown() override
    {
        SVMacRouteHeadIconButton::setMapIconsFolder(std::nullopt);
        platform::HVOpenPanel::setRunner({});
    }

    std::shared_ptr<SVMapObjectsController> mapsController() const
    {
        return show.document->slideshowController()->mapObjectsController();
    }
    void select(const platform::ObjectList &objects) const { mapsController()->setSelectedObjects(objects, false); }
    SVMacRouteHeadIconButton &cell(const char *filename) const
    {
        for (SVMacRouteHeadIconButton *button : picker->iconButtons()) {
            if (button->filename() == QLatin1String(filename))
                return *button;
        }
        throw std::runtime_error(filename);
    }
    static void press(QWidget &cell)
    {
        uitests::sendMouse(&cell, QEvent::MouseButtonPress);
        uitests::sendMouse(&cell, QEvent::MouseButtonRelease);
    }
    std::vector<int> selectedCells() const
    {
        std::vector<int> selected;
        for (std::size_t i = 0; i < picker->iconButtons().size(); ++i) {
            if (picker->iconButtons()[i]->isSelected())
                selected.push_back(int(i) + 1);
        }
        return selected;
    }
    QStringList filesInDocument() const
    {
        return QDir(show.document->workingDirectoryURL()->toLocalFile() + QStringLiteral("/Files"))
            .entryList(QDir::Files);
    }
    QString picture(const QString &name, QSize size = QSize(20, 10)) const
    {
        const QString path = icons.filePath(QStringLiteral("mine/") + name);
        QDir().mkpath(QFileInfo(path).path());
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QTemporaryDir icons;
    authoringfixtures::Show show;
    std::vector<std::shared_ptr<SVMapObject>> maps;
    std::shared_ptr<SVTextObject> text;
    QWidget panel;
    SVMacRouteHeadIconPicker *picker = nullptr;
    QStringList errors;
};

} // namespace

// The 27 icons in their order with their names and scales, then the custom cell; trains are trains and the
// motorcycle a motorcycle.
TEST_F(RouteHeadIconPickerTest, TheCellsStandInOrderWithTheirNamesAndScales)
{
    const auto &buttons = picker->iconButtons();
    ASSERT_EQ(buttons.size(), 27u);
    const struct {
        int cell;
        const char *filename;
        const char *name;
        double scale;
        bool setsIcon;
    } cases[] = {
        {1, "map-head-none", "None", 1.0, false},
        {3, "map-head-airplane", "Airplane", 2.0, true},
        {4, "map-head-train-steam", "Train", 1.2, true},
        {5, "map-head-train-tgv", "Train", 1.5, true},
        {18, "map-head-motorcycle-harley", "Motorcycle", 1.7, true},
        {19, "map-head-bicycle-city", "Bicycle", 1.1, true},
        {26, "map-head-arrow-circle", "Arrow", 1.0, true},
        {27, "map-head-pencil", "Custom", 2.6, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filename);
        const SVMacRouteHeadIconButton &button = *buttons[std::size_t(c.cell - 1)];
        EXPECT_EQ(button.filename(), QLatin1String(c.filename));
        EXPECT_EQ(button.displayName(), QLatin1String(c.name));
        EXPECT_EQ(button.scale(), c.scale);
        EXPECT_EQ(button.setsIcon(), c.setsIcon);
    }
    EXPECT_EQ(buttons[26]->cellOffset(), QPointF(-12, 10));
    EXPECT_EQ(buttons[1]->cellScale(), 0.85);
    // The custom cell is last.
    auto *grid = picker->layout();
    EXPECT_EQ(grid->itemAt(grid->count() - 1)->widget(), picker->customButton());
}

TEST_F(RouteHeadIconPickerTest, TheSelectedCellFollowsTheOriginalNameOfTheCommonHead)
{
    select({maps[0]});
    EXPECT_TRUE(selectedCells().empty());
    press(cell("map-head-car-top"));
    EXPECT_EQ(selectedCells(), std::vector<int>{11});
    // One layer with the airplane, one without a head picture: the airplane is the head.
    press(cell("map-head-airplane"));
    select({maps[0], maps[1]});
    EXPECT_EQ(selectedCells(), std::vector<int>{3});
    // Two different heads: none.
    select({maps[1]});
    press(cell("map-head-dot"));
    select({maps[0], maps[1]});
    EXPECT_TRUE(selectedCells().empty());
    // A picture of the user's named like an icon selects that icon, under the custom name.
    select({maps[2]});
    picker->customButton()->setImage(QUrl::fromLocalFile(picture(QStringLiteral("map-head-dot.png"))));
    EXPECT_EQ(selectedCells(), std::vector<int>{25});
    EXPECT_EQ(maps[2]->routeHeadName(), QStringLiteral("Custom"));
    // Removing the head selects nothing.
    press(cell("map-head-none"));
    EXPECT_TRUE(selectedCells().empty());
    EXPECT_FALSE(maps[2]->routeHeadFileRef());
    EXPECT_EQ(maps[2]->routeHeadName(), QStringLiteral("None"));
    EXPECT_EQ(maps[2]->routeHeadScale(), 1.0);
}

TEST_F(RouteHeadIconPickerTest, AChoiceWritesEveryUnlockedLayerOnceAndTheSameIconImportsNothingNew)
{
    show.undo().makeChangesWithoutUndoRegistration([&] {
        maps[2]->setRouteHeadScale(3.0);
        maps[2]->setLocked(true);
    });
    select({maps[0], maps[1], maps[2], text});
    press(cell("map-head-airplane"));
    for (const int i : {0, 1}) {
        EXPECT_EQ(maps[i]->routeHeadScale(), 2.0) << i;
        EXPECT_EQ(maps[i]->routeHeadName(), QStringLiteral("Airplane")) << i;
    }
    EXPECT_EQ(maps[0]->routeHeadFileRef()->url(), maps[1]->routeHeadFileRef()->url());
    // The locked layer keeps its head.
    EXPECT_EQ(maps[2]->routeHeadScale(), 3.0);
    EXPECT_FALSE(maps[2]->routeHeadFileRef());
    EXPECT_EQ(filesInDocument().size(), 1);
    // Again, and for another layer of the document: the document's reference, nothing copied.
    const auto reference = maps[0]->routeHeadFileRef();
    press(cell("map-head-airplane"));
    show.undo().makeChangesWithoutUndoRegistration([&] { maps[2]->setLocked(false); });
    select({maps[2]});
    press(cell("map-head-airplane"));
    EXPECT_EQ(filesInDocument().size(), 1);
    EXPECT_EQ(maps[0]->routeHeadFileRef(), reference);
    EXPECT_EQ(maps[2]->routeHeadFileRef()->url(), reference->url());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(RouteHeadIconPickerTest, TheGridShowsAsManyColumnsAsItsWidthAllowsAndDimsWhenDisabled)
{
    const struct {
        int width;
        int columns;
    } cases[] = {{10, 1}, {36, 1}, {71, 1}, {72, 2}, {7 * 36, 7}, {1000, 27}};
    for (const auto &c : cases) {
        picker->resize(c.width, 400);
        EXPECT_EQ(picker->columnCount(), c.columns) << c.width;
    }
    picker->setEnabled(false);
    EXPECT_DOUBLE_EQ(static_cast<QGraphicsOpacityEffect *>(picker->graphicsEffect())->opacity(), 0.33);
    picker->setEnabled(true);
    EXPECT_DOUBLE_EQ(static_cast<QGraphicsOpacityEffect *>(picker->graphicsEffect())->opacity(), 1.0);
}

// A custom picture keeps the scale of the head before it and is named with the custom label; the text layer
// beside the map layers is left alone.
TEST_F(RouteHeadIconPickerTest, ACustomPictureKeepsTheScaleBeforeAndIsChosenInTheOpenPanel)
{
    select({maps[0], maps[1], text});
    press(cell("map-head-airplane"));
    const QString mine = picture(QStringLiteral("bus.png"));
    QStringList offered;
    platform::HVOpenPanel::setRunner([&](QWidget *, const platform::HVOpenPanel::Options &options) {
        offered = options.allowedNameFilters;
        return std::optional<QList<QUrl>>(QList<QUrl>{QUrl::fromLocalFile(mine)});
    });
    SVMacRouteHeadCustomButton &custom = *picker->customButton();
    uitests::sendMouse(&custom, QEvent::MouseButtonPress);
    EXPECT_TRUE(custom.isPressed());
    EXPECT_EQ(custom.imageScale(), 1.5);
    EXPECT_EQ(custom.imageOpacity(), 0.66);
    uitests::sendMouse(&custom, QEvent::MouseButtonRelease, QPointF(-50, 80));
    EXPECT_FALSE(custom.isPressed());
    EXPECT_TRUE(offered.contains(QStringLiteral("*.pdf")));
    EXPECT_TRUE(offered.contains(QStringLiteral("*.png")));
    for (const int i : {0, 1}) {
        EXPECT_EQ(maps[i]->routeHeadScale(), 2.0) << i;
        EXPECT_EQ(maps[i]->routeHeadName(), QStringLiteral("Custom")) << i;
        ASSERT_TRUE(maps[i]->routeHeadFileRef()) << i;
        EXPECT_EQ(maps[i]->routeHeadFileRef()->originalURL(), QUrl::fromLocalFile(mine)) << i;
    }
    // Cancelled: nothing.
    platform::HVOpenPanel::setRunner(
        [](QWidget *, const platform::HVOpenPanel::Options &) { return std::optional<QList<QUrl>>(); });
    const auto before = maps[0]->routeHeadFileRef();
    custom.selectImage();
    EXPECT_EQ(maps[0]->routeHeadFileRef(), before);
    EXPECT_TRUE(errors.isEmpty());
}

// Corrupt, huge and missing files are refused with an error naming the file, the layers wholly as they were;
// of a document of several pages the first page is the head.
TEST_F(RouteHeadIconPickerTest, ACustomFileThatCannotBeAHeadIsRefusedAndReported)
{
    select({maps[0]});
    press(cell("map-head-airplane"));
    const auto airplane = maps[0]->routeHeadFileRef();
    const QString corrupt = icons.filePath(QStringLiteral("corrupt.png"));
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG\r\n\x1a\n broken beyond repair");
    }
    const QString notPdf = icons.filePath(QStringLiteral("text.pdf"));
    {
        QFile file(notPdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plain words");
    }
    const struct {
        const char *what;
        QString path;
    } refused[] = {
        {"corrupt picture", corrupt},
        {"huge picture", picture(QStringLiteral("huge.png"), QSize(SVMacRouteHeadCustomButton::largestSide + 1, 2))},
        {"no PDF", notPdf},
        {"missing", icons.filePath(QStringLiteral("gone.png"))},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        errors.clear();
        picker->customButton()->setImage(QUrl::fromLocalFile(r.path));
        EXPECT_EQ(maps[0]->routeHeadFileRef(), airplane);
        EXPECT_EQ(maps[0]->routeHeadName(), QStringLiteral("Airplane"));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.front().endsWith(r.path)) << errors.front().toStdString();
    }
    errors.clear();
    const QString pages = icons.filePath(QStringLiteral("pages.pdf"));
    writePdf(pages, 3);
    picker->customButton()->setImage(QUrl::fromLocalFile(pages));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(maps[0]->routeHeadFileRef()->originalURL(), QUrl::fromLocalFile(pages));
}
