#pragma once

#include "platform/coding/PlistDictionary.h"

#include <concepts>
#include <memory>

class SVDocument;
namespace platform {
class Object;
}

// A model class written to and read from a property list: made from a dictionary with a document and a
// parent, and writing its dictionary back.
template <class T>
concept SVModelFileIOProtocol = std::constructible_from < T,
        const platform::PlistDictionary &, const std::shared_ptr<SVDocument>
&, const std::shared_ptr<platform::Object> & > &&requires(const T &object)
{
    {
        object.plist()
        } -> std::convertible_to<platform::PlistDictionary>;
};
