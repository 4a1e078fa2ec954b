#pragma once

#include "controls/SVModalSheetController.h"

#include "platform/foundation/Subject.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SVAuthoringDocument;
class SVMacAuthoringDocument;
class SVMediaObject;
class QWidget;
struct SVPaneContext;

// The sheet that locates the media files of a slideshow that have gone missing: it lists the layers and
// audio items whose files cannot be found and replaces them with a file the user picks, or with the
// files of the same names found below a folder the user picks. Main thread only.
class SVMacMissingFilesAssistantViewController : public SVModalSheetController {
public:
    // The file names below a folder, each with every file of that name, listed once per folder request.
    using FolderIndex = QHash<QString, QList<QUrl>>;
    // Asked when several files below the folder carry the missing file's name: the one to take, none to
    // leave the object as it is.
    using CandidateChooser =
        std::function<std::optional<QUrl>(const SVMediaObject &object, const QList<QUrl> &candidates)>;

    // "slideshow.missing-files-assistant": enabled while the slideshow misses media files; opens the sheet on
    // the context's window.
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context);
    // Opens the sheet on the window; nothing without a document or a window.
    static void showSheet(const std::shared_ptr<SVAuthoringDocument> &document, QWidget *window);
    // The same on the document's own window.
    static void showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document);

    static std::shared_ptr<SVMacMissingFilesAssistantViewController>
    make(const std::shared_ptr<SVAuthoringDocument> &document);

    std::shared_ptr<SVAuthoringDocument> document() const { return m_document.lock(); }
    // As last computed, in slideshow order.
    const std::vector<std::shared_ptr<SVMediaObject>> &mediaObjects() const { return m_mediaObjects; }
    // Sent after mediaObjects or the outcome of a request changed.
    platform::Publisher<> &didChange() { return m_didChange; }

    void update();
    std::vector<std::shared_ptr<SVMediaObject>> mediaObjectsWithMissingFiles() const;

    // A file replaces the object's file. A folder is listed once, off the main thread; then every listed
    // object whose file name is found there gets that file, the user choosing where several files carry
    // the name. A failed replacement is logged and reported in failures(); the others go on. The list is
    // refreshed and the next save is a full one. `completion` runs on the main queue when all is done.
    void replaceMediaFile(const std::shared_ptr<SVMediaObject> &object, const QUrl &url,
                          std::function<void()> completion = {});
    // A folder request is under way.
    bool isSearching() const { return m_searching; }
    // What went wrong in the last request, one line per object; empty when nothing did.
    const QStringList &failures() const { return m_failures; }

    void setCandidateChooser(CandidateChooser chooser) { m_chooseCandidate = std::move(chooser); }

    // The URL the object's file was last known at: its original reference, else the working reference's
    // original, else its source; none when all are missing.
    static std::optional<QUrl> missingFileURL(const SVMediaObject &object);
    // Every file below the folder at any depth, by name; empty when the folder cannot be listed. Any thread.
    static FolderIndex indexFolder(const QUrl &folder);
    // The files of the index named exactly (letter case included) like the missing file.
    static QList<QUrl> fileURLs(const std::optional<QUrl> &missingFile, const FolderIndex &index);

protected:
    explicit SVMacMissingFilesAssistantViewController(const std::shared_ptr<SVAuthoringDocument> &document);
    QWidget *loadView() override;

private:
    // Replaces one object's file; false (logged and recorded) when it throws.
    bool replace(const std::shared_ptr<SVMediaObject> &object, const QUrl &url);
    void replaceFromFolder(const FolderIndex &index);
    void finishRequest(bool replacedAny);
    std::optional<QUrl> chooseCandidate(const SVMediaObject &object, const QList<QUrl> &candidates);

    std::weak_ptr<SVAuthoringDocument> m_document;
    std::vector<std::shared_ptr<SVMediaObject>> m_mediaObjects;
    platform::Subject<> m_didChange;
    QStringList m_failures;
    bool m_searching = false;
    CandidateChooser m_chooseCandidate;
};
