/*
 * Draws a three-dot button that turns a chosen file into the route head of the selected map
 * layers. A left press and release leads to selectImage(), whose panel hands the first chosen file
 * to setImage(). There isUsableHead() judges the file before any layer is touched, then each
 * layer's document imports it and the layer takes the resulting reference and the custom name. The
 * pressed flag drives the drawing alone, through imageScale() and imageOpacity().
 */
#include "SVMacRouteHeadCustomButton.h"

#include "SVMacRouteHeadIconButton.h"

#include "controllers/SVMapObjectsController.h"
#include "document/SVDocument.h"
#include "document/SVTypeIdentifier.h"
#include "layers/SVMapObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/media/PdfFacts.h"
#include "platform/widgets/HVOpenPanel.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <vector>

// The controller is kept as a weak pointer, so the button does not prolong its life; setImage()
// does nothing once it is gone.
SVMacRouteHeadCustomButton::SVMacRouteHeadCustomButton(std::shared_ptr<SVMapObjectsController> mapObjectsController,
                                                       double size, QWidget *parent)
    : QWidget(parent), m_controller(mapObjectsController), m_size(size)
{
    setObjectName(QStringLiteral("SVMacRouteHeadCustomButton"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SVMacRouteHeadCustomButton::sizeHint() const
{
    // Rounded up so that a fractional size is not cut off: 22.5 gives 23. With the fixed size
    // policy a layout keeps the button at this hint.
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

void SVMacRouteHeadCustomButton::selectImage()
{
    platform::HVOpenPanel::Options options;
    options.title = QStringLiteral("Select Image");
    options.buttonLabel = QStringLiteral("Select");
    // Every picture type, and PDF documents, which are a type of their own rather than a family.
    options.allowedNameFilters = SVTypeIdentifier::namePatterns(SVTypeIdentifier::image);
    // Without a row for PDF the panel offers the picture patterns alone. An extension "pdf"
    // becomes the pattern "*.pdf".
    if (const auto pdf = SVTypeIdentifier::row(SVTypeIdentifier::pdf)) {
        for (const QString &extension : pdf->extensions)
            options.allowedNameFilters << QStringLiteral("*.") + extension;
    }
    platform::HVOpenPanel::presentModal(window(), options, [this](const QList<QUrl> &urls) {
        if (!urls.isEmpty())
            setImage(urls.front());
    });
}

bool SVMacRouteHeadCustomButton::isUsableHead(const QUrl &url)
{
    // A URL that is no local file gives an empty path, which the reader cannot read, so it is
    // refused.
    const QString path = url.toLocalFile();
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return platform::media::PdfFacts::pageSize(path, 0).has_value();
    QImageReader reader(path);
    // The size comes from the reader without decoding the picture here. A format that cannot tell
    // its size in advance yields an invalid one and is refused too.
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return false;
    // The limit is inclusive and holds for each side: 8192 by 8192 passes, 8193 by 10 does not.
    return size.width() <= largestSide && size.height() <= largestSide;
}

void SVMacRouteHeadCustomButton::setImage(const QUrl &url)
{
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    const auto maps = controller->selectedObjectsOf<SVMapObject>();
    if (maps.empty())
        return;
    // Checked once, ahead of the undo step, so a refused file leaves neither a changed layer nor a
    // step behind.
    if (!isUsableHead(url)) {
        SVMacRouteHeadIconButton::reportFailedImport(this, url);
        return;
    }
    const QString name =
        platform::localized(QStringLiteral("RouteHead.name.custom"), QStringLiteral("SVMacMapOptionsView"));
    bool failed = false;
    {
        // The inner block bounds the undo step: the guard ends with it, before a failure is
        // reported. The step belongs to the undo manager of the first layer's document.
        const auto firstDocument = maps.front()->document();
        const platform::UndoGroupGuard step(firstDocument ? firstDocument->undoManager() : nullptr, QString(),
                                            platform::UndoGroupGuard::Placement::ownStep);
        for (const auto &map : maps) {
            const auto document = map->document();
            if (!document)
                continue;
            // The import comes before both setters, so a layer whose import fails keeps its old
            // file and name together, while the loop goes on to the others.
            const auto fileRef = SVMacRouteHeadIconButton::importedHead(*document, url);
            if (!fileRef) {
                failed = true;
                continue;
            }
            map->setRouteHeadFileRef(fileRef);
            map->setRouteHeadName(name);
        }
    }
    // Reported after the loop, so there is one message however many layers failed.
    if (failed)
        SVMacRouteHeadIconButton::reportFailedImport(this, url);
}

void SVMacRouteHeadCustomButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(imageOpacity());
    // Three dots in the text colour, scaled about the centre.
    const QPointF centre(width() / 2.0, height() / 2.0);
    // At size 24 and scale 1.2 the radius is 1.8 and the gap 7.2, so the dots reach 9 from the
    // centre. Pressed, at 1.5, they reach 9 + 2.25 = 11.25, still within the half side of 12; a
    // scale above 1.6 would cut them off.
    const double radius = m_size / 16.0 * imageScale();
    const double gap = m_size / 4.0 * imageScale();
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::WindowText));
    for (const int i : {-1, 0, 1})
        painter.drawEllipse(centre + QPointF(i * gap, 0), radius, radius);
}

void SVMacRouteHeadCustomButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    update();
}

void SVMacRouteHeadCustomButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    // The panel opens on release, wherever the pointer is then.
    selectImage();
    // Cleared only after selectImage() returns, so the ellipsis counts as pressed for as long as
    // that call runs.
    m_pressed = false;
    update();
}
