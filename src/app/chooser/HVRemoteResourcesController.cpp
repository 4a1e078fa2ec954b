/*
 * Holds the process's one package list, built on the first call.
 */
#include "HVRemoteResourcesController.h"

HVRemoteResourcesController &HVRemoteResourcesController::shared()
{
    static HVRemoteResourcesController controller;
    return controller;
}
