// Stand-ins for the audio, smart-group and clone operations that the editing operations call, so that the
// editing operations work on their own: no stash is taken (only the mark that one is in progress, so that
// the end-of-show follow-ups run once, at the restore), no lifetime is shortened, no credits or smart groups
// are touched. The audio, smart-group and clone files replace this file.

#include "SVAuthoringSlideshowController.h"

#include "document/SVDocument.h"
#include "model/SVColor.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

void SVAuthoringSlideshowController::stashAudioObjects()
{
    if (!m_stashedAudioObjects)
        m_stashedAudioObjects.emplace();
}

void SVAuthoringSlideshowController::restoreStashedAudioObjects()
{
    if (!m_stashedAudioObjects)
        return;
    m_stashedAudioObjects.reset();
    fixEndOfSlideshowByAddingOrRemovingBlankSlides(true, true);
    if (const auto document = this->document())
        document->setNeedsUpdateCheckpointTimes();
    updateAuthoringState();
}

qint64 SVAuthoringSlideshowController::possiblyShortenLifetime(qint64 trackIndex, qsizetype slideIndex,
                                                               qint64 lifetime) const
{
    (void)trackIndex;
    (void)slideIndex;
    return lifetime;
}

std::optional<qsizetype> SVAuthoringSlideshowController::indexOfLastSlideWithPlayingAudio() const
{
    std::optional<qsizetype> last;
    for (const auto &slide : slideObjects()) {
        for (const auto &audio : slide->audioObjects()) {
            if (const auto outgoing = audio->outgoingSlideIndex(); outgoing && *outgoing >= 1)
                last = std::max(last.value_or(0), *outgoing - 1);
        }
    }
    return last;
}

void SVAuthoringSlideshowController::removeDuplicateAudioCredits() {}

void SVAuthoringSlideshowController::adjustSlideDurationsToAudioMarkers(const std::vector<std::shared_ptr<SVSlideObject>> &slides)
{
    (void)slides;
}

bool SVAuthoringSlideshowController::hasActiveAudioMarker(const SVSlideObject &slide) const
{
    (void)slide;
    return false;
}

std::vector<std::shared_ptr<SVVisualObject>>
SVAuthoringSlideshowController::updateSmartGroupContentWithMasterVisualObject(const std::shared_ptr<SVVisualObject> &master,
                                                                              bool adjustTransforms)
{
    (void)master;
    (void)adjustTransforms;
    return {};
}

void SVAuthoringSlideshowController::convertSmartGroupUUIDs(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                                                            bool performSanityCheck)
{
    (void)slides;
    (void)performSanityCheck;
}

void SVAuthoringSlideshowController::copyTransition(const SVTransitionObject *source, SVTransitionObject *target)
{
    if (!source || !target || target->locked())
        return;
    target->setType(source->type());
    target->setDuration(source->duration());
    target->setAngle(source->angle());
    target->setDirection(source->direction());
    target->setSoftness(source->softness());
    target->setAmount(source->amount());
    target->setOption(source->option());
    if (source->color())
        target->setColor(SVModelObject::make<SVColor>(source->color()->values()));
    else
        target->setColor(nullptr);
}

void SVAuthoringSlideshowController::importMetadataFromAudioFile(SVAudioObject &audio)
{
    (void)audio;
}
