#include "SVMacAuthoringDocument.h"

void SVMacAuthoringDocument::toggleIsPlaceholder() {}
