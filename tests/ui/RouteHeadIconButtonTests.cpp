// The route head buttons of the head picker over real map layers of an opened show: what they highlight and
// what a press stores in the selected layers.

#include "optionsviews/SVMacRouteHeadIconButton.h"
#include "optionsviews/SVOptionsContext.h"

#include "UiFixtures.h"
#include "authoring/AuthoringFixtures.h"

#include "controllers/SVMapObjectsController.h"
#include "controllers/SVSlideshowController.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVMapObject.h"
#include "theme/SVColorTheme.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace route_head_icon_button_tests {

namespace {

// A show of one slide with two map layers, and a folder of head icons: "car" and "ship" are pictures
// (one-page PDF documents under the names the picker gives them), "plane" is missing.
class RouteHeadIconButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(icons.isValid());
        // One-page documents of 40 by 20 points, as the program's icons are.
        for (const char *name : {"car", "ship"}) {
            QPdfWriter writer(icons.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf")));
            writer.setPageSize(QPageSize(QSizeF(40, 20), QPageSize::Point));
            writer.setPageMargins(QMarginsF());
            writer.setResolution(72);
            QPainter painter(&writer);
            painter.fillRect(QRectF(0, 0, 40, 20), Qt::black);
        }
        SVMacRouteHeadIconButton::setMapIconsFolder(QUrl::fromLocalFile(icons.path()));

        auto slide = SVModelObject::make<SVSlideObject>();
        first = SVModelObject::make<SVMapObject>(nullptr, nullptr);
        second = SVModelObject::make<SVMapObject>(nullptr, nullptr);
        slide->insertObjectInVisualObjects(first, 0);
        slide->insertObjectInVisualObjects(second, 1);
        show.document->setSlideObjects({slide});
        show.document->attachModelAfterReading();
        show.undo().removeAllActions();
    }
    void TearDown() override { SVMacRouteHeadIconButton::setMapIconsFolder(std::nullopt); }

    std::shared_ptr<SVMapObjectsController> maps() const
    {
        return show.document->slideshowController()->mapObjectsController();
    }
    void select(const platform::ObjectList &objects) const { maps()->setSelectedObjects(objects, false); }
    std::unique_ptr<SVMacRouteHeadIconButton> button(const QString &name, bool setIcon = true) const
    {
        auto made =
            std::make_unique<SVMacRouteHeadIconButton>(name, name + QStringLiteral(" head"), maps(), 1.5, setIcon);
        made->resize(made->sizeHint());
        return made;
    }
    static void press(SVMacRouteHeadIconButton &button, QPointF releaseAt = QPointF(4, 4))
    {
        uitests::sendMouse(&button, QEvent::MouseButtonPress, QPointF(4, 4));
        uitests::sendMouse(&button, QEvent::MouseButtonRelease, releaseAt);
    }
    QString iconPath(const QString &name) const { return icons.filePath(name + QStringLiteral(".pdf")); }
    static std::optional<QString> headPath(const SVMapObject &map)
    {
        if (!map.routeHeadFileRef() || !map.routeHeadFileRef()->originalURL())
            return std::nullopt;
        return map.routeHeadFileRef()->originalURL()->toLocalFile();
    }

    QTemporaryDir icons;
    authoringfixtures::Show show;
    std::shared_ptr<SVMapObject> first;
    std::shared_ptr<SVMapObject> second;
};

} // namespace

TEST_F(RouteHeadIconButtonTest, WithNoMapLayerSelectedAPressChangesNothingAndNothingIsHighlighted)
{
    select({});
    const auto car = button(QStringLiteral("car"));
    press(*car);
    EXPECT_FALSE(car->isSelected());
    EXPECT_FALSE(first->routeHeadFileRef());
    EXPECT_FALSE(first->routeHeadName());
    EXPECT_FALSE(show.undo().canUndo());
}

TEST_F(RouteHeadIconButtonTest, ApressMakesTheIconTheHeadOfEverySelectedLayerAsOneStepImportedOnce)
{
    select({first, second});
    const auto car = button(QStringLiteral("car"));
    const auto ship = button(QStringLiteral("ship"));
    press(*car);
    select({first});
    press(*ship);
    // The layers' heads differ now: no icon is the head of the selection.
    select({first, second});
    EXPECT_FALSE(car->isSelected());
    EXPECT_FALSE(ship->isSelected());
    EXPECT_EQ(car->foregroundColor(), car->palette().color(QPalette::WindowText));
    show.undo().removeAllActions();

    press(*ship);
    EXPECT_EQ(headPath(*first), iconPath(QStringLiteral("ship")));
    EXPECT_EQ(headPath(*second), iconPath(QStringLiteral("ship")));
    EXPECT_EQ(second->routeHeadName(), QStringLiteral("ship head"));
    EXPECT_DOUBLE_EQ(second->routeHeadScale(), 1.5);
    EXPECT_TRUE(ship->isSelected());
    EXPECT_FALSE(car->isSelected());
    EXPECT_EQ(ship->foregroundColor(), Color::svblue());
    // The picture the first layer already held is the one the second gets: the document imported it once.
    EXPECT_EQ(first->routeHeadFileRef()->url(), second->routeHeadFileRef()->url());

    // The press is one step; undoing it gives the second layer back its car.
    show.undo().undo();
    EXPECT_FALSE(show.undo().canUndo());
    EXPECT_EQ(headPath(*second), iconPath(QStringLiteral("car")));
}

TEST_F(RouteHeadIconButtonTest, TheButtonWithoutIconRemovesTheHeadPictureButStoresItsNameAndScale)
{
    select({first});
    press(*button(QStringLiteral("car")));
    ASSERT_TRUE(first->routeHeadFileRef());
    press(*button(QStringLiteral("arrow"), false));
    EXPECT_FALSE(first->routeHeadFileRef());
    EXPECT_EQ(first->routeHeadName(), QStringLiteral("arrow head"));
    EXPECT_DOUBLE_EQ(first->routeHeadScale(), 1.5);
}

TEST_F(RouteHeadIconButtonTest, ReleasingOutsideTheButtonStillAppliesItAndEndsThePressedLook)
{
    select({first});
    const auto car = button(QStringLiteral("car"));
    uitests::sendMouse(car.get(), QEvent::MouseButtonPress, QPointF(4, 4));
    EXPECT_TRUE(car->isPressed());
    uitests::sendMouse(car.get(), QEvent::MouseButtonRelease, QPointF(-40, 200));
    EXPECT_FALSE(car->isPressed());
    EXPECT_EQ(headPath(*first), iconPath(QStringLiteral("car")));
}

// A head that cannot be imported changes nothing on the layer, neither name nor scale, and the window
// tells which file it was.
TEST_F(RouteHeadIconButtonTest, AMissingIconShowsASquareKeepsTheLayersHeadAndIsReported)
{
    QWidget panel;
    auto context = std::make_shared<SVOptionsContext>();
    QStringList errors;
    context->windowActions.presentError = [&errors](const QString &message, const QString &detail) {
        errors << message + QStringLiteral(": ") + detail;
    };
    SVOptionsContext::install(&panel, context);
    select({first});
    press(*button(QStringLiteral("car")));
    EXPECT_TRUE(errors.isEmpty());
    const auto plane = button(QStringLiteral("plane"));
    plane->setParent(&panel);
    EXPECT_FALSE(plane->image().isNull());
    EXPECT_EQ(plane->url().toLocalFile(), iconPath(QStringLiteral("plane")));
    const double scale = first->routeHeadScale();
    press(*plane);
    plane->setParent(nullptr);
    EXPECT_EQ(headPath(*first), iconPath(QStringLiteral("car")));
    EXPECT_EQ(first->routeHeadName(), QStringLiteral("car head"));
    EXPECT_EQ(first->routeHeadScale(), scale);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().endsWith(iconPath(QStringLiteral("plane")))) << errors.front().toStdString();
    // A button of a picture keeps its aspect at its height: the 40 × 20 car is 48 wide at 24.
    EXPECT_EQ(button(QStringLiteral("car"))->sizeHint(), QSize(48, 24));
}

} // namespace route_head_icon_button_tests
