#pragma once

// The program's document lives with the pane context; the storyboard still includes it here.
#include "pane/SVMacAuthoringDocument.h"
