/*
 * Lets the user pick where the export goes and records the choice in the coordinator's settings. A
 * choice from either panel goes to setURL(), which has destinationProblem() judge it and then
 * either keeps a reason for refusal or stores the destination with a fresh working folder and
 * posts a notification. refresh() redraws the page from the coordinator and m_refusal and, for a
 * video, also asks for the file size to be measured. The style decides the meaning of the URL: a
 * file for a video, an existing folder for the player.
 */
#include "SVMacSharingAssistantFileDestinationView.h"

#include "SVMacSharingAssistantRows.h"

#include "SVSharingFormatters.h"

#include "SVAuthoringDocument.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/HVOpenPanel.h"
#include "platform/widgets/HVSavePanel.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>
#include <cmath>

using namespace sharingrows;
using Step = SVMacSharingCoordinator::Step;
using Style = SVMacSharingCoordinator::Style;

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
    m_path = makePathLabel(this);
    column->addWidget(m_message);
    column->addWidget(m_path);
    row->addLayout(column, 1);
    m_choose = new QPushButton(sharingText("ChooseDestination.choose…", "Choose…"), this);
    m_choose->setFocusPolicy(Qt::NoFocus);
    // In a dialog an auto-default button can take the Return key for itself; this one is left out
    // of that.
    m_choose->setAutoDefault(false);
    row->addWidget(m_choose, 0, Qt::AlignTop);
    m_layout->addLayout(row);
    m_sizeBox = addMessageBox(BoxStyle::information);
    m_refusalBox = addMessageBox(BoxStyle::error);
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
    // The page can be closed, hidden or given a destination during the delay, so the pointer is
    // guarded and the conditions are tested when the block runs, not when it is queued.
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
    // The text is made after measureFileSize() was asked, so it reflects the state which that call
    // leaves behind.
    setBoxText(*m_sizeBox, sharingText("ChooseDestination.estimatedFileSize", "Estimated file size: ") + fileSize());
    // A refusal stays on the page until a later choice is accepted. Meanwhile the path above still
    // shows the destination stored before, if there is one.
    m_refusalBox->setVisible(!m_refusal.isEmpty());
    setBoxText(*m_refusalBox, m_refusal);
    m_warningBox->setVisible(showFreeSpaceWarning());
    setBoxText(*m_warningBox, freeSpaceWarning());
}

QString SVMacSharingAssistantFileDestinationView::fileSize() const
{
    // While a measurement runs the estimate is not shown as a number; the word takes its place.
    if (m_coordinator->isMeasuringFileSize())
        return sharingText("ChooseDestination.measuring", "measuring…");
    return sharingformat::byteCount(m_coordinator->estimatedFileSize());
}

QString SVMacSharingAssistantFileDestinationView::freeSpace() const
{
    return sharingformat::byteCount(m_coordinator->volumeAvailableSpace());
}

bool SVMacSharingAssistantFileDestinationView::showFreeSpaceWarning() const
{
    // The comparison is strict: 2 GB free for an estimate of 3 GB warns, equal amounts do not. The
    // player style and a missing destination give no warning, whatever the space.
    return m_coordinator->style() == Style::video && m_coordinator->settings().file.dstFileURL &&
           m_coordinator->volumeAvailableSpace() < m_coordinator->estimatedFileSize();
}

QString SVMacSharingAssistantFileDestinationView::freeSpaceWarning() const
{
    return sharingText("ChooseDestination.warning", "There may not be enough space: %1 are free on this volume.")
        .arg(freeSpace());
}

void SVMacSharingAssistantFileDestinationView::showSavePanel()
{
    const QString title = sharingText("ChooseDestination.title", "Choose Destination");
    const QString button = sharingText("ChooseDestination.choose", "Choose");
    // The page may be destroyed while a panel is open, so the callbacks hold a guarded pointer. A
    // panel left without a choice gives no URL, and the stored destination stays.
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
    // The player is saved into a folder, so this branch picks an existing folder instead of naming
    // a file.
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

// The tests run from the general to the particular and the first that fails gives the reason.
// Nothing is created or changed on disk here, so a refused choice leaves no trace.
std::optional<QString> SVMacSharingAssistantFileDestinationView::destinationProblem(const QUrl &url, Style style)
{
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return sharingText("ChooseDestination.refused-not-local", "The destination must be a file on this computer.");
    const QFileInfo chosen(url.toLocalFile());
    // This is the folder that will be written into. For the video /home/movies/Trip.mp4 it is
    // /home/movies, while for the player the chosen folder is itself the one tested.
    const QString folder = style == Style::video ? chosen.absolutePath() : chosen.absoluteFilePath();
    if (style == Style::video && chosen.isDir())
        return sharingText("ChooseDestination.refused-folder", "A folder of this name is already there.");
    // Nothing is written inside a slideshow's package (a folder that holds its Slideshow.plist).
    for (QDir dir(folder);;) {
        // The walk climbs from the folder to the root, so a destination several levels down in a
        // package is found too: for /a/Show/x/y it looks in y, x, Show, a and the root. cdUp()
        // also fails at a parent that does not exist, which can end the walk early, but then the
        // folder does not exist either and the next test refuses it.
        if (QFileInfo::exists(dir.filePath(QStringLiteral("Slideshow.plist"))))
            return sharingText("ChooseDestination.refused-package", "The destination lies inside a slideshow.");
        if (!dir.cdUp())
            break;
    }
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        return sharingText("ChooseDestination.refused-no-folder", "The folder of the destination does not exist.");
    if (!folderInfo.isWritable())
        return sharingText("ChooseDestination.refused-unwritable", "The folder of the destination cannot be written.");
    // This concerns only a file that is already there; a new name has passed with the folder's
    // test above.
    if (style == Style::video && chosen.exists() && !chosen.isWritable())
        return sharingText("ChooseDestination.refused-locked", "The file there cannot be replaced.");
    return std::nullopt;
}

QUrl SVMacSharingAssistantFileDestinationView::temporaryFolder(const QUrl &destination)
{
    // The folder is a sibling of the destination: /home/movies/Trip.mp4 gives a name in
    // /home/movies that starts with .SlidoviaShare- and ends in a new UUID. Each call gives
    // another name, so a caller has to keep the result and not ask again. The prefix is also what
    // setURL() looks for before it removes an old working folder.
    const QFileInfo info(destination.toLocalFile());
    return QUrl::fromLocalFile(
        QDir(info.absolutePath())
            .filePath(QStringLiteral(".SlidoviaShare-") + QUuid::createUuid().toString(QUuid::WithoutBraces)));
}

void SVMacSharingAssistantFileDestinationView::setURL(const QUrl &url)
{
    const auto document = m_coordinator->document();
    if (!document)
        return;
    // A refused choice returns before the settings are touched, so an earlier destination and its
    // working folder stay valid, and no notification is posted.
    if (const auto problem = destinationProblem(url, m_coordinator->style())) {
        m_refusal = *problem;
        refresh();
        return;
    }
    m_refusal.clear();
    // This is a copy, taken before the lambda overwrites tmpFolderURL. The removal in the lambda
    // is recursive, so it is limited to local folders whose name has the working folder's prefix;
    // any other folder is left alone.
    const auto previous = m_coordinator->settings().file.tmpFolderURL;
    m_coordinator->modifySettings([&](SVExportSettings &settings) {
        settings.file.srcFileURL = document->fileURL();
        settings.file.dstFileURL = url;
        // The typed extension chooses the container, provided that movieExtensions() lists that
        // format's extension. With an unknown, missing or unlisted extension the file format stays
        // as it was.
        if (m_coordinator->style() == Style::video)
            if (const auto format = SVExportSettings::fileFormatForExtension(QFileInfo(url.toLocalFile()).suffix());
                format && settings.movieExtensions().contains(SVExportSettings::fileExtension(*format)))
                settings.video.fileFormat = *format;
        // The working folder of the earlier choice goes, if the export left anything there.
        if (previous && previous->isLocalFile() &&
            QFileInfo(previous->toLocalFile()).fileName().startsWith(QLatin1String(".SlidoviaShare-")))
            QDir(previous->toLocalFile()).removeRecursively();
        // The name is made once and used for both URLs, since a second call would point the file
        // into a different folder. The temporary file bears the destination's own name, so
        // Trip.mp4 is worked on as Trip.mp4 inside the hidden folder.
        const QUrl folder = temporaryFolder(url);
        settings.file.tmpFolderURL = folder;
        settings.file.tmpFileURL = QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(url.fileName()));
        settings.file.keepTmpFiles = false;
    });
    // Posted after the settings are changed, so an observer that reads the coordinator finds the
    // new destination.
    platform::NotificationCenter::defaultCenter().post(didSetDstFileURLNotification, this,
                                                       {{QStringLiteral("url"), url}});
    refresh();
}
