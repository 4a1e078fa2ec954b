/*
 * Tests the sidebar of the document window: the row that splits stage and sidebar, the tab view
 * that paints the sidebar's background, and the controller that picks the pane shown. The row
 * tests use a bare row from shownRow, one shown later, or the row inside a full document window. A
 * divider position is counted from the left and the sidebar lies on the right, so position and
 * sidebar width add up to the row's width. Stored widths travel through a document's optional
 * data, written by documentWillSave and read by documentDidOpen.
 */
#include "AppFixtures.h"
#include "support/ToolbarTestEvents.h"

#include "optionsviews/SVMacOptionsContainerViewController.h"
#include "optionsviews/SVOptionsContext.h"
#include "pane/SVMacModalPrompts.h"
#include "sidebar/SVMacSidebarSplitViewController.h"
#include "sidebar/SVMacSidebarTabView.h"
#include "sidebar/SVMacSidebarViewController.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"

#include "document/SVDocument.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Tab = SVMacSidebarViewController::Tab;

// A stage row of its own, shown offscreen at the given width.
std::shared_ptr<SVMacSidebarSplitViewController> shownRow(int width)
{
    auto row = SVMacSidebarSplitViewController::make();
    row->view()->resize(width, 400);
    row->view()->show();
    // Runs what showing the row has queued, so that widths read afterwards are the settled ones.
    testsupport::drainMainQueue();
    return row;
}

// The width the pane is really laid out at, whereas sidebarWidth() is what the row remembers.
// Tests compare both, so that neither can change without the other.
double sidebarPaneWidth(SVMacSidebarSplitViewController &row)
{
    return row.sidebarViewController()->view()->width();
}

TEST(SidebarSplitView, ADividerMoveKeepsTheSidebarBetweenItsFloorAndHalfTheRow)
{
    struct Case {
        int rowWidth;
        double requestedWidth;
        double width;
    };
    // The limits are a floor of 341 and half the row. In a row of 1200, 300 is raised to 341 and
    // 700 is cut to 600. In a row of 600 the half lies below the floor, and the floor is tested
    // first: 320 is under it and becomes 341, while 400 passes it and is cut to 300.
    const std::vector<Case> cases = {
        {1200, 300, 341}, {1200, 500, 500}, {1200, 700, 600}, {600, 400, 300}, {600, 320, 341}, {600, 200, 341},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rowWidth << " asks " << c.requestedWidth);
        auto row = shownRow(c.rowWidth);
        // Takes and returns a position, not a width: 300 asked of 1200 goes in as 900 and comes
        // back as 859, which is 1200 - 341.
        const double position = row->constrainSplitPosition(c.rowWidth - c.requestedWidth);
        EXPECT_DOUBLE_EQ(position, c.rowWidth - c.width);
        // The remembered width has already changed here, in the constraining call and before the
        // divider is moved.
        EXPECT_DOUBLE_EQ(row->sidebarWidth(), c.width);
        row->setPositionOfDivider(position);
        EXPECT_EQ(sidebarPaneWidth(*row), c.width);
    }
}

TEST(SidebarSplitView, DraggingTheDividerIsHeldToTheSameLimits)
{
    auto row = shownRow(1000);
    // A sidebar of 400 puts the divider at 600, with room to move both ways.
    row->setPositionOfDivider(row->constrainSplitPosition(1000 - 400));
    auto *grip = row->view()->findChild<QWidget *>(QStringLiteral("SVMacSidebarSplitViewController.divider-grip"));
    ASSERT_TRUE(grip);
    ASSERT_TRUE(grip->isVisible());
    // The mouse helpers are given points in the grip's own coordinates; mapTo turns its centre
    // into the row's, to show that it sits on the divider.
    const QPointF centre(grip->width() / 2.0, grip->height() / 2.0);
    EXPECT_NEAR(grip->mapTo(row->view(), centre.toPoint()).x(), 600, 1);
    struct Step {
        double dragBy;
        double width;
    };
    // Each step drags from where the divider is now.
    for (const Step &step : {Step{300, 341}, Step{-50, 391}, Step{-400, 500}}) {
        // Dragging right narrows the sidebar. From 400, a move of 300 would leave 100 and stops at
        // 341; 50 to the left then gives 391; 400 more to the left would give 791 and stops at
        // 500, half of the row.
        toolbartests::press(grip, centre);
        toolbartests::drag(grip, centre + QPointF(step.dragBy, 0));
        toolbartests::release(grip, centre + QPointF(step.dragBy, 0));
        EXPECT_EQ(sidebarPaneWidth(*row), step.width) << step.dragBy;
        EXPECT_EQ(row->sidebarWidth(), step.width);
    }
}

// A window that grows (maximised after it first shows) moves the divider; the grab strip, a window of its
// own over the stage, must follow it rather than stay where the divider was.
TEST(SidebarSplitView, TheGripFollowsTheDividerWhenTheRowIsResized)
{
    auto row = shownRow(1000);
    auto *grip = row->view()->findChild<QWidget *>(QStringLiteral("SVMacSidebarSplitViewController.divider-grip"));
    ASSERT_TRUE(grip);
    for (const int width : {1600, 1280, 900}) {
        row->view()->resize(width, 400);
        testsupport::drainMainQueue();
        // The boundary is read from the row, so the test demands only that grip and divider agree,
        // not how a resize shares out the width. One pixel is allowed because the centre of a
        // QRect is rounded to whole numbers.
        const double boundary = row->positionOfDivider();
        EXPECT_NEAR(grip->geometry().center().x(), boundary, 1) << width;
    }
}

TEST(SidebarSplitView, TheWidthIsSavedInTheDocumentAndRestoredWhenItOpens)
{
    auto document = appfixtures::documentWithWindow();
    auto row = document->windowController()->sidebarSplitViewController();
    ASSERT_TRUE(row);
    // Never dragged: the initial width is what is saved, also while the sidebar is collapsed.
    row->sidebarSplitViewItem().setCollapsed(true);
    // No file is written: this call alone puts the width into the document's optional data, under
    // the name of the row's class.
    row->documentWillSave();
    const auto *entry = document->optionalData().dictionaryIfPresent(QStringLiteral("SVMacSidebarSplitViewController"));
    ASSERT_TRUE(entry);
    // 286 is less than the 341 a drag can reach, so the drag limits do not apply to the initial
    // width.
    EXPECT_EQ(entry->decodeIfPresent<double>(QStringLiteral("sidebarWidth")), 286.0);
    appfixtures::closeWithoutAsking(*document);

    auto reopened = shownRow(1400);
    auto owner = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    // The optional data is filled by hand, as if it had been read from a file. The row must have
    // its document before documentDidOpen, which takes the width from there.
    owner->setOptionalData({{QStringLiteral("SVMacSidebarSplitViewController"),
                             platform::PlistDictionary{{QStringLiteral("sidebarWidth"), 500.0}}}});
    reopened->setDocument(owner);
    reopened->documentDidOpen(nullptr);
    EXPECT_EQ(reopened->positionOfDivider(), 1400 - 500);
    // Saved again before any drag, the remembered width stays.
    reopened->documentWillSave();
    const auto *saved = owner->optionalData().dictionaryIfPresent(QStringLiteral("SVMacSidebarSplitViewController"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->decodeIfPresent<double>(QStringLiteral("sidebarWidth")), 500.0);
    // Locals are released in reverse order, so owner would go before the row; the row lets go of
    // it first.
    reopened->setDocument(nullptr);
}

TEST(SidebarSplitView, InTheDocumentWindowTheSidebarStartsAtItsInitialWidth)
{
    auto document = appfixtures::documentWithWindow();
    QWidget *window = document->windowController()->window();
    window->resize(1400, 900);
    window->show();
    testsupport::drainMainQueue();
    auto row = document->windowController()->sidebarSplitViewController();
    EXPECT_EQ(sidebarPaneWidth(*row), 286);
    // divider() is the thin line along the top, hence as wide as the whole row. It is not the
    // boundary that is dragged.
    EXPECT_EQ(row->divider()->width(), row->view()->width());
    appfixtures::closeWithoutAsking(*document);
}

TEST(SidebarSplitView, AStoredWidthThatIsNoNumberIsIgnored)
{
    // Three ways of holding no usable width: text where the number belongs, a number where the
    // row's dictionary belongs, and no entry at all. Each must leave the divider where the new row
    // had put it.
    const std::vector<platform::PlistDictionary> stored = {
        {{QStringLiteral("SVMacSidebarSplitViewController"),
          platform::PlistDictionary{{QStringLiteral("sidebarWidth"), QStringLiteral("500")}}}},
        {{QStringLiteral("SVMacSidebarSplitViewController"), 500.0}},
        {},
    };
    for (const auto &optionalData : stored) {
        auto row = shownRow(1400);
        const double before = row->positionOfDivider();
        auto owner = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
        owner->setOptionalData(optionalData);
        row->setDocument(owner);
        row->documentDidOpen(nullptr);
        EXPECT_EQ(row->positionOfDivider(), before);
        row->setDocument(nullptr);
    }
}

TEST(SidebarSplitView, AWidthSetBeforeTheRowIsShownIsAppliedWhenItIs)
{
    auto row = SVMacSidebarSplitViewController::make();
    row->view()->resize(1000, 300);
    auto owner = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    // The stored 420 is an integer, not a double, and must be read all the same. It lies between
    // the floor of 341 and 500, half the row, so no limit alters it.
    owner->setOptionalData({{QStringLiteral("SVMacSidebarSplitViewController"),
                             platform::PlistDictionary{{QStringLiteral("sidebarWidth"), 420}}}});
    row->setDocument(owner);
    row->documentDidOpen(nullptr);
    row->view()->show();
    testsupport::drainMainQueue();
    EXPECT_EQ(sidebarPaneWidth(*row), 420);
    row->setDocument(nullptr);
}

TEST(SidebarSplitView, CollapsingTakesTheSidebarOutAndExpandingBringsItBackAtItsWidth)
{
    auto row = shownRow(1200);
    row->setPositionOfDivider(row->constrainSplitPosition(1200 - 450));
    ASSERT_EQ(sidebarPaneWidth(*row), 450);
    row->sidebarSplitViewItem().setCollapsed(true);
    testsupport::drainMainQueue();
    EXPECT_TRUE(row->sidebarSplitViewItem().isCollapsed());
    EXPECT_FALSE(row->sidebarViewController()->view()->isVisible());
    // The stage gets the full 1200, so no strip is kept back for the divider.
    EXPECT_EQ(row->stageContainerViewController()->view()->width(), 1200);
    row->sidebarSplitViewItem().setCollapsed(false);
    // The queue is not drained after expanding, so pane and width have to be back when
    // setCollapsed returns.
    EXPECT_TRUE(row->sidebarViewController()->view()->isVisible());
    EXPECT_EQ(sidebarPaneWidth(*row), 450);
}

TEST(SidebarSplitView, TheLineAlongTheTopTakesTheColourOfTheScheme)
{
    EXPECT_EQ(SVMacSidebarSplitViewController::dividerColor(SVAppearance::ColorScheme::dark),
              QColor::fromRgbF(1, 1, 1, 0.15f));
    EXPECT_EQ(SVMacSidebarSplitViewController::dividerColor(SVAppearance::ColorScheme::light),
              QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1));

    auto row = shownRow(900);
    QWidget *line = row->divider();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->geometry(), QRect(0, 0, 900, 1));
    EXPECT_EQ(line->palette().color(QPalette::Window),
              SVMacSidebarSplitViewController::dividerColor(SVAppearance::shared().colorScheme()));
    row->view()->resize(700, 400);
    // Read straight after the resize, without draining the queue: the line has to follow within
    // the resize itself.
    EXPECT_EQ(line->geometry(), QRect(0, 0, 700, 1));
}

// Paints the view into an image, limited to the region. Magenta marks pixels that nothing has
// painted, and leaving out DrawChildren keeps child widgets from covering the background.
QImage rendered(SVMacSidebarTabView &view, const QRegion &region)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    view.render(&image, QPoint(), region, QWidget::DrawWindowBackground);
    return image;
}

TEST(SidebarTabView, TheBackgroundIsAGradientOrWhileResizingAFlatFillAndTheLeftLineIsAlwaysDrawn)
{
    SVMacSidebarTabView view;
    view.resize(200, 300);
    struct Scheme {
        SVAppearance::ColorScheme scheme;
        double top, bottom, fill;
    };
    for (const Scheme &s : {Scheme{SVAppearance::ColorScheme::dark, 0.23, 0.17, 0.2},
                            Scheme{SVAppearance::ColorScheme::light, 0.86, 0.83, 0.84}}) {
        view.applyColorScheme(s.scheme);
        ASSERT_TRUE(view.gradientColors());
        EXPECT_NEAR(view.gradientColors()->first.redF(), s.top, 1e-4);
        EXPECT_NEAR(view.gradientColors()->second.redF(), s.bottom, 1e-4);
        EXPECT_NEAR(view.liveResizeFillColor().redF(), s.fill, 1e-4);

        view.setInLiveResize(false);
        const QImage still = rendered(view, QRegion(view.rect()));
        // Rows 1 and 298 of 300 lie beside the two ends of the gradient. The wider tolerance
        // covers the small step along it and the rounding to eight bits.
        EXPECT_NEAR(QColor(still.pixel(100, 1)).redF(), s.top, 0.02);
        EXPECT_NEAR(QColor(still.pixel(100, 298)).redF(), s.bottom, 0.02);

        view.setInLiveResize(true);
        // Only the top 100 rows are dirty, so row 50 must show the flat fill and row 200 must keep
        // the magenta.
        const QImage live = rendered(view, QRegion(0, 0, 200, 100));
        EXPECT_NEAR(QColor(live.pixel(100, 50)).redF(), s.fill, 0.01);
        // Outside the dirty part nothing is drawn.
        EXPECT_EQ(live.pixel(100, 200), QColor(Qt::magenta).rgb());
        // The left edge differs from the face beside it: the line is there.
        EXPECT_NE(live.pixel(0, 50), live.pixel(1, 50));
        EXPECT_NE(still.pixel(0, 150), still.pixel(1, 150));
    }
    EXPECT_EQ(view.dividerColor(), QColor::fromRgbF(0, 0, 0, 0.47f));
}

TEST(SidebarTabs, TheSelectedTabShowsItsPaneAndEveryValueIsPublished)
{
    SVMacSidebarViewController sidebar;
    auto *pages = static_cast<SVMacSidebarTabView *>(sidebar.view());
    std::vector<std::optional<Tab>> published;
    // The list begins with the first tab set below: the images tab, already selected, is not sent
    // to a new subscriber. Choosing options twice gives two entries, since a repeated value is
    // published as well.
    auto token = sidebar.selectedTabPublisher().sink([&](const std::optional<Tab> &tab) { published.push_back(tab); });
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("SVMacSidebarViewController.images"));

    sidebar.setSelectedTab(Tab::options);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("SVMacSidebarViewController.options"));
    sidebar.setSelectedTab(Tab::options);
    sidebar.setSelectedTab(std::nullopt);
    // With no tab selected a page without an object name comes up, instead of the last pane
    // staying in view.
    EXPECT_TRUE(pages->currentWidget()->objectName().isEmpty());
    EXPECT_EQ(published, (std::vector<std::optional<Tab>>{Tab::options, Tab::options, std::nullopt}));
    EXPECT_EQ(sidebar.selectedTab(), std::nullopt);
}

} // namespace

namespace {

// The option sections reach the document window through their context: the stage's mask editing and the
// program's error message.
TEST(SidebarOptions, TheSectionsSwitchTheStagesMaskEditingAndShowErrorsAsTheProgramDoes)
{
    auto document = appfixtures::documentWithWindow();
    QWidget *window = document->windowController()->window();
    window->resize(1400, 900);
    window->show();
    const auto sidebar = document->windowController()->sidebarViewController();
    sidebar->setSelectedTab(Tab::options);
    testsupport::drainMainQueue();
    const auto options = sidebar->optionsContainerViewController();
    ASSERT_TRUE(options && options->hostingView());
    // The context is looked up from the hosting view, which is asked for only after the window is
    // shown, the tab chosen and the queue drained.
    const auto context = SVOptionsContext::of(options->hostingView());
    ASSERT_TRUE(context);
    const auto stage = document->windowController()->authoringStageContainerViewController();
    ASSERT_TRUE(stage);
    ASSERT_TRUE(context->windowActions.setEditingMask);
    // Both values are sent, so an action that ignored its argument would fail in one of the two
    // rounds.
    for (const bool editing : {true, false}) {
        context->windowActions.setEditingMask(editing);
        EXPECT_EQ(stage->isEditingMask(), editing);
    }
    QStringList shown;
    // Takes the place of the error dialog. It writes to a local list by reference, so it is
    // cleared again before that list goes out of scope.
    SVMacModalPrompts::answerers().error = [&shown](const QString &message, const QString &detail) {
        shown << message << detail;
    };
    ASSERT_TRUE(context->windowActions.presentError);
    context->windowActions.presentError(QStringLiteral("The mask image could not be used."),
                                        QStringLiteral("“notes.png” is not a picture."));
    SVMacModalPrompts::answerers().error = {};
    EXPECT_EQ(shown, (QStringList{QStringLiteral("The mask image could not be used."),
                                  QStringLiteral("“notes.png” is not a picture.")}));
    appfixtures::closeWithoutAsking(*document);
}

} // namespace
