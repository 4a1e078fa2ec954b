/*
 * Hands a token over to a set, leaving the source empty.
 */
#include "Cancellable.h"

#include "CancellableSet.h"

namespace platform {

void Cancellable::store(CancellableSet &set) &&
{
    set.insert(std::move(*this));
}

} // namespace platform
