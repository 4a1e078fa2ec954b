#pragma once

#include "StructuredDecoder.h"

#include <functional>
#include <type_traits>
#include <vector>

namespace platform {

// Decodes the rest of an array whose elements are of different classes: `mapper` is given a decoder for
// each element, looks at it (a stored class name, say) and builds the element. The stored order is kept;
// an error of the mapper ends the decoding and is passed on.
template <class Mapper> auto decodeHeterogeneousArray(UnkeyedDecodingContainer &container, Mapper &&mapper)
{
    using Element = std::remove_cvref_t<std::invoke_result_t<Mapper &, const StructuredDecoder &>>;
    std::vector<Element> result;
    result.reserve(static_cast<std::size_t>(container.count() - container.currentIndex()));
    while (!container.isAtEnd())
        result.push_back(container.decode(mapper));
    return result;
}

} // namespace platform
