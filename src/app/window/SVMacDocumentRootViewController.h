#pragma once

#include "pane/SVMacDocumentViewController.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

class SVMacDocumentRootSplitView;
class SVMacSidebarSplitViewController;
class SVMacToolbarViewController;
class SVMacStoryboardViewController;
class SVMacBottomBarViewController;

// The content of the document window: a split view stacking the stage row, the toolbar, the storyboard
// and the status bar. It is the way in for an open document: it hands it down to every controller
// of the window. It keeps the storyboard's height in the document and lets the empty
// parts of the toolbar move the dividers above and below it.
class SVMacDocumentRootViewController : public SVMacDocumentViewController {
public:
    static constexpr const char *optionalDataKey = "SVMacDocumentRootViewController";
    static constexpr const char *storyboardHeightKey = "storyboardHeight";

    // The controller over the window's panes, as the window controller made them; a pane not given is
    // made here.
    static std::shared_ptr<SVMacDocumentRootViewController>
    make(std::shared_ptr<SVMacSidebarSplitViewController> sidebarSplit = nullptr,
         std::shared_ptr<SVMacToolbarViewController> toolbar = nullptr,
         std::shared_ptr<SVMacStoryboardViewController> storyboard = nullptr,
         std::shared_ptr<SVMacBottomBarViewController> bottomBar = nullptr);
    ~SVMacDocumentRootViewController() override;

    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    void documentDidOpen(const std::exception_ptr &error) override;
    void documentWillSave() override;

    // Geometry of the toolbar's parts, in the split view's coordinates.
    QRectF toolbarRect() const;
    QRectF authoringControlsRect(double width = 350) const;
    QRectF playbackControlsRect(double width = 200) const;
    QRectF sidebarControlsRect(double width = 290) const;
    static QRectF areaBetween(const QRectF &a, const QRectF &b);
    // The extra area from which a divider can be dragged: for 0 and 1 the empty toolbar left and right of
    // the playback controls, none for the others.
    QRectF additionalEffectiveRectOfDivider(int divider) const;
    // Whether the divider can be dragged where it is drawn; the one above the status bar cannot.
    bool dividerIsDraggable(int divider) const { return divider != 2; }

    QWidget *toolbarContainerView() const;
    QWidget *storyboardContainerView() const;
    QWidget *statusbarContainerView() const;
    SVMacDocumentRootSplitView *splitView() const;
    QRectF stageContainerFrame() const { return m_stageContainerFrame; }

    std::shared_ptr<SVMacSidebarSplitViewController> sidebarSplitViewController() const { return m_sidebarSplit; }
    std::shared_ptr<SVMacToolbarViewController> toolbarViewController() const { return m_toolbar; }
    std::shared_ptr<SVMacStoryboardViewController> storyboardViewController() const { return m_storyboard; }
    std::shared_ptr<SVMacBottomBarViewController> bottomBarViewController() const { return m_bottomBar; }

protected:
    QWidget *loadView() override;
    void prepare() override;
    void cleanup() override;
    void trackStageViewFrame();

private:
    class DividerDrag;

    std::shared_ptr<SVMacSidebarSplitViewController> m_sidebarSplit;
    std::shared_ptr<SVMacToolbarViewController> m_toolbar;
    std::shared_ptr<SVMacStoryboardViewController> m_storyboard;
    std::shared_ptr<SVMacBottomBarViewController> m_bottomBar;
    QRectF m_stageContainerFrame;
    // Follows the stage container's frame while it exists.
    std::vector<QPointer<QObject>> m_observers;
    QPointer<QObject> m_dividerDrag;
};
