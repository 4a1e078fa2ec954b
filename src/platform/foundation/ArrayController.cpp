#include "ArrayController.h"

#include "KeyValueError.h"
#include "PropertyTable.h"

#include <algorithm>

namespace platform {

ArrayController::ArrayController(ObjectList content) : m_content(std::move(content))
{
}

ArrayController::~ArrayController() = default;

const PropertyTable &ArrayController::staticPropertyTable()
{
    static const PropertyTable table =
        PropertyTable::derived<ArrayController>(Object::staticPropertyTable())
            .readOnly(QStringLiteral("selectedObjects"), &ArrayController::selectedObjects)
            .build();
    return table;
}

const PropertyTable &ArrayController::propertyTable() const
{
    return staticPropertyTable();
}

void ArrayController::setContent(ObjectList content)
{
    const ObjectList selected = selectedObjects();
    m_content = std::move(content);
    m_selectionIndexes = indexesOf(selected);
}

ObjectList ArrayController::arrange(const ObjectList &objects) const
{
    return objects;
}

std::vector<qsizetype> ArrayController::indexesOf(const ObjectList &objects) const
{
    const ObjectList arranged = arrangedObjects();
    std::vector<qsizetype> indexes;
    for (qsizetype i = 0; i < static_cast<qsizetype>(arranged.size()); ++i) {
        if (std::find(objects.begin(), objects.end(), arranged[i]) != objects.end())
            indexes.push_back(i);
    }
    return indexes;
}

bool ArrayController::setSelectionIndexes(std::vector<qsizetype> indexes)
{
    const auto count = static_cast<qsizetype>(arrangedObjects().size());
    std::erase_if(indexes, [count](qsizetype index) { return index < 0 || index >= count; });
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (indexes == m_selectionIndexes)
        return false;
    willChangeValue(QStringLiteral("selectedObjects"));
    m_selectionIndexes = std::move(indexes);
    didChangeValue(QStringLiteral("selectedObjects"));
    return true;
}

bool ArrayController::addSelectedObjects(const ObjectList &objects)
{
    ObjectList combined = selectedObjects();
    combined.insert(combined.end(), objects.begin(), objects.end());
    return ArrayController::setSelectionIndexes(indexesOf(combined));
}

bool ArrayController::removeSelectedObjects(const ObjectList &objects)
{
    ObjectList remaining = selectedObjects();
    std::erase_if(remaining, [&](const ObjectPointer &object) {
        return std::find(objects.begin(), objects.end(), object) != objects.end();
    });
    return ArrayController::setSelectionIndexes(indexesOf(remaining));
}

ObjectList ArrayController::selectedObjects() const
{
    const ObjectList arranged = arrangedObjects();
    ObjectList selected;
    for (const qsizetype index : m_selectionIndexes) {
        if (index < static_cast<qsizetype>(arranged.size()))
            selected.push_back(arranged[index]);
    }
    return selected;
}

bool ArrayController::setSelectedObjects(const ObjectList &objects)
{
    return setSelectionIndexes(indexesOf(objects));
}

SelectionValue ArrayController::selectionValue(const QString &keyPath) const
{
    return platform::selectionValue(selectedObjects(), keyPath);
}

} // namespace platform
