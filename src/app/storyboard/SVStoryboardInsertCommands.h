#pragma once

#include "pane/SVPaneContext.h"

#include "import/SVPromise.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

class SVMacStoryboardViewController;
class SVMediaImporter;
class SVModelObject;

// The storyboard's insert commands of a document window: pictures, videos, texts and routes chosen in a
// file dialog, an audio file, a blank slide and a new text, each at the playhead. The model work is the
// authoring controller's and the importer's; these ask for the files, show the import's progress and tell
// the user what could not be done.
class SVStoryboardInsertCommands {
public:
    // `tellProblem` tells the user why a command could not do its work. The storyboard pane is held weakly.
    SVStoryboardInsertCommands(SVPaneContext context, std::shared_ptr<SVMediaImporter> importer,
                               const std::shared_ptr<SVMacStoryboardViewController> &storyboard,
                               std::function<void(const QString &message)> tellProblem);

    // How a command asks the user for files: the types are type identifiers or bare extensions ("gpx").
    // The answer is the chosen files in order, empty when the user cancels.
    struct FileRequest {
        QString buttonLabel;
        QStringList allowedTypes;
        bool allowsMultipleSelection = true;
    };
    using FileChooser = std::function<QList<QUrl>(const FileRequest &request)>;
    // Unset: a modal file dialog over the window. Tests put their own here.
    FileChooser chooseFiles;

    // Inserting at the playhead; the playhead of the moment the command starts is the place throughout.
    // The chosen files are copied and analysed off the main thread with a progress window; the promise
    // settles once the layers are in, as one undo step (with nothing when no file gives a layer).
    SVPromise<std::vector<std::shared_ptr<SVModelObject>>> insertVisualFiles(const QStringList &types);
    void insertAudioFile();
    void insertBlankSlide();
    void addText();

private:
    QList<QUrl> askForFiles(const FileRequest &request);

    SVPaneContext m_context;
    std::shared_ptr<SVMediaImporter> m_importer;
    std::weak_ptr<SVMacStoryboardViewController> m_storyboard;
    std::function<void(const QString &message)> m_tellProblem;
};
