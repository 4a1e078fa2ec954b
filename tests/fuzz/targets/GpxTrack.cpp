// A GPX file inserted or dropped as a map: read into its waypoints and tracks, then into the route points
// and locations of a map layer and the map area that shows them.
#include "FuzzSupport.h"

#include "editingrenderers/SVGpxDocument.h"
#include "editingrenderers/SVMapRouteImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    try {
        const SVGpxDocument document = SVGpxDocument::parse(fuzzsupport::bytes(data, size));
        const auto route = SVMapRouteImport::routePoints(document);
        const auto locations = SVMapRouteImport::locations(document);
        SVMapRouteImport::enclosingMapRect(route, SVSettings::Values(), 0.1);
        SVMapRouteImport::enclosingMapRect(locations, SVSettings::Values(), 0.1);
    } catch (const SVGpxDocument::Error &) {
    }
    return 0;
}
