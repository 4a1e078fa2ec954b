#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

struct SVPaneContext;

// What the options add to the window's menu table: the transition items of the selected transitions, in menu
// order. "slideshow.transition.random" opens the panel of the types a random transition picks from;
// "slideshow.transition.*" writes the type its tag names as one step "Transition" (an item of no type writes
// nothing). Each item is on when every selected transition has its type, mixed when some have, titled and
// pictured after its type. None without an authoring controller; disabled, off and inert once the document is gone.
HVMenuItemHandlers optionsTransitionMenuItemHandlers(const SVPaneContext &context);
