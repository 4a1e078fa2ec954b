#pragma once

#include "TransitionTestSupport.h"

#include "core/model/CurveTestFixture.h"

#include "document/SVDocument.h"
#include "layers/SVImageObject.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/HVDoubleLinkedListElement.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QStringList>
#include <memory>
#include <vector>

// Every slide test starts and ends without stored slide or transition defaults, with a document that makes
// one undo step of every registration.
class SlideTest : public TransitionDefaultsTest {
protected:
    static void clearSlideDefaults()
    {
        for (const char *name : {"duration", "animated", "continueType"})
            platform::prefs().removeObject(QStringLiteral("SVSlideObject-") + QString::fromLatin1(name));
    }

    void SetUp() override
    {
        TransitionDefaultsTest::SetUp();
        clearSlideDefaults();
        undoManager->setGroupsByEvent(false);
        document->setUndoManager(undoManager);
    }
    void TearDown() override
    {
        clearSlideDefaults();
        TransitionDefaultsTest::TearDown();
    }

    // A slide attached to the document but not in its list.
    std::shared_ptr<SVSlideObject> attachedSlide()
    {
        auto slide = SVModelObject::make<SVSlideObject>(document, document);
        slide->setDocument(document);
        return slide;
    }

    // `count` slides in the document's list, linked and attached as after reading.
    std::vector<std::shared_ptr<SVSlideObject>> slideList(int count)
    {
        for (int i = 0; i < count; ++i)
            document->slideObjects().push_back(attachedSlide());
        generateLinkedList(document->slideObjects());
        return document->slideObjects();
    }

    static std::shared_ptr<SVImageObject> image()
    {
        return SVModelObject::make<SVImageObject>(std::shared_ptr<SVDocument>(), std::shared_ptr<platform::Object>());
    }
    static std::shared_ptr<SVAudioObject> audio()
    {
        return SVModelObject::make<SVAudioObject>(std::shared_ptr<SVDocument>(), std::shared_ptr<platform::Object>());
    }

    // Undoes every step; answers their names, latest first.
    QStringList undoAll()
    {
        QStringList names;
        while (undoManager->canUndo()) {
            names.append(undoManager->undoStepNames());
            undoManager->undo();
        }
        return names;
    }

    // The name the next undo step was registered under.
    QString nextUndo() const { return undoManager->undoStepNames().value(0); }

    std::shared_ptr<SVDocument> document = std::make_shared<SVDocument>();
    std::shared_ptr<platform::UndoManager> undoManager = std::make_shared<platform::UndoManager>();
};
