/*
 * Creates the one shared controller on the first call, with later calls getting the same object.
 */
#include "HVAppRatingController.h"

HVAppRatingController &HVAppRatingController::shared()
{
    static HVAppRatingController controller;
    return controller;
}
