#pragma once

#include "SVMacMediaBrowserCells.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/mediabrowser/Library.h"
#include "platform/mediabrowser/UIState.h"

#include <QAbstractListModel>
#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>
#include <memory>
#include <set>

class AudioPlayerView;
class QButtonGroup;
class QLabel;
class QVBoxLayout;

// The objects of one container as a list model: one row per object, the thumbnails and metadata loaded on the
// library's workers when a row is first shown. Dragging rows carries the objects and their files. Main thread.
class ObjectListModel : public QAbstractListModel {
public:
    enum Role { objectRole = Qt::UserRole + 1, detailRole, useCountRole, enabledRole };

    explicit ObjectListModel(QObject *parent = nullptr);

    void setContainer(const std::shared_ptr<platform::mediabrowser::Container> &container,
                      std::shared_ptr<const ObjectCell> cell);
    const std::shared_ptr<platform::mediabrowser::Container> &container() const { return m_container; }
    const std::shared_ptr<const ObjectCell> &cell() const { return m_cell; }
    std::shared_ptr<platform::mediabrowser::Object> object(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    void reset();
    void requestLoads(int row) const;

    std::shared_ptr<platform::mediabrowser::Container> m_container;
    std::shared_ptr<const ObjectCell> m_cell;
    std::vector<std::shared_ptr<platform::mediabrowser::Object>> m_objects;
    platform::Cancellable m_loaded;
    platform::NotificationCenter::Token m_counts;
    mutable std::set<const platform::mediabrowser::Object *> m_requested;
};

// Paints a cell: the thumbnail (a placeholder until it lands), the name, the detail line, the use-count badge,
// and the faded look of an object that does not fit.
class ObjectCellDelegate : public QStyledItemDelegate {
public:
    explicit ObjectCellDelegate(QSize thumbnailSize, QObject *parent = nullptr);
    void setThumbnailSize(QSize size) { m_thumbnailSize = size; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QSize m_thumbnailSize;
};

// The grid of a container's objects, virtualised: only the cells shown are painted and load their pictures.
// Its context menu, Quick Look (Space) and double-click are the cell's; selecting posts didSelectObjectsNotification.
class ObjectCollectionView : public QListView {
public:
    ObjectCollectionView(const std::shared_ptr<platform::mediabrowser::UIState> &uiState, QWidget *parent = nullptr);

    void setContainer(const std::shared_ptr<platform::mediabrowser::Container> &container,
                      std::shared_ptr<const ObjectCell> cell);
    ObjectListModel *objectModel() const { return m_model; }
    std::vector<std::shared_ptr<platform::mediabrowser::Object>> selectedObjects() const;
    // The menu of the object at a row, built by the cell.
    std::unique_ptr<QMenu> contextMenu(int row) const;
    void quickLookSelection() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    ObjectListModel *m_model;
    ObjectCellDelegate *m_delegate;
};

// Which header, footer, container row and cell the browser views use for a container.
class ViewFactory {
public:
    virtual ~ViewFactory() = default;
    virtual std::shared_ptr<const ObjectCell>
    objectCellType(const std::shared_ptr<platform::mediabrowser::Container> &container,
                   const platform::mediabrowser::UIState &uiState) const;
    // A row that shows the container and selects it when clicked.
    virtual QWidget *containerView(const std::shared_ptr<platform::mediabrowser::Container> &container,
                                   platform::mediabrowser::Library &library, QWidget *parent) const;
    virtual QWidget *objectsHeaderView(const std::shared_ptr<platform::mediabrowser::Container> &container,
                                       const platform::mediabrowser::UIState &uiState, QWidget *parent) const;
    virtual QWidget *objectsFooterView(const std::shared_ptr<platform::mediabrowser::Container> &container,
                                       const platform::mediabrowser::UIState &uiState, QWidget *parent) const;

    // The container's name and object count, kept up to date.
    static QWidget *defaultHeaderView(const std::shared_ptr<platform::mediabrowser::Container> &container,
                                      QWidget *parent);
    // The container's count and sort order.
    static QWidget *defaultFooterView(const std::shared_ptr<platform::mediabrowser::Container> &container,
                                      QWidget *parent);
};

// The footer of a container of sounds: the count and the length of them all.
class AudioObjectFooterView : public QWidget {
public:
    AudioObjectFooterView(const std::shared_ptr<platform::mediabrowser::Container> &container,
                          QWidget *parent = nullptr);
    QString text() const;

private:
    void update();
    std::weak_ptr<platform::mediabrowser::Container> m_container;
    QLabel *m_label;
    platform::Cancellable m_loaded;
    // The objects whose metadata the footer asked for since the container's last load.
    QSet<QString> m_asked;
};

// The program's factory: snippet, music snippet, sound and picture cells, the header padded, sounds of music
// snippets with the audio footer. One process-wide instance.
class SVMacMediaBrowserViewFactory : public ViewFactory {
public:
    static SVMacMediaBrowserViewFactory &shared();

    std::shared_ptr<const ObjectCell>
    objectCellType(const std::shared_ptr<platform::mediabrowser::Container> &container,
                   const platform::mediabrowser::UIState &uiState) const override;
    QWidget *objectsHeaderView(const std::shared_ptr<platform::mediabrowser::Container> &container,
                               const platform::mediabrowser::UIState &uiState, QWidget *parent) const override;
    QWidget *objectsFooterView(const std::shared_ptr<platform::mediabrowser::Container> &container,
                               const platform::mediabrowser::UIState &uiState, QWidget *parent) const override;
};

// A line of the primary colour at the opacity, one point thick: the browsers' separators.
QWidget *faintLine(Qt::Orientation orientation, QWidget *parent, double opacity = 0.15);

// The objects of a library's selected container: the grid beside a faint line, then the header and the
// footer of the factory between faint lines; it follows the library's selection. Named
// "HVMediaBrowser.ObjectBrowserView".
class ObjectBrowserView : public QWidget {
public:
    ObjectBrowserView(const std::shared_ptr<platform::mediabrowser::Library> &library,
                      const std::shared_ptr<platform::mediabrowser::UIState> &uiState, const ViewFactory &factory,
                      QWidget *parent = nullptr);

    ObjectCollectionView *collectionView() const { return m_objects; }
    // Under the grid, shown while the audio preview holds a sound and the container is one of sounds.
    AudioPlayerView *audioPlayerView() const { return m_audioPlayer; }
    const std::shared_ptr<platform::mediabrowser::UIState> &uiState() const { return m_uiState; }
    // Called each time the shown container changed.
    std::function<void()> didShowContainer;

private:
    void showContainer(const std::shared_ptr<platform::mediabrowser::Container> &container);

    std::shared_ptr<platform::mediabrowser::Library> m_library;
    std::shared_ptr<platform::mediabrowser::UIState> m_uiState;
    const ViewFactory &m_factory;
    ObjectCollectionView *m_objects;
    AudioPlayerView *m_audioPlayer;
    QVBoxLayout *m_layout;
    QWidget *m_header = nullptr;
    QWidget *m_footer = nullptr;
    platform::Cancellable m_selection;
};

// The list of a library: each shown section under its heading (with its "+" button when it has an add
// action), then a row per container; clicking a row selects the container. Sections are named
// "HVMediaBrowser.<library>.<section>", the whole "HVMediaBrowser.LibraryView". Files dropped on it go to the
// library's drop handler.
class LibraryView : public QWidget {
public:
    LibraryView(const std::shared_ptr<platform::mediabrowser::Library> &library, const ViewFactory &factory,
                QWidget *parent = nullptr);

    // Rebuilds the rows from the library's sources.
    void rebuild();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<platform::mediabrowser::Library> m_library;
    const ViewFactory &m_factory;
    QVBoxLayout *m_layout;
    std::vector<platform::Cancellable> m_sourceLoads;
    platform::Cancellable m_selection;
    bool m_highlighted = false;
};
