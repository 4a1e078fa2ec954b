#pragma once

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"
#include "SVAuthoringSlideshowControllerDelegate.h"

#include "document/SVDocumentConstants.h"
#include "document/SVMacDocument.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "support/TestSupport.h"

#include "platform/foundation/UndoManager.h"

#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace authoringfixtures {

// Slides with the given numbers of image layers, belonging to no document yet.
inline std::vector<std::shared_ptr<SVSlideObject>> slidesWithLayers(std::initializer_list<int> layerCounts)
{
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (const int layers : layerCounts) {
        auto slide = SVModelObject::make<SVSlideObject>();
        for (int index = 0; index < layers; ++index)
            slide->insertObjectInVisualObjects(SVModelObject::make<SVImageObject>(nullptr, nullptr), index);
        slides.push_back(slide);
    }
    return slides;
}

// A new, opened authoring document with its controller, as the program has it after File > New.
struct Show {
    std::shared_ptr<SVAuthoringDocument> document;
    std::shared_ptr<SVAuthoringSlideshowController> controller;

    Show()
    {
        document = SVMacDocument::create<SVAuthoringDocument>();
        document->didOpen(nullptr);
        testsupport::drainMainQueue();
        controller = document->authoringController();
        // Each registration outside a command is a step of its own, as in a test nothing ends the turn.
        undo().setGroupsByEvent(false);
    }

    platform::UndoManager &undo() const { return *document->undoManager(); }

    // One command of the program: the operation as one undo step, named as the command names it.
    template <class Operation> auto step(Operation &&operation, const QString &name = QStringLiteral("Edit"))
    {
        undo().beginUndoGrouping();
        struct Close {
            platform::UndoManager &manager;
            QString name;
            ~Close()
            {
                manager.endUndoGrouping();
                manager.setActionName(name);
            }
        } close{undo(), name};
        return operation();
    }

    // Slides with the given numbers of image layers, put in place without undo (as a read document is).
    void build(std::initializer_list<int> layerCounts)
    {
        document->setSlideObjects(slidesWithLayers(layerCounts));
        document->attachModelAfterReading();
        undo().removeAllActions();
    }

    std::shared_ptr<SVSlideObject> slide(qsizetype index) const
    {
        return controller->objectInSlideObjectsAtIndex(index);
    }
    qsizetype count() const { return controller->countOfSlideObjects(); }
    // Undo steps until none is left; answers how many there were.
    int undoAll() const
    {
        int steps = 0;
        while (undo().canUndo()) {
            undo().undo();
            ++steps;
        }
        return steps;
    }
    int redoAll() const
    {
        int steps = 0;
        while (undo().canRedo()) {
            undo().redo();
            ++steps;
        }
        return steps;
    }
};

// Writes every notification it hears as a line: "insert slide 2", "remove layer 0", ...
class RecordingDelegate : public SVAuthoringSlideshowControllerDelegate {
public:
    QStringList calls;
    void didChangeSlideshow() override { calls << QStringLiteral("slideshow"); }
    void didInsert(const std::shared_ptr<SVSlideObject> &, qsizetype index) override
    {
        calls << QStringLiteral("insert slide %1").arg(index);
    }
    void willRemove(const std::shared_ptr<SVSlideObject> &, qsizetype index) override
    {
        calls << QStringLiteral("remove slide %1").arg(index);
    }
    void didInsert(const std::shared_ptr<SVVisualObject> &, const std::shared_ptr<SVSlideObject> &,
                   qsizetype index) override
    {
        calls << QStringLiteral("insert layer %1").arg(index);
    }
    void willRemove(const std::shared_ptr<SVVisualObject> &, const std::shared_ptr<SVSlideObject> &,
                    qsizetype index) override
    {
        calls << QStringLiteral("remove layer %1").arg(index);
    }
    void didInsert(const std::shared_ptr<SVAudioObject> &, const std::shared_ptr<SVSlideObject> &,
                   qsizetype index) override
    {
        calls << QStringLiteral("insert audio %1").arg(index);
    }
    void willRemove(const std::shared_ptr<SVAudioObject> &, const std::shared_ptr<SVSlideObject> &,
                    qsizetype index) override
    {
        calls << QStringLiteral("remove audio %1").arg(index);
    }
    void didInsert(const std::shared_ptr<SVChapterObject> &, const std::shared_ptr<SVSlideObject> &) override
    {
        calls << QStringLiteral("insert chapter");
    }
    void willRemove(const std::shared_ptr<SVChapterObject> &, const std::shared_ptr<SVSlideObject> &) override
    {
        calls << QStringLiteral("remove chapter");
    }
};

// Saves the document into the package and waits for the save to finish.
inline SVMacDocument::SaveResult saveAndWait(SVMacDocument &document, const QUrl &url)
{
    SVMacDocument::SaveResult result;
    bool done = false;
    document.save(url, SVDocumentFileUTI, SVMacDocument::SaveOperation::saveAs,
                  [&](const SVMacDocument::SaveResult &r) {
                      result = r;
                      done = true;
                  });
    EXPECT_TRUE(testsupport::spinUntil([&] { return done; }));
    return result;
}

// The package opened again as the program opens it, after its did-open work has run.
inline std::shared_ptr<SVAuthoringDocument> reopen(const QUrl &url)
{
    auto document = SVMacDocument::open<SVAuthoringDocument>(url, SVDocumentFileUTI);
    EXPECT_TRUE(testsupport::spinUntil([&] { return document->hasOpened(); }));
    testsupport::drainMainQueue();
    return document;
}

} // namespace authoringfixtures

#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVVideoObject.h"

#include "platform/media/MediaFixtures.h"

namespace authoringfixtures {

// A layer or audio item made from a file as a drop makes it: the file in the package, the original's
// location as identifier.
template <class Object> std::shared_ptr<Object> mediaFrom(SVDocument &document, const QString &path)
{
    auto object = SVModelObject::make<Object>(nullptr, nullptr);
    const QUrl url = QUrl::fromLocalFile(path);
    object->setWorkingFileRef(document.importMediaFile(url));
    object->setOriginalFileRef(std::make_shared<SVAbsoluteFileRef>(url));
    object->setMediaFileIdentifier(path);
    return object;
}

inline QString photoFile(const QString &name, int width = 64, int height = 48)
{
    const QString path = testsupport::temporaryFolder() + u'/' + name;
    mediafixtures::writeFile(path, mediafixtures::jpegWithOrientation(width, height, 0));
    return path;
}

inline std::shared_ptr<SVImageObject> photo(SVDocument &document, const QString &name)
{
    return mediaFrom<SVImageObject>(document, photoFile(name));
}

} // namespace authoringfixtures
