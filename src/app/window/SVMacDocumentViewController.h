#pragma once

// The panes' base class lives with the pane context; the storyboard still includes it here.
#include "pane/SVMacDocumentViewController.h"
