/*
 * Checks how a view is found by its identifier and how a highlight is drawn over it. The highlight
 * tests run short command scripts against a shown window and inspect the overlay that these add to
 * hilitedViews(): its frame, layers, mask and animation. That list is shared between tests, so a
 * test that highlights something ends with an unhilite or a cancel. An overlay follows its control
 * with a delay, so the tests wait after moving one.
 */
#include "OverlayFixtures.h"
#include "overlay/HVScriptCommandDisplayMessage.h"
#include "overlay/HVScriptCommandHiliteView.h"

#include "HVScriptCommands.h"
#include "HVScriptWindowController.h"

#include "support/ToolbarTestEvents.h"
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QWindow>

#include <QVariantAnimation>
#include <gtest/gtest.h>

using namespace HVScriptCommands;
using overlaytests::runScript;
using overlaytests::shownWindow;
using Hilite = HVScriptCommand_hiliteView;

namespace {

// Makes a button, owned by the parent, whose object name is the identifier to search for. The
// show() is needed because a child added to an already visible parent stays hidden otherwise.
QWidget *child(QWidget *parent, const QString &identifier, QRect geometry = QRect(10, 10, 50, 20))
{
    auto *view = new QPushButton(identifier, parent);
    view->setObjectName(identifier);
    view->setGeometry(geometry);
    view->show();
    return view;
}

// Null while nothing is highlighted, so callers check it before use.
HVEventIgnoringView *latestOverlay()
{
    auto &views = Hilite::hilitedViews();
    return views.empty() ? nullptr : views.back().data();
}

} // namespace

TEST(HVViewHighlight, SearchFindsTheFirstMatchInPreOrderThenTheSheetThenChildWindows)
{
    const auto window = shownWindow();
    QWidget *outer = child(window.get(), QStringLiteral("group"), QRect(0, 0, 200, 200));
    // Nested one level deeper than the later view of the same name: pre-order reaches this one
    // first, while a level-by-level search would find the other.
    QWidget *inner = child(outer, QStringLiteral("SVMacAudiomarkerAssistant.bpm"));
    QWidget *later = child(window.get(), QStringLiteral("SVMacAudiomarkerAssistant.bpm"));
    (void)later;
    auto *sheet = new QDialog(window.get());
    sheet->setWindowModality(Qt::WindowModal);
    QWidget *inSheet = child(sheet, QStringLiteral("sheet.only"));
    auto *tool = new QWidget(window.get(), Qt::Tool);
    QWidget *inTool = child(tool, QStringLiteral("tool.only"));
    // Repeats the name used in the sheet, to show that the sheet comes before child windows.
    child(tool, QStringLiteral("sheet.only"));
    // A stack's pages that it does not show come after the one it shows; one that alone matches is found.
    auto *pages = new QStackedWidget(window.get());
    pages->setGeometry(0, 200, 200, 100);
    for (int page = 0; page < 2; ++page) {
        auto *view = new QWidget;
        child(view, QStringLiteral("page.control"));
        child(view, QStringLiteral("page.%1").arg(page));
        pages->addWidget(view);
    }
    // Page 0 comes first in the stack, so finding page.control on page 1 shows that the visible
    // page outranks the order.
    pages->setCurrentIndex(1);
    pages->show();
    QWidget *shownPage = pages->currentWidget();
    // A view the window hid comes after one shown in a child window.
    child(window.get(), QStringLiteral("both.places"))->hide();
    // The tool window itself is not shown here; its button still wins because the one in the main
    // window was hidden explicitly.
    QWidget *inToolToo = child(tool, QStringLiteral("both.places"));

    using M = HVIdentifierMethod;
    struct Case {
        QString identifier;
        M method;
        QWidget *expected;
    };
    // Matching heeds case: Assistant.bp is found by contains, assistant.bpm is not. An exact match
    // needs the whole name, so Assistant.bp fails there. The name page.0 exists only on the page
    // not shown and is still found.
    const Case cases[] = {
        {QStringLiteral("SVMacAudiomarkerAssistant.bpm"), M::exactMatch, inner},
        {QStringLiteral("Assistant.bp"), M::contains, inner},
        {QStringLiteral("assistant.bpm"), M::contains, nullptr},
        {QStringLiteral("Assistant.bp"), M::exactMatch, nullptr},
        {QStringLiteral("sheet.only"), M::exactMatch, inSheet},
        {QStringLiteral("tool.only"), M::exactMatch, inTool},
        {QStringLiteral("none"), M::exactMatch, nullptr},
        {QStringLiteral("page.control"), M::exactMatch,
         shownPage->findChild<QWidget *>(QStringLiteral("page.control"))},
        {QStringLiteral("both.places"), M::exactMatch, inToolToo},
        {QStringLiteral("page.0"), M::exactMatch, pages->widget(0)->findChild<QWidget *>(QStringLiteral("page.0"))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HVOverlayViews::windowSubviewWithIdentifier(window.get(), c.identifier, c.method), c.expected)
            << c.identifier.toStdString();
}

// A frame 8 outside the control, in the environment's colours, on a view that lets the clicks through and
// follows the control; the unhilite takes it away together with a bubble's pointer.
TEST(HVViewHighlight, FrameStandsForTheViewFollowsItAndLetsClicksThrough)
{
    const auto window = shownWindow();
    QWidget *target = child(window.get(), QStringLiteral("SVMacAudiomarkerAssistant.analyze"), QRect(100, 80, 90, 30));
    int clicks = 0;
    QObject::connect(static_cast<QPushButton *>(target), &QPushButton::clicked, [&] { ++clicks; });
    const auto environment = HVScriptEnvironment::shared();
    environment->setValue(QColor(Qt::red), HVScriptEnvironmentKeys::hiliteStrokeColorKey);
    environment->setValue(QColor(Qt::transparent), HVScriptEnvironmentKeys::hiliteFillColorKey);
    // The -8 is an inset, so a negative value grows the frame: 90 + 16 = 106 wide and 30 + 16 = 46
    // high.
    ASSERT_TRUE(runScript({hiliteView(
        QStringLiteral("SVMacAudiomarkerAssistant.analyze"), HVIdentifierMethod::exactMatch,
        [&] { return window.get(); }, std::nullopt, -8, 6, false)}));
    // The environment is shared, so the red must not carry over into later highlights.
    environment->setDefaultColors(HVScriptEnvironment::systemYellow());

    HVEventIgnoringView *overlay = latestOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->parentWidget(), window.get());
    EXPECT_EQ(overlay->matchedFrame(), QRectF(100, 80, 90, 30));
    const auto frame = overlay->sublayer(Hilite::frameLayerName);
    ASSERT_TRUE(frame);
    // In the overlay's own coordinates, 8 outside the control on every side, and still inside the overlay.
    EXPECT_EQ(frame->frame, QRectF(-8, -8, 106, 46));
    // Layers count from the control's corner, hence the negative position; layerOrigin() shifts
    // them into the widget's coordinates. Whatever lay outside the widget's rectangle would be
    // clipped.
    EXPECT_TRUE(QRectF(overlay->rect()).contains(frame->frame.translated(overlay->layerOrigin())));
    EXPECT_EQ(frame->borderColor, QColor(Qt::red));
    EXPECT_EQ(frame->backgroundColor, QColor(Qt::transparent));
    EXPECT_EQ(frame->borderWidth, 3);
    EXPECT_EQ(frame->cornerRadius, 6);

    // A click inside the highlight reaches the control.
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The point is the control's centre, 100 + 45 and 80 + 15. childAt() skips widgets that are
    // transparent for mouse events, so it finds the button under the overlay.
    EXPECT_EQ(window->childAt(QPoint(145, 95)), target);
    {
        QWidget *clicked = window->childAt(QPoint(145, 95));
        toolbartests::click(clicked, QRectF(clicked->rect()).center());
    }
    EXPECT_EQ(clicks, 1);

    target->setGeometry(20, 200, 120, 40);
    // The overlay catches up only after events have run. The layer already held in frame is
    // updated in place, to 120 + 16 = 136 by 40 + 16 = 56.
    ASSERT_TRUE(testsupport::spinUntil([&] { return overlay->matchedFrame() == QRectF(20, 200, 120, 40); }));
    EXPECT_EQ(frame->frame, QRectF(-8, -8, 136, 56));

    // The unhilite also takes the pointer of a bubble that pointed at the control.
    ASSERT_TRUE(runScript({displayMessage([] { return HVOptionalMessage(HVMessageText("Here", QFont(), Qt::white)); },
                                          Qt::AlignHCenter, [&] { return target; }, HVAnchorPoint::right, -8,
                                          HVScriptCommand_displayMessage::defaultPadding, 12, 32.0),
                           unhiliteView()}));
    EXPECT_TRUE(Hilite::hilitedViews().empty());
    EXPECT_FALSE(HVOverlayViews::sublayer(window.get(), HVScriptCommand_displayMessage::pointerLayerName));
    EXPECT_TRUE(HVOverlayViews::sublayer(window.get(), HVScriptCommand_displayMessage::textLayerName));
    // With nothing highlighted, an unhilite must still let the script succeed.
    ASSERT_TRUE(runScript({unhiliteView(), unhiliteView()}));
}

TEST(HVViewHighlight, LabelShowsAtOnceWhileTheFrameShrinksOntoTheView)
{
    const auto window = shownWindow();
    child(window.get(), QStringLiteral("strip"), QRect(20, 20, 300, 100));
    ASSERT_TRUE(runScript({hiliteView(
        QStringLiteral("strip"), HVIdentifierMethod::exactMatch, [&] { return window.get(); }, QStringLiteral("1"), 2,
        4, true)}));
    HVEventIgnoringView *overlay = latestOverlay();
    ASSERT_TRUE(overlay);
    const auto label = overlay->sublayer(Hilite::labelLayerName);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text.plainText(), "1");
    // Measured from the control's corner, half of 300 by 100; in window coordinates it would be
    // (170, 70).
    EXPECT_EQ(label->frame.center(), QPointF(150, 50));
    EXPECT_EQ(label->scale, 1);
    // The script ends without waiting for the shrink, so the animation can still be inspected
    // here.
    QVariantAnimation *shrink = overlay->animation(Hilite::scaleKey);
    ASSERT_TRUE(shrink);
    EXPECT_EQ(shrink->duration(), 150);
    EXPECT_DOUBLE_EQ(shrink->startValue().toDouble(), 1.7);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !overlay->animation(Hilite::scaleKey); }));
    const auto frame = overlay->sublayer(Hilite::frameLayerName);
    EXPECT_EQ(frame->scale, 1);
    EXPECT_EQ(frame->opacity, 1);
    ASSERT_TRUE(runScript({unhiliteView()}));
}

TEST(HVViewHighlight, AnUnknownIdentifierOrNoWindowDrawsNothing)
{
    const auto window = shownWindow();
    // Neither a name that matches nothing nor a null window fails the script; both commands just
    // leave no overlay.
    ASSERT_TRUE(
        runScript({hiliteView(QStringLiteral("nowhere"), HVIdentifierMethod::exactMatch, [&] { return window.get(); }),
                   hiliteView(QStringLiteral("nowhere"), HVIdentifierMethod::exactMatch,
                              [] { return static_cast<QWidget *>(nullptr); })}));
    EXPECT_TRUE(Hilite::hilitedViews().empty());
    EXPECT_TRUE(overlaytests::childrenOf<HVEventIgnoringView>(window.get()).empty());
}

// A second highlight without an unhilite takes the place of the first, with the screen area reported for it;
// cancelling the script takes the one left.
TEST(HVViewHighlight, ANewHighlightReplacesTheOldOneAndCancellingRemovesIt)
{
    const auto window = shownWindow();
    child(window.get(), QStringLiteral("a"), QRect(10, 10, 40, 20));
    QWidget *b = child(window.get(), QStringLiteral("b"), QRect(10, 50, 40, 20));
    const auto inWindow = [&] { return window.get(); };
    const auto controller = overlaytests::startPanel();
    ASSERT_TRUE(controller);
    // The panel may have regions of its own, so later counts are compared with this one and not
    // with zero.
    const std::size_t regionsBefore = controller->criticalRegions().size();

    // The last command never finishes, so the script is still running, with the second highlight
    // up, when cancel() comes.
    const auto engine = HVScriptEngine::make({hiliteView(QStringLiteral("a"), HVIdentifierMethod::exactMatch, inWindow),
                                              hiliteView(QStringLiteral("b"), HVIdentifierMethod::exactMatch, inWindow),
                                              waitUntil([] { return false; })},
                                             HVScriptEnvironment::shared(), {}, {});
    engine->run(platform::DispatchQueue::main().shared_from_this());
    // The null check covers the time before the first overlay exists. The button b is a direct
    // child of the window, so its geometry is already in window coordinates.
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return latestOverlay() && latestOverlay()->matchedFrame() == QRectF(b->geometry()); }));
    EXPECT_EQ(Hilite::hilitedViews().size(), 1u);
    EXPECT_EQ(overlaytests::childrenOf<HVEventIgnoringView>(window.get()).size(), 1u);
    ASSERT_EQ(controller->criticalRegions().size(), regionsBefore + 1) << "the first one's area was withdrawn";
    // Regions are kept in screen coordinates, so b's own rectangle is moved by its global corner.
    EXPECT_EQ(controller->criticalRegions().back(), QRectF(b->rect()).translated(QPointF(b->mapToGlobal(QPoint()))));

    // The checks follow without a wait: cancel() has to remove the overlay and its region before
    // it returns.
    engine->cancel();
    EXPECT_TRUE(overlaytests::childrenOf<HVEventIgnoringView>(window.get()).empty());
    EXPECT_EQ(controller->criticalRegions().size(), regionsBefore);
    controller->abort();
}

// Over a native view (a GL stage's window) the frame is a native window of its own, stacked above and cut to
// its ring and label; in a window without native views it stays a plain see-through view.
TEST(HVViewHighlight, OverANativeViewTheFrameIsANativeWindowCutToItsRing)
{
    const auto window = shownWindow(QSize(500, 300));
    // The container made below takes ownership of this window.
    auto *stageWindow = new QWindow;
    QWidget *stage = QWidget::createWindowContainer(stageWindow, window.get());
    stage->setGeometry(0, 0, 300, 200);
    stage->show();
    QWidget *onStage = child(window.get(), QStringLiteral("stage.zoom"), QRect(100, 60, 120, 40));
    const auto inWindow = [&] { return window.get(); };

    ASSERT_TRUE(runScript({hiliteView(QStringLiteral("stage.zoom"), HVIdentifierMethod::exactMatch, inWindow,
                                      QStringLiteral("1"), -4, 6, true)}));
    HVEventIgnoringView *overlay = latestOverlay();
    ASSERT_TRUE(overlay);
    // An embedded native window is drawn above plain sibling widgets, so a plain overlay would
    // vanish behind the stage.
    EXPECT_TRUE(overlay->isStackedAboveNativeViews());
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_NativeWindow));
    ASSERT_TRUE(overlay->windowHandle());
    // A native window gets its input from the window system, which knows nothing of the widget
    // attribute, so the window flag is needed too.
    EXPECT_TRUE(overlay->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput)) << "clicks pass its ring";
    EXPECT_FALSE(overlay->animation(Hilite::scaleKey)) << "a cut frame appears at once";
    // The control spans 100 to 220 by 60 to 100 and the ring starts 4 further out, at x 96, so 97
    // lies on it. The label stands at the centre, (160, 80); (110, 70) is inside the ring but
    // clear of the label, and (20, 150) is outside altogether.
    const QRegion shape = overlay->mask();
    EXPECT_TRUE(shape.contains(QPoint(100 - 3, 80))) << "on the ring, 4 outside the control";
    EXPECT_TRUE(shape.contains(QPoint(160, 80))) << "under the label";
    EXPECT_FALSE(shape.contains(QPoint(110, 70))) << "inside the ring the stage shows";
    EXPECT_FALSE(shape.contains(QPoint(20, 150)));

    // The cut follows the control.
    onStage->move(40, 120);
    // The ring now starts at x 36, so 37 is on it at mid-height, 120 + 20 = 140. The old point at
    // y 80 lies above the new ring's top, 116, and must have left the mask.
    ASSERT_TRUE(testsupport::spinUntil([&] { return overlay->matchedFrame().topLeft() == QPointF(40, 120); }));
    EXPECT_TRUE(overlay->mask().contains(QPoint(40 - 3, 140)));
    EXPECT_FALSE(overlay->mask().contains(QPoint(100 - 3, 80)));

    // A window without native views keeps the plain see-through view.
    const auto plain = shownWindow();
    child(plain.get(), QStringLiteral("beside"), QRect(50, 60, 100, 40));
    ASSERT_TRUE(
        runScript({hiliteView(QStringLiteral("beside"), HVIdentifierMethod::exactMatch, [&] { return plain.get(); })}));
    ASSERT_TRUE(latestOverlay());
    EXPECT_FALSE(latestOverlay()->testAttribute(Qt::WA_NativeWindow));
    EXPECT_FALSE(latestOverlay()->isStackedAboveNativeViews());
    // An empty mask means in Qt that none is set, so this view is not cut.
    EXPECT_TRUE(latestOverlay()->mask().isEmpty());
    ASSERT_TRUE(runScript({unhiliteView()}));
}
