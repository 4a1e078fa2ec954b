/*
 * Builds the two assistant steps that list media files: missing files and copy-protected sounds. A
 * shared page lays out the title, message, scrolling list and warning, and its refresh() asks the
 * subclass for the media objects through mediaObjects() and turns them into widgets through
 * makeCell(). Cells are rebuilt when that list differs from the one on show. Both hooks are pure
 * virtual in the page, so each concrete step calls refresh() from its own constructor, once the
 * page part exists.
 */
#include "SVMacSharingAssistantMediaFilesPages.h"

#include "SVMacSharingAssistantRows.h"

#include "SVAuthoringDocument.h"
#include "SVSlideshowCommandGroups.h"
#include "SVSlideshowMediaCommands.h"
#include "assistants/SVMacLocateMissingMediaFileCell.h"
#include "layers/SVMediaObject.h"
#include "slideshow/SVSlideObject.h"

#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

using namespace sharingrows;
using Step = SVMacSharingCoordinator::Step;
using Style = SVMacSharingCoordinator::Style;

// ---- Media lists ----

SVMacSharingMediaFileCell::SVMacSharingMediaFileCell(std::shared_ptr<SVMediaObject> mediaObject, QSize thumbnailFrame,
                                                     const QColor &stroke, const QString &slideInfo, QWidget *parent)
    : QWidget(parent), m_mediaObject(std::move(mediaObject))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_thumbnail = new QLabel(this);
    m_thumbnail->setFixedSize(thumbnailFrame);
    m_thumbnail->setAlignment(Qt::AlignCenter);
    // The member is read here because the parameter has been moved from. The object must not be
    // null, since it is dereferenced without a check.
    const QImage image = SVMacLocateMissingMediaFileCell::thumbnail(*m_mediaObject);
    if (!image.isNull()) {
        // The picture keeps its proportions inside the frame: 144x72 in a 72x48 frame becomes
        // 72x36, and the label centres it. Small pictures are enlarged by the same rule. A null
        // image leaves the label blank at its fixed size, so the texts of all rows still line up.
        QPixmap fitted =
            QPixmap::fromImage(image.scaled(thumbnailFrame, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        if (stroke.alpha() > 0) {
            // The border lies on the fitted picture, not on the frame around it.
            QPainter painter(&fitted);
            painter.setPen(QPen(stroke, 1));
            // A one-pixel pen is centred on its line, so the rectangle is inset by half a pixel to
            // cover the outermost pixels. On a 72x36 picture it runs from 0.5 to 71.5 and from 0.5
            // to 35.5; without the inset half the stroke would fall outside the pixmap.
            painter.drawRect(QRectF(fitted.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        m_thumbnail->setPixmap(fitted);
    }
    row->addWidget(m_thumbnail, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // A file name is shown as it is, never read as markup, and cut where the row ends.
    m_filename = new QLabel(filename(*m_mediaObject), this);
    m_filename->setTextFormat(Qt::PlainText);
    m_filename->setWordWrap(false);
    // Ignoring the width hint stops a long name from widening the row, which matters because the
    // page has no horizontal scroll bar.
    m_filename->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_slideInfo = new QLabel(slideInfo, this);
    m_slideInfo->setTextFormat(Qt::PlainText);
    auto *faded = new QGraphicsOpacityEffect(m_slideInfo);
    faded->setOpacity(0.5);
    m_slideInfo->setGraphicsEffect(faded);
    texts->addWidget(m_filename);
    texts->addWidget(m_slideInfo);
    row->addLayout(texts, 1);
}

QString SVMacSharingMediaFileCell::filename(const SVMediaObject &object)
{
    // The same file the missing-media list names: the original, else where the package copy came from.
    const QString path = SVMacLocateMissingMediaFileCell::path(object);
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

QString SVMacSharingMediaFileCell::slideInfo(const SVMediaObject &object, const char *key, const char *english)
{
    // The cast gives null both for an object without a parent and for a parent that is not a
    // slide, and either case ends in an empty text.
    const auto slide = std::dynamic_pointer_cast<SVSlideObject>(object.parent());
    const std::optional<qint64> index = slide ? slide->index() : std::nullopt;
    // This tests whether a position exists, not its value: index 0 passes and reads as slide 1,
    // index 2 as slide 3.
    if (!index)
        return QString();
    // The string tables keep the printf form of their numbers.
    return sharingText(key, english).replace(QStringLiteral("%d"), QString::number(*index + 1));
}

// The pointer is copied to the base, not moved, because the same call also dereferences it for the
// border colour and the slide text. Argument order is unspecified, so a move could empty it before
// those reads.
SVMacMissingMediaFileCell::SVMacMissingMediaFileCell(std::shared_ptr<SVMediaObject> mediaObject, QWidget *parent)
    : SVMacSharingMediaFileCell(mediaObject, thumbnailFrame, SVMacLocateMissingMediaFileCell::strokeColor(*mediaObject),
                                slideInfo(*mediaObject), parent)
{
}

QString SVMacMissingMediaFileCell::slideInfo(const SVMediaObject &object)
{
    return SVMacSharingMediaFileCell::slideInfo(object, "MissingMediaFiles.format", "Slide %d");
}

// The transparent stroke has alpha 0, which makes the base constructor skip the border.
SVMacProtectedAudioFileCell::SVMacProtectedAudioFileCell(std::shared_ptr<SVMediaObject> mediaObject, QWidget *parent)
    : SVMacSharingMediaFileCell(mediaObject, QSize(48, 48), Qt::transparent, slideInfo(*mediaObject), parent)
{
}

QString SVMacProtectedAudioFileCell::slideInfo(const SVMediaObject &object)
{
    return SVMacSharingMediaFileCell::slideInfo(object, "DRMProtectedAudio.format", "Slide %d");
}

SVMacSharingAssistantMediaFilesPage::SVMacSharingAssistantMediaFilesPage(
    std::shared_ptr<SVMacSharingCoordinator> coordinator, const QString &title, const QString &message,
    const QString &warning, QWidget *parent)
    : SVMacSharingAssistantPage(std::move(coordinator), parent)
{
    m_layout->setSpacing(20);
    addHeader(title);
    auto *text = new QLabel(message, this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    m_layout->addWidget(text);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, so rows shrink with the page and long names
    // are cut.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    // This stretch keeps the cells at the top and must stay the last item, because refresh()
    // inserts in front of it.
    m_list->addStretch(1);
    scroll->setWidget(content);
    m_layout->addWidget(scroll, 1);
    m_warning = addMessageBox(BoxStyle::warning);
    setBoxText(*m_warning, warning);
    m_layout->addSpacing(24);
}

void SVMacSharingAssistantMediaFilesPage::refresh()
{
    // The list is read afresh at every change of the coordinator; the flags are known by now, so the read
    // does not wait (the assistant opens once the sounds' facts have arrived).
    const auto objects = mediaObjects();
    // The four-iterator form also compares the lengths, so an added or removed object counts as a
    // difference, as does a new order. Two empty lists are equal and nothing is built.
    const bool same = std::equal(objects.begin(), objects.end(), m_cells.begin(), m_cells.end(),
                                 [](const auto &object, const auto *cell) { return cell->mediaObject() == object; });
    if (same)
        return;
    // Deleting a cell also takes it out of the layout, which leaves just the stretch. The stale
    // pointers are then cleared before new ones are added.
    for (auto *cell : m_cells)
        delete cell;
    m_cells.clear();
    for (const auto &object : objects) {
        auto *cell = makeCell(object, m_list->parentWidget());
        // The last index belongs to the stretch: with two cells the count is 3, so the third cell
        // goes in at 2.
        m_list->insertWidget(m_list->count() - 1, cell);
        m_cells.push_back(cell);
    }
}

SVMacSharingAssistantMissingMediaFilesView::SVMacSharingAssistantMissingMediaFilesView(
    std::shared_ptr<SVMacSharingCoordinator> coordinator, QWidget *parent)
    : SVMacSharingAssistantMediaFilesPage(
          std::move(coordinator), sharingText("MissingMediaFiles.title", "Missing Media Files"),
          sharingText("MissingMediaFiles.message", "These media files of the slideshow cannot be found:"),
          sharingText("MissingMediaFiles.warning", "The movie shows nothing in their place."), parent)
{
    // By now virtual calls reach this class's mediaObjects() and makeCell(); from the page's
    // constructor they would hit pure virtual functions.
    refresh();
}

std::vector<std::shared_ptr<SVMediaObject>> SVMacSharingAssistantMissingMediaFilesView::mediaObjects() const
{
    const auto media = slideshowCommands<SVSlideshowMediaCommands>(m_coordinator->document().get());
    return media ? media->mediaObjectsWithMissingFiles() : std::vector<std::shared_ptr<SVMediaObject>>();
}

SVMacSharingMediaFileCell *SVMacSharingAssistantMissingMediaFilesView::makeCell(std::shared_ptr<SVMediaObject> object,
                                                                                QWidget *parent) const
{
    return new SVMacMissingMediaFileCell(std::move(object), parent);
}

SVMacSharingAssistantDRMProtectedAudioView::SVMacSharingAssistantDRMProtectedAudioView(
    std::shared_ptr<SVMacSharingCoordinator> coordinator, QWidget *parent)
    : SVMacSharingAssistantMediaFilesPage(
          std::move(coordinator), sharingText("DRMProtectedAudio.title", "Protected Audio"),
          sharingText("DRMProtectedAudio.message", "These sound files are copy-protected. Their sound cannot be put "
                                                   "into a movie:"),
          sharingText("DRMProtectedAudio.warning", "The movie stays silent where these sounds would play."), parent)
{
    // The first fill has to wait until here for the same reason as in the missing-files step.
    refresh();
}

std::vector<std::shared_ptr<SVMediaObject>> SVMacSharingAssistantDRMProtectedAudioView::mediaObjects() const
{
    const auto media = slideshowCommands<SVSlideshowMediaCommands>(m_coordinator->document().get());
    return media ? media->mediaObjectsWithProtectedFiles() : std::vector<std::shared_ptr<SVMediaObject>>();
}

SVMacSharingMediaFileCell *SVMacSharingAssistantDRMProtectedAudioView::makeCell(std::shared_ptr<SVMediaObject> object,
                                                                                QWidget *parent) const
{
    return new SVMacProtectedAudioFileCell(std::move(object), parent);
}
