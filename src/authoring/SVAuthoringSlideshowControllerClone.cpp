// Clones: new, independent documents holding a chosen part of the show, for the export and for snippets.

#include "SVAuthoringSlideshowController.h"

#include "SVImageFileResizer.h"

#include "document/SVDocument.h"
#include "layers/SVCreditsUpdateBatch.h"
#include "layers/SVVisualObject.h"
#include "model/SVColor.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"

#include <algorithm>
#include <set>

std::shared_ptr<SVDocument> SVAuthoringSlideshowController::clone(const DocumentFactory &makeDocument)
{
    std::vector<qsizetype> all(static_cast<std::size_t>(countOfSlideObjects()));
    for (std::size_t index = 0; index < all.size(); ++index)
        all[index] = static_cast<qsizetype>(index);
    return clone(makeDocument, all);
}

std::shared_ptr<SVDocument> SVAuthoringSlideshowController::clone(const DocumentFactory &makeDocument,
                                                                  const std::vector<qsizetype> &slideIndexes)
{
    const std::set<qsizetype> chosen(slideIndexes.begin(), slideIndexes.end());

    // Every slide is copied before anything is built: a slide that cannot be copied fails the clone as a
    // whole, rather than leaving a show whose slides no longer line up with the chosen indexes.
    std::vector<std::shared_ptr<SVSlideObject>> copies;
    for (const std::shared_ptr<SVSlideObject> &slide : slideObjects()) {
        std::shared_ptr<SVSlideObject> copy = deepCopy(slide);
        if (!copy) {
            throw SVModelObject::Error(SVModelObject::Errors::deepCopyFailed,
                                       QStringLiteral("A slide of the show could not be copied into the clone"));
        }
        copies.push_back(std::move(copy));
    }

    const std::shared_ptr<SVDocument> clone = makeDocument();
    const std::shared_ptr<SVAuthoringSlideshowController> controller = makeAndRegister(clone);
    SVSettings::copy(settings(), clone->settings());
    {
        const SVCreditsUpdateBatch credits;
        for (std::size_t index = 0; index < copies.size(); ++index)
            controller->insertObject(copies[index], static_cast<qsizetype>(index));
    }
    for (const std::shared_ptr<SVAudioObject> &audio : controller->audioObjects())
        audio->setLinkedToSlides(true);

    // What was not chosen goes, locked or not: the clone holds exactly the chosen part.
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    std::vector<std::shared_ptr<SVVisualObject>> layers;
    std::vector<std::shared_ptr<SVAudioObject>> audioItems;
    const std::vector<std::shared_ptr<SVSlideObject>> cloneSlides = controller->slideObjects();
    for (std::size_t index = 0; index < cloneSlides.size(); ++index) {
        const std::shared_ptr<SVSlideObject> &slide = cloneSlides[index];
        if (!chosen.count(static_cast<qsizetype>(index))) {
            slides.push_back(slide);
            layers.insert(layers.end(), slide->visualObjects().begin(), slide->visualObjects().end());
        }
        for (const std::shared_ptr<SVAudioObject> &audio : slide->audioObjects()) {
            const std::vector<qsizetype> spanned = audio->slideIndexes();
            if (std::none_of(spanned.begin(), spanned.end(), [&](qsizetype i) { return chosen.count(i) > 0; }))
                audioItems.push_back(audio);
        }
    }
    // The audio goes first and by itself: with its slides selected, the selection would leave it to the
    // stash, which keeps linked items whose slides are deleted.
    // Locks are the source's business: in the clone they would only keep unchosen content.
    // A locked slide keeps its list of audio items; its lock comes back once the unchosen items are gone.
    std::vector<std::shared_ptr<SVSlideObject>> relock;
    for (const auto &slide : cloneSlides) {
        if (slide->locked() && std::find(slides.begin(), slides.end(), slide) == slides.end())
            relock.push_back(slide);
        slide->setLocked(false);
    }
    for (const auto &layer : layers)
        layer->setLocked(false);
    for (const auto &audio : audioItems)
        audio->setLocked(false);
    for (const std::shared_ptr<SVAudioObject> &audio : audioItems)
        controller->deleteObject(audio);
    if (!slides.empty() || !layers.empty()) {
        controller->select(slides, layers, {}, false);
        controller->deleteSelection(DeleteMode::all);
    }
    for (const auto &slide : relock)
        slide->setLocked(true);
    controller->select(std::vector<std::shared_ptr<SVModelObject>>{}, false);
    clone->updateCheckpointTimes();
    // A new document: nothing of its making is for the user to undo.
    if (platform::UndoManager *undo = clone->undoManager())
        undo->removeAllActions();
    return clone;
}

std::shared_ptr<SVDocument> SVAuthoringSlideshowController::clone(const DocumentFactory &makeDocument,
                                                                  const std::optional<QString> &playbackVariant)
{
    std::vector<qsizetype> chosen;
    const std::vector<std::shared_ptr<SVSlideObject>> slides = slideObjects();
    for (std::size_t index = 0; index < slides.size(); ++index) {
        const std::shared_ptr<SVChapterObject> chapter = slides[index]->currentChapter();
        if (!chapter || chapter->isIncluded(playbackVariant))
            chosen.push_back(static_cast<qsizetype>(index));
    }
    return clone(makeDocument, chosen);
}

std::shared_ptr<SVSlideObject>
SVAuthoringSlideshowController::deepCopy(const std::shared_ptr<SVSlideObject> &slide) const
{
    if (!slide)
        return nullptr;
    try {
        return slide->deepCopyAs<SVSlideObject>();
    } catch (const std::exception &error) {
        platform::logAuthoring().error(QStringLiteral("ERROR ") + QString::fromUtf8(error.what()));
        return nullptr;
    }
}

void SVAuthoringSlideshowController::copyTransition(const SVTransitionObject *source, SVTransitionObject *target)
{
    if (!source || !target || target->locked())
        return;
    target->setTypeValue(source->typeValue());
    target->setDuration(source->duration());
    target->setAngle(source->angle());
    target->setSoftness(source->softness());
    target->setAmount(source->amount());
    target->setDirection(source->direction());
    target->setOption(source->option());
    if (source->color() && !target->color()) {
        auto black = SVModelObject::make<SVColor>(0.0, 0.0, 0.0, 1.0);
        target->setColor(black);
        black->setDocument(target->document());
        black->setParent(target->weak_from_this().lock());
    }
    copyColor(source->color().get(), target->color().get());
}

void SVAuthoringSlideshowController::resizeImageFiles(const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                                                      double maxZoom, double quality)
{
    SVImageFileResizer::resizeImageFiles(layers, maxZoom, quality, document());
}

void SVAuthoringSlideshowController::resizeImageFile(SVVisualObject &layer, double quality)
{
    SVImageFileResizer::resizeImageFile(layer, quality, document());
}
