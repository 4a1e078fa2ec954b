#pragma once

// The media file commands live with the media windows they open; the storyboard still includes them here.
#include "importviews/SVMediaFileCommands.h"
