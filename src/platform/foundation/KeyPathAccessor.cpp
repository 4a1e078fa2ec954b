/*
 * Splits a key path into steps once, then walks them on each object given, from property table to
 * property to child. Reading and comparing both act on the end that resolve() found, and fall back
 * to the root object with the whole path when the walk could not cover it.
 */
#include "KeyPathAccessor.h"

namespace platform {

KeyPathAccessor::KeyPathAccessor(QString keyPath) : m_keyPath(std::move(keyPath))
{
    for (const QStringView key : QStringView(m_keyPath).split(u'.')) {
        // A single "self" anywhere discards the steps gathered so far, so "a.self.b" leaves none
        // and resolve() answers `other`.
        if (key == Object::selfKey) {
            m_steps.clear();
            return;
        }
        m_steps.push_back({key.toString(), {}});
    }
}

const PropertyTable::Property *KeyPathAccessor::Step::lookUp(const PropertyTable &table) const
{
    for (const auto &[known, property] : found) {
        if (known == &table)
            return property;
    }
    const PropertyTable::Property *property = table.find(key);
    // A miss is stored as null too, so a table lacking the key is searched only once.
    found.emplace_back(&table, property);
    return property;
}

KeyPathAccessor::End KeyPathAccessor::resolve(const Object &root) const
{
    End end;
    if (m_steps.empty())
        return end;
    end.object = &root;
    // For "a.b", step 0 must be an object property and supplies the child; step 1 is the last and
    // ends the walk on that child.
    for (std::size_t i = 0;; ++i) {
        const PropertyTable::Property *property = m_steps[i].lookUp(end.object->propertyTable());
        if (!property)
            return {};
        if (i + 1 == m_steps.size()) {
            end.kind = End::Kind::property;
            end.property = property;
            return end;
        }
        if (!property->isObject())
            return {};
        ObjectPointer child = property->child(*end.object);
        end.object = child.get();
        // Replacing the hold releases the previous child, which is why this comes after its getter
        // has run.
        end.hold = std::move(child);
        if (!end.object) {
            end.kind = End::Kind::nil;
            return end;
        }
    }
}

QVariant KeyPathAccessor::value(const Object &root) const
{
    return value(root, resolve(root));
}

QVariant KeyPathAccessor::value(const Object &root, const End &end) const
{
    switch (end.kind) {
    case End::Kind::property:
        return end.property->get(*end.object);
    case End::Kind::nil:
        return {};
    case End::Kind::other:
        break;
    }
    return root.value(m_keyPath);
}

bool KeyPathAccessor::isEqualValue(const Object &root, const End &end, const QVariant &a, const QVariant &b) const
{
    switch (end.kind) {
    case End::Kind::property:
        return end.property->equal(a, b);
    case End::Kind::nil:
        return detail::variantsEqual(a, b);
    case End::Kind::other:
        break;
    }
    return root.isEqualValue(m_keyPath, a, b);
}

} // namespace platform
