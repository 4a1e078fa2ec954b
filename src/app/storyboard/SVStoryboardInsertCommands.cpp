/*
 * Carries out the insert commands at the playhead. Each file command notes the playhead, asks for
 * files through askForFiles, and then hands them to the importer (visual files) or straight to the
 * authoring controller (audio). Visual files finish later, in callbacks that share their lists of
 * problems with the importer, while audio goes in before the command returns. What could not be
 * inserted is told through the callback given at construction.
 */
#include "SVStoryboardInsertCommands.h"

#include "SVMacStoryboardViewController.h"

#include "SVAudioObjectMetadata.h"
#include "SVAuthoringSlideshowController.h"

#include "document/SVTypeIdentifier.h"
#include "import/SVDraggedFile.h"
#include "import/SVImportProgress.h"
#include "import/SVMediaImporter.h"
#include "importviews/SVImportProgressWindow.h"
#include "slideshow/SVAudioObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGroupGuard.h"

#include <QFileDialog>

namespace {

const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");
const QString plainTextType = QStringLiteral("public.plain-text");

// Extensions a file dialog offers for a type identifier (every identifier of the type table that conforms
// to it), or the text itself when it is a bare extension.
QStringList extensionsFor(const QString &type)
{
    QStringList extensions;
    bool known = false;
    for (const SVTypeIdentifier::Row &row : SVTypeIdentifier::table()) {
        if (row.identifier == type)
            known = true;
        if (SVTypeIdentifier::conforms(row.identifier, type))
            extensions << row.extensions;
    }
    // A bare extension is taken in lower case, so "GPX" gives "gpx". An identifier with a dot that
    // the table does not know gives no extension at all, and so adds nothing to the filter.
    if (!known && !type.contains(u'.'))
        extensions << type.toLower();
    extensions.removeDuplicates();
    return extensions;
}

// Lists each extension in lower and upper case, as a dialog may match names by case: {"gpx"} gives
// "(*.gpx *.GPX)". Without any extension the result is empty, and the dialog is then left without
// a filter.
QString nameFilter(const QStringList &types)
{
    QStringList patterns;
    for (const QString &type : types) {
        for (const QString &extension : extensionsFor(type))
            patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    }
    return patterns.isEmpty() ? QString() : QStringLiteral("(%1)").arg(patterns.join(u' '));
}

} // namespace

SVStoryboardInsertCommands::SVStoryboardInsertCommands(SVPaneContext context, std::shared_ptr<SVMediaImporter> importer,
                                                       const std::shared_ptr<SVMacStoryboardViewController> &storyboard,
                                                       std::function<void(const QString &message)> tellProblem)
    : m_context(std::move(context)), m_importer(std::move(importer)), m_storyboard(storyboard),
      m_tellProblem(std::move(tellProblem))
{
}

// A chooser that has been set replaces the dialog entirely. The dialog's exec() runs an event loop
// of its own, so the document's state may have changed by the time this returns, and callers check
// again what they rely on.
QList<QUrl> SVStoryboardInsertCommands::askForFiles(const FileRequest &request)
{
    if (chooseFiles)
        return chooseFiles(request);
    QFileDialog dialog(m_context.window.data());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, request.buttonLabel);
    const QString filter = nameFilter(request.allowedTypes);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedUrls();
}

// Plain text files become layers at once, and the others go through the importer, whose callbacks
// insert everything together. Leaving early fulfils the promise with an empty vector instead of
// rejecting it, so a caller handles "nothing inserted" in one way.
SVPromise<std::vector<std::shared_ptr<SVModelObject>>>
SVStoryboardInsertCommands::insertVisualFiles(const QStringList &types)
{
    using Inserted = std::vector<std::shared_ptr<SVModelObject>>;
    using VisualObjects = SVMediaImporter::VisualObjects;
    auto [promise, resolver] = SVPromise<Inserted>::pending();
    const auto controller = m_context.authoringController();
    if (!controller || m_storyboard.expired() || m_importer->refusesImports()) {
        resolver.fulfill({});
        return promise;
    }
    // Read before the dialog opens and copied into the callback, so a playhead that moves during
    // the dialog or the import does not change the place.
    const qint64 index = controller->playhead();
    const QList<QUrl> urls = askForFiles({platform::localized(QStringLiteral("Insert"), storyboardTable), types, true});
    // Asked a second time because the importer may have begun to refuse while the dialog was open.
    if (urls.isEmpty() || m_importer->refusesImports()) {
        resolver.fulfill({});
        return promise;
    }
    // Plain text is taken where it is asked for: the text command's words become a title. Such files are
    // read here, as the layers they give need no copying or analysis.
    const bool takesPlainText = types.contains(plainTextType);
    // Titles are collected apart from the media and later put in front of them: with A and C as
    // titles and B as media, the files A, B, C go in as A, C, B.
    VisualObjects titles;
    QList<QUrl> media;
    for (const QUrl &url : urls) {
        auto title = takesPlainText ? controller->plainTextLayer(url) : nullptr;
        if (title)
            titles.push_back(std::move(title));
        else
            media.push_back(url);
    }
    // With titles alone there is nothing to wait for, so the promise is already settled when it is
    // returned.
    if (media.isEmpty()) {
        resolver.fulfill(m_importer->insertImportedLayers(titles, index));
        return promise;
    }
    // The media import decides the kind before anything is copied, so that a file that gives no layer
    // leaves the package as it was.
    std::vector<SVMediaImporter::DraggedFilePointer> items;
    for (const QUrl &url : media)
        items.push_back(std::make_shared<SVURLDraggedFile>(url));
    const auto progress = SVImportProgress::make(qint64(items.size()));
    const auto progressWindow = SVImportProgressWindow::begin(progress, m_context.window.data());
    // The three lists are shared because the importer fills them while it works and the callback
    // reads them after this function has returned.
    const auto refused = std::make_shared<QStringList>();
    const auto damaged = std::make_shared<QStringList>();
    const auto reasons = std::make_shared<QStringList>();
    const std::weak_ptr<SVMediaImporter> weak = m_importer;
    // The callbacks capture no `this`: the problem callback is copied and the importer is held
    // weakly, so a running import neither needs this object nor keeps the importer alive.
    m_importer->visualObjectsPromise(items, progress, refused, damaged, reasons)
        .then(
            [weak, tell = m_tellProblem, index, refused, damaged, reasons, progressWindow, resolver,
             titles](VisualObjects layers) {
                progressWindow->end();
                const auto importer = weak.lock();
                if (!importer || importer->refusesImports())
                    return resolver.fulfill({});
                QStringList problems;
                if (!refused->isEmpty())
                    problems << platform::localized(QStringLiteral("These files cannot be read as a picture, movie, "
                                                                   "text or route and were not inserted: %1"),
                                                    storyboardTable)
                                    .arg(refused->join(QStringLiteral(", ")));
                // Why, for the files whose readers said (a track file that is no GPX, or has no route).
                if (!reasons->isEmpty())
                    problems << reasons->join(u'\n');
                if (!damaged->isEmpty())
                    problems << platform::localized(
                                    QStringLiteral("These files are damaged or incomplete and were not inserted: %1"),
                                    storyboardTable)
                                    .arg(damaged->join(QStringLiteral(", ")));
                // Problems do not stop the insertion. Of three files with one refused, the user is
                // told of that one and the other two still go in.
                if (!problems.isEmpty())
                    tell(problems.join(QStringLiteral("\n\n")));
                layers.insert(layers.begin(), titles.begin(), titles.end());
                resolver.fulfill(importer->insertImportedLayers(layers, index));
            },
            // A cancelled or closing import has nothing to tell; the importer logged the failure.
            [progressWindow, resolver](std::exception_ptr) {
                progressWindow->end();
                resolver.fulfill({});
            });
    return promise;
}

// Works through checks that each end the command with a message before the show is touched: the
// file must hold sound, a track must have a free place, and the audio object must be made. The
// changes to the show start with the undo group.
void SVStoryboardInsertCommands::insertAudioFile()
{
    const auto controller = m_context.authoringController();
    const auto storyboard = m_storyboard.lock();
    if (!controller || !storyboard)
        return;
    const qint64 index = controller->playhead();
    const QList<QUrl> urls =
        askForFiles({platform::localized(QStringLiteral("Insert"), storyboardTable), {SVTypeIdentifier::audio}, false});
    if (urls.isEmpty())
        return;
    const QUrl url = urls.front();
    const auto metadata = SVAudioObjectMetadata::metadata(url);
    if (!metadata.count(SVAudioObjectMetadata::MetadataKey::sampleRate)) {
        m_tellProblem(
            platform::localized(QStringLiteral("The file “%1” holds no sound that can be played and was not inserted."),
                                storyboardTable)
                .arg(url.fileName()));
        return;
    }
    // A file without a stated duration counts as 0.0 seconds, and the controller's proposal then
    // works from that.
    const auto found = metadata.find(SVAudioObjectMetadata::MetadataKey::duration);
    const double duration = found == metadata.end() ? 0.0 : found->second.toDouble();

    // The place found may be on another slide than the playhead's, so the item goes in at
    // slideIndex, while the layout and the playhead below keep to index.
    const std::optional<std::pair<qint64, qsizetype>> place = controller->freeAudioPlace(index);
    if (!place) {
        m_tellProblem(platform::localized(QStringLiteral("There is no free place for the audio file on any track."),
                                          storyboardTable));
        return;
    }
    const auto [track, slideIndex] = *place;
    const qint64 lifetime = controller->proposedAudioLifetime(track, slideIndex, duration);
    const auto audio = controller->audioObject(url, track, lifetime);
    if (!audio) {
        m_tellProblem(platform::localized(QStringLiteral("The audio file %1 could not be inserted."), storyboardTable)
                          .arg(url.fileName()));
        return;
    }
    audio->setMediaFileIdentifier(url.toString());
    // The guard keeps its undo group open until the function ends, so the insertion, the blank
    // slides, the selection and the playhead below are undone together as "Insert".
    platform::UndoGroupGuard group(m_context.undoManager(),
                                   platform::localized(QStringLiteral("Insert"), storyboardTable));
    controller->insert(audio, track, slideIndex);
    // Comes after the insertion, since the blank slides at the end have to be worked out with the
    // new item in the show.
    controller->fixEndOfSlideshowByAddingOrRemovingBlankSlides(true, true);
    storyboard->invalidateHorizontalLayout(index);
    controller->select({}, {}, {audio}, true);
    controller->setPlayhead(index, false, true);
}

void SVStoryboardInsertCommands::insertBlankSlide()
{
    if (const auto controller = m_context.authoringController())
        controller->insertBlankSlideAtPlayhead();
}

void SVStoryboardInsertCommands::addText()
{
    if (const auto controller = m_context.authoringController())
        controller->addText();
}
