#include "SVMacAuthoringDocument.h"

void SVMacAuthoringDocument::installMenuItemHandlers() {}
