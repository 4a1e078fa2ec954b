/*
 * Shows a library's containers as a list, and the objects of the selected one as a grid with a
 * header, a footer and a sound player. A click on a row sets the library's selected container; the
 * library's publisher then makes the list rebuild itself and the object browser show the new
 * container with the cell, header and footer its factory picks. The list model follows the
 * container's loads and asks for an object's thumbnail and metadata when the view first wants its
 * picture. Loads can end late, so their callbacks check a guarded pointer to the model or footer
 * first.
 */
#include "SVMediaBrowserViews.h"

#include "AudioPlayerView.h"
#include "AudioPreviewController.h"
#include "SVMediaBrowserItem.h"

#include "import/SVMediaBrowserDraggedFile.h"

#include "snippets/SVMusicSnippetSource.h"
#include "snippets/SVVisualSnippetContainer.h"

#include "platform/foundation/MetadataKeys.h"
#include "platform/mediabrowser/MediaBrowserLogs.h"
#include "platform/mediabrowser/MediaFolders.h"
#include "platform/mediabrowser/StatisticsController.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace platform::mediabrowser;

// ObjectListModel

ObjectListModel::ObjectListModel(QObject *parent) : QAbstractListModel(parent)
{
    // A count that changed repaints its badge; any count may have changed when no file is named.
    m_counts = platform::NotificationCenter::defaultCenter().addObserver(
        StatisticsController::didChangeNotification, nullptr, [this](const platform::Notification &) {
            // An empty list has no last row to name, so nothing is sent. Otherwise one signal
            // covers all rows and names only the count role.
            if (!m_objects.empty())
                emit dataChanged(index(0), index(int(m_objects.size()) - 1), {useCountRole});
        });
}

// Switches the list to another container, or to none. The new cell is stored first, so that both
// ways out reset the rows with it; handing in the container already shown only refreshes them and
// asks for no new load.
void ObjectListModel::setContainer(const std::shared_ptr<Container> &container, std::shared_ptr<const ObjectCell> cell)
{
    m_cell = std::move(cell);
    if (container == m_container) {
        reset();
        return;
    }
    m_container = container;
    // Assigning drops the subscription to the previous container. It comes before load(), so that
    // a load that ends at once is still noticed.
    m_loaded = container ? container->didLoad().sink([this] { reset(); }) : platform::Cancellable();
    if (container)
        container->load();
    reset();
}

// Takes the container's current list of objects. The set of requested loads is emptied with it,
// because it holds bare addresses: a new object could reuse the address of a released one and
// would then never get its thumbnail.
void ObjectListModel::reset()
{
    beginResetModel();
    m_objects = m_container ? m_container->objects() : std::vector<std::shared_ptr<Object>>();
    m_requested.clear();
    endResetModel();
}

std::shared_ptr<Object> ObjectListModel::object(const QModelIndex &index) const
{
    // An index can be older than the last reset, so its row is checked against the current list.
    if (!index.isValid() || index.row() < 0 || index.row() >= int(m_objects.size()))
        return nullptr;
    return m_objects[size_t(index.row())];
}

int ObjectListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_objects.size());
}

// Starts the thumbnail and metadata loads of one row, once per object between two resets. data()
// calls it on a const model, hence the const_casts for the signal sent later. The row must lie
// within the list.
void ObjectListModel::requestLoads(int row) const
{
    const std::shared_ptr<Object> &object = m_objects[size_t(row)];
    if (!m_requested.insert(object.get()).second)
        return;
    // The row may have moved or gone by the time the worker lands: it is found again by its object.
    const std::weak_ptr<Object> weak = object;
    const auto changed = [model = const_cast<ObjectListModel *>(this), weak] {
        const auto landed = weak.lock();
        if (!landed)
            return;
        for (size_t at = 0; at < model->m_objects.size(); ++at) {
            if (model->m_objects[at] == landed) {
                emit model->dataChanged(model->index(int(at)), model->index(int(at)));
                return;
            }
        }
    };
    // Held by the model's own lifetime through a guard object: a model destroyed first is never called.
    QPointer<ObjectListModel> guard(const_cast<ObjectListModel *>(this));
    object->loadThumbnailAsync([guard, changed] {
        if (guard)
            changed();
    });
    object->loadMetadataAsync([guard, changed] {
        if (guard)
            changed();
    });
}

QVariant ObjectListModel::data(const QModelIndex &index, int role) const
{
    const std::shared_ptr<Object> object = this->object(index);
    if (!object)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return object->name();
    case Qt::ToolTipRole:
        return object->comment().value_or(object->name());
    case Qt::DecorationRole:
        // Asking for the picture is what starts the loads, so objects that never come into view
        // cost nothing here. Until the thumbnail is there the answer is an invalid variant, for
        // which the delegate draws its placeholder.
        requestLoads(index.row());
        return object->thumbnail() ? QVariant(*object->thumbnail()) : QVariant();
    case detailRole:
        return m_cell ? m_cell->detailText(*object) : QString();
    case useCountRole:
        return object->useCount();
    case enabledRole:
        return object->isEnabled();
    default:
        return {};
    }
}

Qt::ItemFlags ObjectListModel::flags(const QModelIndex &index) const
{
    const std::shared_ptr<Object> object = this->object(index);
    if (!object)
        return Qt::NoItemFlags;
    // An object that does not fit the show (a snippet of another format) is shown, but cannot be taken.
    if (!object->isEnabled())
        return Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList ObjectListModel::mimeTypes() const
{
    return {SVMediaBrowserMimeData::format, QStringLiteral("text/uri-list")};
}

// Packs the enabled objects of the given rows. Null when none is left, which startDrag takes as
// nothing to drag; otherwise the caller owns the result.
QMimeData *ObjectListModel::mimeData(const QModelIndexList &indexes) const
{
    std::vector<std::shared_ptr<Object>> objects;
    for (const QModelIndex &index : indexes)
        if (const std::shared_ptr<Object> object = this->object(index); object && object->isEnabled())
            objects.push_back(object);
    if (objects.empty())
        return nullptr;
    return makeMediaBrowserMimeData(objects);
}

// ObjectCellDelegate

ObjectCellDelegate::ObjectCellDelegate(QSize thumbnailSize, QObject *parent)
    : QStyledItemDelegate(parent), m_thumbnailSize(thumbnailSize)
{
}

// Room for the picture, two lines of text and the 4-point margin that paint takes off each side.
// With a 150 by 150 thumbnail and a line height of 16, lines is 38 and the cell 158 by 196; the
// text then ends 184 points below the margin, within the 188 that are left.
QSize ObjectCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const int lines = option.fontMetrics.height() * 2 + 6;
    return QSize(m_thumbnailSize.width() + 8, m_thumbnailSize.height() + lines + 8);
}

void ObjectCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view paints its cells with one painter, so the opacity, pen and antialiasing set below
    // must not leak into the next cell.
    painter->save();
    const bool enabled = index.data(ObjectListModel::enabledRole).toBool();
    if (!enabled)
        painter->setOpacity(0.35);
    const QRect cell = option.rect.adjusted(4, 4, -4, -4);
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight().color().lighter(enabled ? 100 : 130));
    const QRect frame(cell.topLeft(), m_thumbnailSize.boundedTo(cell.size()));
    const QVariant picture = index.data(Qt::DecorationRole);
    if (picture.canConvert<QImage>() && !picture.value<QImage>().isNull()) {
        const QImage image = picture.value<QImage>();
        // Fitted with its proportions kept, upward too: a 100 by 50 picture in a 150 by 150 frame
        // is drawn at 150 by 75 and centred.
        const QSize fitted = image.size().scaled(frame.size(), Qt::KeepAspectRatio);
        const QRect target(frame.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
        painter->drawImage(target, image);
    } else {
        // The placeholder until the picture lands, and for sounds.
        painter->fillRect(frame.adjusted(8, 8, -8, -8), option.palette.mid().color());
    }
    const int lineHeight = option.fontMetrics.height();
    // The bottom of a QRect is its last row inside, so the name starts after a gap of two points.
    const QRect nameRect(cell.left(), frame.bottom() + 3, cell.width(), lineHeight);
    painter->setPen(option.palette.text().color());
    painter->drawText(
        nameRect, Qt::AlignHCenter | Qt::AlignVCenter,
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, nameRect.width()));
    const QString detail = index.data(ObjectListModel::detailRole).toString();
    if (!detail.isEmpty()) {
        painter->setPen(option.palette.placeholderText().color());
        painter->drawText(nameRect.translated(0, lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, detail);
    }
    const qint64 uses = index.data(ObjectListModel::useCountRole).toLongLong();
    if (uses > 0) {
        const QString count = QString::number(uses);
        // At least as wide as high, so a short count gives a circle and a long one a pill. With a
        // line height of 16, a count 8 wide gives max(18, 16) = 18 and one 32 wide gives 40; the
        // corner radius is half the height, 9.
        const int side = std::max(lineHeight + 2, option.fontMetrics.horizontalAdvance(count) + 8);
        const QRect badge(frame.right() - side - 2, frame.top() + 2, side, lineHeight + 2);
        QPainterPath path;
        path.addRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(path, QColor(0x1e, 0x7c, 0xf2));
        painter->setPen(Qt::white);
        painter->drawText(badge, Qt::AlignCenter, count);
    }
    painter->restore();
}

// ObjectCollectionView

ObjectCollectionView::ObjectCollectionView(const std::shared_ptr<UIState> &uiState, QWidget *parent)
    : QListView(parent), m_model(new ObjectListModel(this)),
      m_delegate(new ObjectCellDelegate(uiState ? uiState->thumbnailSize().toSize() : QSize(150, 150), this))
{
    setObjectName(QStringLiteral("HVMediaBrowser.ObjectCollectionView"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    // The view may measure one item for all, which holds because sizeHint does not look at the
    // index.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setFrameShape(QFrame::NoFrame);
    setSpacing(2);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (const auto object = m_model->object(index); object && m_model->cell())
            m_model->cell()->open(object);
    });
    // A thumbnail size the store gave larger than the cache's largest is shown from that largest picture.
    if (uiState) {
        const QSize size = uiState->thumbnailSize().toSize();
        // Each side is limited by itself: 300 by 200 becomes 256 by 200.
        if (size.isValid())
            m_delegate->setThumbnailSize(size.boundedTo(QSize(256, 256)));
    }
}

void ObjectCollectionView::setContainer(const std::shared_ptr<Container> &container,
                                        std::shared_ptr<const ObjectCell> cell)
{
    m_model->setContainer(container, std::move(cell));
}

std::vector<std::shared_ptr<Object>> ObjectCollectionView::selectedObjects() const
{
    std::vector<std::shared_ptr<Object>> objects;
    QModelIndexList rows = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    // The selection model lists indexes by its ranges, not by row. Sorting makes the first object
    // the topmost selected one, which quick look, the snippet preview and the drag picture use.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &index : rows)
        if (auto object = m_model->object(index))
            objects.push_back(std::move(object));
    return objects;
}

// The cell fills the menu, so each kind of object can bring its own entries. A row outside the
// list gives an invalid index and so null, as does a model without a cell. The caller owns the
// menu and must keep it while it is open.
std::unique_ptr<QMenu> ObjectCollectionView::contextMenu(int row) const
{
    const std::shared_ptr<Object> object = m_model->object(m_model->index(row));
    if (!object || !m_model->cell())
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    m_model->cell()->buildContextMenu(*menu, object);
    return menu;
}

void ObjectCollectionView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    if (const std::unique_ptr<QMenu> menu = contextMenu(index.row()))
        menu->exec(event->globalPos());
}

void ObjectCollectionView::quickLookSelection() const
{
    const std::vector<std::shared_ptr<Object>> objects = selectedObjects();
    if (!objects.empty() && m_model->cell())
        m_model->cell()->quickLook(objects.front());
}

void ObjectCollectionView::keyPressEvent(QKeyEvent *event)
{
    // Plain Space is taken here and not passed on, since the base view would use it for selecting.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        quickLookSelection();
        return;
    }
    QListView::keyPressEvent(event);
}

void ObjectCollectionView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QListView::selectionChanged(selected, deselected);
    // The notification carries the whole selection after the change, not the difference; the list
    // is empty when nothing is left selected.
    QStringList identifiers;
    for (const auto &object : selectedObjects())
        identifiers.append(object->identifier());
    platform::NotificationCenter::defaultCenter().post(didSelectObjectsNotification, this,
                                                       {{QStringLiteral("objects"), identifiers}});
    // The snippet preview follows the selection while it is shown.
    if (std::dynamic_pointer_cast<const SVMacVisualSnippetCell>(m_model->cell())) {
        const auto &preview = SVMacVisualSnippetCell::snippetPreview();
        const std::vector<std::shared_ptr<Object>> objects = selectedObjects();
        if (preview.didSelect)
            preview.didSelect(objects.empty() ? std::nullopt : objects.front()->previewItemURL());
    }
}

// Replaces the base view's drag, which would remove the dragged rows after a move. This one asks
// for a copy whenever copying is supported and leaves the list alone whatever the target answers.
void ObjectCollectionView::startDrag(Qt::DropActions supportedActions)
{
    QMimeData *data = m_model->mimeData(selectionModel()->selectedIndexes());
    if (!data)
        return;
    auto *drag = new QDrag(this);
    // The drag owns the data from here on, and Qt deletes the drag itself when it is over.
    drag->setMimeData(data);
    const std::vector<std::shared_ptr<Object>> objects = selectedObjects();
    platform::mediabrowser::logDragAndDrop().debug(
        [&objects] { return QStringLiteral("Dragging %1 objects out of the browser").arg(objects.size()); });
    if (!objects.empty() && objects.front()->thumbnail()) {
        const QImage picture = objects.front()->thumbnail()->scaled(64, 64, Qt::KeepAspectRatio);
        drag->setPixmap(QPixmap::fromImage(picture));
        drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    }
    drag->exec(supportedActions & Qt::CopyAction ? Qt::CopyAction : supportedActions, Qt::CopyAction);
}

// ViewFactory

std::shared_ptr<const ObjectCell> ViewFactory::objectCellType(const std::shared_ptr<Container> &, const UIState &) const
{
    static const auto cell = std::make_shared<const ImageObjectCell>();
    return cell;
}

namespace {

// A row of the library list, checked while its container is the selected one. It holds the
// container weakly, so clicking a row that outlasts its container does nothing to the library; the
// library is a plain reference and must outlive the row.
class ContainerRow : public QToolButton {
public:
    ContainerRow(const std::shared_ptr<Container> &container, Library &library, QWidget *parent)
        : QToolButton(parent), m_container(container), m_library(library)
    {
        setObjectName(QStringLiteral("HVMediaBrowser.ContainerView"));
        setText(container ? container->name() : QString());
        setToolTip(container ? container->identifier() : QString());
        setCheckable(true);
        setAutoRaise(true);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setChecked(container && library.selectedContainer() == container);
        connect(this, &QToolButton::clicked, this, [this] {
            if (const auto shown = m_container.lock())
                m_library.setSelectedContainer(shown);
            // A checkable button toggles at each click; without this a click on the selected row
            // would uncheck it while its container stays selected.
            setChecked(true);
        });
    }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // Only a folder container with a remove handler has a menu. The action holds the folder
        // strongly, so the folder lives on while the handler takes it off the list.
        const auto folder = std::dynamic_pointer_cast<FolderContainer>(m_container.lock());
        if (!folder || !folder->removeHandler())
            return;
        QMenu menu;
        menu.addAction(QStringLiteral("Remove"), [folder] { folder->removeHandler()(folder); });
        menu.exec(event->globalPos());
    }

private:
    std::weak_ptr<Container> m_container;
    Library &m_library;
};

} // namespace

QWidget *ViewFactory::containerView(const std::shared_ptr<Container> &container, Library &library,
                                    QWidget *parent) const
{
    return new ContainerRow(container, library, parent);
}

namespace {

// A label that follows a container's loads.
class ContainerLabel : public QLabel {
public:
    ContainerLabel(const std::shared_ptr<Container> &container, std::function<QString(const Container *)> text,
                   QWidget *parent)
        : QLabel(parent), m_container(container), m_text(std::move(text))
    {
        if (container)
            m_loaded = container->didLoad().sink([this] { refresh(); });
        refresh();
    }

private:
    // The text function gets null once the container is gone and must answer for that too.
    void refresh() { setText(m_text(m_container.lock().get())); }

    std::weak_ptr<Container> m_container;
    std::function<QString(const Container *)> m_text;
    platform::Cancellable m_loaded;
};

} // namespace

QWidget *ViewFactory::defaultHeaderView(const std::shared_ptr<Container> &container, QWidget *parent)
{
    auto *label = new ContainerLabel(
        container,
        [](const Container *shown) {
            if (!shown)
                return QString();
            if (shown->loadState() == Container::LoadState::loading)
                return shown->name();
            // Both values go in with one arg call, so a "%2" within a container's name is not
            // taken for the second place.
            return QStringLiteral("%1 — %2").arg(shown->name(), shown->localizedObjectCount());
        },
        parent);
    label->setObjectName(QStringLiteral("HVMediaBrowser.ObjectsHeaderView"));
    label->setContentsMargins(8, 4, 8, 4);
    return label;
}

QWidget *ViewFactory::defaultFooterView(const std::shared_ptr<Container> &, QWidget *parent)
{
    auto *footer = new QWidget(parent);
    footer->setObjectName(QStringLiteral("HVMediaBrowser.ObjectsFooterView"));
    footer->setFixedHeight(4);
    return footer;
}

QWidget *ViewFactory::objectsHeaderView(const std::shared_ptr<Container> &container, const UIState &,
                                        QWidget *parent) const
{
    return defaultHeaderView(container, parent);
}

QWidget *ViewFactory::objectsFooterView(const std::shared_ptr<Container> &container, const UIState &,
                                        QWidget *parent) const
{
    return defaultFooterView(container, parent);
}

// AudioObjectFooterView

AudioObjectFooterView::AudioObjectFooterView(const std::shared_ptr<Container> &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("HVMediaBrowser.AudioObjectFooterView"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(m_label);
    if (container)
        m_loaded = container->didLoad().sink([this] {
            // A new load may bring other objects, so all that lack metadata may be asked again.
            m_asked.clear();
            update();
        });
    update();
}

QString AudioObjectFooterView::text() const
{
    return m_label->text();
}

// Adds up the lengths known so far and writes them after the object count. It hides
// QWidget::update(): a call on this class recounts and is no plain repaint request. Each metadata
// load it started calls it again, so the total grows as lengths come in.
void AudioObjectFooterView::update()
{
    const auto container = m_container.lock();
    if (!container) {
        m_label->clear();
        return;
    }
    // The songs' lengths come with their metadata, which the list loads only for the cells in view: the footer
    // asks for the others' itself, once each, and adds them up as they come.
    double seconds = 0;
    for (const auto &object : container->objects()) {
        if (object->metadata()) {
            // Metadata without a length add 0, and objects whose metadata failed are passed over,
            // so neither holds up the total.
            seconds += object->metadata()->value(platform::metadata::durationKey).toDouble();
        } else if (!object->metadataError() && !m_asked.contains(object->identifier())) {
            // Marked before the load starts, so that a callback that comes at once and re-enters
            // this method does not ask for the same object again.
            m_asked.insert(object->identifier());
            object->loadMetadataAsync([self = QPointer<AudioObjectFooterView>(this)] {
                if (self)
                    self->update();
            });
        }
    }
    // Rounded to the nearest second and then split: 245.6 becomes 246 and reads 4:06. Minutes are
    // not turned into hours, so 3725 seconds read 62:05.
    const qint64 whole = qint64(seconds + 0.5);
    m_label->setText(QStringLiteral("%1, %2:%3")
                         .arg(container->localizedObjectCount())
                         .arg(whole / 60)
                         .arg(whole % 60, 2, 10, QLatin1Char('0')));
}

// SVMacMediaBrowserViewFactory

SVMacMediaBrowserViewFactory &SVMacMediaBrowserViewFactory::shared()
{
    // Made once and never deleted, because views may keep only a reference to the factory and must
    // find it valid for as long as they live.
    static SVMacMediaBrowserViewFactory *factory = new SVMacMediaBrowserViewFactory;
    return *factory;
}

// Picks the cell by the container's class, and the first match wins. Null, image folders and video
// folders fall through to the image cell. The cells are shared by all callers, so they must not
// hold the state of one container.
std::shared_ptr<const ObjectCell>
SVMacMediaBrowserViewFactory::objectCellType(const std::shared_ptr<Container> &container, const UIState &) const
{
    static const auto visualSnippet = std::make_shared<const SVMacVisualSnippetCell>();
    static const auto musicSnippet = std::make_shared<const SVMacMusicSnippetCell>();
    static const auto audio = std::make_shared<const SVMacAudioObjectCell>();
    static const auto image = std::make_shared<const SVMacImageObjectCell>();
    if (std::dynamic_pointer_cast<SVVisualSnippetContainer>(container))
        return visualSnippet;
    if (std::dynamic_pointer_cast<SVMusicSnippetContainer>(container))
        return musicSnippet;
    if (const auto media = std::dynamic_pointer_cast<MediaFolderContainer>(container);
        media && media->kind() == MediaKind::audio)
        return audio;
    return image;
}

QWidget *SVMacMediaBrowserViewFactory::objectsHeaderView(const std::shared_ptr<Container> &container, const UIState &,
                                                         QWidget *parent) const
{
    auto *padded = new QWidget(parent);
    auto *layout = new QVBoxLayout(padded);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(defaultHeaderView(container, padded));
    return padded;
}

QWidget *SVMacMediaBrowserViewFactory::objectsFooterView(const std::shared_ptr<Container> &container, const UIState &,
                                                         QWidget *parent) const
{
    // Music snippets get the total length; sound folders keep the plain strip like the rest.
    if (std::dynamic_pointer_cast<SVMusicSnippetContainer>(container))
        return new AudioObjectFooterView(container, parent);
    return defaultFooterView(container, parent);
}

// ObjectBrowserView

QWidget *faintLine(Qt::Orientation orientation, QWidget *parent, double opacity)
{
    auto *rule = new QWidget(parent);
    // A plain widget fills no background unless told to; the colour comes from the palette's
    // Window role set below.
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    QColor primary = parent->palette().color(QPalette::WindowText);
    primary.setAlphaF(float(opacity));
    palette.setColor(QPalette::Window, primary);
    rule->setPalette(palette);
    if (orientation == Qt::Horizontal)
        rule->setFixedHeight(1);
    else
        rule->setFixedWidth(1);
    return rule;
}

ObjectBrowserView::ObjectBrowserView(const std::shared_ptr<Library> &library, const std::shared_ptr<UIState> &uiState,
                                     const ViewFactory &factory, QWidget *parent)
    : QWidget(parent), m_library(library), m_uiState(uiState), m_factory(factory), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("HVMediaBrowser.ObjectBrowserView"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto *grid = new QWidget(this);
    auto *gridLayout = new QHBoxLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(faintLine(Qt::Vertical, grid));
    m_objects = new ObjectCollectionView(m_uiState, grid);
    gridLayout->addWidget(m_objects, 1);
    m_layout->addWidget(grid, 1);
    m_audioPlayer = new AudioPlayerView(AudioPreviewController::shared(), this);
    m_layout->addWidget(m_audioPlayer);
    m_layout->addWidget(faintLine(Qt::Horizontal, this));
    m_layout->addWidget(faintLine(Qt::Horizontal, this));
    if (m_library) {
        m_selection = m_library->selectedContainerPublisher().sink(
            [this](const std::shared_ptr<Container> &) { showContainer(m_library->selectedContainer()); });
    }
    // The first container is shown before an owner can have set didShowContainer, so an owner that
    // needs this one too must act on it by itself.
    showContainer(m_library ? m_library->selectedContainer() : nullptr);
}

// Replaces all that depends on the container: cell, player, header and footer. The grid goes
// first, because its model starts the load and the header made afterwards reads the load state.
// Null is allowed and empties the grid.
void ObjectBrowserView::showContainer(const std::shared_ptr<Container> &container)
{
    // Serves in place of an absent UI state during this call only, so the factory must not keep a
    // reference to it.
    const UIState fallback(QString(), QSizeF(150, 150));
    const UIState &state = m_uiState ? *m_uiState : fallback;
    const std::shared_ptr<const ObjectCell> cell = m_factory.objectCellType(container, state);
    m_objects->setContainer(container, cell);
    // The class of the cell decides, not that of the container: the player belongs to
    // AudioObjectCell and the cells derived from it.
    m_audioPlayer->setShownForContainer(dynamic_cast<const AudioObjectCell *>(cell.get()) != nullptr);
    if (m_header)
        m_header->deleteLater();
    if (m_footer)
        m_footer->deleteLater();
    // Qt's layouts add no padding of their own, so the header and footer sit as the factory made them.
    m_header = m_factory.objectsHeaderView(container, state, this);
    m_footer = m_factory.objectsFooterView(container, state, this);
    // Between the two lines below the grid and the player, then the footer last.
    m_layout->insertWidget(3, m_header);
    // The old header and footer may still be in the layout, as deleteLater waits for the event
    // loop; the order comes right once they are gone.
    m_layout->addWidget(m_footer);
    if (didShowContainer)
        didShowContainer();
}

// LibraryView

LibraryView::LibraryView(const std::shared_ptr<Library> &library, const ViewFactory &factory, QWidget *parent)
    : QWidget(parent), m_library(library), m_factory(factory), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("HVMediaBrowser.LibraryView"));
    setAcceptDrops(true);
    m_layout->setContentsMargins(0, 12, 0, 12);
    m_layout->setSpacing(2);
    if (m_library) {
        // One subscription for each source the library has now; whichever source finishes a load,
        // the whole list is rebuilt.
        for (const auto &section : m_library->sections())
            for (const auto &source : section->sources())
                m_sourceLoads.push_back(source->didLoad().sink([this] { rebuild(); }));
        m_selection = m_library->selectedContainerPublisher().sink([this](const std::shared_ptr<Container> &) {
            // Rows are found by the object name that ContainerRow gives itself. Replaced rows stay
            // children until the event loop deletes them, so all are unchecked first, and the
            // rebuild checks the row of the selected container.
            for (auto *row : findChildren<QToolButton *>(QStringLiteral("HVMediaBrowser.ContainerView")))
                row->setChecked(false);
            rebuild();
        });
    }
    rebuild();
}

// Throws away all rows and builds them anew from the library's sections. It can run inside the
// click of one of those rows, hence deleteLater: that row still has code to finish.
void LibraryView::rebuild()
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (!m_library)
        return;
    for (const auto &section : m_library->sections()) {
        std::vector<std::shared_ptr<Container>> containers;
        for (const auto &source : section->sources())
            for (const auto &container : source->containers())
                containers.push_back(container);
        // A section that is not displayed still lists its containers, only without a heading; a
        // displayed one keeps its heading, and its add button if it has an action, even when
        // empty.
        if (!section->isDisplayed && containers.empty())
            continue;
        auto *sectionView = new QWidget(this);
        sectionView->setObjectName(
            QStringLiteral("HVMediaBrowser.%1.%2").arg(m_library->identifier(), section->identifier()));
        auto *column = new QVBoxLayout(sectionView);
        column->setContentsMargins(8, 0, 8, 4);
        column->setSpacing(0);
        if (section->isDisplayed) {
            auto *heading = new QWidget(sectionView);
            auto *row = new QHBoxLayout(heading);
            row->setContentsMargins(0, 0, 0, 0);
            auto *name = new QLabel(section->name().toUpper(), heading);
            QFont small = name->font();
            small.setPointSizeF(small.pointSizeF() * 0.85);
            small.setBold(true);
            name->setFont(small);
            row->addWidget(name, 1);
            if (section->addAction) {
                auto *add = new QToolButton(heading);
                add->setObjectName(QStringLiteral("HVMediaBrowser.AddButton"));
                add->setText(QStringLiteral("+"));
                add->setAutoRaise(true);
                // The action is copied into the handler, so the button does not depend on the
                // section staying alive.
                connect(add, &QToolButton::clicked, add, [action = section->addAction] { action(); });
                row->addWidget(add);
            }
            column->addWidget(heading);
        }
        for (const auto &container : containers)
            column->addWidget(m_factory.containerView(container, *m_library, sectionView));
        m_layout->addWidget(sectionView);
    }
    m_layout->addStretch(1);
}

void LibraryView::dragEnterEvent(QDragEnterEvent *event)
{
    // Without an accepted enter event no drop follows, so a library without a handler turns drags
    // away here.
    if (!m_library || !m_library->didDropFileURLHandler || !event->mimeData()->hasUrls())
        return;
    m_highlighted = true;
    update();
    event->acceptProposedAction();
}

void LibraryView::dragLeaveEvent(QDragLeaveEvent *)
{
    m_highlighted = false;
    update();
}

void LibraryView::dropEvent(QDropEvent *event)
{
    // A drop is not followed by a leave event, so the highlight is cleared here as well, before
    // any way out.
    m_highlighted = false;
    update();
    // The handler is read at the moment of the drop.
    if (!m_library || !m_library->didDropFileURLHandler)
        return;
    platform::mediabrowser::logDragAndDrop().debug([event] {
        return QStringLiteral("%1 items dropped on the library list").arg(event->mimeData()->urls().size());
    });
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            m_library->didDropFileURLHandler(url);
    event->acceptProposedAction();
}

void LibraryView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_highlighted)
        return;
    QPainter painter(this);
    QColor highlight(0x1e, 0x7c, 0xf2);
    highlight.setAlphaF(0.5);
    // Children paint after their parent, so the half-transparent blue lies behind the rows.
    painter.fillRect(rect(), highlight);
}
