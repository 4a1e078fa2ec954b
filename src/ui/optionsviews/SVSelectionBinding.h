#pragma once

#include "platform/foundation/Binding.h"
#include "platform/foundation/HVSelectionController.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// A two-way binding to the distinct values at the key path over the selection the function gives at each
// use: reading gives none without a selection, writing sets the value on every selected object.
template <class Value, class Selection>
platform::Binding<std::vector<Value>> selectionValuesBinding(Selection selection, const QString &keyPath)
{
    return platform::Binding<std::vector<Value>>(
        [selection, keyPath] {
            const auto held = selection();
            return held ? held->template values<Value>(keyPath) : std::vector<Value>{};
        },
        [selection, keyPath](const std::vector<Value> &values) {
            if (const auto held = selection())
                held->template binding<Value>(keyPath).setValue(values);
        });
}
