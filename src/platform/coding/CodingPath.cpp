/*
 * Extends a path by linking a new last step to the shared chain, and walks that chain back to list
 * the steps.
 */
#include "CodingPath.h"

#include <algorithm>

namespace platform {

CodingPath CodingPath::appending(const Element &element) const
{
    return CodingPath(std::make_shared<const Link>(Link{last_, element}));
}

QStringList CodingPath::elements() const
{
    QStringList elements;
    for (const Link *link = last_.get(); link; link = link->parent.get())
        elements.append(link->element.name());
    // The links lead from the innermost step outwards, so "Index 3", "slides" is turned into
    // "slides", "Index 3".
    std::reverse(elements.begin(), elements.end());
    return elements;
}

QStringList CodingPath::elementsWith(const Element &element) const
{
    QStringList result = elements();
    result.append(element.name());
    return result;
}

} // namespace platform
