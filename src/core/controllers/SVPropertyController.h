#pragma once

#include "SVPropertyControllerBase.h"

#include "platform/foundation/Binding.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// An observable holder for one property of the current selection: a binding to the distinct values the
// selected objects hold, made anew at every use so that it follows the selection of that moment. The maker
// captures the selection weakly (and answers an empty binding once it is gone): the selection keeps the
// controllers registered with it, so a maker holding it strongly would keep both alive for ever.
template <class Value> class SVPropertyController : public SVPropertyControllerBase {
public:
    using ValueSet = std::vector<Value>;
    using BindingMaker = std::function<platform::Binding<ValueSet>()>;

    explicit SVPropertyController(BindingMaker binding) : m_binding(std::move(binding)) {}

    platform::Binding<ValueSet> binding() const { return m_binding(); }
    // Takes effect at the next read; announces nothing.
    void setBinding(BindingMaker binding) { m_binding = std::move(binding); }

    // The common value of the selection: none for an empty or a mixed selection.
    std::optional<Value> uniqueValue() const
    {
        const ValueSet values = binding().value();
        if (values.size() != 1)
            return std::nullopt;
        return values.front();
    }

private:
    BindingMaker m_binding;
};
