#include "PlaybackFixtures.h"

#include "assistants/SVMacPlaybackAssistantViewController.h"
#include "controllers/SVImageObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "controls/SVJogWheelStrip.h"
#include "controls/SVModalSheetController.h"
#include "menu/SVMacMainMenu.h"
#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/SVMacOptionsView.h"
#include "preferences/SVPrefs.h"
#include "sharing/SVMacSharingCoordinator.h"
#include "sidebar/SVMacSidebarViewController.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageControlsView.h"
#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVMacStageGesture.h"
#include "stage/SVStageJogWheel.h"
#include "storyboard/SVMacStoryboardLabelTrack.h"
#include "storyboard/SVMacStoryboardPlayheadView.h"
#include "storyboard/SVMacStoryboardRootView.h"
#include "storyboard/SVMacStoryboardTransitionView.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "toolbar/SVMacToolbarRectButton.h"
#include "toolbar/SVMacToolbarRoundButton.h"
#include "toolbar/SVMacToolbarViewController.h"
#include "window/SVWindowMenuTable.h"

#include "model/SVTransform.h"
#include "slideshow/SVTransitionObject.h"

#include "support/ToolbarTestEvents.h"

#include "platform/foundation/ChildObjects.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/HVMenuItemHandlerMixin.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMenuBar>
#include <QMouseEvent>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

// What the getting-started tutorial finds of the document window by name: the views it frames and clicks,
// the menu items it opens, the notifications it waits for and the values it reads and writes. Each row is
// looked up on the real window and its real widgets, so a renamed or lost identifier shows here first.
namespace {

using playbackfixtures::WindowShow;
using Tab = SVMacSidebarViewController::Tab;
using ToolbarTab = SVMacToolbarViewController::SidebarTab;

template <class Kind> bool is(QObject *object)
{
    return qobject_cast<Kind *>(object) != nullptr;
}

template <class Kind> bool isItem(QObject *object)
{
    return dynamic_cast<Kind *>(object) != nullptr;
}

// A shown window with two slides of one photo each, a transition into the second.
struct TutorialWindow : WindowShow {
    TutorialWindow() : WindowShow(2)
    {
        slide(1)->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType::dissolve));
        document->undoManager()->removeAllActions();
        QWidget *shown = window();
        shown->resize(1280, 800);
        shown->show();
        document->windowController()->storyboardViewController()->didChangeSlideshow();
        controller().setPlayhead(0, false, false);
        testsupport::drainMainQueue();
    }
    std::shared_ptr<SVSlideObject> slide(size_t index) const { return controller().slideObjects()[index]; }
    SVMacDocumentWindow *window() const { return document->windowController()->window(); }
    QGraphicsScene *storyboardScene() const
    {
        auto *view = window()->findChild<QGraphicsView *>(QStringLiteral("SVMacAuthoringDocument.storyboard"));
        return view ? view->scene() : nullptr;
    }
    // The storyboard's graphics objects of that name.
    QList<QObject *> storyboardItems(const QString &name) const
    {
        QList<QObject *> found;
        if (QGraphicsScene *scene = storyboardScene()) {
            for (QGraphicsItem *item : scene->items()) {
                if (QGraphicsObject *object = item->toGraphicsObject(); object && object->objectName() == name)
                    found << object;
            }
        }
        return found;
    }
    void selectFirstSlideOnTheOptionsTab() const
    {
        controller().select({slide(0)}, {}, {}, false);
        document->windowController()->toolbarViewController()->setSelectedSidebarTab(ToolbarTab::options);
        testsupport::drainMainQueue();
    }
};

TEST(TutorialContract, EveryViewIdentifierIsOnAWidgetOfItsKindInTheDocumentWindow)
{
    TutorialWindow w;
    w.selectFirstSlideOnTheOptionsTab();
    const struct {
        const char *identifier;
        std::function<bool(QObject *)> isOfItsKind;
        bool shown = true;
    } rows[] = {
        {"SVMacAuthoringDocument.toolbar", is<QWidget>},
        {"SVMacAuthoringDocument.toolbar.sidebar-buttons", is<QWidget>},
        {"SVMacAuthoringDocument.toolbar.images-button", isItem<SVMacToolbarRectButton>},
        {"SVMacAuthoringDocument.toolbar.videos-button", isItem<SVMacToolbarRectButton>},
        {"SVMacAuthoringDocument.toolbar.audio-button", isItem<SVMacToolbarRectButton>},
        {"SVMacAuthoringDocument.toolbar.snippets-button", isItem<SVMacToolbarRectButton>},
        {"SVMacAuthoringDocument.toolbar.options-button", isItem<SVMacToolbarRectButton>},
        {"SVMacAuthoringDocument.toolbar.playback", is<QWidget>},
        {"SVMacAuthoringDocument.toolbar.playback.start", isItem<SVMacToolbarRoundButton>},
        {"SVMacAuthoringDocument.toolbar.playback.play", isItem<SVMacToolbarRoundButton>},
        {"SVMacAuthoringDocument.toolbar.playback.stop", isItem<SVMacToolbarRoundButton>},
        {"SVMacAuthoringDocument.stage", is<QWidget>},
        {"SVMacAuthoringDocument.stage.left", is<QWidget>},
        {"SVMacAuthoringDocument.stage.right", is<QWidget>, false},
        {"SVMacAuthoringDocument.stage.zoom", isItem<SVStageJogWheel>, false},
        {"SVMacAuthoringDocument.storyboard", is<QGraphicsView>},
        {"SVMacOptionsView", isItem<SVMacOptionsView>},
        {"SVMacSlideOptionsView.duration", is<QWidget>},
        {"SVMacSlideOptionsView.animated", isItem<HVMultiValueBoolInspectorView>},
        {"SVMacAuthoringDocument.sidebar", is<QWidget>},
        // The media browser's "HVMediaBrowser.*" views are one set per media tab; the browser's own tests
        // find them.
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.identifier);
        const QList<QObject *> found = w.window()->findChildren<QObject *>(QString::fromLatin1(row.identifier));
        ASSERT_EQ(found.size(), 1);
        EXPECT_TRUE(row.isOfItsKind(found.front()));
        // The right half shows only while the slide's finish is edited, the zoom wheel only over a layer.
        if (auto *widget = qobject_cast<QWidget *>(found.front()); widget && row.shown) {
            EXPECT_TRUE(widget->isVisible());
        }
    }

    // The storyboard draws its cells as graphics items: one playhead, one track above and one below the
    // slides, and one transition cell between the two slides.
    const struct {
        QString identifier;
        std::function<bool(QObject *)> isOfItsKind;
    } items[] = {
        {SVMacStoryboardPlayheadTriangleView::identifier, isItem<SVMacStoryboardPlayheadTriangleView>},
        {SVMacStoryboardLabelTrack::topIdentifier, isItem<SVMacStoryboardLabelTrack>},
        {SVMacStoryboardLabelTrack::bottomIdentifier, isItem<SVMacStoryboardLabelTrack>},
        {SVMacStoryboardTransitionView::identifier, isItem<SVMacStoryboardTransitionView>},
    };
    ASSERT_TRUE(w.storyboardScene());
    for (const auto &item : items) {
        SCOPED_TRACE(item.identifier.toStdString());
        const QList<QObject *> found = w.storyboardItems(item.identifier);
        ASSERT_GE(found.size(), 1);
        for (QObject *object : found)
            EXPECT_TRUE(item.isOfItsKind(object));
    }
    EXPECT_EQ(w.storyboardItems(SVMacStoryboardLabelTrack::topIdentifier).size(), 1);
    EXPECT_EQ(w.storyboardItems(SVMacStoryboardLabelTrack::bottomIdentifier).size(), 1);

    // With the transition selected, as a click on its cell does, the options show its type control.
    w.controller().transitionObjectsController()->setSelectedObjects({w.slide(1)->transitionObject()}, false);
    testsupport::drainMainQueue();
    const auto types = w.window()->findChildren<QWidget *>(QStringLiteral("SVMacTransitionOptionsView.type"));
    ASSERT_EQ(types.size(), 1);
    EXPECT_TRUE(types.front()->isVisible());
}

TEST(TutorialContract, EveryMenuItemIsInItsMenuWithAHandler)
{
    TutorialWindow w;
    const struct {
        const char *menu;
        const char *item;
    } rows[] = {
        {"connect", "connect.download-snippets"},
        {"play", "play.fullscreen"},
        {"share", "share.tv"},
    };
    const auto &handlers = w.document->windowController()->menuTable().handlers();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.item);
        QMenu *menu = SVMacMainMenu::menu(*w.window()->menuBar(), QString::fromLatin1(row.menu));
        ASSERT_TRUE(menu);
        EXPECT_EQ(hvMenuItems(*menu, QString::fromLatin1(row.item)).size(), 1);
        const bool handled = std::any_of(handlers.begin(), handlers.end(), [&](const auto &handler) {
            return handler.identifier == QString::fromLatin1(row.item);
        });
        // The downloads items are the application's, not the window's: their handlers come with the shell.
        if (QString::fromLatin1(row.menu) != QStringLiteral("connect")) {
            EXPECT_TRUE(handled);
        }
    }
}

// Press, moves and release on a stage, each in an event-loop turn of its own as the window system sends them.
void dragOnStage(const SVMacAuthoringStageViewController &stage, const std::vector<QPointF> &path)
{
    const auto send = [&](QEvent::Type type, const QPointF &stagePoint) {
        const QPointF at = stage.viewPoint(stagePoint);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, at, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(stage.stageView().get(), &event);
        testsupport::drainMainQueue();
    };
    send(QEvent::MouseButtonPress, path.front());
    for (size_t index = 1; index < path.size(); ++index)
        send(QEvent::MouseMove, path[index]);
    send(QEvent::MouseButtonRelease, path.back());
}

TEST(TutorialContract, TheRealActionsPostTheNotificationsTheTutorialWaitsFor)
{
    TutorialWindow w;
    const auto layer = w.slide(0)->visualObjects().front();
    const struct {
        QString name;
        std::function<void()> act;
    } rows[] = {
        // A drag of the layer across the start stage.
        {SVMacStageLayerGestures::didMoveLayerNotification,
         [&] {
             const auto stage = w.document->windowController()->leftStageViewController();
             ASSERT_TRUE(stage);
             const auto transform = layer->objectInTransformsAtIndex(0);
             const QPointF from(transform->x(), transform->y());
             dragOnStage(*stage, {from, from + QPointF(200, 0), from + QPointF(400, 100)});
         }},
        // A turn of the stage's zoom wheel on the selected layer, reported once, on release.
        {SVMacAuthoringStageContainerViewController::didChangeZoom,
         [&] {
             w.selectLayers({layer});
             auto *wheel = platform::childOfType<SVStageJogWheel>(*w.window(),
                                                                  QStringLiteral("SVMacAuthoringDocument.stage.zoom"));
             ASSERT_TRUE(wheel);
             ASSERT_TRUE(testsupport::spinUntil([&] { return wheel->isVisible(); }));
             SVJogWheelStrip *strip = wheel->strip();
             const double middle = strip->height() / 2.0;
             toolbartests::press(strip, {10, middle});
             toolbartests::drag(strip, {60, middle});
             toolbartests::release(strip, {60, middle});
         }},
        // The sharing assistant of Share > TV going on from its first page.
        {SVMacSharingCoordinator::didGoForwardNotification,
         [&] {
             const auto items = hvMenuItems(*w.window()->menuBar(), QStringLiteral("share.tv"));
             ASSERT_EQ(items.size(), 1);
             items.front()->trigger();
             testsupport::drainMainQueue();
             const auto sheets = SVModalSheetController::presentedSheets();
             ASSERT_EQ(sheets.size(), 1u);
             QWidget *sheet = sheets.front()->sheet();
             EXPECT_TRUE(sheet->findChild<QWidget *>(QStringLiteral("SVMacSharingAssistantView.options.size")));
             auto *forward =
                 sheet->findChild<QAbstractButton *>(QStringLiteral("SVMacSharingAssistantButtons.forward"));
             ASSERT_TRUE(forward);
             forward->click();
             testsupport::drainMainQueue();
             sheets.front()->cancel();
             testsupport::drainMainQueue();
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        int posted = 0;
        const auto observer = platform::NotificationCenter::defaultCenter().addObserver(
            row.name, nullptr, [&](const platform::Notification &) { ++posted; });
        row.act();
        testsupport::drainMainQueue();
        EXPECT_EQ(posted, 1);
    }
}

TEST(TutorialContract, TheValuesTheTutorialReadsAndWritesFollowTheRealControls)
{
    TutorialWindow w;
    // The marks the tutorial puts on the first slide's three audio tracks show in the storyboard, and the
    // empty set takes them away.
    SVStoryboardDrops &drops = w.document->windowController()->storyboardViewController()->drops();
    using Location = SVMacStoryboardDropLocation;
    drops.setDropLocations(
        {Location::addAudio(0, 0, 1000), Location::addAudio(1, 0, 1000), Location::addAudio(2, 0, 1000)});
    testsupport::drainMainQueue();
    ASSERT_EQ(drops.dropLocationLayers().size(), 3);
    for (const auto &mark : drops.dropLocationLayers()) {
        EXPECT_TRUE(mark && mark->isVisible());
    }
    drops.setDropLocations({});
    testsupport::drainMainQueue();
    EXPECT_TRUE(drops.dropLocationLayers().isEmpty());

    // The toolbar's sidebar tab reads the page shown and, set, switches the sidebar.
    auto *toolbar = w.document->windowController()->toolbarViewController().get();
    auto *sidebar = w.document->windowController()->sidebarViewController().get();
    for (const auto &[tab, page] :
         {std::pair{ToolbarTab::audio, Tab::audio}, std::pair{ToolbarTab::options, Tab::options},
          std::pair{ToolbarTab::images, Tab::images}}) {
        toolbar->setSelectedSidebarTab(tab);
        testsupport::drainMainQueue();
        EXPECT_EQ(sidebar->selectedTab(), page);
        EXPECT_EQ(toolbar->selectedSidebarTab(), tab);
    }

    // The playback assistant's option sets the stored playFromBeginning, which the tutorial clears and
    // then waits for.
    SVPrefs::shared().setPlayFromBeginning(false);
    SVMacPlaybackAssistantViewController::showSheet(w.document);
    testsupport::drainMainQueue();
    const auto sheets = SVModalSheetController::presentedSheets();
    ASSERT_EQ(sheets.size(), 1u);
    auto *option =
        sheets.front()->sheet()->findChild<QCheckBox *>(QStringLiteral("SVMacPlaybackAssistantView.fromBeginning"));
    ASSERT_TRUE(option);
    for (const char *identifier : {"SVMacPlaybackAssistantView.play", "SVMacPlaybackAssistantView.screenPicker"})
        EXPECT_TRUE(sheets.front()->sheet()->findChild<QWidget *>(QString::fromLatin1(identifier))) << identifier;
    EXPECT_FALSE(option->isChecked());
    option->click();
    EXPECT_TRUE(SVPrefs::shared().playFromBeginning());
    option->click();
    EXPECT_FALSE(SVPrefs::shared().playFromBeginning());
    sheets.front()->cancel();
    testsupport::drainMainQueue();
    SVPrefs::shared().setPlayFromBeginning(true);
}

} // namespace
