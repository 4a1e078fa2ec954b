#pragma once

#include "platform/foundation/Cancellable.h"

#include <vector>

// An object that keeps observation tokens of any kind alive for as long as it lives.
class SVObserversProtocol {
public:
    virtual ~SVObserversProtocol() = default;

    virtual std::vector<platform::Cancellable> &observers() = 0;

protected:
    SVObserversProtocol() = default;
};
