/*
 * Builds slides, transitions and audio items for the audio tests on top of a controller fixture. A
 * test first appends slides, then hangs items on them; both helpers keep their slide edits off the
 * undo stack.
 */
#pragma once

#include "core/model/ControllerTestFixture.h"

#include "document/SVMediaFileRef.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"

#include <QUrl>
#include <memory>
#include <vector>

// The controller fixture's document, with slides of 5 s that are each entered by a one-second dissolve.
class AudioTest : public ControllerTestFixture {
protected:
    void appendAudioSlides(int count)
    {
        undoManager->disableUndoRegistration();
        for (int i = 0; i < count; ++i) {
            auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
            slide->setDuration(5.0);
            slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType::dissolve, 1.0));
            controller->insertObject(slide, controller->countOfSlideObjects());
        }
        undoManager->enableUndoRegistration();
    }

    // Undo registration stays on here, unlike in the other helpers.
    void setTransition(qsizetype index, SVTransitionType type, double duration) const
    {
        slide(index)->setTransitionObject(SVModelObject::make<SVTransitionObject>(type, duration));
    }

    // An item on the slide at `index` (none for -1) spanning `lifetime` slides; no undo steps are left.
    std::shared_ptr<SVAudioObject> itemOn(qsizetype index, qint64 lifetime = 1)
    {
        auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        item->setLifetime(lifetime);
        if (index >= 0) {
            undoManager->disableUndoRegistration();
            // The list is copied, extended and assigned whole, so items already on the slide stay
            // and the new one comes last.
            std::vector<std::shared_ptr<SVAudioObject>> items = slide(index)->audioObjects();
            items.push_back(item);
            slide(index)->setAudioObjects(items);
            undoManager->enableUndoRegistration();
        } else {
            // Only the document is set, so the item has no parent slide.
            item->setDocument(document);
        }
        // This empties the whole stack, including steps the test made before the call.
        undoManager->removeAllActions();
        return item;
    }

    static std::shared_ptr<SVMediaFileRef> fileRef(const QString &path)
    {
        return SVModelObject::make<SVMediaFileRef>(SVMediaFileRef::Values{QUrl::fromLocalFile(path), {}, {}});
    }
};
