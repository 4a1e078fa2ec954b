#include "SVMacAuthoringDocument.h"

void SVMacAuthoringDocument::makeRouters() {}
