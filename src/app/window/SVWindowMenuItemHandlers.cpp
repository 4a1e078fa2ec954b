#include "SVWindowMenuItemHandlers.h"

HVMenuItemHandlers windowMenuItemHandlers(const SVPaneContext &)
{
    return {};
}
