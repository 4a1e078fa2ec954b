#include "SelectionValue.h"

#include "KeyPathAccessor.h"
#include "KeyValueError.h"

namespace platform {

namespace {

// The equality of the property the path ends at on the object, for gathering its value: each object's path
// is walked once, however many values its value is compared with.
auto equalityAt(const KeyPathAccessor &accessor, const Object &object, const KeyPathAccessor::End &end)
{
    return [&accessor, &object, &end](const QVariant &held, const QVariant &value) {
        return accessor.isEqualValue(object, end, held, value);
    };
}

// The object's value at the end the accessor found for it; none for a key the object lacks.
std::optional<QVariant> valueAt(const KeyPathAccessor &accessor, const Object &object, const KeyPathAccessor::End &end)
{
    try {
        return accessor.value(object, end);
    } catch (const KeyValueError &) {
        return std::nullopt;
    }
}

// Calls visit(object, end, value) for each object that holds a value at the path, passing over nil and objects
// without the path, until visit answers true; answers whether it did.
template <class Visit> bool visitHeldValues(const ObjectList &objects, const KeyPathAccessor &accessor, Visit &&visit)
{
    for (const ObjectPointer &object : objects) {
        const KeyPathAccessor::End end = accessor.resolve(*object);
        const std::optional<QVariant> value = valueAt(accessor, *object, end);
        if (value && value->isValid() && visit(*object, end, *value))
            return true;
    }
    return false;
}

} // namespace

void forEachHeldValue(const ObjectList &objects, const QString &keyPath,
                      const std::function<void(const Object &, const QVariant &)> &visit)
{
    anyHeldValue(objects, keyPath, [&visit](const Object &object, const QVariant &value) {
        visit(object, value);
        return false;
    });
}

bool anyHeldValue(const ObjectList &objects, const QString &keyPath,
                  const std::function<bool(const Object &, const QVariant &)> &found)
{
    return visitHeldValues(objects, KeyPathAccessor(keyPath),
                           [&found](const Object &object, const KeyPathAccessor::End &, const QVariant &value) {
                               return found(object, value);
                           });
}

DistinctValues<QVariant> distinctValues(const ObjectList &objects, const QString &keyPath)
{
    const KeyPathAccessor accessor(keyPath);
    DistinctValues<QVariant> values;
    visitHeldValues(objects, accessor,
                    [&](const Object &object, const KeyPathAccessor::End &end, const QVariant &value) {
                        values.add(value, equalityAt(accessor, object, end));
                        return false;
                    });
    return values;
}

SelectionValue selectionValue(const ObjectList &objects, const QString &keyPath)
{
    if (objects.empty())
        return {SelectionValue::Kind::noSelection, {}};
    const KeyPathAccessor accessor(keyPath);
    DistinctValues<QVariant> values;
    for (const ObjectPointer &object : objects) {
        const KeyPathAccessor::End end = accessor.resolve(*object);
        const std::optional<QVariant> value = valueAt(accessor, *object, end);
        if (!value)
            return {SelectionValue::Kind::notApplicable, {}};
        values.add(*value, equalityAt(accessor, *object, end));
        if (values.isMixed())
            return {SelectionValue::Kind::multipleValues, {}};
    }
    return {SelectionValue::Kind::value, values.values().front()};
}

} // namespace platform
