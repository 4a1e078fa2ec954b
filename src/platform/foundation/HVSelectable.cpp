/*
 * Calls the deselect handlers from a snapshot of the hash, skipping empty ones.
 */
#include "HVSelectable.h"

void HVSelectable::callAutoDeselectHandlers(bool flag)
{
    const AutoDeselectHandlers handlers = autoDeselectHandlers();
    for (auto it = handlers.cbegin(); it != handlers.cend(); ++it) {
        if (it.value())
            it.value()(*this, flag);
    }
}
