#pragma once

#include "Object.h"
#include "SelectionValue.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <typeindex>
#include <vector>

namespace platform {

// A controller over a list of objects that views bind to: the content, the arranged objects (the
// content as arrange() gives it), and a selection kept as ascending indexes into the arranged objects.
// Main thread only.
class ArrayController : public Object {
public:
    // The class the arranged objects are matched against: exactly, or as that class or a subclass.
    struct ObjectClass {
        std::type_index type;
        std::function<bool(const Object &)> isKind;

        template <class T> static ObjectClass of()
        {
            return {std::type_index(typeid(T)),
                    [](const Object &object) { return dynamic_cast<const T *>(&object) != nullptr; }};
        }
        bool isMember(const Object &object) const { return std::type_index(typeid(object)) == type; }
    };

    using SelectionValue = platform::SelectionValue;

    explicit ArrayController(ObjectList content = {});
    ~ArrayController() override;

    static const PropertyTable &staticPropertyTable();
    const PropertyTable &propertyTable() const override;

    const ObjectList &content() const { return m_content; }
    // Keeps the selected objects that are still arranged.
    void setContent(ObjectList content);

    const std::optional<ObjectClass> &objectClass() const { return m_objectClass; }
    void setObjectClass(std::optional<ObjectClass> objectClass) { m_objectClass = std::move(objectClass); }

    // The content in its given order.
    virtual ObjectList arrange(const ObjectList &objects) const;
    ObjectList arrangedObjects() const { return arrange(m_content); }

    const std::vector<qsizetype> &selectionIndexes() const { return m_selectionIndexes; }
    // Indexes outside the arranged objects are left out. Each answers whether the selection changed.
    virtual bool setSelectionIndexes(std::vector<qsizetype> indexes);
    virtual bool addSelectedObjects(const ObjectList &objects);
    virtual bool removeSelectedObjects(const ObjectList &objects);
    ObjectList selectedObjects() const;
    bool setSelectedObjects(const ObjectList &objects);

    // One value when every selected object holds the same value at the key path.
    SelectionValue selectionValue(const QString &keyPath) const;

private:
    std::vector<qsizetype> indexesOf(const ObjectList &objects) const;

    ObjectList m_content;
    std::optional<ObjectClass> m_objectClass;
    std::vector<qsizetype> m_selectionIndexes;
};

} // namespace platform
