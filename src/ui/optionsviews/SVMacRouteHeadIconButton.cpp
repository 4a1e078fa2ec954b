/*
 * Draws a route head icon tinted in one colour and, when a left press is released, writes the
 * head's scale, name and picture to the selected map layers. The constructor reads the picture
 * once. Each paint asks isSelected() afresh, so the change signals need only schedule a repaint.
 * The mouse handlers share the pressed flag, and the release hands the icon's file, or none, to
 * setImage(), which gets each layer's reference from importedHead() and reports failures after the
 * loop. The controller is held weakly: once it is gone the icon still draws, but a press writes
 * nothing.
 */
#include "SVMacRouteHeadIconButton.h"

#include "SVOptionsContext.h"

#include "controllers/SVMapObjectsController.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVMapObject.h"
#include "theme/SVColorTheme.h"

#include "platform/foundation/FileError.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/media/PdfFacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// One value shared by all buttons. It is returned by reference so that setMapIconsFolder() can
// write it; an empty optional means the folder is searched for.
std::optional<QUrl> &mapIconsOverride()
{
    static std::optional<QUrl> folder;
    return folder;
}

// The stand-in for an icon that cannot be read: the outline of a square, as a template picture.
QImage squareSymbol()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2.5));
    // With the 2.5 wide pen the outline reaches from 2.75 to 29.25, which stays inside the 32
    // pixel picture.
    painter.drawRoundedRect(QRectF(4, 4, 24, 24), 4, 4);
    return image;
}

} // namespace

SVMacRouteHeadIconButton::SVMacRouteHeadIconButton(QString filename, QString displayName,
                                                   std::shared_ptr<SVMapObjectsController> mapObjectsController,
                                                   double scale, bool setIcon, double height, QWidget *parent)
    : QWidget(parent), m_filename(std::move(filename)), m_displayName(std::move(displayName)), m_scale(scale),
      m_setIcon(setIcon), m_height(height), m_controller(mapObjectsController)
{
    setObjectName(QStringLiteral("SVMacRouteHeadIconButton.") + m_filename);
    // url() is built from m_filename, which the initialiser list has already set. The picture is
    // not read again, so a later change of the icons folder alters url() but not what this button
    // shows.
    m_image = loadImage(url());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (mapObjectsController) {
        // The highlight follows the selection and the selected layers' head pictures.
        m_observers.push_back(mapObjectsController->objectWillChange().sink([this] { update(); }));
        m_selectionToken = platform::NotificationCenter::defaultCenter().addObserver(
            HVSelectionController::selectionDidChangeNotification, mapObjectsController.get(),
            [this](const platform::Notification &) { update(); });
    }
}

SVMacRouteHeadIconButton::~SVMacRouteHeadIconButton() = default;

QUrl SVMacRouteHeadIconButton::mapIconsFolder()
{
    // An override is returned as it stands, without a check that the folder exists.
    if (mapIconsOverride())
        return *mapIconsOverride();
    const QString programFolder = QCoreApplication::applicationDirPath();
    // The first existing folder wins. For a program in /opt/app/bin the first candidate is cleaned
    // to /opt/app/share/slidovia/Map Icons.
    for (const QString &candidate : {programFolder + QStringLiteral("/../share/slidovia/Map Icons"),
                                     programFolder + QStringLiteral("/Map Icons")}) {
        if (QFileInfo(candidate).isDir())
            return QUrl::fromLocalFile(QDir::cleanPath(candidate));
    }
    // url() still forms a full path from this, such as /map-head-dot.pdf, and loadImage() falls
    // back to the square if no picture can be read there.
    return QUrl::fromLocalFile(QStringLiteral("/"));
}

void SVMacRouteHeadIconButton::setMapIconsFolder(const std::optional<QUrl> &folder)
{
    mapIconsOverride() = folder;
}

QUrl SVMacRouteHeadIconButton::url() const
{
    return QUrl::fromLocalFile(QDir(mapIconsFolder().toLocalFile()).filePath(m_filename + QStringLiteral(".pdf")));
}

QImage SVMacRouteHeadIconButton::loadImage(const QUrl &url)
{
    // The icons are one-page PDF documents, drawn at twice their size for sharp edges; other pictures
    // are read as they are.
    const QString path = url.toLocalFile();
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) && QFileInfo::exists(path)) {
        if (const std::optional<QImage> page = platform::media::PdfFacts::renderPage(path, 0, 2.0);
            page && !page->isNull())
            return *page;
    }
    // A PDF that is missing or gave no page also comes through here before the square is used. The
    // result is therefore never a null image, which painting relies on.
    QImageReader reader(path);
    QImage image = reader.read();
    if (!image.isNull())
        return image;
    return squareSymbol();
}

bool SVMacRouteHeadIconButton::isSelected() const
{
    const auto controller = m_controller.lock();
    if (!controller)
        return false;
    // Two or more entries, or a single null one, count as no match.
    const auto heads = controller->values<std::shared_ptr<SVMediaFileRef>>(QStringLiteral("routeHeadFileRef"));
    if (heads.size() != 1 || !heads.front())
        return false;
    const std::optional<QUrl> original = heads.front()->originalURL();
    // Only the file name without its last suffix is compared: map-head-dot.pdf matches the button
    // map-head-dot, whatever folder the file came from.
    return original && QFileInfo(original->path()).completeBaseName() == m_filename;
}

QColor SVMacRouteHeadIconButton::foregroundColor() const
{
    return isSelected() ? Color::svblue() : palette().color(QPalette::WindowText);
}

void SVMacRouteHeadIconButton::setImage(const std::optional<QUrl> &url)
{
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    const auto maps = controller->selectedObjectsOf<SVMapObject>();
    if (maps.empty())
        return;
    // One press is one step of the document's undo, whatever it changed on how many layers.
    const auto firstDocument = maps.front()->document();
    bool failed = false;
    {
        // The guard lives in its own block so that it is gone before the error is presented below.
        // It uses the undo manager of the first layer's document, or null if that layer has no
        // document.
        const platform::UndoGroupGuard step(firstDocument ? firstDocument->undoManager() : nullptr, QString(),
                                            platform::UndoGroupGuard::Placement::ownStep);
        for (const auto &map : maps) {
            const auto document = map->document();
            // A layer without a document is skipped and does not count as a failure.
            if (!document)
                continue;
            // The reference stays null when no url is given, so the picture is cleared below while
            // scale and name are still written.
            SVDocument::MediaFileRefPointer fileRef;
            if (url) {
                // The reference is fetched for each layer because the layers may belong to
                // different documents.
                fileRef = importedHead(*document, *url);
                // A head that cannot be had leaves the layer wholly as it was.
                if (!fileRef) {
                    failed = true;
                    continue;
                }
            }
            map->setRouteHeadScale(m_scale);
            map->setRouteHeadName(m_displayName);
            map->setRouteHeadFileRef(fileRef);
        }
    }
    // Several failing layers share the same url, so one report covers them.
    if (failed && url)
        reportFailedImport(this, *url);
}

SVDocument::MediaFileRefPointer SVMacRouteHeadIconButton::importedHead(SVDocument &document, const QUrl &url)
{
    // Looking first keeps a second press, or a second layer of the same document, from importing a
    // file the document already holds.
    if (SVDocument::MediaFileRefPointer existing = document.fileRefForMediaFile(url))
        return existing;
    try {
        // Only a FileError becomes a null result; any other exception passes on to the caller.
        return document.importMediaFile(url);
    } catch (const platform::FileError &error) {
        platform::logAuthoring().warning(QStringLiteral("The route head %1 could not be imported: %2")
                                             .arg(url.toLocalFile(), QString::fromUtf8(error.what())));
        return nullptr;
    }
}

void SVMacRouteHeadIconButton::reportFailedImport(const QWidget *control, const QUrl &url)
{
    const auto context = SVOptionsContext::of(control);
    if (context && context->windowActions.presentError)
        context->windowActions.presentError(
            platform::localized(QStringLiteral("RouteHead.import.failed"), QStringLiteral("SVMacMapOptionsView")),
            url.toLocalFile());
}

void SVMacRouteHeadIconButton::setCellAdjustment(double scale, QPointF offset)
{
    m_cellScale = scale;
    m_cellOffset = offset;
    update();
}

QSize SVMacRouteHeadIconButton::sizeHint() const
{
    // An empty picture is measured as 32 by 32, which keeps the division below from dividing by
    // zero.
    const QSizeF size = m_image.size().isEmpty() ? QSizeF(32, 32) : QSizeF(m_image.size());
    // The width follows the picture's proportions: 64 by 32 pixels at height 24 gives 48. Rounding
    // up keeps a fractional size from being cut.
    const double width = m_height * size.width() / size.height();
    return QSize(int(std::ceil(width)), int(std::ceil(m_height)));
}

void SVMacRouteHeadIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The icon is a template: its shape drawn in the foreground colour.
    QImage tinted = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter tint(&tinted);
        // SourceIn keeps the picture's alpha and replaces its colour, so only the transparency of
        // the icon file matters.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), foregroundColor());
    }
    // The picture is fitted to the widget's width and the icon height: in a 36 wide cell at height
    // 24, a 64 by 32 picture becomes 36 by 18.
    QSizeF fitted = QSizeF(tinted.size()).scaled(QSizeF(width(), m_height), Qt::KeepAspectRatio);
    const double zoom = m_pressed ? 0.8 : 1.0;
    fitted *= zoom;
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setOpacity(m_pressed ? 0.66 : 1.0);
    const QPointF centre = target.center();
    // The calls act on the picture in reverse order: its centre goes to the origin, is scaled
    // there, then moved back with the offset added. The offset is thus not multiplied by the cell
    // scale; (-12, 10) moves the centre by just that much.
    painter.translate(centre + m_cellOffset);
    painter.scale(m_cellScale, m_cellScale);
    painter.translate(-centre);
    painter.drawImage(target, tinted);
}

void SVMacRouteHeadIconButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setPressed(true);
}

void SVMacRouteHeadIconButton::mouseMoveEvent(QMouseEvent *event)
{
    // A move carries no button of its own, so the held buttons are tested. Nothing here clears the
    // flag when the pointer leaves the button.
    if (event->buttons() & Qt::LeftButton)
        setPressed(true);
}

void SVMacRouteHeadIconButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A left release with no recorded press applies nothing.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    // The press ends where the pointer comes up, also outside the button: it still applies.
    setImage(m_setIcon ? std::optional<QUrl>(url()) : std::nullopt);
    // The flag drops only after the layers are written, so isPressed() stays true during the
    // import.
    setPressed(false);
}

void SVMacRouteHeadIconButton::setPressed(bool pressed)
{
    // Dragging calls this for each move, and the check avoids a repaint when nothing changed.
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    update();
}
