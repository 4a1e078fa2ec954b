#pragma once

#include "pane/SVMacDocumentViewController.h"

#include "SVAppearance.h"

#include "platform/foundation/Cancellable.h"

#include <QColor>
#include <QPointer>
#include <optional>
#include <vector>

class SVMacAuthoringStageContainerViewController;
class SVMacSidebarViewController;
#include "controls/SVSplitView.h"

// The stage row: the stage container on the left, the sidebar on the right. The sidebar keeps a width of
// at least 341 points and at most half the row, remembered in the document; a one-point line runs along
// the top of the row in the colour of the light or dark scheme. Collapsing the sidebar is the routers'
// business (sidebarSplitViewItem()).
class SVMacSidebarSplitViewController : public SVMacDocumentViewController {
public:
    static constexpr const char *optionalDataKey = "SVMacSidebarSplitViewController";
    static constexpr const char *sidebarWidthKey = "sidebarWidth";
    static constexpr double minimumSidebarWidth = 341;
    static constexpr double initialSidebarWidth = 286;

    // The pane of the sidebar: it can be collapsed out of the row and expanded to its width again.
    class SplitViewItem {
    public:
        explicit SplitViewItem(SVMacSidebarSplitViewController &owner) : m_owner(owner) {}
        bool isCollapsed() const { return m_collapsed; }
        void setCollapsed(bool collapsed);

    private:
        SVMacSidebarSplitViewController &m_owner;
        bool m_collapsed = false;
        std::optional<double> m_widthBeforeCollapse;
    };

    // The row over the stage container and the sidebar the window controller made (both made here when
    // none is given).
    static std::shared_ptr<SVMacSidebarSplitViewController>
    make(std::shared_ptr<SVMacAuthoringStageContainerViewController> stageContainer = nullptr,
         std::shared_ptr<SVMacSidebarViewController> sidebar = nullptr);
    ~SVMacSidebarSplitViewController() override;

    std::shared_ptr<SVMacAuthoringStageContainerViewController> stageContainerViewController() const
    {
        return m_stageContainer;
    }
    std::shared_ptr<SVMacSidebarViewController> sidebarViewController() const { return m_sidebar; }
    SplitViewItem &sidebarSplitViewItem() { return m_sidebarItem; }

    // The width to restore and to save: the last one a divider move was held to.
    double sidebarWidth() const { return m_sidebarWidth; }
    void setSidebarWidth(double width) { m_sidebarWidth = width; }

    // Holds a proposed divider position (the stage's width) to the sidebar's limits, stores the resulting
    // sidebar width and answers the position. The floor wins over half the row.
    double constrainSplitPosition(double proposedPosition);
    // The divider's position: the left pane's width. Set before the row has its width, it is applied (as
    // the same sidebar width) once the row is laid out.
    double positionOfDivider() const;
    void setPositionOfDivider(double position);

    void documentDidOpen(const std::exception_ptr &error) override;
    void documentWillSave() override;

    // The line along the top of the row, and its colour in a scheme.
    QWidget *divider() const { return m_divider; }
    void addTitlebarDivider();
    static QColor dividerColor(SVAppearance::ColorScheme scheme);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    class RowWatcher;
    class DividerGrip;

    SVSplitView *splitView() const;
    double rowWidth() const;
    void applySidebarWidth(double width);
    void updateDividerColor();
    void layOutOverlays();

    std::shared_ptr<SVMacAuthoringStageContainerViewController> m_stageContainer;
    std::shared_ptr<SVMacSidebarViewController> m_sidebar;
    SplitViewItem m_sidebarItem{*this};
    double m_sidebarWidth = initialSidebarWidth;
    // A sidebar width waiting for the row's first layout.
    std::optional<double> m_pendingSidebarWidth;
    QPointer<SVSplitView> m_split;
    QPointer<QWidget> m_divider;
    QPointer<QWidget> m_grip;
    QPointer<QObject> m_rowWatcher;
    std::vector<platform::Cancellable> m_observers;
};
