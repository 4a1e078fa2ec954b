/*
 * Lists the media objects whose files are missing and gives them new files, from a single file or
 * from a whole folder. make() builds the controller and fills its list, and showSheet() presents
 * it on a window. replaceMediaFile() handles a single file at once; for a folder it builds a name
 * index on a background queue and comes back to the main queue to match the listed objects against
 * it. Both ways end in finishRequest(), which asks for a full save where due, recomputes the list
 * and announces the change. While m_searching is set, further requests are turned away.
 */
#include "SVMacMissingFilesAssistantViewController.h"

#include "SVMacMissingFilesAssistantView.h"
#include "pane/SVMacAuthoringDocument.h"
#include "pane/SVPaneHandlers.h"

#include "SVSlideshowCommandGroups.h"
#include "SVSlideshowEditingCommands.h"
#include "SVSlideshowMediaCommands.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVMediaObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileFacts.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/SharedQueues.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QInputDialog>
#include <algorithm>
#include <exception>

namespace {

const QString className = QStringLiteral("SVMacMissingFilesAssistantViewController");

} // namespace

// The list stays empty until update() has run, which make() sees to.
SVMacMissingFilesAssistantViewController::SVMacMissingFilesAssistantViewController(
    const std::shared_ptr<SVAuthoringDocument> &document)
    : m_document(document)
{
}

std::shared_ptr<SVMacMissingFilesAssistantViewController>
SVMacMissingFilesAssistantViewController::make(const std::shared_ptr<SVAuthoringDocument> &document)
{
    // std::make_shared cannot reach the protected constructor, hence the plain new. The shared
    // owner has to exist before loadView() runs, which calls shared_from_this().
    std::shared_ptr<SVMacMissingFilesAssistantViewController> controller(
        new SVMacMissingFilesAssistantViewController(document));
    controller->update();
    return controller;
}

HVMenuItemHandlers SVMacMissingFilesAssistantViewController::menuItemHandlers(const SVPaneContext &context)
{
    return {panehandlers::handler(
        context, QStringLiteral("slideshow.missing-files-assistant"),
        [](const SVPaneContext &context, QAction &) { showSheet(context.lockedDocument(), context.window); },
        [](const SVPaneContext &context, QAction &) {
            // A context without media commands leaves the menu item disabled.
            const auto media = context.mediaCommands();
            return media && media->hasMissingMediaFiles();
        })};
}

void SVMacMissingFilesAssistantViewController::showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    // documentWindow() takes a reference, so a null document has to be turned away first.
    if (document)
        showSheet(document, documentWindow(*document));
}

void SVMacMissingFilesAssistantViewController::showSheet(const std::shared_ptr<SVAuthoringDocument> &document,
                                                         QWidget *window)
{
    if (!document || !window)
        return;
    // Usage events stay on this machine: they go to the log only.
    platform::logGeneral().debug(QStringLiteral("usage event show.missingFilesAssistant"));
    // Nothing in this function holds the controller once the statement ends.
    make(document)->presentAsSheet(window);
}

QWidget *SVMacMissingFilesAssistantViewController::loadView()
{
    // The view stores the dismiss handler. A strong pointer inside it would let the view keep its
    // own controller alive, so the handler holds a weak one and does nothing once the controller
    // is gone.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto self = std::static_pointer_cast<SVMacMissingFilesAssistantViewController>(shared_from_this());
    return new SVMacMissingFilesAssistantView(
        document(),
        [weak] {
            if (auto controller = std::static_pointer_cast<SVMacMissingFilesAssistantViewController>(weak.lock()))
                controller->dismiss();
        },
        self);
}

void SVMacMissingFilesAssistantViewController::update()
{
    // The new list is in place before the signal goes out, so a subscriber that reads
    // mediaObjects() gets the current one. The signal is sent even when the list came out the
    // same.
    m_mediaObjects = mediaObjectsWithMissingFiles();
    m_didChange.send();
}

std::vector<std::shared_ptr<SVMediaObject>>
SVMacMissingFilesAssistantViewController::mediaObjectsWithMissingFiles() const
{
    // The local shared pointer keeps the document alive while its commands are in use. Without
    // media commands the result is an empty list, not an error.
    const auto document = this->document();
    const auto media = slideshowCommands<SVSlideshowMediaCommands>(document.get());
    return media ? media->mediaObjectsWithMissingFiles() : std::vector<std::shared_ptr<SVMediaObject>>{};
}

std::optional<QUrl> SVMacMissingFilesAssistantViewController::missingFileURL(const SVMediaObject &object)
{
    // A reference that exists but holds no URL does not end the search. With an original reference
    // without a URL and a working reference that knows its original, the latter's URL is returned.
    if (const auto &original = object.originalFileRef(); original && original->url())
        return original->url();
    if (const auto &working = object.workingFileRef()) {
        if (const auto url = working->originalURL())
            return url;
        return working->sourceURL();
    }
    return std::nullopt;
}

SVMacMissingFilesAssistantViewController::FolderIndex
SVMacMissingFilesAssistantViewController::indexFolder(const QUrl &folder)
{
    FolderIndex index;
    // A URL that is not a local file gives an empty index, so later no object finds a candidate.
    if (!folder.isLocalFile())
        return index;
    // Links are not followed: a link back up the tree would list it without end.
    QDirIterator walk(folder.toLocalFile(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        // The key is the bare file name. With a/IMG_1.jpg and b/IMG_1.jpg below the folder, the
        // entry IMG_1.jpg holds two URLs, and the user has to choose between them.
        index[walk.fileName()].append(QUrl::fromLocalFile(path));
    }
    // The listing order of a file system is arbitrary; sorted, the candidates read the same every time.
    for (auto &candidates : index)
        std::sort(candidates.begin(), candidates.end(),
                  [](const QUrl &a, const QUrl &b) { return a.toLocalFile() < b.toLocalFile(); });
    return index;
}

QList<QUrl> SVMacMissingFilesAssistantViewController::fileURLs(const std::optional<QUrl> &missingFile,
                                                               const FolderIndex &index)
{
    if (!missingFile)
        return {};
    // Only the last path component counts: a file missing from /old/trip/IMG_1.jpg matches any
    // IMG_1.jpg in the index. The name is empty for a URL that is not local or a path that ends in
    // a slash, and such a file matches nothing.
    const QString name = QFileInfo(missingFile->toLocalFile()).fileName();
    return name.isEmpty() ? QList<QUrl>{} : index.value(name);
}

bool SVMacMissingFilesAssistantViewController::replace(const std::shared_ptr<SVMediaObject> &object, const QUrl &url)
{
    const auto document = this->document();
    const auto editing = slideshowCommands<SVSlideshowEditingCommands>(document.get());
    if (!editing)
        return false;
    // The exception stops here so that the loop in replaceFromFolder() can go on with the next
    // object. The recorded line names the new file that was tried, not the missing one.
    try {
        editing->replaceMediaFile(object, url);
        return true;
    } catch (const std::exception &error) {
        const QString description = QString::fromUtf8(error.what());
        platform::logAuthoring().error(className + QStringLiteral(".replaceMediaFile(of:with:)  ERROR  ") +
                                       description);
        m_failures << QStringLiteral("%1: %2").arg(url.toLocalFile(), description);
        return false;
    }
}

void SVMacMissingFilesAssistantViewController::replaceMediaFile(const std::shared_ptr<SVMediaObject> &object,
                                                                const QUrl &url, std::function<void()> completion)
{
    const auto document = this->document();
    // A refused request leaves the list and the failures of the previous one untouched, yet its
    // completion still runs. It is queued rather than called, so that it does not run before this
    // function has returned.
    if (!document || !slideshowCommands<SVSlideshowEditingCommands>(document.get()) || m_searching) {
        if (completion)
            platform::DispatchQueue::main().async(std::move(completion));
        return;
    }
    m_failures.clear();
    // The object matters only for a single file. For a folder it is ignored, and the whole list is
    // matched.
    if (!platform::FileFacts::isDirectory(url)) {
        const bool replaced = object && replace(object, url);
        finishRequest(replaced);
        if (completion)
            platform::DispatchQueue::main().async(std::move(completion));
        return;
    }
    // Set before the work is queued, so that a second request made meanwhile is refused; the
    // signal lets subscribers read isSearching().
    m_searching = true;
    m_didChange.send();
    std::weak_ptr<ViewController> weak = weak_from_this();
    // indexFolder() is static and touches no member, so it can run off the main thread. The lambda
    // is mutable because it moves the completion on to the main queue.
    platform::SharedQueues::concurrent().async([weak, url, completion = std::move(completion)]() mutable {
        FolderIndex index = indexFolder(url);
        platform::DispatchQueue::main().async([weak, index = std::move(index), completion = std::move(completion)] {
            // If the controller has gone during the listing, the index is dropped, but the
            // completion is still called.
            if (auto self = std::static_pointer_cast<SVMacMissingFilesAssistantViewController>(weak.lock())) {
                // Cleared first, because replaceFromFolder() ends by sending didChange, and
                // subscribers should then find the search over.
                self->m_searching = false;
                self->replaceFromFolder(index);
            }
            if (completion)
                completion();
        });
    });
}

void SVMacMissingFilesAssistantViewController::replaceFromFolder(const FolderIndex &index)
{
    bool replacedAny = false;
    // The list as shown; a replacement changes the model, not this copy.
    const std::vector<std::shared_ptr<SVMediaObject>> listed = m_mediaObjects;
    for (const auto &object : listed) {
        const QList<QUrl> candidates = fileURLs(missingFileURL(*object), index);
        if (candidates.isEmpty())
            continue;
        // One candidate is taken without a question; two or more go to chooseCandidate(). No
        // answer leaves this object alone and moves on to the next.
        const std::optional<QUrl> chosen =
            candidates.size() == 1 ? candidates.first() : chooseCandidate(*object, candidates);
        if (chosen && replace(object, *chosen))
            replacedAny = true;
    }
    finishRequest(replacedAny);
}

void SVMacMissingFilesAssistantViewController::finishRequest(bool replacedAny)
{
    const auto document = this->document();
    // One success is enough for a full save, even if other objects failed. A request that replaced
    // nothing skips it only when failures were recorded; a folder without any match still asks for
    // it.
    if (document && (replacedAny || m_failures.isEmpty()))
        document->forceFullSave();
    update();
}

std::optional<QUrl> SVMacMissingFilesAssistantViewController::chooseCandidate(const SVMediaObject &object,
                                                                              const QList<QUrl> &candidates)
{
    // A chooser that has been set takes the place of the dialog altogether.
    if (m_chooseCandidate)
        return m_chooseCandidate(object, candidates);
    QStringList paths;
    for (const QUrl &candidate : candidates)
        paths << candidate.toLocalFile();
    const auto missing = missingFileURL(object);
    bool accepted = false;
    // The candidates share one name, so the dialog offers full paths, the first one preselected.
    // The list is not editable, so the answer is one of these paths and can be turned straight
    // back into a URL. The call blocks until the user answers.
    const QString chosen = QInputDialog::getItem(
        sheet(),
        SVMacMissingFilesAssistantView::localized(QStringLiteral("MissingMediaFiles.candidates.title"),
                                                  QStringLiteral("Several Files Found")),
        SVMacMissingFilesAssistantView::localized(
            QStringLiteral("MissingMediaFiles.candidates.message"),
            QStringLiteral("More than one file in the folder is named \u201c%1\u201d. Which one should be used?"))
            .arg(missing ? QFileInfo(missing->toLocalFile()).fileName() : QString()),
        paths, 0, false, &accepted);
    if (!accepted || chosen.isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(chosen);
}
