/*
 * Maps the kind of each way of sharing to a function that makes its coordinator. The table is
 * constant, so the span from all() and the pointers from of() stay valid while the program runs.
 */
#include "SVMacSharingDestinations.h"

#include "SVMacSharingCoordinator.h"
#include "SVMacSharingCoordinatorYouTube.h"
// The coordinators made here are destroyed here too, with their sleep inhibition.
#include "playback/SVSleepInhibition.h"

#include <algorithm>
#include <array>

namespace {

// Gives the constructors one common signature for the table. The coordinator must be owned by a
// shared_ptr from the start, because weak_from_this() yields nothing without one.
template <class Coordinator> std::shared_ptr<SVMacSharingCoordinator> maker()
{
    return std::make_shared<Coordinator>();
}

const std::array destinations{
    SVMacSharingDestination{"player", &maker<SVMacSharingCoordinatorPlayer>},
    SVMacSharingDestination{"youtube", &maker<SVMacSharingCoordinatorYouTube>},
    SVMacSharingDestination{"tv", &maker<SVMacSharingCoordinatorTV>},
    SVMacSharingDestination{"iPad", &maker<SVMacSharingCoordinatoriPad>},
    SVMacSharingDestination{"iPhone", &maker<SVMacSharingCoordinatoriPhone>},
    SVMacSharingDestination{"prores", &maker<SVMacSharingCoordinatorProRes>},
    SVMacSharingDestination{"custom", &maker<SVMacSharingCoordinatorCustom>},
};

} // namespace

std::span<const SVMacSharingDestination> SVMacSharingDestination::all()
{
    return destinations;
}

// The match is exact and case-sensitive: "iPad" finds its row, "ipad" gives null.
const SVMacSharingDestination *SVMacSharingDestination::of(const QString &kind)
{
    const auto row = std::find_if(destinations.begin(), destinations.end(), [&](const SVMacSharingDestination &entry) {
        return kind == QLatin1String(entry.kind);
    });
    return row == destinations.end() ? nullptr : &*row;
}
