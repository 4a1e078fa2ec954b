#pragma once

#include <concepts>
#include <memory>

class SVDocument;
namespace platform {
class Object;
}

// A model class's place in the object graph: its document and parent, both read and written, and the hook
// called before the document closes. Every model object has it; as a concept it costs the objects nothing.
template <class T>
concept SVModelObjectGraphProtocol = requires(T &object, const T &constObject,
                                              const std::shared_ptr<SVDocument> &document,
                                              const std::shared_ptr<platform::Object> &parent)
{
    {
        constObject.document()
        } -> std::convertible_to<std::shared_ptr<SVDocument>>;
    object.setDocument(document);
    {
        constObject.parent()
        } -> std::convertible_to<std::shared_ptr<platform::Object>>;
    object.setParent(parent);
    object.documentWillClose();
};
