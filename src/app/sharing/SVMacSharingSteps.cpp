/*
 * Describes the sharing assistant's steps as one constant table: when each is needed, what leaving
 * it requires, the job it starts and the page it shows. Pages are made on demand for a given
 * coordinator, and only the options page depends on that coordinator's choice of pane. The
 * coordinator and the sheet read the rows through all() and of().
 */
#include "SVMacSharingSteps.h"

#include "SVMacSharingAssistantPages.h"
#include "SVMacSharingCoordinatorYouTube.h"

#include "SVAuthoringSlideshowController.h"

namespace {

using Step = SVMacSharingCoordinator::Step;
using Leave = SVMacSharingStep::Leave;
using Coordinator = std::shared_ptr<SVMacSharingCoordinator>;

// Turns a page's constructor into a plain function that fits the table's page column. Each call
// makes a new page, and nothing here keeps hold of it.
template <class Page> SVMacSharingAssistantPage *page(const Coordinator &coordinator)
{
    return new Page(coordinator);
}

// The options step shows the destination's own pane.
SVMacSharingAssistantPage *optionsPage(const Coordinator &coordinator)
{
    using Simplified = SVMacSharingAssistantOptionsSimplified;
    switch (coordinator->optionsPane()) {
    case SVMacSharingCoordinator::OptionsPane::advanced:
        return new SVMacSharingAssistantOptionsAdvanced(coordinator);
    case SVMacSharingCoordinator::OptionsPane::prores:
        return new Simplified(coordinator, Simplified::Form::prores);
    case SVMacSharingCoordinator::OptionsPane::upload:
        // The upload pane needs the derived coordinator. If the cast gives null, the simplified
        // pane is shown instead, so the options step has a page in either case.
        if (auto upload = std::dynamic_pointer_cast<SVMacSharingCoordinatorYouTube>(coordinator))
            return new SVMacSharingAssistantOptionsYouTube(upload);
        break;
    case SVMacSharingCoordinator::OptionsPane::simplified:
        break;
    }
    return new Simplified(coordinator, Simplified::Form::simplified);
}

// The needed column holds plain function pointers, which a pointer to a controller's member
// function would not fit, hence this wrapper and the next.
bool hasMissingFiles(const SVAuthoringSlideshowController &controller)
{
    return controller.hasMissingMediaFiles();
}

bool hasProtectedAudio(const SVAuthoringSlideshowController &controller)
{
    return controller.hasProtectedMediaFiles();
}

using C = SVMacSharingCoordinator;

// The jobs are pointers to members of the base, but a call through one still dispatches virtually:
// &C::upload runs the override of the coordinator at hand.
const SVMacSharingStep rows[] = {
    {Step::missingFiles, "share.step.missing-files", "Missing Files", hasMissingFiles, Leave::always, false, nullptr,
     page<SVMacSharingAssistantMissingMediaFilesView>},
    {Step::drmWarning, "share.step.drm-protected-audio", "Protected Audio", hasProtectedAudio, Leave::always, false,
     nullptr, page<SVMacSharingAssistantDRMProtectedAudioView>},
    {Step::playerInfo, "share.step.player-info", "Player Info", nullptr, Leave::always, false, nullptr,
     page<SVMacSharingAssistantPlayerInfoView>},
    {Step::options, "share.step.select-options", "Select Options", nullptr, Leave::withoutError, false, nullptr,
     optionsPage},
    {Step::destination, "share.step.choose-destination", "Choose Destination", nullptr, Leave::withDestination, false,
     nullptr, page<SVMacSharingAssistantFileDestinationView>},
    // Saving a player is busy as rendering is: a second press would build a second player.
    {Step::playerSave, "share.step.player-save", "Save Player", nullptr, Leave::never, true, &C::createPlayer,
     page<SVMacSharingAssistantPlayerSaveView>},
    {Step::render, "share.step.render", "Render Movie", nullptr, Leave::never, true, &C::exportMovie,
     page<SVMacSharingAssistantRenderView>},
    {Step::upload, "share.step.upload", "Upload", nullptr, Leave::never, true, &C::upload,
     page<SVMacSharingAssistantUploadView>},
    // Continue reads Done here and closes the sheet.
    {Step::finish, "share.step.finish", "Finished", nullptr, Leave::always, true, nullptr,
     page<SVMacSharingAssistantFinishView>},
};

} // namespace

std::span<const SVMacSharingStep> SVMacSharingStep::all()
{
    return rows;
}

const SVMacSharingStep &SVMacSharingStep::of(Step step)
{
    // The raw value is the index, without a search or a range check, so a row out of order would
    // hand one step another's page and job.
    return rows[size_t(step)];
}
