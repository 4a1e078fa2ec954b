#pragma once

#include "SVMediaBrowserViews.h"

#include <QFrame>
#include <QSplitter>
#include <QStackedWidget>
#include <memory>

class QScrollArea;

// One library of one kind of media in a narrow column: the library list on top, the objects of the selected
// container below, an 8-point bar between them whose position is kept in the UI state's library height.
// When the top pane is too low for the list (under 44 points) it shows the selected container as one row,
// and a click on the row opens the list in a popover, which closes when another container is picked.
// Files dropped on the list go to the library's drop handler. Main thread.
class SVMacSingleMediaBrowserView : public QWidget {
public:
    static constexpr int minimumLibraryHeight = 36;
    static constexpr int minimumObjectsHeight = 256;
    static constexpr int collapsedBelow = 44;
    static constexpr int dividerHeight = 8;
    static constexpr int minimumViewWidth = 340;
    static constexpr int popoverHeight = 320;

    SVMacSingleMediaBrowserView(std::shared_ptr<platform::mediabrowser::Library> library,
                                std::shared_ptr<platform::mediabrowser::UIState> uiState,
                                const ViewFactory &factory = SVMacMediaBrowserViewFactory::shared(),
                                QWidget *parent = nullptr);
    ~SVMacSingleMediaBrowserView() override;

    const std::shared_ptr<platform::mediabrowser::Library> &library() const { return m_library; }
    const std::shared_ptr<platform::mediabrowser::UIState> &uiState() const { return m_uiState; }

    QSplitter *splitView() const { return m_split; }
    // Whether the top pane shows the collapsed row instead of the list.
    bool isCollapsed() const;
    QWidget *selectedContainerView() const { return m_collapsedRow; }
    ObjectCollectionView *objectView() const { return m_objects->collectionView(); }
    bool isPopoverOpen() const;
    QWidget *popover() const { return m_popover; }
    // Opens the popover under the collapsed row, when a container is selected.
    void openPopover();
    // Grey of white level 0.12 in a dark appearance, 0.7 in a light one.
    QColor dividerColor() const;
    // Moves the bar so that the top pane is this high (within the panes' minimums).
    void setLibraryHeight(int height);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateCollapsed();
    void rebuildCollapsedRow();

    std::shared_ptr<platform::mediabrowser::Library> m_library;
    std::shared_ptr<platform::mediabrowser::UIState> m_uiState;
    const ViewFactory &m_factory;
    QSplitter *m_split;
    QStackedWidget *m_libraryArea;
    QScrollArea *m_libraryScroll;
    QWidget *m_collapsedRow;
    QFrame *m_popover = nullptr;
    ObjectBrowserView *m_objects;
    platform::Cancellable m_selection;
    bool m_placed = false;
};
