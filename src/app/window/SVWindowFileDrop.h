#pragma once

#include "import/SVPromise.h"

#include <QList>
#include <QUrl>
#include <exception>
#include <memory>
#include <vector>

class QMimeData;
class SVMacAuthoringDocument;
class SVMacDocumentWindow;
class SVModelObject;

// Files and folders dropped on a document window from the file manager: imported as layers at the
// playhead, with a progress window that can cancel, and a message when nothing could be imported.
class SVWindowFileDrop {
public:
    // Lets the window take the drops for the document, held weakly.
    static void install(SVMacDocumentWindow &window, const std::weak_ptr<SVMacAuthoringDocument> &document);
    // Local files and folders only, while the document is open and in authoring.
    static bool canAccept(const SVMacAuthoringDocument &document, const QMimeData &data);
    static void perform(SVMacAuthoringDocument &document, const QMimeData &data);
    // The files as layers at the playhead, folders by the files in them that give layers, in name order;
    // one undo step "Insert". A window shows the progress with a cancel button. Settles with the inserted
    // objects, or the import's error, which the window controller's showImportFailure also gets (none
    // without a window: the import is refused).
    // Tells the user why an import into the open document failed: over its window, through the window
    // controller's showImportFailure when set. Nothing for a cancelled import or a closing document.
    static void reportImportFailure(SVMacAuthoringDocument &document, std::exception_ptr error);
    static SVPromise<std::vector<std::shared_ptr<SVModelObject>>> importFiles(SVMacAuthoringDocument &document,
                                                                              const QList<QUrl> &urls);
};
