#include "KeyValueObservation.h"

#include "KeyValueError.h"
#include "Object.h"
#include "ObserverStorage.h"
#include "PropertyTable.h"

#include <algorithm>

namespace platform {

namespace {

const QString selfKey = QStringLiteral("self");

template <class List> List elementsOf(const List &list, const std::vector<qsizetype> &indexes)
{
    List result;
    for (const qsizetype index : indexes) {
        if (index >= 0 && index < static_cast<qsizetype>(list.size()))
            result.push_back(list[static_cast<std::size_t>(index)]);
    }
    return result;
}

// The elements of a list value at the indexes of a list change.
QVariant elementsAt(const QVariant &list, const std::vector<qsizetype> &indexes)
{
    if (list.metaType() == QMetaType::fromType<ObjectList>())
        return QVariant::fromValue(elementsOf(list.value<ObjectList>(), indexes));
    if (list.metaType() == QMetaType::fromType<QVariantList>())
        return QVariant(elementsOf(list.toList(), indexes));
    if (list.metaType() == QMetaType::fromType<QStringList>())
        return QVariant(elementsOf(list.toStringList(), indexes));
    return list;
}

} // namespace

KeyValueObservation::KeyValueObservation(const QString &keyPath, KVO::Options options, KVO::Handler handler)
    : m_components(keyPath.split(u'.')), m_options(options), m_handler(std::move(handler))
{
    for (qsizetype i = 0; i < m_components.size(); ++i)
        m_suffixes.append(m_components.mid(i).join(u'.'));
    m_targets.assign(static_cast<std::size_t>(m_components.size()), nullptr);
    m_keys.resize(m_targets.size());
    m_slots.assign(m_targets.size(), 0);
    m_depth = m_targets.size();
}

void KeyValueObservation::start(Object &root)
{
    attach(0, &root);
    if (m_options.testFlag(KVO::Option::initial)) {
        KeyValueChange change;
        if (m_options.testFlag(KVO::Option::newValue))
            change.newValue = valueAt(0, root);
        deliver(change);
    }
}

void KeyValueObservation::invalidate()
{
    if (!m_active)
        return;
    m_active = false;
    detach(0);
}

bool KeyValueObservation::isElementwise(std::size_t level, KeyValueChange::Kind kind, bool direct) const
{
    return direct && kind != KeyValueChange::Kind::setting &&
           level + 1 == static_cast<std::size_t>(m_components.size());
}

QVariant KeyValueObservation::valueAt(std::size_t level, Object &target) const
{
    // A path that cannot be read (a key the new child lacks) reports an empty value instead of
    // breaking the setter that announced the change.
    try {
        return target.value(m_suffixes[static_cast<qsizetype>(level)]);
    } catch (const KeyValueError &) {
        return {};
    }
}

QVariant KeyValueObservation::oldValue(std::size_t level, Object &target, KeyValueChange::Kind kind,
                                       const std::vector<qsizetype> &indexes, bool direct) const
{
    if (!m_options.testFlag(KVO::Option::oldValue))
        return {};
    if (!isElementwise(level, kind, direct))
        return valueAt(level, target);
    if (kind == KeyValueChange::Kind::insertion)
        return {};
    return elementsAt(valueAt(level, target), indexes);
}

void KeyValueObservation::sendPrior(std::size_t level, KeyValueChange::Kind kind, const std::vector<qsizetype> &indexes,
                                    bool direct, const QVariant &oldValue)
{
    if (!m_active || !m_options.testFlag(KVO::Option::prior))
        return;
    KeyValueChange change;
    change.isPrior = true;
    change.oldValue = oldValue;
    if (isElementwise(level, kind, direct)) {
        change.kind = kind;
        change.indexes = indexes;
    }
    deliver(change);
}

void KeyValueObservation::complete(std::size_t level, Object &target, KeyValueChange::Kind kind,
                                   const std::vector<qsizetype> &indexes, bool direct, const QVariant &oldValue)
{
    if (!m_active)
        return;
    // A change above the last level may have replaced the objects below it.
    ObjectPointer child;
    if (level + 1 < m_depth) {
        detach(level + 1);
        child = target.childForKey(m_components[static_cast<qsizetype>(level)]);
        attach(level + 1, child.get());
    }
    KeyValueChange change;
    change.oldValue = oldValue;
    const bool elementwise = isElementwise(level, kind, direct);
    if (m_options.testFlag(KVO::Option::newValue)) {
        if (!elementwise)
            change.newValue = valueAt(level, target);
        else if (kind != KeyValueChange::Kind::removal)
            change.newValue = elementsAt(valueAt(level, target), indexes);
    }
    if (elementwise) {
        change.kind = kind;
        change.indexes = indexes;
    }
    deliver(change);
}

void KeyValueObservation::deliver(const KeyValueChange &change)
{
    if (m_active && m_targets.front())
        m_handler(*m_targets.front(), change);
}

void KeyValueObservation::targetDestroyed(std::size_t level)
{
    m_targets[level] = nullptr;
    if (level == 0) {
        m_active = false;
        detach(1);
    } else {
        detach(level + 1);
    }
}

void KeyValueObservation::attach(std::size_t level, Object *object)
{
    // Children met on the way stay alive until every level is registered; one that only a getter
    // made is gone afterwards, and its destruction clears the levels below it again.
    std::vector<ObjectPointer> children;
    const std::size_t count = m_targets.size();
    m_depth = count;
    for (std::size_t l = level; object && l < count; ++l) {
        const QString &component = m_components[static_cast<qsizetype>(l)];
        const bool last = l + 1 == count;
        const bool known = last || component == selfKey || object->propertyTable().find(component);
        m_targets[l] = object;
        m_keys[l] = known ? component : m_suffixes[static_cast<qsizetype>(l)];
        std::vector<ObserverStorage::Registration> &registrations = object->observerStorage().registrations;
        m_slots[l] = registrations.size();
        registrations.push_back({m_keys[l], shared_from_this(), l});
        object->keyPathObservationStarted(m_keys[l]);
        if (!known) {
            // The object takes the rest of the path as one key (a controller that forwards it).
            m_depth = l + 1;
            break;
        }
        if (last)
            break;
        children.push_back(object->childForKey(component));
        object = children.back().get();
    }
}

void KeyValueObservation::detach(std::size_t level)
{
    // Alive to the end of this call: a registration may hold the last reference to this observation.
    const std::shared_ptr<KeyValueObservation> self = weak_from_this().lock();
    for (std::size_t l = m_targets.size(); l-- > level;) {
        Object *object = std::exchange(m_targets[l], nullptr);
        if (!object || !object->m_observers)
            continue;
        ObserverStorage &storage = *object->m_observers;
        auto &registrations = storage.registrations;
        // Only attach() and compact() place registrations, and both note where: a registration of this level
        // that is not at its slot is not there at all.
        const std::size_t slot = m_slots[l];
        if (slot >= registrations.size() || registrations[slot].level != l ||
            registrations[slot].observation.get() != this)
            continue;
        registrations[slot].observation.reset();
        ++storage.endedRegistrations;
        if (storage.endedRegistrations * 2 > registrations.size())
            compact(storage);
        object->keyPathObservationEnded(m_keys[l]);
    }
}

void KeyValueObservation::compact(ObserverStorage &storage)
{
    std::erase_if(storage.registrations,
                  [](const ObserverStorage::Registration &registration) { return !registration.observation; });
    storage.endedRegistrations = 0;
    for (std::size_t index = 0; index < storage.registrations.size(); ++index) {
        const ObserverStorage::Registration &registration = storage.registrations[index];
        registration.observation->m_slots[registration.level] = index;
    }
}

} // namespace platform
