#pragma once

#include "platform/foundation/Object.h"

// What the registry of a selection controller holds of a property controller of any value type: the
// change announcement that the views of one property observe.
class SVPropertyControllerBase : public platform::Object {
public:
    // Sends the change announcement once, whether or not anything changed.
    void willChange() { platform::Object::publishObjectWillChange(); }

protected:
    SVPropertyControllerBase() = default;
};
