/*
 * Implements the pages of the sharing assistant, from the choice of a destination through options
 * and media lists to progress and result. A page builds its widgets once in its constructor and
 * then calls refresh(), which copies the present state of the coordinator, or of the document's
 * settings, into them. Edits take the opposite way, through modifySettings() or a setter. Because
 * combo boxes, check boxes and spin boxes also report changes made by code, a refresh blocks their
 * signals or raises a flag while it fills them; line edits need neither, as they are read when
 * editing finishes.
 */
#include "SVMacSharingAssistantPages.h"

#include "SVMacSharingSteps.h"
#include "SVSharingFormatters.h"

#include "SVAuthoringDocument.h"
#include "SVExportError.h"
#include "SVExportSettingsFields.h"
#include "SVSlideshowChapterCommands.h"
#include "SVSlideshowCommandGroups.h"
#include "SVSlideshowMediaCommands.h"
#include "assistants/SVMacLocateMissingMediaFileCell.h"
#include "layers/SVMediaObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/AbsoluteTime.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/FileViewer.h"
#include "platform/widgets/HVOpenPanel.h"
#include "platform/widgets/HVSavePanel.h"
#include "platform/widgets/HVSlider.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QUuid>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>

using Step = SVMacSharingCoordinator::Step;
using Style = SVMacSharingCoordinator::Style;

// ---- The page base ----

void applyAssistantHeaderStyle(QLabel &label)
{
    // The font is taken from the label and changed in two points, so the family stays that of the
    // application.
    QFont font = label.font();
    font.setBold(true);
    font.setPixelSize(20);
    label.setFont(font);
}

SVMacSharingAssistantPage::SVMacSharingAssistantPage(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                     QWidget *parent)
    : QWidget(parent), m_coordinator(std::move(coordinator)), m_layout(new QVBoxLayout(this))
{
    // A page has no margins of its own. The spacing of 20 is a starting value, which the advanced
    // options, the upload page and the player's save page replace in their constructors.
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(20);
}

QLabel *SVMacSharingAssistantPage::addHeader(const QString &text)
{
    auto *header = new QLabel(text, this);
    header->setTextFormat(Qt::PlainText);
    applyAssistantHeaderStyle(*header);
    m_layout->addWidget(header);
    return header;
}

// The box goes to the end of the page's layout, so the place of the call in a constructor decides
// where it stands. It starts out empty and visible; text and visibility are up to the page's
// refresh().
QLabel *SVMacSharingAssistantPage::addMessageBox(BoxStyle style)
{
    auto *box = new QLabel(this);
    // Texts from outside (file names, upload errors) are never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setWordWrap(true);
    box->setMinimumHeight(28);
    box->setMargin(6);
    // The last colour serves the error style. All three are translucent, so the text stays
    // readable on a light or a dark window.
    const char *colour = style == BoxStyle::information ? "rgba(40,140,240,0.12)"
                         : style == BoxStyle::warning   ? "rgba(240,170,0,0.20)"
                                                        : "rgba(220,40,40,0.18)";
    box->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 4px; }").arg(QLatin1String(colour)));
    m_layout->addWidget(box);
    return box;
}

void SVMacSharingAssistantPage::setBoxText(QLabel &box, const QString &text)
{
    box.setText(text);
}

// ---- Destination ----

SVMacSharingAssistantFileDestinationView::SVMacSharingAssistantFileDestinationView(
    std::shared_ptr<SVMacSharingCoordinator> coordinator, QWidget *parent)
    : SVMacSharingAssistantPage(std::move(coordinator), parent)
{
    addHeader(sharingText("ChooseDestination.title", "Choose Destination"));
    auto *row = new QHBoxLayout;
    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_path = new QLabel(this);
    m_path->setTextFormat(Qt::PlainText);
    m_path->setWordWrap(true);
    QFont bold = m_path->font();
    bold.setBold(true);
    m_path->setFont(bold);
    column->addWidget(m_message);
    column->addWidget(m_path);
    row->addLayout(column, 1);
    m_choose = new QPushButton(sharingText("ChooseDestination.choose…", "Choose…"), this);
    // Without focus and without auto-default the button does not take part in the Tab order and
    // does not become the button that Return presses in a dialog.
    m_choose->setFocusPolicy(Qt::NoFocus);
    m_choose->setAutoDefault(false);
    row->addWidget(m_choose, 0, Qt::AlignTop);
    m_layout->addLayout(row);
    m_sizeBox = addMessageBox(BoxStyle::information);
    m_refusalBox = addMessageBox(BoxStyle::error);
    // The stretch separates the boxes about the destination, which stay under the path, from the
    // free-space warning, which is pushed to the bottom of the page.
    m_layout->addStretch(1);
    m_warningBox = addMessageBox(BoxStyle::warning);
    m_layout->addSpacing(24);
    QObject::connect(m_choose, &QPushButton::clicked, this, [this] { showSavePanel(); });
    refresh();
}

void SVMacSharingAssistantFileDestinationView::didAppear()
{
    // Without a destination the panel opens by itself, once the page is in place.
    QPointer<SVMacSharingAssistantFileDestinationView> page(this);
    // The conditions are tested when the delay is over, not when it starts. By then the page may
    // be deleted (the QPointer is null), hidden because the user moved on, or already have a
    // destination, and in none of these cases does a panel open.
    platform::DispatchQueue::main().asyncAfter(panelDelay, [page] {
        if (page && page->isVisible() && !page->m_coordinator->settings().file.dstFileURL)
            page->showSavePanel();
    });
}

void SVMacSharingAssistantFileDestinationView::refresh()
{
    const bool video = m_coordinator->style() == Style::video;
    const auto &url = m_coordinator->settings().file.dstFileURL;
    const QString message = video ? sharingText("ChooseDestination.message.video", "Save the movie as:")
                                  : sharingText("ChooseDestination.message.player", "Save the player in:");
    // With a destination the message and the path take two lines; without one, a note is added to
    // the message and the path label is hidden, so it leaves no gap.
    if (url) {
        m_message->setText(message);
        m_path->setText(url->toLocalFile());
        m_path->show();
    } else {
        m_message->setText(message + u' ' + sharingText("ChooseDestination.nil", "no destination chosen"));
        m_path->hide();
    }
    m_sizeBox->setVisible(video);
    // What the encoder makes of these slides at these settings, measured while the page shows.
    if (video)
        m_coordinator->measureFileSize();
    // Measuring is asked for before fileSize() is called, so a measurement that is under way by
    // then shows as "measuring…" instead of an old number.
    setBoxText(*m_sizeBox, sharingText("ChooseDestination.estimatedFileSize", "Estimated file size: ") + fileSize());
    // The refusal outlives a refresh: it stays until setURL() accepts a destination.
    m_refusalBox->setVisible(!m_refusal.isEmpty());
    setBoxText(*m_refusalBox, m_refusal);
    m_warningBox->setVisible(showFreeSpaceWarning());
    setBoxText(*m_warningBox, freeSpaceWarning());
}

// While a measurement runs the last estimate is withheld, since it may belong to other settings.
QString SVMacSharingAssistantFileDestinationView::fileSize() const
{
    if (m_coordinator->isMeasuringFileSize())
        return sharingText("ChooseDestination.measuring", "measuring…");
    return sharingformat::byteCount(m_coordinator->estimatedFileSize());
}

QString SVMacSharingAssistantFileDestinationView::freeSpace() const
{
    return sharingformat::byteCount(m_coordinator->volumeAvailableSpace());
}

// The estimate is about a movie, so the player gets no warning, and without a destination there is
// no volume to speak of. Space exactly equal to the estimate counts as enough.
bool SVMacSharingAssistantFileDestinationView::showFreeSpaceWarning() const
{
    return m_coordinator->style() == Style::video && m_coordinator->settings().file.dstFileURL &&
           m_coordinator->volumeAvailableSpace() < m_coordinator->estimatedFileSize();
}

QString SVMacSharingAssistantFileDestinationView::freeSpaceWarning() const
{
    return sharingText("ChooseDestination.warning", "There may not be enough space: %1 are free on this volume.")
        .arg(freeSpace());
}

// The two styles choose different things: a movie is a file with a name, a player goes into an
// existing folder. Both ways end in setURL(), which does the checking. The callbacks hold the page
// through a QPointer because it may be gone when the panel closes; a cancelled panel brings no URL
// and changes nothing.
void SVMacSharingAssistantFileDestinationView::showSavePanel()
{
    const QString title = sharingText("ChooseDestination.title", "Choose Destination");
    const QString button = sharingText("ChooseDestination.choose", "Choose");
    QPointer<SVMacSharingAssistantFileDestinationView> page(this);
    if (m_coordinator->style() == Style::video) {
        platform::HVSavePanel::Options options;
        options.title = title;
        options.buttonLabel = button;
        options.defaultFilename = m_coordinator->defaultExportFilename();
        // A name the codec can be written under keeps its extension (Trip.mp4 stays Trip.mp4, not
        // Trip.mp4.mov); the movie is then written in that container.
        options.allowedExtensions = m_coordinator->settings().movieExtensions();
        // An existing file stays where it is: the export replaces it only once the new movie is complete.
        platform::HVSavePanel::presentModal(window(), options, [page](const std::optional<QUrl> &url) {
            if (page && url)
                page->setURL(*url);
        });
        return;
    }
    // Only folders can be chosen here, and of the answer only the first entry is used.
    platform::HVOpenPanel::Options options;
    options.title = title;
    options.buttonLabel = button;
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    platform::HVOpenPanel::presentModal(window(), options, [page](const QList<QUrl> &urls) {
        if (page && !urls.isEmpty())
            page->setURL(urls.first());
    });
}

// Returns the text of the first problem found, or nothing for a usable destination. The order
// matters: the tests further down rely on a local path. It changes nothing on disk, but its answer
// describes only the moment of the call.
std::optional<QString> SVMacSharingAssistantFileDestinationView::destinationProblem(const QUrl &url, Style style)
{
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return sharingText("ChooseDestination.refused-not-local", "The destination must be a file on this computer.");
    const QFileInfo chosen(url.toLocalFile());
    // The folder that receives the result. For a movie at /movies/Trip.mov it is /movies; for a
    // player in /movies/player it is that folder itself.
    const QString folder = style == Style::video ? chosen.absolutePath() : chosen.absoluteFilePath();
    if (style == Style::video && chosen.isDir())
        return sharingText("ChooseDestination.refused-folder", "A folder of this name is already there.");
    // Nothing is written inside a slideshow's package (a folder that holds its Slideshow.plist).
    for (QDir dir(folder);;) {
        // The walk starts at the receiving folder itself and goes up one parent at a time, so a
        // destination several levels deep inside a package is found too.
        if (QFileInfo::exists(dir.filePath(QStringLiteral("Slideshow.plist"))))
            return sharingText("ChooseDestination.refused-package", "The destination lies inside a slideshow.");
        // cdUp() fails at the root, which ends the loop. It also fails at a parent that does not
        // exist; such a path is refused by the folder test that follows.
        if (!dir.cdUp())
            break;
    }
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        return sharingText("ChooseDestination.refused-no-folder", "The folder of the destination does not exist.");
    if (!folderInfo.isWritable())
        return sharingText("ChooseDestination.refused-unwritable", "The folder of the destination cannot be written.");
    // An existing movie may be replaced, but only if it can be written. For a player the folder
    // test above has already covered this.
    if (style == Style::video && chosen.exists() && !chosen.isWritable())
        return sharingText("ChooseDestination.refused-locked", "The file there cannot be replaced.");
    return std::nullopt;
}

// Names a working folder beside the destination, which normally means on the same volume. The
// leading dot hides it on Unix-like systems, and the fresh UUID keeps two exports to the same
// place apart. Only the name is made here, not the folder.
QUrl SVMacSharingAssistantFileDestinationView::temporaryFolder(const QUrl &destination)
{
    const QFileInfo info(destination.toLocalFile());
    return QUrl::fromLocalFile(
        QDir(info.absolutePath())
            .filePath(QStringLiteral(".SlidoviaShare-") + QUuid::createUuid().toString(QUuid::WithoutBraces)));
}

// Takes a destination over, or refuses it. A refused one leaves the earlier destination in the
// settings untouched and only shows the reason. Without a document there is no source to export
// and the call does nothing.
void SVMacSharingAssistantFileDestinationView::setURL(const QUrl &url)
{
    const auto document = m_coordinator->document();
    if (!document)
        return;
    if (const auto problem = destinationProblem(url, m_coordinator->style())) {
        m_refusal = *problem;
        refresh();
        return;
    }
    m_refusal.clear();
    // Copied now, because the change below overwrites it. The old folder is deleted only if it is
    // local and its name starts with the prefix that temporaryFolder() gives, so a path of another
    // kind found in the settings is never removed with its contents.
    const auto previous = m_coordinator->settings().file.tmpFolderURL;
    // Source, destination, container and working paths change in one step, so nobody sees a new
    // destination beside the working folder of the old one.
    m_coordinator->modifySettings([&](SVExportSettings &settings) {
        settings.file.srcFileURL = document->fileURL();
        settings.file.dstFileURL = url;
        // The extension typed decides the container, provided the present codec can be written in
        // it. Trip.mp4 switches the format to mp4 for a codec that allows it; an unknown or
        // unsuitable extension leaves the format as it was.
        if (m_coordinator->style() == Style::video)
            if (const auto format = SVExportSettings::fileFormatForExtension(QFileInfo(url.toLocalFile()).suffix());
                format && settings.movieExtensions().contains(SVExportSettings::fileExtension(*format)))
                settings.video.fileFormat = *format;
        // The working folder of the earlier choice goes, if the export left anything there.
        if (previous && previous->isLocalFile() &&
            QFileInfo(previous->toLocalFile()).fileName().startsWith(QLatin1String(".SlidoviaShare-")))
            QDir(previous->toLocalFile()).removeRecursively();
        // The working file carries the destination's own name inside the new folder:
        // /movies/Trip.mov is prepared as Trip.mov in a hidden folder within /movies.
        const QUrl folder = temporaryFolder(url);
        settings.file.tmpFolderURL = folder;
        settings.file.tmpFileURL = QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(url.fileName()));
        settings.file.keepTmpFiles = false;
    });
    // Posted after the settings are stored, so that a listener who reads the coordinator finds the
    // new destination.
    platform::NotificationCenter::defaultCenter().post(didSetDstFileURLNotification, this,
                                                       {{QStringLiteral("url"), url}});
    refresh();
}

// ---- Progress ----

namespace {

// The block of a job's page: its title, the bar and the line under it.
struct ProgressBlock {
    QProgressBar *bar;
    QLabel *status;
};

// Adds the three widgets to the given layout, which need not be the page's own; the page owns them
// either way. The bar counts in thousandths, which moves more smoothly than whole per cent. The
// two pointers returned are for the page's refresh().
ProgressBlock addProgressBlock(QWidget &page, QVBoxLayout &layout, const QString &title)
{
    auto *heading = new QLabel(title, &page);
    applyAssistantHeaderStyle(*heading);
    layout.addWidget(heading);
    auto *bar = new QProgressBar(&page);
    bar->setTextVisible(false);
    bar->setRange(0, 1000);
    layout.addWidget(bar);
    auto *status = new QLabel(&page);
    status->setTextFormat(Qt::PlainText);
    layout.addWidget(status);
    return {bar, status};
}

// The bar shows activity without a value while the job says nothing of its share.
void showProgress(QProgressBar &bar, bool indeterminate, double fraction)
{
    if (indeterminate) {
        // In Qt a range from 0 to 0 turns the bar into a busy indicator.
        bar.setRange(0, 0);
        return;
    }
    // The range has to be restored before the value is set, because after a busy phase it is still
    // 0 to 0 and would not admit the value.
    bar.setRange(0, 1000);
    // A share outside 0 to 1 is cut to the nearer end. A share of 0.4567 becomes 456.7 and is
    // rounded to 457.
    bar.setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
}

} // namespace

// ---- Render ----

QString estimatedRemainingTimeText(double startTime, double fraction)
{
    // The estimate is worked out from the time elapsed since startTime and the share done. When
    // remainingSeconds() can give none, the label stands alone, so the line keeps its place on the
    // page.
    const QString label = sharingText("Upload.remaining-label", "Time remaining: ");
    const auto remaining = sharingformat::remainingSeconds(platform::absoluteTime() - startTime, fraction);
    return remaining ? label + sharingformat::approximateDuration(*remaining) : label;
}

SVMacSharingAssistantRenderView::SVMacSharingAssistantRenderView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                                 QWidget *parent)
    : SVMacSharingAssistantPage(std::move(coordinator), parent)
{
    // Stretches above and below keep the preview and the progress block together in the middle of
    // the page.
    m_layout->addStretch(1);
    m_preview = new QLabel(this);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setStyleSheet(QStringLiteral("QLabel { background: black; border: 1px solid rgba(128,128,128,0.2); }"));
    m_layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    auto *block = new QVBoxLayout;
    block->setSpacing(4);
    const ProgressBlock progress = addProgressBlock(*this, *block, sharingText("Render.title", "Rendering Movie"));
    m_bar = progress.bar;
    m_status = progress.status;
    m_layout->addLayout(block);
    m_layout->addStretch(1);
    refresh();
}

void SVMacSharingAssistantRenderView::refresh()
{
    const QImage &thumbnail = m_coordinator->progressThumbnail();
    // Until the first picture arrives a black area of 320 by 180 holds the place, so the bar below
    // does not jump when a 16:9 picture comes.
    if (thumbnail.isNull()) {
        m_preview->setPixmap({});
        m_preview->setFixedSize(320, 180);
    } else {
        // The height is fixed at 180 and the width follows the picture: 1440 by 1080 becomes 240
        // by 180. The label is given exactly that size, so its border lies around the picture and
        // no black shows beside it.
        const QImage scaled = thumbnail.scaledToHeight(180, Qt::SmoothTransformation);
        m_preview->setFixedSize(scaled.size());
        m_preview->setPixmap(QPixmap::fromImage(scaled));
    }
    showProgress(*m_bar, m_coordinator->progressIndeterminate(), m_coordinator->progressFraction());
    const QString &message = m_coordinator->progressMessage();
    // A message from the job takes precedence; the remaining time is shown only while there is
    // none.
    m_status->setText(message.isEmpty()
                          ? estimatedRemainingTimeText(m_coordinator->startTime(), m_coordinator->progressFraction())
                          : message);
}

// ---- Finish ----

SVMacSharingAssistantFinishView::SVMacSharingAssistantFinishView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                                 QWidget *parent)
    : SVMacSharingAssistantPage(std::move(coordinator), parent)
{
    // The widgets for success, failure and upload are all made here, with the heading still empty.
    // refresh() decides which of them show, so the page can change from one outcome to the other
    // without being rebuilt.
    m_header = addHeader(QString());
    auto *row = new QHBoxLayout;
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    row->addWidget(m_message, 1);
    m_reveal = new QPushButton(sharingText("Finish.button-reveal", "Show in Folder"), this);
    m_reveal->setMinimumWidth(120);
    m_reveal->setFocusPolicy(Qt::NoFocus);
    m_reveal->setAutoDefault(false);
    row->addWidget(m_reveal);
    m_layout->addLayout(row);
    m_path = new QLabel(this);
    m_path->setTextFormat(Qt::PlainText);
    m_path->setWordWrap(true);
    QFont bold = m_path->font();
    bold.setBold(true);
    m_path->setFont(bold);
    m_layout->addWidget(m_path);
    m_infoBox = addMessageBox(BoxStyle::information);
    m_errorBox = addMessageBox(BoxStyle::error);
    m_uploadHeader = new QLabel(sharingText("Finish.title-upload", "Uploaded"), this);
    applyAssistantHeaderStyle(*m_uploadHeader);
    m_layout->addWidget(m_uploadHeader);
    auto *urlRow = new QHBoxLayout;
    m_uploadURL = new QLabel(this);
    m_uploadURL->setTextFormat(Qt::PlainText);
    // The bold font made for the path is used again, so both results stand out alike.
    m_uploadURL->setFont(bold);
    urlRow->addWidget(m_uploadURL, 1);
    m_copyURL = new QPushButton(sharingText("Finish.button-copyURL", "Copy Address"), this);
    m_copyURL->setMinimumWidth(120);
    m_copyURL->setFocusPolicy(Qt::NoFocus);
    m_copyURL->setAutoDefault(false);
    urlRow->addWidget(m_copyURL);
    m_layout->addLayout(urlRow);
    m_layout->addStretch(1);
    QObject::connect(m_reveal, &QPushButton::clicked, this, [this] { reveal(); });
    QObject::connect(m_copyURL, &QPushButton::clicked, this, [this] { copyURL(); });
    refresh();
}

// The coordinator's own error comes first. Even without one, a destination that is set but no
// longer exists on disk is reported as a missing file, so a movie moved away after the export
// changes what the page says. With no destination there is no error from here.
std::optional<SVExportErrorInfo> SVMacSharingAssistantFinishView::error() const
{
    if (const auto &error = m_coordinator->error())
        return error;
    const auto &url = m_coordinator->settings().file.dstFileURL;
    if (url && !QFileInfo::exists(url->toLocalFile()))
        return SVExportErrorInfo{QString::fromLatin1(SVExportError::domain), int(SVExportError::Code::fileNotFound),
                                 SVExportError::caseName(SVExportError::Code::fileNotFound)};
    return std::nullopt;
}

// Domain and code are compared together, since the same number may mean something else in another
// domain.
bool SVMacSharingAssistantFinishView::fileNotFound() const
{
    const auto failure = error();
    return failure && failure->domain == QLatin1String(SVExportError::domain) &&
           failure->code == int(SVExportError::Code::fileNotFound);
}

// Reduces a text from outside to something a label can show: tags go, five common entities are
// decoded, control characters are dropped, and the length is limited. The order of these steps
// matters.
QString SVMacSharingAssistantFinishView::plainText(const QString &text)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // Tab and line feed are spared, so a message of several lines keeps its breaks; carriage
    // return is removed.
    static const QRegularExpression controls(QStringLiteral("[\\x00-\\x08\\x0B-\\x1F\\x7F]"));
    QString plain = text;
    // Tags are removed before the entities are decoded. An escaped less-than sign is then part of
    // the text and is not mistaken for the start of a tag.
    plain.remove(tags);
    // The ampersand is decoded last. Done first, it would turn a doubly escaped character into a
    // singly escaped one, which the other replacements would then decode a second time.
    plain.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    plain.remove(controls);
    // A very long text is cut, so that the page keeps its buttons in view.
    constexpr qsizetype limit = 600;
    // Exactly 600 characters pass uncut; from 601 on, the first 600 are kept and an ellipsis is
    // added.
    if (plain.size() > limit)
        plain = plain.left(limit) + QChar(0x2026);
    return plain.trimmed();
}

// Chooses the text by domain first and by code second. Upload errors show the service's own
// description, the export's known codes have fixed texts, and whatever is left over falls through
// to its description or, if that is empty, to a general sentence.
QString SVMacSharingAssistantFinishView::messageFor(const SVExportErrorInfo &error)
{
    if (error.domain == SVMacSharingCoordinatorYouTube::errorDomain) {
        // Tested after the cleaning, so a description that consisted of tags alone also gets the
        // fixed text.
        const QString text = plainText(error.description);
        return text.isEmpty() ? sharingText("Finish.error-upload", "The movie could not be uploaded.") : text;
    }
    if (error.domain == QLatin1String(SVExportError::domain)) {
        switch (static_cast<SVExportError::Code>(error.code)) {
        case SVExportError::Code::diskFull:
            return sharingText("Finish.error-disk-full",
                               "The volume of the destination is full. Free some space or choose another "
                               "destination, then try again.");
        case SVExportError::Code::outOfMemory:
            return sharingText("Finish.error-out-of-memory",
                               "There was not enough memory to render the movie. Quit other programs or choose "
                               "a smaller frame size, then try again.");
        case SVExportError::Code::renderFailed:
            return sharingText("Finish.error-render", "The movie could not be rendered: ") +
                   plainText(error.description);
        case SVExportError::Code::moveFailed:
            return sharingText("Finish.error-move",
                               "The movie was rendered but could not be put at its destination. An earlier file "
                               "there is unchanged.");
        case SVExportError::Code::userCanceled:
            return sharingText("Finish.error-canceled", "The export was cancelled.");
        // These codes have no text of their own here and share the ending below, as does a code
        // that the switch does not know.
        case SVExportError::Code::loadFailed:
        case SVExportError::Code::prepareFailed:
        case SVExportError::Code::fileNotFound:
            break;
        }
    }
    const QString detail = plainText(error.description);
    return detail.isEmpty() ? sharingText("Finish.error-generic", "The movie could not be made.") : detail;
}

// Empty when there is no failure, which is why refresh() calls it only for an unsuccessful export.
QString SVMacSharingAssistantFinishView::errorMessage() const
{
    const auto failure = error();
    return failure ? messageFor(*failure) : QString();
}

QString SVMacSharingAssistantFinishView::sizeInfo() const
{
    const auto &url = m_coordinator->settings().file.dstFileURL;
    if (!url)
        return {};
    const QFileInfo info(url->toLocalFile());
    // A player's destination is a folder and gets no size text, and neither does a file that has
    // gone.
    if (!info.isFile())
        return {};
    // The size is read from the finished file, not taken from the earlier estimate.
    return sharingText("Finish.size-info", "The movie takes %1.").arg(sharingformat::byteCount(info.size()));
}

void SVMacSharingAssistantFinishView::reveal()
{
    const auto &url = m_coordinator->settings().file.dstFileURL;
    if (!url)
        return;
    QString item = url->toLocalFile();
    // For a player the destination is the folder that was chosen, so the item shown is the one
    // inside it that bears the export's default name. For a movie the destination is already the
    // file.
    if (m_coordinator->style() == Style::player)
        item = QDir(item).filePath(m_coordinator->defaultExportFilename());
    platform::FileViewer::reveal(QUrl::fromLocalFile(item));
}

void SVMacSharingAssistantFinishView::copyURL()
{
    // The page serves all destinations. The cast gives null for a coordinator that does not
    // upload, and then the clipboard is left alone.
    const auto upload = std::dynamic_pointer_cast<SVMacSharingCoordinatorYouTube>(m_coordinator);
    if (!upload)
        return;
    QGuiApplication::clipboard()->setText(upload->remoteURL() ? upload->remoteURL()->toString() : QString());
}

void SVMacSharingAssistantFinishView::refresh()
{
    // Read once, so that all the widgets below are switched by the same answer even though it may
    // depend on what is on disk.
    const bool success = isSuccess();
    const bool video = m_coordinator->style() == Style::video;
    const QString path = m_coordinator->settings().file.dstFileURL
                             ? m_coordinator->settings().file.dstFileURL->toLocalFile()
                             : QString();
    m_header->setText(success ? sharingText("share.step.finish", "Finished")
                              : sharingText("Finish.error", "Something went wrong"));
    m_message->setVisible(success);
    m_reveal->setVisible(success);
    m_path->setVisible(success);
    m_message->setText(video ? sharingText("Finish.message.video", "The movie was saved as:")
                             : sharingText("Finish.message.player", "The player was saved in:"));
    m_path->setText(path);
    // The size concerns a movie, hence the second condition; for a player sizeInfo() is empty
    // anyway.
    m_infoBox->setVisible(success && video);
    setBoxText(*m_infoBox, sizeInfo());
    const auto upload = std::dynamic_pointer_cast<SVMacSharingCoordinatorYouTube>(m_coordinator);
    // The upload part needs both a success and an uploading coordinator. With a plain file export
    // its three widgets stay hidden.
    m_uploadHeader->setVisible(success && upload);
    m_uploadURL->setVisible(success && upload);
    m_copyURL->setVisible(success && upload);
    m_uploadURL->setText(upload && upload->remoteURL() ? upload->remoteURL()->toString() : QString());
    m_errorBox->setVisible(!success);
    if (!success) {
        // The missing file is treated apart because its sentence names the path, which stands
        // between two separately translated pieces.
        setBoxText(*m_errorBox, fileNotFound() ? sharingText("Finish.error-file-not-found-1", "There is no file at ") +
                                                     path + sharingText("Finish.error-file-not-found-2", ".")
                                               : errorMessage());
    }
}

// ---- Simplified options ----

namespace {

// The width of every pop-up of the options pages, and of the quality slider.
constexpr int popupWidth = 165;

QComboBox *makeCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setFixedWidth(popupWidth);
    return combo;
}

// Shows a value without reporting it as the user's choice. A value that no entry holds gives index
// -1 and leaves the box blank; the stored setting is not touched.
void selectData(QComboBox &combo, const QVariant &value)
{
    const QSignalBlocker block(combo);
    combo.setCurrentIndex(combo.findData(value));
}

// Hides or shows the row with its label, and the form closes the gap.
void setRowVisible(QFormLayout &form, QWidget *field, bool visible)
{
    form.setRowVisible(field, visible);
}

} // namespace

SVMacSharingAssistantOptionsSimplified::SVMacSharingAssistantOptionsSimplified(
    std::shared_ptr<SVMacSharingCoordinator> coordinator, Form form, QWidget *parent)
    : SVMacSharingAssistantPage(std::move(coordinator), parent)
{
    // The advanced page passes this form and builds everything itself. m_form stays null, and
    // refresh() of this class then does nothing.
    if (form == Form::base)
        return;
    using S = SVExportSettings;
    addHeader(sharingText("share.step.select-options", "Select Options"));
    m_layout->addStretch(1);
    m_form = new QFormLayout;
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_form->setVerticalSpacing(12);
    m_layout->addLayout(m_form);
    m_layout->addStretch(1);
    addCommonRows(*m_form);
    if (form == Form::prores) {
        m_proResCodec = makeCombo(this);
        m_proResCodec->setObjectName(QStringLiteral("videoCodec"));
        // The entry's data is the enumeration's raw number, which the handler below turns back
        // into a codec and refresh() uses to find the entry.
        for (const auto codec : {S::Video::Codec::ProRes422, S::Video::Codec::ProRes422HQ, S::Video::Codec::ProRes444})
            m_proResCodec->addItem(S::localizedName(codec), int(codec));
        m_form->addRow(sharingText("Options.video-codec-label", "Video codec:"), m_proResCodec);
        // The handlers of this page are connected after their boxes are filled. The first entry
        // added changes the current index, and a handler connected earlier would write that entry
        // into the settings before refresh() had shown the stored value.
        QObject::connect(m_proResCodec, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (const auto codec = exportEnumFromRaw<S::Video::Codec>(m_proResCodec->itemData(index).toInt(), 6))
                m_coordinator->modifySettings([c = *codec](S &s) { s.video.codec = c; });
        });
    }
    m_size = makeCombo(this);
    m_size->setObjectName(QStringLiteral("SVMacSharingAssistantView.options.size"));
    // The height is the entry's data; the width is worked out from it when the choice is made.
    for (const int height : {480, 720, 1080, 2160})
        m_size->addItem(QStringLiteral("%1p").arg(height), height);
    m_form->addRow(sharingText("Options.size-label", "Size:"), m_size);
    m_framerate = makeCombo(this);
    m_framerate->setObjectName(QStringLiteral("framerate"));
    for (const int rate : {25, 30, 50, 60})
        m_framerate->addItem(QStringLiteral("%1 fps").arg(rate), rate);
    m_form->addRow(sharingText("Options.framerate-label", "Frame rate:"), m_framerate);
    m_mode = makeCombo(this);
    m_mode->addItem(sharingText("Options.render-mode-letterbox", "Letterbox"), 0);
    m_mode->addItem(sharingText("Options.render-mode-crop", "Crop"), 1);
    m_form->addRow(sharingText("Options.render-mode-label", "Fit:"), m_mode);
    if (form == Form::prores) {
        m_proResAliasing =
            new QCheckBox(sharingText("Options.antiAliasing-checkbox", "Reduce aliasing artefacts"), this);
        m_form->addRow(sharingText("Options.antiAliasing-label", "Quality:"), m_proResAliasing);
        QObject::connect(m_proResAliasing, &QCheckBox::toggled, this, [this](bool on) {
            m_coordinator->modifySettings([on](S &s) { s.render.reduceAliasingArtefacts = on; });
        });
    }
    QObject::connect(m_size, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int height = m_size->itemData(index).toInt();
        // 16:9 with even sides, as 4:2:0 pictures need: 480 lines are 854 wide.
        m_coordinator->modifySettings([height](S &s) { s.setRenderHeight(height, 16, 9); });
    });
    QObject::connect(m_framerate, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int rate = m_framerate->itemData(index).toInt();
        m_coordinator->modifySettings([rate](S &s) { s.render.framerate = rate; });
    });
    // A number that is no render mode changes nothing.
    QObject::connect(m_mode, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (const auto mode = exportEnumFromRaw<SVRenderMode>(m_mode->itemData(index).toInt(), 2))
            m_coordinator->modifySettings([m = *mode](S &s) { s.render.mode = m; });
    });
    // The frame is always one of the four 16:9 sizes here.
    const S &current = m_coordinator->settings();
    // Tried on a copy first, so a frame that already fits is not written again and causes no
    // needless change of the settings.
    S snapped = current;
    snapped.validateRenderSize(16, 9);
    if (snapped.render.width != current.render.width || snapped.render.height != current.render.height)
        m_coordinator->modifySettings([](S &s) { s.validateRenderSize(16, 9); });
    refresh();
}

// Gives the nearest of the four heights. The limits are the midpoints between neighbours: 600
// between 480 and 720, 900 between 720 and 1080, 1620 between 1080 and 2160. A midpoint goes to
// the larger size, so 600 gives 720; 1000 gives 1080.
int SVMacSharingAssistantOptionsSimplified::sizeClass(int64_t height)
{
    return height < 600 ? 480 : height < 900 ? 720 : height < 1620 ? 1080 : 2160;
}

// Multiplying crosswise avoids a division and its rounding. For 1920 by 1080 both sides are 17280;
// for 1024 by 768 they are 9216 and 12288. The test is exact, so 854 by 480 (7686 against 7680)
// counts as another shape.
bool SVMacSharingAssistantOptionsSimplified::stageIsNot16by9(int64_t width, int64_t height)
{
    return width * 9 != height * 16;
}

void SVMacSharingAssistantOptionsSimplified::addCommonRows(QFormLayout &form)
{
    m_range = makeCombo(this);
    form.addRow(sharingText("Options.range-label", "Export:"), m_range);
    m_variant = makeCombo(this);
    form.addRow(sharingText("Options.playbackVariant-label", "Playback variant:"), m_variant);
    // The handler goes by the entry's tag, not its position, because the separator and the heading
    // take up positions too: 0 is the whole slideshow, 1 the selection, and from 2 on the
    // chapters.
    QObject::connect(m_range, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant tag = m_range->itemData(index);
        if (!tag.isValid()) // the separator or the chapter heading
            return;
        const int kind = tag.toInt();
        if (kind == 1) {
            m_coordinator->setExportRange(SVExportRange::selectedSlides());
            return;
        }
        // The chapters are fetched again at the moment of the choice. If there are fewer than when
        // the menu was filled, a tag beyond the end selects the whole slideshow instead of reading
        // past the list.
        const auto chapters = chapterObjects();
        const size_t chapter = size_t(kind - 2);
        m_coordinator->setExportRange(kind >= 2 && chapter < chapters.size() ? SVExportRange::chapter(chapters[chapter])
                                                                             : SVExportRange::wholeSlideshow());
    });
    QObject::connect(m_variant, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant value = m_variant->itemData(index);
        // The entry for all chapters carries a null value, which becomes no variant at all rather
        // than an empty name.
        m_coordinator->setPlaybackVariant(value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
    });
}

std::vector<std::shared_ptr<SVChapterObject>> SVMacSharingAssistantOptionsSimplified::chapterObjects() const
{
    const auto chapters = slideshowCommands<SVSlideshowChapterCommands>(m_coordinator->document().get());
    return chapters ? chapters->allChapterObjects() : std::vector<std::shared_ptr<SVChapterObject>>();
}

// Empties and refills both menus, since chapters and variants may have changed, and then shows
// their rows as the coordinator asks. The signals are blocked meanwhile: clearing and filling move
// the current index, and the handlers would store a range or variant that nobody chose.
void SVMacSharingAssistantOptionsSimplified::refreshCommonRows()
{
    const bool showRange = m_offersRange && m_coordinator->showExportRangePicker();
    const bool showVariants = m_coordinator->showPlaybackVariants();
    {
        // The whole slideshow, the selection, then under a heading each chapter in slide order (tags from 2).
        // Among chapters that compare equal the first is shown as current.
        const QSignalBlocker block(m_range);
        m_range->clear();
        m_range->addItem(sharingText("Options.range-slideshow", "Whole slideshow"), 0);
        m_range->addItem(sharingText("Options.range-selection", "Selected slides"), 1);
        m_range->insertSeparator(2);
        m_range->addItem(sharingText("Options.range-chapter", "Chapter"));
        // The heading stands at position 3, behind two entries and the separator, and is disabled
        // so that it cannot be chosen. The cast guards against a box with another kind of model.
        if (auto *model = qobject_cast<QStandardItemModel *>(m_range->model()))
            model->item(3)->setEnabled(false);
        const SVExportRange &range = m_coordinator->exportRange();
        // Starts from the selection or the whole slideshow; a stored chapter that is no longer in
        // the list therefore shows as the whole slideshow.
        int current = range.kind == SVExportRange::Kind::selectedSlides ? 1 : 0;
        const auto chapters = chapterObjects();
        for (size_t i = 0; i < chapters.size(); ++i) {
            m_range->addItem(chapters[i]->name(), int(i) + 2);
            if (current == 0 && range == SVExportRange::chapter(chapters[i]))
                current = int(i) + 2;
        }
        // Turns the tag into a position. The second chapter has tag 3 and stands at index 5.
        m_range->setCurrentIndex(m_range->findData(current));
    }
    {
        const QSignalBlocker block(m_variant);
        m_variant->clear();
        m_variant->addItem(sharingText("Options.playbackVariant-all", "All chapters"), QVariant());
        for (const QString &variant : m_coordinator->allVariants())
            m_variant->addItem(variant, variant);
        // A stored name that is no longer a variant shows all chapters and stays stored until a choice.
        const auto chosen = m_coordinator->playbackVariant();
        // findData() gives -1 for an unknown name, which is raised to 0, the entry for all
        // chapters.
        m_variant->setCurrentIndex(chosen ? std::max(m_variant->findData(*chosen), 0) : 0);
    }
    // These rows were added to whichever form the page passed to addCommonRows(), and the advanced
    // page has three forms, so the one that holds the menu is looked for.
    for (QFormLayout *layout : findChildren<QFormLayout *>()) {
        if (layout->indexOf(m_range) >= 0)
            setRowVisible(*layout, m_range, showRange);
        if (layout->indexOf(m_variant) >= 0)
            setRowVisible(*layout, m_variant, showVariants);
    }
}

void SVMacSharingAssistantOptionsSimplified::refresh()
{
    if (!m_form)
        return;
    const SVExportSettings &s = m_coordinator->settings();
    refreshCommonRows();
    selectData(*m_size, sizeClass(s.render.height));
    // The conversion cuts the fraction off: 25.5 shows as 25, while 29.97 becomes 29, which is no
    // entry, and the box goes blank. A value that is not finite must not be converted to an
    // integer, so 0 stands in for it and also matches nothing.
    selectData(*m_framerate, std::isfinite(s.render.framerate) ? int(s.render.framerate) : 0);
    selectData(*m_mode, int(s.render.mode));
    // The fit matters only where the stage and the 16:9 frame differ in shape. Without a document
    // there is no stage to compare and the row stays hidden.
    bool otherShape = false;
    if (const auto document = m_coordinator->document())
        otherShape = stageIsNot16by9(document->settings()->width(), document->settings()->height());
    setRowVisible(*m_form, m_mode, otherShape);
    // This box and the check box below exist only in the ProRes form and are null otherwise.
    if (m_proResCodec)
        selectData(*m_proResCodec, int(s.video.codec));
    if (m_proResAliasing) {
        const QSignalBlocker block(m_proResAliasing);
        m_proResAliasing->setChecked(s.render.reduceAliasingArtefacts);
    }
}

// ---- Advanced options ----

namespace {

QLineEdit *makeField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setFixedWidth(74);
    return field;
}

} // namespace

// Tries a ratio of two whole numbers first, then a single number. "16:9" gives 1.7778, "4 / 3"
// gives 1.3333 and "1.5" is read as a number. No result means the text named a number that cannot
// be used, which the caller answers with a refusal.
std::optional<double> SVMacSharingAssistantOptionsAdvanced::parseAspectRatio(const QString &text)
{
    QString s = text;
    // With all white space gone, "4 / 3" and "4/3" are the same text.
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    // Accepts what is above 0 and up to 10, with 10 itself included. The first test turns away
    // infinity and not-a-number, which a text can also spell out.
    const auto usable = [](double ratio) -> std::optional<double> {
        if (!std::isfinite(ratio) || ratio <= 0.0 || ratio > 10.0)
            return std::nullopt;
        return ratio;
    };
    for (const QChar separator : {QChar(u':'), QChar(u'/')}) {
        const QStringList parts = s.split(separator);
        if (parts.size() != 2)
            continue;
        bool okA = false, okB = false;
        const qint64 a = parts[0].toLongLong(&okA);
        const qint64 b = parts[1].toLongLong(&okB);
        // A zero divisor ends here with no result. Going on would reach the last line and turn
        // "4:0" into square pixels.
        if (okA && okB)
            return b == 0 ? std::nullopt : usable(double(a) / double(b));
    }
    bool ok = false;
    // The user's locale is tried first, so a decimal comma is understood where it is customary.
    // What the locale cannot read gets a second chance in the form with a decimal point.
    const double value = QLocale().toDouble(s, &ok);
    if (ok)
        return usable(value);
    const double plain = s.toDouble(&ok);
    if (ok)
        return usable(plain);
    // A text that names no number at all is square pixels.
    return 1.0;
}

// Six significant digits, with a decimal point in every locale: 16:9 reads 1.77778 and 1.5 stays
// 1.5. The first has lost digits, which the aspect field's handler checks for before it replaces
// what was typed.
QString SVMacSharingAssistantOptionsAdvanced::aspectRatioText(double ratio)
{
    return QString::number(ratio, 'g', 6);
}

// Both bounds are allowed values. Space around the number is ignored, while an empty text, a
// fraction such as "12.5" or a number too large for 64 bits fails in the conversion and gives no
// result.
std::optional<int64_t> SVMacSharingAssistantOptionsAdvanced::parseInteger(const QString &text, int64_t low,
                                                                          int64_t high)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// Counts in hundredths, so that fractional rates can be told apart as whole numbers: 29.97 gives
// 2997. The added half rounds to the nearest, since the product may come out slightly below the
// whole number. A rate that is not finite gives 0.
int SVMacSharingAssistantOptionsAdvanced::framerateTag(double framerate)
{
    return std::isfinite(framerate) ? int(framerate * 100.0 + 0.5) : 0;
}

// Compares the shape of the frame, with its pixel ratio, to that of the stage by crosswise
// products rounded to whole numbers. A 1920 by 1080 frame with square pixels on a 1280 by 720
// stage gives 1382400 on both sides, the same shape. An 854 by 480 frame on a 1920 by 1080 stage
// gives 921600 and 922320, a different one.
bool SVMacSharingAssistantOptionsAdvanced::shapesDiffer(const SVExportSettings &settings, int64_t stageWidth,
                                                        int64_t stageHeight)
{
    const double a = double(settings.render.height) * double(stageWidth) + 0.5;
    const double b = settings.render.pixelAspectRatio * double(settings.render.width) * double(stageHeight) + 0.5;
    // Must precede the conversion below, which is undefined for such values. They count as a
    // different shape.
    if (!std::isfinite(a) || !std::isfinite(b))
        return true;
    return int64_t(a) != int64_t(b);
}

SVMacSharingAssistantOptionsAdvanced::SVMacSharingAssistantOptionsAdvanced(
    std::shared_ptr<SVMacSharingCoordinator> coordinator, QWidget *parent)
    : SVMacSharingAssistantOptionsSimplified(std::move(coordinator), Form::base, parent)
{
    m_layout->setSpacing(12);
    addHeader(sharingText("share.step.select-options", "Select Options"));
    auto *scroll = new QScrollArea(this);
    // Lets the content take the width of the visible area and grow in height, so the page scrolls
    // through its three sections.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from field to field, not to the scroll area.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setSpacing(12);
    scroll->setWidget(content);
    m_layout->addWidget(scroll, 1);

    // Adds a bold heading and an empty form under it to the column and returns the form. Calling
    // it three times gives the three sections, in the order of the calls.
    const auto section = [&](const QString &title) {
        auto *label = new QLabel(title, content);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        column->addWidget(label);
        auto *form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->setVerticalSpacing(8);
        column->addLayout(form);
        return form;
    };

    m_renderForm = section(sharingText("Options.render-params", "Render Parameters"));
    addCommonRows(*m_renderForm);
    auto *sizeRow = new QWidget(content);
    sizeRow->setObjectName(QStringLiteral("SVMacSharingAssistantView.options.size"));
    auto *sizeLayout = new QHBoxLayout(sizeRow);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->setSpacing(4);
    // Width and height share one line of the form, so both are bound to the widget that holds
    // them. Binding merely notes the row; it is put into the form a few lines later, before
    // refresh() first needs it.
    m_width = integerField(QStringLiteral("render.width"), *m_renderForm, sizeRow, sizeRow);
    m_width->setObjectName(QStringLiteral("width"));
    m_height = integerField(QStringLiteral("render.height"), *m_renderForm, sizeRow, sizeRow);
    m_height->setObjectName(QStringLiteral("height"));
    sizeLayout->addWidget(m_width);
    sizeLayout->addWidget(new QLabel(QStringLiteral("×"), sizeRow));
    sizeLayout->addWidget(m_height);
    sizeLayout->addStretch(1);
    m_renderForm->addRow(sharingText("Options.encoded-size-label", "Encoded size:"), sizeRow);
    m_aspect = makeField(content);
    m_aspect->setObjectName(QStringLiteral("aspectRatio"));
    m_renderForm->addRow(sharingText("Options.aspect-ratio-label", "Pixel aspect ratio:"), m_aspect);
    m_modeBox = makeCombo(content);
    m_modeBox->addItem(sharingText("Options.render-mode-letterbox", "Letterbox"), 0);
    m_modeBox->addItem(sharingText("Options.render-mode-crop", "Crop"), 1);
    m_renderForm->addRow(sharingText("Options.render-mode-label", "Fit:"), m_modeBox);
    m_framerateBox = choiceBox(QStringLiteral("render.framerate"), *m_renderForm, content);
    m_framerateBox->setObjectName(QStringLiteral("framerate"));
    m_renderForm->addRow(sharingText("Options.framerate-label", "Frame rate:"), m_framerateBox);
    m_aliasing =
        flagBox(QStringLiteral("render.reduceAliasingArtefacts"),
                sharingText("Options.antiAliasing-checkbox", "Reduce aliasing artefacts"), *m_renderForm, content);
    m_renderForm->addRow(sharingText("Options.antiAliasing-label", "Quality:"), m_aliasing);

    m_videoForm = section(sharingText("Options.video-compression", "Video Compression"));
    m_codec = choiceBox(QStringLiteral("video.codec"), *m_videoForm, content);
    m_codec->setObjectName(QStringLiteral("videoCodec"));
    m_videoForm->addRow(sharingText("Options.video-codec-label", "Video codec:"), m_codec);
    m_format = choiceBox(QStringLiteral("video.fileFormat"), *m_videoForm, content);
    m_format->setObjectName(QStringLiteral("fileFormat"));
    m_videoForm->addRow(sharingText("Options.file-format-label", "File format:"), m_format);
    m_profile = choiceBox(QStringLiteral("video.profileLevel"), *m_videoForm, content);
    m_videoForm->addRow(sharingText("Options.profile-level-label", "Profile:"), m_profile);
    // A number and its Automatic switch share one row.
    const auto fieldWithAutomatic = [&](const QString &key, const QString &automaticKey, QLineEdit *&field,
                                        QCheckBox *&automatic) {
        auto *row = new QWidget(content);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        // The field and its switch are bound to the shared row, so a rule that hides either of
        // them hides the whole line. Both are handed out through references to the page's members,
        // which are filled here.
        field = integerField(key, *m_videoForm, row, row);
        automatic = flagBox(automaticKey, sharingText("Automatic", "Automatic"), *m_videoForm, row, row);
        layout->addWidget(field);
        layout->addWidget(automatic);
        layout->addStretch(1);
        return row;
    };
    m_videoForm->addRow(sharingText("Options.bitrate-label", "Bit rate (kbit/s):"),
                        fieldWithAutomatic(QStringLiteral("video.bitrate"), QStringLiteral("video.automaticBitrate"),
                                           m_bitrate, m_autoBitrate));
    m_videoForm->addRow(sharingText("Options.keyframes-label", "Key frame every:"),
                        fieldWithAutomatic(QStringLiteral("video.keyframeInterval"),
                                           QStringLiteral("video.automaticKeyframeInterval"), m_keyframes,
                                           m_autoKeyframes));
    // The slider is tied to the setting by two functions, one that reads it and one that writes
    // it. A change made elsewhere appears when refresh() asks the slider to read again. Moving it
    // also clears a refusal, as any accepted edit on this page does.
    m_quality =
        new HVSlider(platform::Binding<double>([this] { return m_coordinator->settings().video.quality; },
                                               [this](double quality) {
                                                   m_refusalText.clear();
                                                   m_coordinator->modifySettings(
                                                       [quality](SVExportSettings &s) { s.video.quality = quality; });
                                               }),
                     0.0, 1.0, HVSlider::Response::linear, {}, {}, content);
    m_quality->setObjectName(QStringLiteral("quality"));
    m_quality->setFixedWidth(popupWidth);
    m_videoForm->addRow(sharingText("Options.quality-label", "Quality:"), m_quality);

    m_audioForm = section(sharingText("Options.audio-compression", "Audio Compression"));
    m_audioCodec = choiceBox(QStringLiteral("audio.codec"), *m_audioForm, content);
    m_audioForm->addRow(sharingText("Options.audio-codec-label", "Audio codec:"), m_audioCodec);
    m_channels = choiceBox(QStringLiteral("audio.numberOfChannels"), *m_audioForm, content);
    m_audioForm->addRow(sharingText("Options.audio-channels-label", "Channels:"), m_channels);
    m_sampleRate = integerField(QStringLiteral("audio.samplingRate"), *m_audioForm, content);
    m_audioForm->addRow(sharingText("Options.audio-samplerate-label", "Sample rate (Hz):"), m_sampleRate);
    m_audioBitrate = integerField(QStringLiteral("audio.bitrate"), *m_audioForm, content);
    m_audioForm->addRow(sharingText("Options.audio-bitrate-label", "Bit rate (kbit/s):"), m_audioBitrate);
    m_bitdepth = integerField(QStringLiteral("audio.bitdepth"), *m_audioForm, content);
    m_audioForm->addRow(sharingText("Options.audio-bitdepth-label", "Bit depth:"), m_bitdepth);
    column->addStretch(1);

    // These two boxes go into the page's layout and not into the scrolled column, so a refusal and
    // the summary stay in view wherever the user has scrolled to.
    m_refusalBox = addMessageBox(BoxStyle::error);
    m_summary = addMessageBox(BoxStyle::information);
    QFont small = m_summary->font();
    small.setPixelSize(11);
    m_summary->setFont(small);
    m_layout->addSpacing(12);

    using S = SVExportSettings;
    // Shared form of an accepted edit: the refusal goes first, then the settings change, so a
    // refresh that follows no longer shows the old reason.
    const auto modify = [this](const std::function<void(S &)> &change) {
        m_refusalText.clear();
        m_coordinator->modifySettings(change);
    };
    QObject::connect(m_aspect, &QLineEdit::editingFinished, this, [this] {
        // With "1.5" the stored text reads back as the same number and is put into the field. With
        // "16:9" the text would be 1.77778, which is not the ratio stored, so the field keeps what
        // was typed and reading it again gives the same result.
        if (const auto ratio = parseAspectRatio(m_aspect->text())) {
            m_refusalText.clear();
            m_coordinator->modifySettings([r = *ratio](S &s) { s.render.pixelAspectRatio = r; });
            // The field shows the ratio as stored ("wide" becomes 1), unless that text would lose digits of
            // it (16:9 stays as typed): it is read again when the field loses the focus.
            if (const QString stored = aspectRatioText(*ratio); parseAspectRatio(stored) == ratio)
                m_aspect->setText(stored);
        } else {
            refuse(*m_aspect, sharingText("Options.refused-aspect",
                                          "The pixel aspect ratio must be a positive number or a ratio such as 4:3."));
        }
    });
    // The helper is captured by value, because the handler lives on after the constructor and its
    // local variables have gone.
    QObject::connect(m_modeBox, &QComboBox::currentIndexChanged, this, [this, modify](int index) {
        if (const auto mode = exportEnumFromRaw<SVRenderMode>(m_modeBox->itemData(index).toInt(), 2))
            modify([m = *mode](S &s) { s.render.mode = m; });
    });
    // Everything must be bound and placed in its form by now, as this first refresh shows values
    // and hides rows.
    refresh();
}

// Ties an editor to its entry in the field table and notes the form and row that refresh() is to
// show or hide. The key must exist in the table. The handlers keep the returned reference, so the
// table's entries have to live as long as the page.
const SVExportSettingsField &SVMacSharingAssistantOptionsAdvanced::bind(const QString &key, QWidget &editor,
                                                                        QFormLayout &form, QWidget &row)
{
    const SVExportSettingsField *field = SVExportSettingsField::find(key);
    Q_ASSERT(field);
    m_fields.push_back({field, &editor, &form, &row});
    return *field;
}

// Finds the editor by the key it was bound with. The pointer remains the property of the page.
QWidget *SVMacSharingAssistantOptionsAdvanced::fieldEditor(const QString &key) const
{
    for (const BoundField &bound : m_fields)
        if (bound.field->key == key)
            return bound.editor;
    return nullptr;
}

QComboBox *SVMacSharingAssistantOptionsAdvanced::choiceBox(const QString &key, QFormLayout &form, QWidget *parent)
{
    QComboBox *box = makeCombo(parent);
    const SVExportSettingsField &field = bind(key, *box, form, *box);
    // The raw value becomes the entry's data, through which the handler and refresh() find each
    // other's choice. The box is connected only after this loop, so filling it writes nothing into
    // the settings.
    for (const auto &[raw, title] : field.traits.options)
        box->addItem(title, qint64(raw));
    QObject::connect(box, &QComboBox::currentIndexChanged, this, [this, box, &field](int index) {
        const qint64 raw = box->itemData(index).toLongLong();
        m_refusalText.clear();
        m_coordinator->modifySettings([&](SVExportSettings &s) { field.set(s, raw); });
    });
    return box;
}

QCheckBox *SVMacSharingAssistantOptionsAdvanced::flagBox(const QString &key, const QString &title, QFormLayout &form,
                                                         QWidget *parent, QWidget *row)
{
    auto *box = new QCheckBox(title, parent);
    // A check box that shares its line with another editor passes that line as its row; on its own
    // it is the row itself.
    const SVExportSettingsField &field = bind(key, *box, form, row ? *row : *box);
    QObject::connect(box, &QCheckBox::toggled, this, [this, &field](bool on) {
        m_refusalText.clear();
        m_coordinator->modifySettings([&](SVExportSettings &s) { field.set(s, on ? 1 : 0); });
    });
    return box;
}

QLineEdit *SVMacSharingAssistantOptionsAdvanced::integerField(const QString &key, QFormLayout &form, QWidget *parent,
                                                              QWidget *row)
{
    QLineEdit *edit = makeField(parent);
    const SVExportSettingsField &field = bind(key, *edit, form, row ? *row : *edit);
    const auto low = int64_t(field.traits.minimum.value_or(double(std::numeric_limits<qint64>::min())));
    const auto high = int64_t(field.traits.maximum.value_or(double(std::numeric_limits<qint64>::max())));
    // Nothing is stored while the user types. The text is judged when editing finishes, on Return
    // or when the field loses the focus, against the bounds read from the table when the field was
    // made.
    QObject::connect(edit, &QLineEdit::editingFinished, this, [this, edit, low, high, &field] {
        commitInteger(*edit, low, high, [this, &field](int64_t value) {
            m_coordinator->modifySettings([&](SVExportSettings &s) { field.set(s, value); });
        });
    });
    return edit;
}

// The reason has to be set before the refresh that displays it. The refresh leaves the typed text
// alone while the field has the focus, and selecting it lets the next key replace it; a field
// already left goes back to the stored value.
void SVMacSharingAssistantOptionsAdvanced::refuse(QLineEdit &field, const QString &reason)
{
    m_refusalText = reason;
    refresh();
    field.selectAll();
}

// A number within the bounds is handed to apply, after any earlier refusal is cleared. Anything
// else leaves the settings alone and names the permitted range, both ends included.
void SVMacSharingAssistantOptionsAdvanced::commitInteger(QLineEdit &field, int64_t low, int64_t high,
                                                         const std::function<void(int64_t)> &apply)
{
    if (const auto value = parseInteger(field.text(), low, high)) {
        m_refusalText.clear();
        apply(*value);
        return;
    }
    refuse(field, sharingText("Options.refused-number", "Enter a whole number from %1 to %2.").arg(low).arg(high));
}

void SVMacSharingAssistantOptionsAdvanced::refresh()
{
    using S = SVExportSettings;
    const S &s = m_coordinator->settings();
    refreshCommonRows();
    // An empty field is filled even while it has the focus, so deleting the whole text brings the
    // stored value back at the next refresh.
    const auto setField = [](QLineEdit &field, const QString &text) {
        // A field being edited keeps what the user typed.
        if (!field.hasFocus() || field.text().isEmpty())
            field.setText(text);
    };
    // Each field of the table shows its value, and its row only where the settings call for it.
    for (const BoundField &bound : m_fields) {
        // The kind of widget decides how the value is shown. Combo boxes and check boxes need
        // their signals blocked; setText() on a line edit does not count as finished editing and
        // so causes no write.
        const int64_t value = bound.field->get(s);
        if (auto *edit = qobject_cast<QLineEdit *>(bound.editor)) {
            setField(*edit, QString::number(value));
        } else if (auto *box = qobject_cast<QComboBox *>(bound.editor)) {
            selectData(*box, qint64(value));
        } else if (auto *check = qobject_cast<QCheckBox *>(bound.editor)) {
            const QSignalBlocker block(check);
            check->setChecked(value != 0);
        }
        // Fields without a rule keep their row as it is.
        if (bound.field->shown)
            setRowVisible(*bound.form, bound.row, bound.field->isShown(s));
    }
    setField(*m_aspect, aspectRatioText(s.render.pixelAspectRatio));
    selectData(*m_modeBox, int(s.render.mode));
    // Without a document the frame is compared with itself. The shapes then differ only through
    // the pixel ratio, so with square pixels the row for the fit is hidden.
    int64_t stageWidth = s.render.width, stageHeight = s.render.height;
    if (const auto document = m_coordinator->document()) {
        stageWidth = document->settings()->width();
        stageHeight = document->settings()->height();
    }
    setRowVisible(*m_renderForm, m_modeBox, shapesDiffer(s, stageWidth, stageHeight));
    // An automatic value makes the number beside it read-only, while it goes on being shown.
    m_bitrate->setEnabled(!s.video.automaticBitrate);
    m_keyframes->setEnabled(!s.video.automaticKeyframeInterval);
    // The quality applies to the JPEG codec alone, so the slider's row disappears for the others.
    setRowVisible(*m_videoForm, m_quality, s.video.codec == S::Video::Codec::JPEG);
    m_quality->refresh();
    // With the mp4 container the audio codec is not open to choice; the box still shows which one
    // is set.
    m_audioCodec->setEnabled(s.video.fileFormat != S::Video::FileFormat::mp4);

    m_refusalBox->setVisible(!m_refusalText.isEmpty());
    setBoxText(*m_refusalBox, m_refusalText);
    setBoxText(*m_summary, s.render.description() + QStringLiteral(" - ") + s.video.description() +
                               QStringLiteral(" - ") + s.audio.description());
}

// ---- Media lists ----

SVMacSharingMediaFileCell::SVMacSharingMediaFileCell(std::shared_ptr<SVMediaObject> mediaObject, QSize thumbnailFrame,
                                                     const QColor &stroke, const QString &slideInfo, QWidget *parent)
    : QWidget(parent), m_mediaObject(std::move(mediaObject))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_thumbnail = new QLabel(this);
    // A fixed frame lines the texts of all rows up, whatever shape their pictures have, and keeps
    // the place when there is no picture.
    m_thumbnail->setFixedSize(thumbnailFrame);
    m_thumbnail->setAlignment(Qt::AlignCenter);
    const QImage image = SVMacLocateMissingMediaFileCell::thumbnail(*m_mediaObject);
    if (!image.isNull()) {
        // The picture is fitted inside the frame without distortion: 400 by 200 in a frame of 48
        // by 48 becomes 48 by 24.
        QPixmap fitted =
            QPixmap::fromImage(image.scaled(thumbnailFrame, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // A fully transparent colour means no border; the cells for protected sounds pass it.
        if (stroke.alpha() > 0) {
            // The border lies on the fitted picture, not on the frame around it.
            QPainter painter(&fitted);
            painter.setPen(QPen(stroke, 1));
            // A pen one pixel wide is centred on its line. Moving the rectangle in by half a pixel
            // puts the whole stroke on the outermost pixels of the picture instead of half outside
            // it.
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
    // The label's wish for width is ignored, so a long name cannot push the row wider than the
    // page, which has no horizontal scroll bar.
    m_filename->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_slideInfo = new QLabel(slideInfo, this);
    m_slideInfo->setTextFormat(Qt::PlainText);
    auto *faded = new QGraphicsOpacityEffect(m_slideInfo);
    // Half opacity sets the slide number back against the name in any colour scheme. The label
    // takes ownership of the effect.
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

// Names the slide that holds the object, counted from 1: index 0 reads "Slide 1". An object whose
// parent is not a slide, or whose slide has no index, gets an empty text.
QString SVMacSharingMediaFileCell::slideInfo(const SVMediaObject &object, const char *key, const char *english)
{
    const auto slide = std::dynamic_pointer_cast<SVSlideObject>(object.parent());
    const std::optional<qint64> index = slide ? slide->index() : std::nullopt;
    if (!index)
        return QString();
    // The string tables keep the printf form of their numbers.
    return sharingText(key, english).replace(QStringLiteral("%d"), QString::number(*index + 1));
}

// The pointer is passed on as a copy and not moved, because the other arguments look into the same
// object and the order in which arguments are evaluated is not fixed.
SVMacMissingMediaFileCell::SVMacMissingMediaFileCell(std::shared_ptr<SVMediaObject> mediaObject, QWidget *parent)
    : SVMacSharingMediaFileCell(mediaObject, thumbnailFrame, SVMacLocateMissingMediaFileCell::strokeColor(*mediaObject),
                                slideInfo(*mediaObject), parent)
{
}

// The base class has a function of the same name with more parameters, which this one hides; hence
// the qualified call.
QString SVMacMissingMediaFileCell::slideInfo(const SVMediaObject &object)
{
    return SVMacSharingMediaFileCell::slideInfo(object, "MissingMediaFiles.format", "Slide %d");
}

// The picture's frame is 48 by 48, and the transparent colour leaves out the border.
SVMacProtectedAudioFileCell::SVMacProtectedAudioFileCell(std::shared_ptr<SVMediaObject> mediaObject, QWidget *parent)
    : SVMacSharingMediaFileCell(mediaObject, QSize(48, 48), Qt::transparent, slideInfo(*mediaObject), parent)
{
}

QString SVMacProtectedAudioFileCell::slideInfo(const SVMediaObject &object)
{
    return SVMacSharingMediaFileCell::slideInfo(object, "DRMProtectedAudio.format", "Slide %d");
}

// Builds the frame of the two media lists: heading, explanation, scrolled list and warning. It
// does not fill the list, because mediaObjects() and makeCell() belong to the derived classes and
// cannot be reached from this constructor; the derived constructors call refresh() instead.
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
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    // This closing stretch keeps a short list at the top. It has to remain the last item, since
    // refresh() inserts the cells in front of it.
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
    // The same objects in the same order mean there is nothing to rebuild, which spares the
    // thumbnails and keeps the scroll position. Objects are compared by identity, not by their
    // content.
    const bool same = std::equal(objects.begin(), objects.end(), m_cells.begin(), m_cells.end(),
                                 [](const auto &object, const auto *cell) { return cell->mediaObject() == object; });
    if (same)
        return;
    // Deleting a widget also takes it out of its layout, so only the stretch is left. The list of
    // pointers is emptied at once, before new cells are added.
    for (auto *cell : m_cells)
        delete cell;
    m_cells.clear();
    for (const auto &object : objects) {
        auto *cell = makeCell(object, m_list->parentWidget());
        // The last position belongs to the stretch. With two cells the layout counts three items,
        // and the third cell goes in at index 2.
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
    // Called here and not in the base constructor, where the overrides of this class are not yet
    // in effect.
    refresh();
}

std::vector<std::shared_ptr<SVMediaObject>> SVMacSharingAssistantMissingMediaFilesView::mediaObjects() const
{
    // The commands come from the document. Where they are not available the list is simply empty.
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
    refresh();
}

std::vector<std::shared_ptr<SVMediaObject>> SVMacSharingAssistantDRMProtectedAudioView::mediaObjects() const
{
    // Works like the list of missing files, with the document's protected sounds in place of its
    // missing ones.
    const auto media = slideshowCommands<SVSlideshowMediaCommands>(m_coordinator->document().get());
    return media ? media->mediaObjectsWithProtectedFiles() : std::vector<std::shared_ptr<SVMediaObject>>();
}

SVMacSharingMediaFileCell *SVMacSharingAssistantDRMProtectedAudioView::makeCell(std::shared_ptr<SVMediaObject> object,
                                                                                QWidget *parent) const
{
    return new SVMacProtectedAudioFileCell(std::move(object), parent);
}

// ---- The page of each step ----

SVMacSharingAssistantPage *SVMacSharingAssistantPage::make(const std::shared_ptr<SVMacSharingCoordinator> &coordinator,
                                                           Step step)
{
    // The step's entry knows its page, so a new step needs no change here.
    return SVMacSharingStep::of(step).page(coordinator);
}

// ---- The video platform ----

SVMacSharingAssistantOptionsYouTube::SVMacSharingAssistantOptionsYouTube(
    std::shared_ptr<SVMacSharingCoordinatorYouTube> coordinator, QWidget *parent)
    : SVMacSharingAssistantOptionsSimplified(coordinator, Form::simplified, parent), m_upload(std::move(coordinator))
{
    // The base constructor has already run its own refresh with the range on offer. The value set
    // here takes effect with the refresh at the end of this constructor, which hides the row.
    m_offersRange = false;
    auto *accountRow = new QWidget(this);
    auto *accountLayout = new QHBoxLayout(accountRow);
    accountLayout->setContentsMargins(0, 0, 0, 0);
    m_account = new QLabel(accountRow);
    m_account->setTextFormat(Qt::PlainText);
    m_signIn = new QPushButton(accountRow);
    m_signIn->setFocusPolicy(Qt::NoFocus);
    m_signIn->setAutoDefault(false);
    accountLayout->addWidget(m_account, 1);
    accountLayout->addWidget(m_signIn);
    // The rows are inserted at fixed positions from 0 to 5, which puts them above those the base
    // class has built. Inserting a further row among them means renumbering the ones after it.
    m_form->insertRow(0, sharingText("Options.account-label", "Account:"), accountRow);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_form->insertRow(1, sharingText("Options.title-label", "Title:"), m_title);
    m_description = new QLineEdit(this);
    m_form->insertRow(2, sharingText("Options.description-label", "Description:"), m_description);
    m_tags = new QLineEdit(this);
    m_tags->setObjectName(QStringLiteral("tags"));
    m_form->insertRow(3, sharingText("Options.tags-label", "Tags:"), m_tags);
    m_category = makeCombo(this);
    m_form->insertRow(4, sharingText("Options.category-label", "Category:"), m_category);
    m_privacy = makeCombo(this);
    // The entries follow the order of the statuses, and the index alone is stored as the choice,
    // so the order must not be changed on one side only.
    for (const auto status : platform::upload::allPrivacyStatuses)
        m_privacy->addItem(platform::upload::localizedName(status));
    m_form->insertRow(5, sharingText("Options.privacy-label", "Privacy:"), m_privacy);
    m_errorBox = addMessageBox(BoxStyle::error);
    // One button serves both directions; what it does is decided at the click, from the state of
    // that moment.
    QObject::connect(m_signIn, &QPushButton::clicked, this, [this] {
        if (m_upload->isLoggedIn())
            m_upload->logOut();
        else
            m_upload->logIn();
    });
    QObject::connect(m_title, &QLineEdit::editingFinished, this, [this] { m_upload->setTitle(m_title->text()); });
    QObject::connect(m_description, &QLineEdit::editingFinished, this,
                     [this] { m_upload->setDescription(m_description->text()); });
    QObject::connect(m_tags, &QLineEdit::editingFinished, this, [this] { m_upload->setTags(m_tags->text()); });
    // An index of -1 means that nothing is selected, as in an empty menu, and is not stored as a
    // category.
    QObject::connect(m_category, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_upload->setCategory(index);
    });
    QObject::connect(m_privacy, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_upload->setPrivacyStatus(index);
    });
    refresh();
}

void SVMacSharingAssistantOptionsYouTube::refresh()
{
    // The shared rows first; what follows concerns the account and the movie's description, and
    // needs an uploading coordinator.
    SVMacSharingAssistantOptionsSimplified::refresh();
    if (!m_upload)
        return;
    m_account->setText(m_upload->accountName());
    m_signIn->setText(m_upload->isLoggedIn() ? sharingText("Options.sign-out", "Sign Out")
                                             : sharingText("Options.sign-in", "Sign In"));
    // A field with the focus is being edited and keeps its text, whatever causes the refresh.
    const auto setField = [](QLineEdit &field, const QString &text) {
        if (!field.hasFocus())
            field.setText(text);
    };
    setField(*m_title, m_upload->title());
    setField(*m_description, m_upload->description());
    setField(*m_tags, m_upload->tags());
    {
        // The menu is refilled each time because the categories may arrive later than the page.
        // Without the block, clearing and filling it would overwrite the stored category.
        const QSignalBlocker block(m_category);
        m_category->clear();
        for (const auto &category : m_upload->categories())
            m_category->addItem(category.title);
        const int count = m_category->count();
        // A stored index past the end shows the last entry: 7 with five categories shows index 4.
        // With no categories nothing is selected and the box is disabled. The stored choice is not
        // altered.
        m_category->setCurrentIndex(count ? std::clamp(m_upload->category(), 0, count - 1) : -1);
        m_category->setEnabled(count > 0);
    }
    {
        const QSignalBlocker block(m_privacy);
        const int status = m_upload->privacyStatus();
        // A status outside the menu shows the first entry, again without storing it.
        m_privacy->setCurrentIndex(status >= 0 && status < m_privacy->count() ? status : 0);
    }
    QString message = m_upload->errorMessage();
    // A real error takes precedence; the note about waiting fills the box only when there is none.
    // With neither, the box is hidden.
    if (message.isEmpty() && !m_upload->categoriesLoaded())
        message = sharingText("Options.waiting-for-categories", "Waiting for the video platform's categories…");
    m_errorBox->setVisible(!message.isEmpty());
    setBoxText(*m_errorBox, message);
}

SVMacSharingAssistantUploadView::SVMacSharingAssistantUploadView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                                 QWidget *parent)
    : SVMacSharingAssistantPage(std::move(coordinator), parent)
{
    // The progress block goes directly into the page's layout here, so the layout's own spacing
    // sets the small gaps between title, bar and status.
    m_layout->setSpacing(4);
    m_layout->addStretch(1);
    const ProgressBlock progress = addProgressBlock(*this, *m_layout, sharingText("Upload.title", "Uploading Movie"));
    m_bar = progress.bar;
    m_status = progress.status;
    m_layout->addStretch(1);
    refresh();
}

void SVMacSharingAssistantUploadView::refresh()
{
    // Never indeterminate: the upload reports its share from the start.
    showProgress(*m_bar, false, m_coordinator->progressFraction());
    m_status->setText(estimatedRemainingTimeText(m_coordinator->startTime(), m_coordinator->progressFraction()));
}

// ---- The player ----

SVMacSharingAssistantPlayerInfoView::SVMacSharingAssistantPlayerInfoView(
    std::shared_ptr<SVMacSharingCoordinator> coordinator, QWidget *parent)
    : SVMacSharingAssistantPage(std::move(coordinator), parent)
{
    addHeader(sharingText("share.step.player-info", "Player Info"));
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(12);
    m_layout->addLayout(form);
    m_layout->addStretch(1);
    using Setter = void (SVSettings::*)(const QString &);
    // Each row joins the key, which also serves as object name and text key, with the label and
    // the setter of the document's settings. A new field needs an entry here and one with the same
    // key in refresh().
    const struct {
        const char *key;
        const char *label;
        Setter setter;
    } rows[] = {
        {"title", "Title:", &SVSettings::setTitle},
        {"author", "Author:", &SVSettings::setAuthor},
        {"copyright", "Copyright:", &SVSettings::setCopyright},
        {"email", "Email:", &SVSettings::setEmail},
        {"url", "Web address:", &SVSettings::setUrl},
        {"notes", "Description:", &SVSettings::setNotes},
    };
    for (const auto &row : rows) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(row.key));
        form->addRow(sharingText((QByteArray("PlayerInfo.") + row.key).constData(), row.label), edit);
        m_fields.emplace_back(QString::fromLatin1(row.key), edit);
        // Copied out of the table, because the table is local to the constructor and the handler
        // is not.
        const Setter setter = row.setter;
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this, edit, setter] {
            // The document is asked for when editing finishes, not when the page is built; if it
            // has gone, the text is dropped.
            if (const auto document = m_coordinator->document())
                (document->settings().get()->*setter)(edit->text());
        });
    }
    addExpirationRow(*form);
    refresh();
}

void SVMacSharingAssistantPlayerInfoView::addExpirationRow(QFormLayout &form)
{
    // Sets the expiration apart from the fields above: with the form's spacing of 12 the spacer is
    // 8 pixels high.
    form.addItem(new QSpacerItem(0, 20 - form.verticalSpacing(), QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *row = new QHBoxLayout;
    m_expirationType = new QComboBox(this);
    m_expirationType->setObjectName(QStringLiteral("expirationType"));
    // The entries carry the raw type as data, 0, 1 or 2. refresh() finds the entry by it and shows
    // the play count for 1 and the date for 2.
    m_expirationType->addItem(sharingText("Options.expiration-none", "Never"), qint64(0));
    m_expirationType->addItem(sharingText("Options.expiration-playcount", "After a Number of Plays"), qint64(1));
    m_expirationType->addItem(sharingText("Options.expiration-date", "On a Date"), qint64(2));
    m_expirationType->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_playCount = new QSpinBox(this);
    m_playCount->setObjectName(QStringLiteral("expirationAllowedPlayCount"));
    m_playCount->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_playCount->setAlignment(Qt::AlignCenter);
    // The same limits are used in refresh(), which clamps the stored number to them.
    m_playCount->setRange(1, 999999);
    m_playCount->setFixedWidth(48);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("expirationDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    m_date->setAlignment(Qt::AlignCenter);
    // 90 pixels hold a date without the calendar button; with it the field takes what its text needs.
    m_date->setFixedWidth(std::max(90, m_date->sizeHint().width()));
    row->addWidget(m_expirationType);
    row->addWidget(m_playCount);
    row->addWidget(m_date);
    row->addStretch(1);
    form.addRow(sharingText("Options.expiration-label", "Expiration:"), row);
    m_expirationMessage = addMessageBox(BoxStyle::information);
    m_expirationMessage->setObjectName(QStringLiteral("expirationDescription"));
    // The box stands under the form, above the stretch that closes the page.
    m_layout->removeWidget(m_expirationMessage);
    // The box was appended behind the stretch when it was made. Taken out, it goes in again at the
    // last index, which is the stretch's own, and so lands in front of it.
    m_layout->insertWidget(m_layout->count() - 1, m_expirationMessage);
    // The count is taken again after the insertion, so this space falls between the box and the
    // stretch.
    m_layout->insertSpacing(m_layout->count() - 1, 28);

    // Looks the settings up at each use, so the handlers hold on to neither the document nor its
    // settings. They take a copy of this helper, since it is local to the function.
    const auto settings = [this]() -> std::shared_ptr<SVSettings> {
        const auto document = m_coordinator->document();
        return document ? document->settings() : nullptr;
    };
    // activated is sent only for a choice by the user and not when refresh() sets the index, so
    // this handler can do without the flag that the next two test.
    QObject::connect(m_expirationType, &QComboBox::activated, this, [this, settings](int index) {
        if (const auto target = settings())
            target->setExpirationType(m_expirationType->itemData(index).toLongLong());
        refresh();
    });
    QObject::connect(m_playCount, &QSpinBox::valueChanged, this, [this, settings](int count) {
        // valueChanged is sent for changes by code as well. Without this test a refresh would
        // write the clamped number into the settings and start another refresh.
        if (m_refreshing)
            return;
        if (const auto target = settings())
            target->setExpirationAllowedPlayCount(count);
        refresh();
    });
    QObject::connect(m_date, &QDateEdit::dateChanged, this, [this, settings](const QDate &date) {
        if (m_refreshing)
            return;
        // The moment stored is midnight, local time, at the start of the chosen day.
        if (const auto target = settings())
            target->setExpirationDateTime(QDateTime(date, QTime(0, 0)));
        refresh();
    });
    // A change from elsewhere (an undo of the type) shows at once.
    if (const auto target = settings()) {
        const QPointer<SVMacSharingAssistantPlayerInfoView> page(this);
        // The notice is sent before the change, so a refresh at this point would still read the
        // old values. Putting it on the main queue lets the change happen first. The page is
        // tested twice, because it may disappear between the notice and the queued refresh.
        m_settingsChange = target->objectWillChange().sink([page] {
            if (page)
                platform::DispatchQueue::main().async([page] {
                    if (page)
                        page->refresh();
                });
        });
    }
}

// Puts the stored expiration into a sentence. A type that is neither play count nor date reads as
// a player that does not expire.
QString SVMacSharingAssistantPlayerInfoView::expirationDescription(const SVSettings &settings)
{
    using Type = SVSettings::Values::ExpirationType;
    const auto type = SVSettings::Values::expirationTypeFromRaw(settings.expirationType());
    if (type == Type::playcount) {
        const qint64 count = settings.expirationAllowedPlayCount();
        // One play has a word of its own; other numbers are written in the user's locale, so 5
        // gives "The player can be started 5 times."
        const QString times = count == 1 ? sharingText("Options.times-once", "once")
                                         : sharingText("Options.times", "%1 times").arg(QLocale().toString(count));
        return sharingText("Options.expiration-decsription-playcount", "The player can be started %1.").arg(times);
    }
    if (type == Type::date)
        return sharingText("Options.expiration-decsription-date", "The player can be started until %1.")
            .arg(QLocale().toString(settings.expirationDateTime().toLocalTime().date(), QLocale::ShortFormat));
    return sharingText("Options.expiration-decsription-none", "The player does not expire.");
}

// Null for a key that has no field, which refresh() allows for.
QLineEdit *SVMacSharingAssistantPlayerInfoView::field(const QString &key) const
{
    for (const auto &[name, edit] : m_fields)
        if (name == key)
            return edit;
    return nullptr;
}

void SVMacSharingAssistantPlayerInfoView::refresh()
{
    const auto document = m_coordinator->document();
    if (!document)
        return;
    const auto &settings = *document->settings();
    const std::pair<const char *, QString> values[] = {
        {"title", settings.title()}, {"author", settings.author()}, {"copyright", settings.copyright()},
        {"email", settings.email()}, {"url", settings.url()},       {"notes", settings.notes()},
    };
    // The field being edited is passed over, so a refresh from elsewhere does not take the user's
    // typing away.
    for (const auto &[key, value] : values)
        if (QLineEdit *edit = field(QString::fromLatin1(key)); edit && !edit->hasFocus())
            edit->setText(value);
    if (!m_expirationType)
        return;
    // The editor follows the stored type, read from the settings each time.
    const qint64 type = settings.expirationType();
    // Raised while the editors are filled, because the spin box and the date field report these
    // changes too. It must be lowered again before returning, or the user's own edits would be
    // ignored.
    m_refreshing = true;
    m_expirationType->setCurrentIndex(m_expirationType->findData(type));
    m_playCount->setVisible(type == 1);
    // A stored count outside the limits is shown as the nearest permitted one, 0 as 1, without
    // being written back.
    m_playCount->setValue(int(std::clamp<qint64>(settings.expirationAllowedPlayCount(), 1, 999999)));
    m_date->setVisible(type == 2);
    // The minimum is set before the date. A stored date that has passed is then shown as today,
    // while the settings keep the old one.
    m_date->setMinimumDate(QDate::currentDate());
    m_date->setDate(settings.expirationDateTime().toLocalTime().date());
    m_refreshing = false;
    // The sentence is built from the settings and not from the editors, so it tells what is stored
    // even where an editor shows a limited value.
    setBoxText(*m_expirationMessage, expirationDescription(settings));
}

SVMacSharingAssistantPlayerSaveView::SVMacSharingAssistantPlayerSaveView(
    std::shared_ptr<SVMacSharingCoordinator> coordinator, QWidget *parent)
    : SVMacSharingAssistantPage(std::move(coordinator), parent)
{
    m_layout->setSpacing(4);
    m_layout->addStretch(1);
    // Only the bar is kept: saving a player shows no remaining time, and the status line stays
    // empty.
    m_bar = addProgressBlock(*this, *m_layout, sharingText("PlayerSave.title", "Saving Player")).bar;
    m_layout->addStretch(1);
    refresh();
}

void SVMacSharingAssistantPlayerSaveView::refresh()
{
    // Unlike an upload, saving may have no share to report yet, and then the bar only shows
    // activity.
    showProgress(*m_bar, m_coordinator->progressIndeterminate(), m_coordinator->progressFraction());
}
