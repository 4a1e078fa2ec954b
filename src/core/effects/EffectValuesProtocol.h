#pragma once

#include "model/SVEnvelope.h"

#include <memory>

// The part every effect's value record shares: the switch and the strength over the owner's lifetime.
// Each kind's `Values` derives from it, so code can handle these two of any kind alike. Every record made
// gets an envelope of its own; a copy of a record shares it.
struct EffectValuesProtocol {
    bool enabled = false;
    std::shared_ptr<SVEnvelope> amount = SVEnvelope::constant();
};
