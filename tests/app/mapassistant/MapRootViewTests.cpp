// The map assistant's sheet as the controller makes and shows it: its layout, its keys, OK and the render
// that it waits for, and the custom image in place of the drawn map.

#include "mapassistant/SVMacCustomMapView.h"
#include "mapassistant/SVMacMapAreaView.h"
#include "mapassistant/SVMacMapAssistantView.h"
#include "mapassistant/SVMacMapAssistantViewController.h"
#include "mapassistant/SVMacMapZoomButton.h"

#include "controls/SVNumericTextField.h"

#include "MapSheetFixtures.h"

#include "layers/SVMapObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

using Controller = SVMacMapAssistantViewController;
using EditMode = Controller::EditMode;

void sendKey(QWidget &to, QEvent::Type type, int key, const QString &text = QString(),
             Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
{
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(&to, &event);
}

void settle()
{
    for (int turn = 0; turn < 5; ++turn) {
        QApplication::processEvents();
        testsupport::drainMainQueue();
    }
}

// The sheet shown over no window, its renders held until the test answers them.
struct Sheet : ::testing::Test {
    mapsheetfixtures::Assistant sheet;
    mapsheetfixtures::AnsweredAlerts alerts;
    std::vector<platform::MapSnapshotter::Completion> renders;
    SVMacMapAssistantView *view = nullptr;

    void SetUp() override
    {
        Controller::setSnapshotRunner(
            [this](const platform::MapSnapshotter::Options &, platform::MapSnapshotter::Completion completion) {
                renders.push_back(std::move(completion));
            });
    }
    void TearDown() override
    {
        if (sheet.controller->isPresented())
            sheet.controller->dismiss();
        Controller::setSnapshotRunner(nullptr);
        settle();
        // The drawn map's tiles are drawn on worker threads: done before the next test, or the program's end,
        // takes their map data away.
        EXPECT_TRUE(platform::DispatchQueue::waitForBackgroundWork(std::chrono::seconds(10)));
        settle();
    }
    void present()
    {
        view = dynamic_cast<SVMacMapAssistantView *>(sheet.controller->view());
        ASSERT_TRUE(view) << "the sheet's content is not the map assistant's root view";
        sheet.controller->presentAsSheet(nullptr);
        settle();
    }
};

} // namespace

TEST_F(Sheet, TheSidebarStays280PointsWideAndTheSheetNever900By600Smaller)
{
    ASSERT_NO_FATAL_FAILURE(present());
    for (const QSize size : {QSize(1600, 1000), QSize(1000, 700), QSize(500, 300)}) {
        sheet.controller->sheet()->resize(size);
        settle();
        EXPECT_EQ(view->sidebar()->width(), 280) << size.width();
        EXPECT_GE(view->width(), 900) << size.width();
        EXPECT_GE(view->height(), 600) << size.width();
        // The map takes what the sidebar and the line beside it leave.
        EXPECT_EQ(view->mapStack()->width(), view->width() - 281) << size.width();
    }
}

TEST_F(Sheet, TheDefaultButtonIsApplyForALayerAndOKForANewMap)
{
    auto slide = SVModelObject::make<SVSlideObject>();
    const auto map = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    slide->insertObjectInVisualObjects(map, 0);
    sheet.show.document->setSlideObjects({slide});
    sheet.show.document->attachModelAfterReading();
    const auto editing = Controller::make(map, sheet.show.document);
    const auto *editView = dynamic_cast<SVMacMapAssistantView *>(editing->view());
    ASSERT_TRUE(editView);
    EXPECT_EQ(editView->okButton()->text(), QStringLiteral("Apply"));
    ASSERT_NO_FATAL_FAILURE(present());
    EXPECT_EQ(view->okButton()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(view->okButton()->isDefault());
    EXPECT_FALSE(view->cancelButton()->isDefault());
}

TEST_F(Sheet, EscapeCancelsAndDrawsCancelAsTheDefaultButtonUntilAnotherKey)
{
    ASSERT_NO_FATAL_FAILURE(present());
    view->handleKeyDown(SVMacMapAssistantView::escapeKey);
    EXPECT_TRUE(view->isCancelEmphasised());
    EXPECT_TRUE(view->cancelButton()->isDefault());
    EXPECT_FALSE(view->okButton()->isDefault());
    EXPECT_FALSE(sheet.controller->isPresented());
    view->handleKeyDown('a');
    EXPECT_FALSE(view->isCancelEmphasised());
    EXPECT_TRUE(view->okButton()->isDefault());
    EXPECT_TRUE(renders.empty());
}

TEST_F(Sheet, EscapeTypedAnywhereInTheSheetCancelsIt)
{
    ASSERT_NO_FATAL_FAILURE(present());
    sendKey(*view->mapAreaView()->zoomRangeField(), QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(sheet.controller->isPresented());
    EXPECT_EQ(view->lastKeyCode(), 27);
}

TEST_F(Sheet, ReturnAndEnterGiveOKAndTheSheetWaitsFaintForTheRenderThatAFailureEnds)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case c : {Case{Qt::Key_Return, Qt::NoModifier}, Case{Qt::Key_Enter, Qt::KeypadModifier}}) {
        renders.clear();
        ASSERT_NO_FATAL_FAILURE(present());
        sendKey(*view->okButton(), QEvent::KeyPress, c.key, QStringLiteral("\r"), c.modifiers);
        EXPECT_TRUE(view->isRendering());
        EXPECT_FALSE(view->mapStack()->isEnabled());
        EXPECT_FALSE(view->sidebar()->isEnabled());
        EXPECT_TRUE(view->renderingOverlay()->isVisible());
        ASSERT_EQ(renders.size(), 1u);
        // While it renders, neither a second OK nor Escape starts anything.
        sendKey(*view, QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"));
        view->handleKeyDown(SVMacMapAssistantView::escapeKey);
        EXPECT_EQ(renders.size(), 1u);
        EXPECT_TRUE(sheet.controller->isPresented());

        // The render fails: the sheet stays with the user's work and is theirs again.
        renders.front()(QImage(), QStringLiteral("no map data"));
        settle();
        EXPECT_TRUE(sheet.controller->isPresented());
        EXPECT_FALSE(view->isRendering());
        EXPECT_TRUE(view->sidebar()->isEnabled());
        EXPECT_FALSE(view->renderingOverlay()->isVisible());
        sheet.controller->dismiss();
        settle();
    }
}

// Return or Enter typed into the zoom range field takes the typed value; the sheet stays open and renders
// nothing. Return afterwards, outside the field, is OK again.
TEST_F(Sheet, ReturnInTheZoomRangeFieldTakesTheTypedValueAndKeepsTheSheet)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString typed;
        double zoomRange;
    };
    ASSERT_NO_FATAL_FAILURE(present());
    SVNumericTextField &field = *view->mapAreaView()->zoomRangeField();
    for (const Case &c : {Case{Qt::Key_Return, Qt::NoModifier, QStringLiteral("35"), 0.35},
                          Case{Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("60 %"), 0.6}}) {
        field.setFocus();
        field.setText(c.typed);
        sendKey(field, QEvent::KeyPress, c.key, QStringLiteral("\r"), c.modifiers);
        sendKey(field, QEvent::KeyRelease, c.key, QStringLiteral("\r"), c.modifiers);
        settle();
        EXPECT_DOUBLE_EQ(sheet.controller->mapArea().zoomRange(), c.zoomRange) << c.typed.toStdString();
        EXPECT_EQ(field.text(), SVNumberFormatter::percent().string(c.zoomRange));
        EXPECT_TRUE(sheet.controller->isPresented()) << "Return in the field closes the sheet";
        EXPECT_FALSE(view->isRendering());
        EXPECT_TRUE(renders.empty()) << "Return in the field gives OK";
    }
    sendKey(*view->okButton(), QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(renders.size(), 1u) << "Return outside the field is no longer OK";
}

TEST_F(Sheet, SpaceHeldTellsTheMapUntilItComesUpAndOtherKeysLeaveItAlone)
{
    ASSERT_NO_FATAL_FAILURE(present());
    QWidget &target = *view->okButton();
    sendKey(target, QEvent::KeyPress, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_TRUE(sheet.controller->isSpaceKeyDown);
    sendKey(target, QEvent::KeyPress, Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier, true);
    sendKey(target, QEvent::KeyRelease, Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier, true);
    sendKey(target, QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"));
    sendKey(target, QEvent::KeyRelease, Qt::Key_A, QStringLiteral("a"));
    EXPECT_TRUE(sheet.controller->isSpaceKeyDown);
    sendKey(target, QEvent::KeyRelease, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_FALSE(sheet.controller->isSpaceKeyDown);
    // Space pressed the focused button of nothing: the sheet is still open and not rendering.
    EXPECT_TRUE(sheet.controller->isPresented());
    EXPECT_TRUE(renders.empty());
}

TEST_F(Sheet, TheEditModesSwitchTheSidebarsTools)
{
    ASSERT_NO_FATAL_FAILURE(present());
    EXPECT_TRUE(view->editModeButtons()->button(int(EditMode::map))->isChecked());
    EXPECT_EQ(view->editViews()->currentIndex(), 0);
    EXPECT_TRUE(view->mapAreaView()->isVisible());
    view->editModeButtons()->button(int(EditMode::route))->click();
    EXPECT_EQ(sheet.controller->editMode(), EditMode::route);
    EXPECT_EQ(view->editViews()->currentIndex(), 2);
    EXPECT_FALSE(view->mapAreaView()->isVisible());
    sheet.controller->setEditMode(EditMode::locations);
    EXPECT_TRUE(view->editModeButtons()->button(int(EditMode::locations))->isChecked());
    EXPECT_EQ(view->editViews()->currentIndex(), 1);
}

TEST_F(Sheet, ACustomImageScrollsCentredWithItsZoomButtonsWithoutWarningOrVeil)
{
    ASSERT_NO_FATAL_FAILURE(present());
    EXPECT_EQ(view->mapStack()->currentWidget(), view->drawnMapArea());
    EXPECT_FALSE(view->warningView()->isHidden());

    // Chosen while the sheet still settles a new size: fitted into the size it settles at.
    sheet.controller->sheet()->resize(1300, 800);
    sheet.useImage(QSize(1600, 1200), QStringLiteral("Big.png"));
    settle();
    EXPECT_EQ(view->mapStack()->currentWidget(), view->customImageArea());
    EXPECT_TRUE(view->warningView()->isHidden());
    QScrollArea *scroll = view->customImageScrollArea();
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(scroll->alignment() & Qt::AlignCenter);
    // Fitted into the scroll view when it came on screen: the whole image shows, centred.
    const QSize viewport = scroll->viewport()->size();
    const double fit = std::min(viewport.width() / 1600.0, viewport.height() / 1200.0);
    ASSERT_GT(fit, sheet.controller->minZoomScale());
    EXPECT_NEAR(sheet.controller->zoomScale(), fit, 1e-9);
    SVMacCustomMapView *first = view->customMapView();
    ASSERT_TRUE(first);
    EXPECT_LE(first->width(), viewport.width());
    EXPECT_NEAR(first->x(), (viewport.width() - first->width()) / 2.0, 1.0);

    // The zoom buttons float in the bottom-right corner of the image's visible part.
    const QRect panel = view->zoomPanel()->geometry();
    const QRect visible = scroll->viewport()->geometry().translated(scroll->pos());
    EXPECT_TRUE(view->zoomPanel()->isVisible());
    EXPECT_TRUE(visible.contains(panel));
    EXPECT_GT(panel.left(), visible.center().x());
    EXPECT_GT(panel.top(), visible.center().y());
    mapsheetfixtures::click(*view->zoomPanel()->zoomInButton(), {12, 10});
    EXPECT_NEAR(sheet.controller->zoomScale(), fit * 1.3, 1e-9);
    EXPECT_EQ(first->width(), int(std::ceil(1600 * fit * 1.3)));

    // Zoomed in beyond the scroll view, the image scrolls, and its scroll position is the map style's.
    for (int click = 0; click < 4; ++click)
        mapsheetfixtures::click(*view->zoomPanel()->zoomInButton(), {12, 10});
    settle();
    ASSERT_GT(scroll->horizontalScrollBar()->maximum(), 100);
    scroll->horizontalScrollBar()->setValue(90);
    scroll->verticalScrollBar()->setValue(40);
    EXPECT_EQ(sheet.controller->mapStyle().customMapScrollPos(), QPointF(90, 40));

    // Another image: a fresh view, fitted anew.
    sheet.useImage(QSize(200, 100), QStringLiteral("Small.png"));
    settle();
    EXPECT_NE(view->customMapView(), first);
    EXPECT_NEAR(sheet.controller->zoomScale(), std::min(viewport.width() / 200.0, viewport.height() / 100.0), 1e-9);

    // OK commits the image at once: no render and no veil.
    view->ok();
    EXPECT_TRUE(renders.empty());
    EXPECT_FALSE(view->renderingOverlay()->isVisible());
    EXPECT_FALSE(sheet.controller->isPresented());
}

// The drawn map's frame refers to the assistant that owns the map: once the sheet has closed and nobody
// holds the assistant, the assistant, its state and its views go.
TEST(SheetLifetime, AClosedSheetLeavesNothingOfItsAssistantBehind)
{
    authoringfixtures::Show show;
    std::weak_ptr<Controller> gone;
    {
        auto controller = Controller::make(nullptr, show.document);
        gone = controller;
        ASSERT_TRUE(dynamic_cast<SVMacMapAssistantView *>(controller->view()));
        controller->presentAsSheet(nullptr);
        settle();
        controller->dismiss();
        settle();
    }
    EXPECT_TRUE(platform::DispatchQueue::waitForBackgroundWork(std::chrono::seconds(10)));
    settle();
    EXPECT_TRUE(gone.expired());
}
