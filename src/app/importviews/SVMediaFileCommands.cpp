/*
 * Carries out the file commands of one document window: showing information, previewing, revealing
 * and replacing media. The showInfo overloads narrow down from an object or a notification to one
 * that builds the view, and the revealMediaFile overloads narrow down to a single optional URL.
 * Replacing picks a file, checks it, hands it to the editing commands and sends every failure from
 * those steps through one catch block. Callbacks that may run later hold the commands weakly, so
 * instances have to be made through make.
 */
#include "SVMediaFileCommands.h"

#include "SVSlideshowEditingCommands.h"
#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVSlideshowController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "document/SVTypeIdentifier.h"
#include "import/SVMediaImporter.h"
#include "importviews/SVMediaFileInfoView.h"
#include "importviews/SVMediaPreviewWindow.h"
#include "layers/SVImageObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVAudioObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/MetadataKeys.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/FileViewer.h"
#include "platform/widgets/HVOpenPanel.h"
#include "platform/widgets/HVPopover.h"

#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString documentTable = QStringLiteral("SVMacAuthoringDocument");
const QString optionsTable = QStringLiteral("SVMacOptionsView");

} // namespace

const QString SVMediaFileCommands::showInfoNotification = QStringLiteral("SVMacAuthoringDocument.showInfo");

// The constructor is private, which rules out std::make_shared. The shared pointer must exist
// before observeShowInfo or showInfo run, because both rely on weak_from_this.
std::shared_ptr<SVMediaFileCommands> SVMediaFileCommands::make(SVPaneContext context, std::function<bool()> isClosed)
{
    return std::shared_ptr<SVMediaFileCommands>(new SVMediaFileCommands(std::move(context), std::move(isClosed)));
}

SVMediaFileCommands::SVMediaFileCommands(SVPaneContext context, std::function<bool()> isClosed)
    : m_context(std::move(context)), m_isClosed(std::move(isClosed))
{
}

SVMediaFileCommands::~SVMediaFileCommands() = default;

QWidget *SVMediaFileCommands::window() const
{
    // Null once the document is closed; panels and alerts made after that have no parent, and
    // showQuicklookPanel does nothing.
    return m_isClosed && m_isClosed() ? nullptr : m_context.window.data();
}

void SVMediaFileCommands::postShowInfo(const QUrl &url)
{
    platform::NotificationCenter::defaultCenter().postOnMain(showInfoNotification, nullptr,
                                                             {{QStringLiteral("object"), url}});
}

void SVMediaFileCommands::observeShowInfo()
{
    // The handler is stored in the notification center, so a strong pointer there would keep these
    // commands alive through their own registration.
    std::weak_ptr<SVMediaFileCommands> weak = weak_from_this();
    m_showInfoObserver = platform::NotificationCenter::defaultCenter().addObserver(
        showInfoNotification, nullptr, [weak](const platform::Notification &notification) {
            if (const auto commands = weak.lock())
                commands->showInfo(notification);
        });
}

void SVMediaFileCommands::showInfo(const std::shared_ptr<SVMediaObject> &object, QWidget *attachedToView)
{
    if (!object)
        return;
    // An object without a URL shows nothing, not even its metadata.
    const std::optional<QUrl> url = object->bestOriginalURL();
    if (!url)
        return;
    platform::PlistDictionary metadata;
    if (const auto visual = std::dynamic_pointer_cast<SVVisualObject>(object)) {
        metadata = visual->metadata();
    } else if (const auto audio = std::dynamic_pointer_cast<SVAudioObject>(object)) {
        // Sounds offer separate fields instead of a metadata dictionary, so one is assembled under
        // the keys used for the view. An object that is neither visual nor audio goes on with an
        // empty dictionary.
        auto strings = [](const QStringList &list) {
            platform::PlistArray array;
            for (const QString &entry : list)
                array.emplace_back(entry);
            return platform::PlistValue(std::move(array));
        };
        metadata.insert(QString::fromLatin1(SVMediaFileInfoView::titleKey), platform::PlistValue(audio->name()));
        metadata.insert(platform::metadata::authorsKey, strings(audio->artists()));
        metadata.insert(QString::fromLatin1(SVMediaFileInfoView::albumKey), platform::PlistValue(audio->album()));
        metadata.insert(platform::metadata::whereFromsKey, strings(audio->urls()));
    }
    showInfo(object, *url, metadata, attachedToView);
}

void SVMediaFileCommands::showInfo(const std::shared_ptr<SVMediaObject> &object, const QUrl &url,
                                   const platform::PlistDictionary &metadata, QWidget *attachedToView)
{
    // Created without a parent: the panel's layout adopts it in one branch, and the popover
    // receives it in the other.
    auto *info = new SVMediaFileInfoView(object, url, metadata);
    info->setRevealHandler([weak = weak_from_this()](const QUrl &file) {
        if (const auto commands = weak.lock())
            commands->revealMediaFile(std::optional<QUrl>(file));
    });
    if (!attachedToView) {
        QWidget *documentWindow = window();
        auto *panel = new QWidget(documentWindow, Qt::Tool);
        panel->setObjectName(QStringLiteral("SVMediaFileInfoPanel"));
        // Closing deletes the panel, which resets the QPointer in m_infoWindow, so infoWindow then
        // answers null.
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setWindowTitle(platform::localized(QStringLiteral("Info"), documentTable));
        auto *layout = new QVBoxLayout(panel);
        layout->addWidget(info);
        // Each new panel steps down and right of the last, so that none hides another.
        const QPoint origin = documentWindow ? documentWindow->geometry().topLeft() : QPoint(80, 80);
        // The offset repeats after eight panels. With the document at (100, 100) the first panel
        // goes to (140, 140), the eighth to (420, 420) and the ninth to (140, 140) again.
        panel->move(origin + QPoint(40, 40) * (1 + m_infoWindowCascade++ % 8));
        panel->show();
        panel->raise();
        panel->activateWindow();
        m_infoWindow = panel;
        return;
    }
    platform::HVPopover::closeAll();
    // The popover is anchored to the view, so the view is scrolled into sight first. Only the
    // nearest enclosing scroll area is moved.
    for (QWidget *ancestor = attachedToView->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *scrollArea = qobject_cast<QScrollArea *>(ancestor)) {
            scrollArea->ensureWidgetVisible(attachedToView, 0, 0);
            break;
        }
    }
    // A new popover takes the place of the last.
    m_infoPopover = std::make_unique<platform::HVPopover>(info);
    QFrame *frame = m_infoPopover->frame();
    frame->setObjectName(QStringLiteral("SVMediaFileInfoPopover"));
    frame->setPalette(attachedToView->palette());
    m_infoPopover->show(*attachedToView);
    // The popover's frame replaces any panel as the window infoWindow reports; a panel opened
    // earlier stays open.
    m_infoWindow = frame;
}

void SVMediaFileCommands::showInfo(const platform::Notification &notification)
{
    const QVariant object = notification.userInfo.value(QStringLiteral("object"));
    // Notifications without a QUrl under "object" are ignored.
    if (object.typeId() != QMetaType::QUrl)
        return;
    const QUrl url = object.toUrl();
    QString identifier = QStringLiteral("SVMacAuthoringDocument.showInfo.") + url.toString();
    identifier.replace(u'.', u'-');
    std::weak_ptr<SVMediaFileCommands> weak = weak_from_this();
    platform::DispatchQueue::main().coalesce(identifier, std::chrono::milliseconds(0), [weak, url] {
        const auto commands = weak.lock();
        // Asked when the block runs, not when the notification arrives, because the document may
        // close in between.
        if (commands && !(commands->m_isClosed && commands->m_isClosed()))
            commands->showInfo(nullptr, url, {}, nullptr);
    });
}

QWidget *SVMediaFileCommands::infoWindow() const
{
    return qobject_cast<QWidget *>(m_infoWindow.data());
}

void SVMediaFileCommands::showQuicklookPanel()
{
    if (!window())
        return;
    const auto controller = m_context.slideshowController();
    if (!controller)
        return;
    // Layers come before sounds. Entries that are not media or have no URL are skipped, and an
    // empty result opens no window.
    QList<QUrl> urls;
    auto collect = [&urls](const platform::ObjectList &objects) {
        for (const auto &entry : objects) {
            const auto media = std::dynamic_pointer_cast<SVMediaObject>(entry);
            if (const std::optional<QUrl> url = media ? media->bestOriginalURL() : std::nullopt)
                urls << *url;
        }
    };
    collect(controller->visualObjectsController()->selectedObjects());
    collect(controller->audioObjectsController()->selectedObjects());
    if (!urls.isEmpty())
        SVMediaPreviewWindow::show(urls);
}

void SVMediaFileCommands::revealMediaFile(const std::shared_ptr<SVMediaObject> &object)
{
    // Asks for the state of the keys at this moment rather than the one recorded with the last
    // event, so the command also works when it comes from a menu.
    revealMediaFile(object, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
}

void SVMediaFileCommands::revealMediaFile(const std::shared_ptr<SVMediaObject> &object, bool optionKeyDown)
{
    if (!object)
        return;
    // Two places can name the original: the object's own reference, and failing that the URL
    // remembered by the working reference. It is revealed only if it is a local file that exists
    // now; an original on a disk that is no longer mounted therefore leads to the package copy.
    const std::shared_ptr<SVMediaFileRef> &working = object->workingFileRef();
    std::optional<QUrl> original = object->originalFileRef() ? object->originalFileRef()->url() : std::nullopt;
    if (!original && working)
        original = working->originalURL();
    if (original && original->isLocalFile() && QFileInfo::exists(original->toLocalFile()) && !optionKeyDown) {
        revealMediaFile(original);
        return;
    }
    // Without a working reference an empty optional is passed on, and the overload below does
    // nothing with it.
    revealMediaFile(working ? working->url() : std::nullopt);
}

void SVMediaFileCommands::revealMediaFile(const std::optional<QUrl> &url)
{
    if (!url)
        return;
    // The replacement for the file manager receives the enclosing folder, not the file itself.
    if (openInFileManager) {
        openInFileManager(platform::FileViewer::folderOf(*url));
        return;
    }
    platform::FileViewer::reveal(*url);
}

// Runs from choosing to checking, replacing and naming the undo step. The early returns leave
// without calling the completion; after a file is chosen, success passes it a null pointer and
// failure the exception.
void SVMediaFileCommands::replaceMediaFile(const std::shared_ptr<SVMediaObject> &object,
                                           std::function<void(std::exception_ptr)> completionHandler)
{
    const auto editing = m_context.editingCommands();
    if (!object || !editing)
        return;
    // A copy and not a reference: the comparison after the replacement needs the reference the
    // object held before it.
    const std::shared_ptr<SVMediaFileRef> working = object->workingFileRef();
    // The previous location serves only to choose the folder in which the dialog starts. It is
    // looked up in the original reference, then in the working reference's original URL, then in
    // its source URL.
    std::optional<QUrl> previous = object->originalFileRef() ? object->originalFileRef()->url() : std::nullopt;
    if (!previous && working)
        previous = working->originalURL();
    if (!previous && working)
        previous = working->sourceURL();

    MediaFileChoice choice;
    // For /media/trip/a.mov the dialog starts in /media/trip; with no previous location the start
    // folder stays unset.
    if (previous)
        choice.startFolder = QUrl::fromLocalFile(QFileInfo(previous->toLocalFile()).absolutePath());
    // The type found here both filters the dialog and decides below whether the file is accepted.
    // An object of no listed kind is treated as an image.
    if (std::dynamic_pointer_cast<SVVideoObject>(object))
        choice.allowedType = SVTypeIdentifier::movie;
    else if (std::dynamic_pointer_cast<SVImageObject>(object))
        choice.allowedType = SVTypeIdentifier::image;
    else if (std::dynamic_pointer_cast<SVAudioObject>(object))
        choice.allowedType = SVTypeIdentifier::audio;
    else
        choice.allowedType = SVTypeIdentifier::image;
    choice.message = platform::localized(QStringLiteral("Select New Media File"), optionsTable);
    choice.buttonTitle = platform::localized(QStringLiteral("Replace"), optionsTable);

    std::optional<QUrl> chosen;
    if (chooseMediaFile) {
        chosen = chooseMediaFile(choice);
    } else {
        platform::HVOpenPanel::Options options;
        options.message = choice.message;
        options.buttonLabel = choice.buttonTitle;
        options.directoryURL = choice.startFolder;
        options.allowedNameFilters = SVTypeIdentifier::namePatterns(choice.allowedType);
        // The handler writes into a local variable by reference, so the dialog has to be finished
        // before chosen is read below.
        platform::HVOpenPanel::presentModal(window(), options,
                                            [&chosen](const QList<QUrl> &urls) { chosen = urls.first(); });
    }
    if (!chosen)
        return;

    using ImportError = SVMediaImporter::ImportError;
    using ImportException = SVMediaImporter::ImportException;
    try {
        // A file of another kind, or one that cannot be read, would leave the object pointing at nothing.
        const std::optional<QString> uti = SVTypeIdentifier::forFile(chosen->toLocalFile());
        // Checked even though the dialog filters by name, since chooseMediaFile may return any
        // file. A movie chosen for an image object fails here, before the object is touched.
        if (!uti || !SVTypeIdentifier::conforms(*uti, choice.allowedType) ||
            !QFileInfo(chosen->toLocalFile()).isReadable())
            throw ImportException(ImportError::unsupportedType, chosen->toString());
        editing->replaceMediaFile(object, *chosen);
        // The editing command's outcome is read from the object: if it still holds the same
        // working reference, nothing was replaced, and this is reported as a failure.
        if (object->workingFileRef() == working)
            throw ImportException(ImportError::fileNotFound, chosen->toString());
        // Reached only after a successful replacement, so a failed one does not rename an undo
        // step.
        if (platform::UndoManager *undo = m_context.undoManager())
            undo->setActionName(platform::localized(QStringLiteral("File"), optionsTable));
        if (completionHandler)
            completionHandler(nullptr);
    } catch (...) {
        // Captured once, so that the log, the completion and the alert all describe the same
        // error.
        const std::exception_ptr error = std::current_exception();
        platform::logFileIO().error(
            QStringLiteral("replaceMediaFile(of:completionHandler:) - Failed to import media file. Error:\n\n") +
            SVMediaImporter::describe(error));
        // The completion hears of the failure before the user is shown the alert.
        if (completionHandler)
            completionHandler(error);
        if (presentError) {
            presentError(error);
        } else {
            // open() returns at once, so the box lives on the heap and deletes itself when closed.
            auto *box = new QMessageBox(
                QMessageBox::Warning, QString(),
                platform::localized(QStringLiteral("The media file could not be replaced."), optionsTable) +
                    QStringLiteral("\n\n") + SVMediaImporter::describe(error),
                QMessageBox::Ok, window());
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        }
    }
}
