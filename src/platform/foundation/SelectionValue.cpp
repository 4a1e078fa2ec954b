#include "SelectionValue.h"

#include "KeyValueError.h"

namespace platform {

namespace {

// The equality of the object's property at the key path, for gathering its value.
auto equalityOf(const Object &object, const QString &keyPath)
{
    return [&object, &keyPath](const QVariant &held, const QVariant &value) {
        return object.isEqualValue(keyPath, held, value);
    };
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
    for (const ObjectPointer &object : objects) {
        QVariant value;
        try {
            value = object->value(keyPath);
        } catch (const KeyValueError &) {
            continue;
        }
        if (value.isValid() && found(*object, value))
            return true;
    }
    return false;
}

DistinctValues<QVariant> distinctValues(const ObjectList &objects, const QString &keyPath)
{
    DistinctValues<QVariant> values;
    forEachHeldValue(objects, keyPath, [&values, &keyPath](const Object &object, const QVariant &value) {
        values.add(value, equalityOf(object, keyPath));
    });
    return values;
}

SelectionValue selectionValue(const ObjectList &objects, const QString &keyPath)
{
    if (objects.empty())
        return {SelectionValue::Kind::noSelection, {}};
    DistinctValues<QVariant> values;
    for (const ObjectPointer &object : objects) {
        QVariant value;
        try {
            value = object->value(keyPath);
        } catch (const KeyValueError &) {
            return {SelectionValue::Kind::notApplicable, {}};
        }
        values.add(value, equalityOf(*object, keyPath));
        if (values.isMixed())
            return {SelectionValue::Kind::multipleValues, {}};
    }
    return {SelectionValue::Kind::value, values.values().front()};
}

} // namespace platform
