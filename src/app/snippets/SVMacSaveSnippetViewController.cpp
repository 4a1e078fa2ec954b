/*
 * Carries a snippet from the menu item to a tagged file. The menu handler opens the sheet through
 * showSheet() and make(), the view changes the entries through the setters, and ok() checks the
 * target before handing it to saveSnippet(). File name, URL and identifier are not stored but
 * derived from the entries and the document's stage size when asked for. The document is held
 * weakly, so it is locked anew at each use and may be gone. In saving, the order matters: settings
 * first, then the write, then the tag.
 */
#include "SVMacSaveSnippetViewController.h"

#include "SVMacSaveSnippetView.h"
#include "pane/SVMacAuthoringDocument.h"
#include "pane/SVMacModalPrompts.h"
#include "pane/SVPaneHandlers.h"
#include "preferences/SVPrefs.h"

#include "SVAuthoringSlideshowController.h"
#include "SViOSSnippetController.h"
#include "controllers/SVSlideObjectsController.h"
#include "document/SVDocumentConstants.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVMediaObject.h"
#include "model/SVSnippetInfo.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "snippets/SVSnippetsController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileFacts.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoGroupGuard.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>
#include <cerrno>

const QString SVMacSaveSnippetViewController::stringTable = QStringLiteral("SVMacSaveSnippetViewController");
const QString SVMacSaveSnippetViewController::settingsStringTable = QStringLiteral("SVMacSettingsViewController");
const QString &SVMacSaveSnippetViewController::identifierAttribute =
    SVSnippetsController::ExtendedAttributeKey::snippetIdentifier;

namespace {

// Serves both to strip the ending from names and to add it. The comparison is case-sensitive, so
// filename() lowercases the typed name first.
const QString extension = QStringLiteral(".svs");

QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), SVMacSaveSnippetViewController::stringTable);
}

// Nothing a file name may not hold, and nothing that would show as something else: the path separator
// and the control characters (line breaks and NUL among them) become "-".
QString withoutSeparators(QString name)
{
    // Works on the function's own copy and swaps one character for one, so the length stays the
    // same: "a/b" becomes "a-b", and a tab between two letters becomes "-" as well.
    for (QChar &character : name) {
        if (character == u'/' || character.category() == QChar::Other_Control ||
            character.category() == QChar::Separator_Line || character.category() == QChar::Separator_Paragraph)
            character = u'-';
    }
    return name;
}

// A clone works in a folder of its own while its layers and sounds still name the show's files: each takes
// a working file of the clone's own, so that the written snippet holds its media.
void bringMediaFiles(SVDocument &clone)
{
    // Passes over layers that are not media, for which the cast below gives null, and media
    // without a working file, which have nothing to bring.
    const auto adopt = [&clone](const std::shared_ptr<SVMediaObject> &object) {
        if (object && object->workingFileRef())
            clone.importMediaFile(*object);
    };
    for (const auto &slide : clone.slideObjects()) {
        for (const auto &layer : slide->visualObjects())
            adopt(std::dynamic_pointer_cast<SVMediaObject>(layer));
        for (const auto &audio : slide->audioObjects())
            adopt(audio);
    }
}

} // namespace

// ---- Menu and sheet ----

std::optional<QUrl> SVMacSaveSnippetViewController::defaultUserSnippetsFolder()
{
    return SVSnippetsController::shared().userSnippetsFolderURL();
}

HVMenuItemHandlers SVMacSaveSnippetViewController::menuItemHandlers(const SVPaneContext &context, SnippetsFolder folder)
{
    // The folder function is stored, not called: the folder is looked up when the item is chosen,
    // not when the menu is built. A document of another kind becomes null in the cast, and
    // showSheet() then does nothing.
    return {panehandlers::handler(
        context, QStringLiteral("file.save-snippet"),
        [folder = std::move(folder)](const SVPaneContext &kept, QAction &) {
            showSheet(std::dynamic_pointer_cast<SVMacAuthoringDocument>(kept.lockedDocument()), folder);
        })};
}

void SVMacSaveSnippetViewController::showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document,
                                               const SnippetsFolder &folder)
{
    // Checked before the folder function runs, so that without a window no folder is looked up or
    // made and no usage event is logged.
    QWidget *window = document ? documentWindow(*document) : nullptr;
    if (!window)
        return;
    platform::logGeneral().debug(QStringLiteral("usage event save-snippet"));
    // An empty function counts as having no folder; the sheet still opens, and ok() then only
    // closes it.
    make(document, folder ? folder() : std::nullopt)->presentAsSheet(window);
}

std::shared_ptr<SVMacSaveSnippetViewController>
SVMacSaveSnippetViewController::make(const std::shared_ptr<SVMacAuthoringDocument> &document,
                                     std::optional<QUrl> userSnippetsFolder)
{
    // The constructor is private, which std::make_shared could not reach. Shared ownership is
    // required, because ok() calls shared_from_this().
    auto controller = std::shared_ptr<SVMacSaveSnippetViewController>(
        new SVMacSaveSnippetViewController(document, std::move(userSnippetsFolder)));
    // Without a document the members keep their defaults: empty texts, resize behaviour 1 and not
    // universal.
    if (!document)
        return controller;
    // Takes out every occurrence, not just the ending. The fields are assigned directly here
    // rather than through the setters, so prefilling announces no change.
    controller->m_name = document->displayName().remove(extension);
    if (const auto settings = document->settings()) {
        const auto info = settings->snippetInfo();
        controller->m_creatorURL = info ? info->creatorURL() : QString();
        controller->m_universal = info && info->universal();
        controller->m_resizeBehavior = settings->resizeBehavior();
        // Tests for empty text rather than for missing snippet info, so info with a blank creator
        // falls through to the e-mail and then to the web address too.
        if (controller->m_creatorURL.isEmpty())
            controller->m_creatorURL = settings->email();
        if (controller->m_creatorURL.isEmpty())
            controller->m_creatorURL = settings->url();
    }
    return controller;
}

SVMacSaveSnippetViewController::SVMacSaveSnippetViewController(std::weak_ptr<SVMacAuthoringDocument> document,
                                                               std::optional<QUrl> userSnippetsFolder)
    : m_document(std::move(document)), m_userSnippetsFolder(std::move(userSnippetsFolder))
{
    platform::logGeneral().debug(QStringLiteral("SVMacSaveSnippetViewController.init(with:)"));
}

SVMacSaveSnippetViewController::~SVMacSaveSnippetViewController()
{
    platform::logGeneral().debug(QStringLiteral("SVMacSaveSnippetViewController.deinit"));
}

QWidget *SVMacSaveSnippetViewController::loadView()
{
    // The pointers name the base class's members, but both are virtual, so the buttons reach
    // cancel() and ok() of this class.
    return new SVMacSaveSnippetView(*this, weakAction(&SVModalSheetController::cancel),
                                    weakAction(&SVModalSheetController::ok));
}

void SVMacSaveSnippetViewController::viewWillAppear()
{
    SVModalSheetController::viewWillAppear();
    if (QDialog *window = sheet())
        window->setWindowTitle(text("Save Snippet"));
    if (auto *view = dynamic_cast<SVMacSaveSnippetView *>(this->view()))
        view->nameField()->setFocus(Qt::OtherFocusReason);
}

// ---- Entries ----

void SVMacSaveSnippetViewController::setName(const QString &name)
{
    if (name == m_name)
        return;
    // Sent before the assignment, so an observer that reads the value inside its handler still
    // gets the old one. An equal value returns above without any announcement; the other setters
    // follow the same pattern.
    m_objectWillChange.send();
    m_name = name;
}

void SVMacSaveSnippetViewController::setCreatorURL(const QString &creatorURL)
{
    if (creatorURL == m_creatorURL)
        return;
    m_objectWillChange.send();
    m_creatorURL = creatorURL;
}

void SVMacSaveSnippetViewController::setResizeBehavior(qint64 resizeBehavior)
{
    if (resizeBehavior == m_resizeBehavior)
        return;
    m_objectWillChange.send();
    m_resizeBehavior = resizeBehavior;
}

void SVMacSaveSnippetViewController::setUniversal(bool universal)
{
    if (universal == m_universal)
        return;
    m_objectWillChange.send();
    m_universal = universal;
}

// ---- Names ----

std::optional<QString> SVMacSaveSnippetViewController::filename(const QString &name, bool universal, qint64 width,
                                                                qint64 height)
{
    // Trimming serves only this test; the name itself keeps its outer blanks, which turn into "-".
    // In full, "My Clip.svs" at 1920 by 1080 becomes "my-clip.svs", then "my-clip", then
    // "my-clip-1920x1080.svs".
    if (name.trimmed().isEmpty())
        return std::nullopt;
    QString result = name.toLower().replace(u' ', u'-');
    // Once the name ends with ".svs", inner occurrences go as well: "a.svs.b.svs" becomes "a.b",
    // while "a.svs.b" stays as it is. The name ".svs" becomes empty here and is refused below.
    if (result.endsWith(extension))
        result.remove(extension);
    result = withoutSeparators(result);
    // "." and ".." and every other name of a hidden file: the snippet would not be listed.
    if (result.isEmpty() || result.startsWith(u'.'))
        return std::nullopt;
    // The stage size is part of the name, so the same title saved at two sizes gives two files,
    // while a universal snippet has one name whatever the size.
    if (universal)
        result += QStringLiteral("-universal");
    else
        result += QStringLiteral("-%1x%2").arg(width).arg(height);
    if (!result.endsWith(extension))
        result += extension;
    return result;
}

QString SVMacSaveSnippetViewController::snippetIdentifier(const QString &creatorURL, const QString &filename)
{
    QString identifier;
    // A creator without a dot adds nothing, so the identifier then starts with "snippet.". For the
    // creator "one.two" and the file "clip-universal.svs" the result is
    // "two.one.snippet.clip-universal".
    if (!creatorURL.isEmpty() && creatorURL.contains(u'.')) {
        QString domain = creatorURL;
        for (const char *scheme : {"http://", "https://", "mailto://", "www://"})
            domain.remove(QString::fromLatin1(scheme));
        QStringList labels = domain.split(u'.');
        std::reverse(labels.begin(), labels.end());
        for (const QString &label : labels)
            identifier += label + u'.';
    }
    identifier += QStringLiteral("snippet.");
    // remove() edits in place, so it works on a copy of the constant argument.
    identifier += QString(filename).remove(extension);
    return identifier;
}

std::optional<QUrl> SVMacSaveSnippetViewController::target(const QUrl &folder, const QString &filename)
{
    if (!folder.isLocalFile() || filename.isEmpty() || filename == u"." || filename == u".." || filename.contains(u'/'))
        return std::nullopt;
    // Cleaning drops a trailing slash, without which the comparison with the parent path below
    // would fail: "/a/b/" becomes "/a/b", which is also the parent of "/a/b/c.svs".
    const QString base = QDir::cleanPath(folder.toLocalFile());
    const QString path = QDir::cleanPath(base + u'/' + filename);
    // Checks the finished path as well as the name: its parent must be the folder itself and its
    // last part the name unchanged by cleaning.
    if (QFileInfo(path).path() != base || QFileInfo(path).fileName() != filename)
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

std::vector<qsizetype> SVMacSaveSnippetViewController::selectionIndexes() const
{
    std::vector<qsizetype> indexes;
    const auto document = m_document.lock();
    const auto controller =
        document ? std::dynamic_pointer_cast<SVAuthoringSlideshowController>(document->slideshowController()) : nullptr;
    if (!controller || !controller->slideObjectsController())
        return indexes;
    for (const auto &slide : controller->slideObjectsController()->selectedObjectsOf<SVSlideObject>()) {
        // A slide that has no position is left out rather than counted as 0.
        if (const auto index = slide ? slide->index() : std::nullopt)
            indexes.push_back(*index);
    }
    // The selection need not come in slide order: positions 4, 1, 2 become 1, 2, 4.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

std::optional<QString> SVMacSaveSnippetViewController::filename() const
{
    const auto document = m_document.lock();
    const auto settings = document ? document->settings() : nullptr;
    // Without a document or settings the size counts as 0, so a name "clip" still gives
    // "clip-0x0.svs" unless the snippet is universal.
    return filename(m_name, m_universal, settings ? settings->width() : 0, settings ? settings->height() : 0);
}

std::optional<QUrl> SVMacSaveSnippetViewController::fileURL() const
{
    const std::optional<QString> name = filename();
    // Both must be present before target() makes the last check, so an empty result can mean a
    // missing folder, a refused name or a refused path. ok() tells the first apart by testing the
    // folder beforehand.
    if (!m_userSnippetsFolder || !name)
        return std::nullopt;
    return target(*m_userSnippetsFolder, *name);
}

QString SVMacSaveSnippetViewController::snippetIdentifier() const
{
    // Built from the same derived file name as the URL, so the two agree. It therefore changes
    // with the stage size and the universal flag, not just with the typed name.
    const std::optional<QString> name = filename();
    return name ? snippetIdentifier(m_creatorURL, *name) : QString();
}

// ---- OK, Cancel and the save ----

void SVMacSaveSnippetViewController::ok()
{
    if (!m_userSnippetsFolder) {
        dismiss();
        return;
    }
    const std::optional<QUrl> url = fileURL();
    if (!url) {
        SVMacModalPrompts::Alert alert;
        alert.identifier = QStringLiteral("SVMacSaveSnippetViewController.invalidName");
        alert.message = text("Alert.invalidName.title");
        alert.informativeText = text("Alert.invalidName.message");
        alert.buttons = QStringList{platform::localized(QStringLiteral("OK"), settingsStringTable)};
        alert.parent = sheet();
        SVMacModalPrompts::runAlert(alert);
        // Returns without dismissing, so the entries stay and the name can be corrected.
        return;
    }
    bool saves = true;
    // exists() follows a symbolic link and is false when the link's target is missing; the second
    // test makes such a link count as an existing file too.
    if (QFileInfo(url->toLocalFile()).exists() || QFileInfo(url->toLocalFile()).isSymLink()) {
        SVMacModalPrompts::Alert alert;
        alert.identifier = QStringLiteral("SVMacSaveSnippetViewController.replace");
        alert.message = text("Alert.replace.title");
        alert.informativeText = text("Alert.replace.message");
        alert.buttons = QStringList{text("Replace"), text("Cancel")};
        alert.parent = sheet();
        // The result is the position in the button list above, so 0 is Replace and the order of
        // that list matters. Any other answer skips the save, though the sheet still closes below.
        saves = SVMacModalPrompts::runAlert(alert) == 0;
    }
    // Kept while the sheet lets go of it.
    const auto self = shared_from_this();
    // Closed before saving starts, so messages from the save appear over the document's window,
    // not over a sheet that is going away.
    dismiss();
    if (saves)
        saveSnippet(*url);
}

void SVMacSaveSnippetViewController::cancel()
{
    dismiss();
}

std::shared_ptr<SVDocument>
SVMacSaveSnippetViewController::documentToWrite(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    // Outside the selection mode the open document itself is returned, not a copy. saveSnippet()
    // recognises this by comparing pointers.
    if (SVPrefs::shared().saveSnippetMode.value() != SVPrefs::SaveSnippetMode::selection)
        return document;
    // Used without a null check: the caller must already have made sure that the document has a
    // controller of this type, as saveSnippet() does.
    const auto controller = std::dynamic_pointer_cast<SVAuthoringSlideshowController>(document->slideshowController());
    try {
        const std::shared_ptr<SVDocument> clone = controller->clone(
            [] { return std::static_pointer_cast<SVDocument>(SVMacDocument::create<SVAuthoringDocument>()); },
            selectionIndexes());
        // Stands inside the try block so that a media file that cannot be brought over is reported
        // like a failed clone and no incomplete snippet is written.
        bringMediaFiles(*clone);
        return clone;
    } catch (const std::exception &failure) {
        platform::logGeneral().error(QStringLiteral("SVMacSaveSnippetViewController.saveSnippet(to:) - ") +
                                     QString::fromUtf8(failure.what()));
        SVMacModalPrompts::presentError(documentWindow(*document), text("The snippet could not be saved."),
                                        SVMacModalPrompts::describe(std::current_exception()));
        // The user has already seen the reason, so the caller stops on null without a second
        // message.
        return nullptr;
    }
}

void SVMacSaveSnippetViewController::saveSnippet(const QUrl &url)
{
    const auto document = m_document.lock();
    // The document may have closed since the sheet opened. The controller is tested here because
    // documentToWrite() relies on it.
    if (!document || !std::dynamic_pointer_cast<SVAuthoringSlideshowController>(document->slideshowController()))
        return;
    const auto written = std::dynamic_pointer_cast<SVMacDocument>(documentToWrite(document));
    const auto settings = written ? written->settings() : nullptr;
    if (!written || !settings)
        return;
    // Derived from the open document's stage size even when a clone is written, which matches the
    // way ok() arrived at the URL.
    const QString identifier = snippetIdentifier();
    {
        // In the whole-slideshow mode these are edits of the open document, undone as one step.
        platform::UndoGroupGuard step(written == document ? document->undoManager() : nullptr, text("Save Snippet"),
                                      platform::UndoGroupGuard::Placement::ownStep);
        // The inner block ends the undo step before the save begins. For a clone the guard gets no
        // undo manager, since its edits are not the user's to undo.
        settings->setResizeBehavior(m_resizeBehavior);
        if (const auto info = settings->snippetInfo()) {
            info->setIdentifier(identifier);
            info->setCreatorURL(m_creatorURL);
            info->setUniversal(m_universal);
            // There is one typed name, so the three languages get the same text.
            info->setDisplayNames(
                {{QStringLiteral("en"), m_name}, {QStringLiteral("de"), m_name}, {QStringLiteral("fr"), m_name}});
        }
    }
    // A folder that cannot be made shows as the save's own failure.
    QDir().mkpath(QFileInfo(url.toLocalFile()).path());

    // The completion holds the URL, the identifier and the window's document, never the sheet.
    const std::weak_ptr<SVMacAuthoringDocument> weakDocument = document;
    // The extra level of pointer gives copies of the completion one common slot, which a single
    // reset() empties. It keeps the clone alive after this function returns; for the open document
    // the slot is null and the reset changes nothing.
    auto keptClone = std::make_shared<std::shared_ptr<SVMacDocument>>(written == document ? nullptr : written);
    written->save(url, SVDocumentFileUTI, SVMacDocument::SaveOperation::saveTo,
                  [url, identifier, weakDocument, keptClone](const SVMacDocument::SaveResult &result) {
                      // The clone goes once its save has returned, not inside it.
                      platform::DispatchQueue::main().async([keptClone] { keptClone->reset(); });
                      // A save can fail without giving an error, so both are tested; the general
                      // text then stands in for the missing description.
                      if (!result.written || result.error) {
                          const auto owner = weakDocument.lock();
                          const QString detail = result.error ? SVMacModalPrompts::describe(result.error)
                                                              : text("The slideshow could not be written.");
                          platform::logGeneral().error(
                              QStringLiteral("SVMacSaveSnippetViewController.saveSnippet(to:) - %1: %2")
                                  .arg(url.toLocalFile(), detail));
                          // The document may have closed while the save was running; the message
                          // is then shown without a window of its own.
                          SVMacModalPrompts::presentError(owner ? documentWindow(*owner) : nullptr,
                                                          text("The snippet could not be saved."), detail);
                          return;
                      }
                      try {
                          // Runs only after a successful write, as the attribute belongs to the
                          // file now at that URL. A file error here is logged and not shown, since
                          // the snippet itself has been saved.
                          platform::FileFacts::setTextAttribute(url, identifierAttribute, identifier);
                      } catch (const platform::FileError &failure) {
                          // The snippet stays: listings find it without its tag.
                          platform::logGeneral().debug(
                              QStringLiteral("SVMacSaveSnippetViewController.saveSnippet(to:) no attribute - ") +
                              QString::fromUtf8(failure.what()));
                      }
                  });
}
