#include "PlaybackFixtures.h"

#include "assistants/SVMacPlaybackAssistantViewController.h"
#include "controls/SVJogWheelStrip.h"
#include "controls/SVModalSheetController.h"
#include "controllers/SVImageObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "menu/SVMacMainMenu.h"
#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/SVMacOptionsView.h"
#include "preferences/SVPrefs.h"
#include "sidebar/SVMacSidebarViewController.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageControlsView.h"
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

#include "slideshow/SVTransitionObject.h"

#include "support/ToolbarTestEvents.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/HVMenuItemHandlerMixin.h"

#include <QCheckBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMenuBar>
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
        // "SVMacAuthoringDocument.sidebar" (the sidebar's own view) and the media browser's "HVMediaBrowser.*"
        // views join this table when the sidebar's media browser gives them.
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

TEST(TutorialContract, TheRealActionsPostTheNotificationsAndSetTheValuesTheTutorialWaitsFor)
{
    TutorialWindow w;
    auto &center = platform::NotificationCenter::defaultCenter();
    int zoomReports = 0;
    const auto zoomObserver =
        center.addObserver(SVMacAuthoringStageContainerViewController::didChangeZoom, nullptr,
                           [&](const platform::Notification &) { ++zoomReports; });

    // A turn of the stage's zoom wheel on the selected layer reports the zoom once, on release.
    w.selectLayers({w.slide(0)->visualObjects().front()});
    auto *wheel = w.window()->findChild<SVStageJogWheel *>(QStringLiteral("SVMacAuthoringDocument.stage.zoom"));
    ASSERT_TRUE(wheel);
    ASSERT_TRUE(testsupport::spinUntil([&] { return wheel->isVisible(); }));
    SVJogWheelStrip *strip = wheel->strip();
    const double middle = strip->height() / 2.0;
    toolbartests::press(strip, {10, middle});
    toolbartests::drag(strip, {60, middle});
    EXPECT_EQ(zoomReports, 0);
    toolbartests::release(strip, {60, middle});
    testsupport::drainMainQueue();
    EXPECT_EQ(zoomReports, 1);

    // The toolbar's sidebar tab reads the page shown and, set, switches the sidebar.
    auto *toolbar = w.document->windowController()->toolbarViewController().get();
    auto *sidebar = w.document->windowController()->sidebarViewController().get();
    for (const auto &[tab, page] : {std::pair{ToolbarTab::audio, Tab::audio}, std::pair{ToolbarTab::options, Tab::options},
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
    auto *option = sheets.front()->sheet()->findChild<QCheckBox *>(
        QStringLiteral("SVMacPlaybackAssistantView.fromBeginning"));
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
