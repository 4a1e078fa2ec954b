#include "SVScrubbingImageObject.h"

// The behaviour is the template's; this file anchors the class in the library.
template class SVScrubbingObject<SVEngineImageObject>;
