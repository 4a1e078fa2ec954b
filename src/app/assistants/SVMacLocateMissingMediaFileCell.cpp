/*
 * Builds one row for a media object whose file is missing and passes the user's choice on. The
 * static helpers derive path, slide text, picture, frame colour and file patterns from the
 * object's file references and dynamic type, so they work without a row. The constructor reads its
 * pieces once and nothing here refreshes them, so a changed object needs a new row. A click on the
 * button leads to locateMissingFile, which hands the chosen URL to the controller.
 */
#include "SVMacLocateMissingMediaFileCell.h"

#include "SVMacMissingFilesAssistantView.h"
#include "SVMacMissingFilesAssistantViewController.h"

#include "SVAppearance.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/widgets/HVOpenPanel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Image, label and frame all use this one size, so the three have to change together.
constexpr int thumbnailWidth = 72;
constexpr int thumbnailHeight = 48;

// Collects the glob patterns of the named types in order of first appearance. Types can share a
// pattern, so repeats are dropped. A name the database does not know gives an invalid type, which
// adds nothing.
QStringList patternsOf(const QStringList &mimeTypes)
{
    QStringList patterns;
    const QMimeDatabase database;
    for (const QString &name : mimeTypes) {
        const QMimeType type = database.mimeTypeForName(name);
        for (const QString &pattern : type.globPatterns()) {
            if (!patterns.contains(pattern))
                patterns << pattern;
        }
    }
    return patterns;
}

// The callers pass the prefix with its slash, so "video/" matches "video/mp4" but no type whose
// name merely begins with the same word.
QStringList mimeTypesWithPrefix(const QString &prefix)
{
    QStringList names;
    // The list comes back by value and lives for the whole loop, although the temporary database
    // is gone by then.
    for (const QMimeType &type : QMimeDatabase().allMimeTypes()) {
        if (type.name().startsWith(prefix))
            names << type.name();
    }
    return names;
}

} // namespace

SVMacLocateMissingMediaFileCell::SVMacLocateMissingMediaFileCell(
    const std::shared_ptr<SVMediaObject> &mediaObject,
    const std::shared_ptr<SVMacMissingFilesAssistantViewController> &controller, QWidget *parent)
    : QWidget(parent), m_mediaObject(mediaObject), m_controller(controller)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    QImage image = thumbnail(*mediaObject);
    // A painter cannot draw on a null image, so an object without a picture gets a transparent one
    // of the same size, and a frame can still be drawn on it.
    if (image.isNull()) {
        image = QImage(thumbnailWidth, thumbnailHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    } else {
        // Stretched without regard to its proportions, so the picture fills exactly the 72 by 48
        // pixels that the frame below is drawn for.
        image = image.scaled(thumbnailWidth, thumbnailHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The scaled image can still have an indexed format, which QPainter refuses to paint on. This
    // format can be painted on and keeps transparency.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // An alpha of zero is how strokeColor says that the object gets no frame.
    if (const QColor stroke = strokeColor(*mediaObject); stroke.alpha() > 0) {
        QPainter painter(&image);
        painter.setPen(QPen(stroke, 1.0));
        // A pen one pixel wide is centred on its line. Running from 0.5 to 71.5 across and from
        // 0.5 to 47.5 down puts the line exactly on the outermost pixels, neither cut off nor
        // spread over two.
        painter.drawRect(QRectF(0.5, 0.5, thumbnailWidth - 1.0, thumbnailHeight - 1.0));
    }
    auto *thumb = new QLabel(this);
    thumb->setObjectName(QStringLiteral("thumbnail"));
    thumb->setPixmap(QPixmap::fromImage(image));
    thumb->setFixedSize(thumbnailWidth, thumbnailHeight);
    row->addWidget(thumb);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *pathLabel = new QLabel(this);
    pathLabel->setObjectName(QStringLiteral("path"));
    const QString fullPath = path(*mediaObject);
    // Shortened in the middle to 520 pixels, so both the start of the path and the file name at
    // its end stay readable. The tooltip carries the whole path.
    pathLabel->setText(pathLabel->fontMetrics().elidedText(fullPath, Qt::ElideMiddle, 520));
    pathLabel->setToolTip(fullPath);
    auto *info = new QLabel(slideInfo(*mediaObject), this);
    info->setObjectName(QStringLiteral("slideInfo"));
    QPalette faint = info->palette();
    QColor faintText = faint.color(QPalette::WindowText);
    faintText.setAlphaF(0.5F);
    faint.setColor(QPalette::WindowText, faintText);
    info->setPalette(faint);
    texts->addWidget(pathLabel);
    texts->addWidget(info);
    row->addLayout(texts, 1);

    m_locate = new QPushButton(
        SVMacMissingFilesAssistantView::localized(QStringLiteral("Locate"), QStringLiteral("Locate")), this);
    m_locate->setObjectName(QStringLiteral("locate"));
    // An auto-default button in a dialog becomes the default when it gets the focus, which would
    // take the Return key away from the sheet's own default button.
    m_locate->setAutoDefault(false);
    connect(m_locate, &QPushButton::clicked, this, [this] { locateMissingFile(); });
    row->addWidget(m_locate);
}

// The first reference that holds a URL decides, the original before the working one. If that URL
// is not a local file the result is empty, and the second reference is not tried.
QString SVMacLocateMissingMediaFileCell::path(const SVMediaObject &object)
{
    if (const auto &original = object.originalFileRef(); original && original->url())
        return original->url()->toLocalFile();
    if (const auto &working = object.workingFileRef(); working && working->originalURL())
        return working->originalURL()->toLocalFile();
    return QString();
}

QString SVMacLocateMissingMediaFileCell::slideInfo(const SVMediaObject &object)
{
    const auto slide = std::dynamic_pointer_cast<SVSlideObject>(object.parent());
    // The index is optional: an object whose parent is no slide, or a slide without an index, ends
    // in an empty text.
    const std::optional<qint64> index = slide ? slide->index() : std::nullopt;
    if (!index)
        return QString();
    // The dynamic type picks the text, and a kind other than these three gets none even on a
    // slide. The index counts from zero while the text counts from one, so an image on the slide
    // with index 2 reads "Image on slide 3".
    QString format;
    if (dynamic_cast<const SVImageObject *>(&object))
        format = SVMacMissingFilesAssistantView::localized(QStringLiteral("MissingMediaFiles.image"),
                                                           QStringLiteral("Image on slide %d"));
    else if (dynamic_cast<const SVVideoObject *>(&object))
        format = SVMacMissingFilesAssistantView::localized(QStringLiteral("MissingMediaFiles.video"),
                                                           QStringLiteral("Video on slide %d"));
    else if (dynamic_cast<const SVAudioObject *>(&object))
        format = SVMacMissingFilesAssistantView::localized(QStringLiteral("MissingMediaFiles.audio"),
                                                           QStringLiteral("Audio starting on slide %d"));
    else
        return QString();
    // The string tables keep the printf form of their numbers.
    return format.replace(QStringLiteral("%d"), QString::number(*index + 1));
}

// Tries the object's own picture first, then the theme icon for the file's type, then a plain
// document icon. The result is null when the theme has none of them, and the constructor handles
// that case.
QImage SVMacLocateMissingMediaFileCell::thumbnail(const SVMediaObject &object)
{
    if (const auto *visual = dynamic_cast<const SVVisualObject *>(&object)) {
        if (const auto image = visual->thumbnailImage(); image && !image->isNull())
            return *image;
    }
    QIcon icon;
    if (const auto &working = object.workingFileRef(); working && working->originalURL()) {
        // Matches by file name alone, since the content of a missing file cannot be read.
        const QMimeType type =
            QMimeDatabase().mimeTypeForFile(working->originalURL()->toLocalFile(), QMimeDatabase::MatchExtension);
        // The second lookup is the fallback for a theme that has no icon for the exact type but
        // one for its general kind.
        icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    }
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    return icon.isNull() ? QImage() : icon.pixmap(thumbnailHeight, thumbnailHeight).toImage();
}

QColor SVMacLocateMissingMediaFileCell::strokeColor(const SVMediaObject &object)
{
    // Objects that are not visual get full transparency, which the constructor takes as no frame.
    if (!dynamic_cast<const SVVisualObject *>(&object))
        return Qt::transparent;
    // White on the dark scheme and black on the light one, at a quarter of full opacity, so the
    // frame shows faintly on either.
    QColor primary =
        SVAppearance::shared().colorScheme() == SVAppearance::ColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black);
    primary.setAlphaF(0.25F);
    return primary;
}

// Images are the fallback: an object that is neither video nor audio gets the image patterns.
QStringList SVMacLocateMissingMediaFileCell::allowedNameFilters(const SVMediaObject &object)
{
    if (dynamic_cast<const SVVideoObject *>(&object))
        return patternsOf(mimeTypesWithPrefix(QStringLiteral("video/")));
    if (dynamic_cast<const SVAudioObject *>(&object))
        return patternsOf(mimeTypesWithPrefix(QStringLiteral("audio/")));
    return patternsOf(mimeTypesWithPrefix(QStringLiteral("image/")));
}

// Runs when the button is clicked. The panel takes one entry, a file or a folder, and telling the
// two apart is left to the controller's replaceMediaFile.
void SVMacLocateMissingMediaFileCell::locateMissingFile()
{
    platform::HVOpenPanel::Options options;
    options.message =
        SVMacMissingFilesAssistantView::localized(QStringLiteral("MissingMediaFiles.panel.title"),
                                                  QStringLiteral("Choose the file, or a folder to search for it"));
    options.buttonLabel = SVMacMissingFilesAssistantView::localized(QStringLiteral("MissingMediaFiles.panel.button"),
                                                                    QStringLiteral("Choose"));
    // Starts where the file was last known: for "/shows/a/clip.mov" the panel gets "/shows/a". The
    // folder is worked out from the text of the path, so the file need not exist. Without a path
    // the option keeps its default.
    if (const QString last = path(*m_mediaObject); !last.isEmpty())
        options.directoryURL = QUrl::fromLocalFile(QFileInfo(last).absolutePath());
    options.allowedNameFilters = allowedNameFilters(*m_mediaObject);
    options.canChooseFiles = true;
    options.canChooseDirectories = true;
    options.allowsMultipleSelection = false;
    // The cell goes when the list is rebuilt; the request holds what it needs.
    const std::shared_ptr<SVMediaObject> object = m_mediaObject;
    // The controller is held weakly, so an open panel does not keep the assistant alive. If the
    // assistant is gone when the answer comes, the choice is dropped.
    const std::weak_ptr<SVMacMissingFilesAssistantViewController> weak = m_controller;
    platform::HVOpenPanel::presentModal(window(), options, [object, weak](const QList<QUrl> &urls) {
        if (auto controller = weak.lock())
            controller->replaceMediaFile(object, urls.first());
    });
}
