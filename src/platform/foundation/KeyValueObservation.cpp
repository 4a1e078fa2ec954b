#include "KeyValueObservation.h"

#include "KeyValueError.h"
#include "Object.h"
#include "ObserverStorage.h"
#include "PropertyTable.h"

#include <algorithm>

namespace platform {

namespace {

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
    : m_keyPath(keyPath), m_options(options), m_handler(std::move(handler))
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype dot = keyPath.indexOf(u'.', start);
        Level level;
        level.start = start;
        // A path of one key is its own component, without a copy of its characters.
        level.component = dot < 0 && start == 0 ? keyPath : keyPath.mid(start, dot < 0 ? -1 : dot - start);
        m_levels.append(std::move(level));
        if (dot < 0)
            break;
        start = dot + 1;
    }
    m_depth = static_cast<std::size_t>(m_levels.size());
}

QString KeyValueObservation::suffix(std::size_t level) const
{
    const Level &entry = m_levels[static_cast<qsizetype>(level)];
    if (entry.start == 0)
        return m_keyPath;
    if (level + 1 == static_cast<std::size_t>(m_levels.size()))
        return entry.component;
    return m_keyPath.mid(entry.start);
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
    return direct && kind != KeyValueChange::Kind::setting && level + 1 == static_cast<std::size_t>(m_levels.size());
}

QVariant KeyValueObservation::valueAt(std::size_t level, Object &target) const
{
    // A path that cannot be read (a key the new child lacks) reports an empty value instead of
    // breaking the setter that announced the change.
    try {
        return target.value(suffix(level));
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
        child = target.childForKey(m_levels[static_cast<qsizetype>(level)].component);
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
    if (m_active && m_levels.front().target)
        m_handler(*m_levels.front().target, change);
}

void KeyValueObservation::targetDestroyed(std::size_t level)
{
    m_levels[static_cast<qsizetype>(level)].target = nullptr;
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
    QVarLengthArray<ObjectPointer, 3> children;
    const std::size_t count = static_cast<std::size_t>(m_levels.size());
    m_depth = count;
    for (std::size_t l = level; object && l < count; ++l) {
        Level &entry = m_levels[static_cast<qsizetype>(l)];
        const bool last = l + 1 == count;
        const bool known = last || entry.component == Object::selfKey || object->propertyTable().find(entry.component);
        entry.target = object;
        entry.key = known ? entry.component : suffix(l);
        std::vector<ObserverStorage::Registration> &registrations = object->observerStorage().registrations;
        entry.slot = registrations.size();
        registrations.push_back({entry.key, shared_from_this(), l});
        object->keyPathObservationStarted(entry.key);
        if (!known) {
            // The object takes the rest of the path as one key (a controller that forwards it).
            m_depth = l + 1;
            break;
        }
        if (last)
            break;
        children.push_back(object->childForKey(entry.component));
        object = children.back().get();
    }
}

void KeyValueObservation::detach(std::size_t level)
{
    // Alive to the end of this call: a registration may hold the last reference to this observation.
    const std::shared_ptr<KeyValueObservation> self = weak_from_this().lock();
    for (std::size_t l = static_cast<std::size_t>(m_levels.size()); l-- > level;) {
        Level &entry = m_levels[static_cast<qsizetype>(l)];
        Object *object = std::exchange(entry.target, nullptr);
        if (!object || !object->m_observers)
            continue;
        ObserverStorage &storage = *object->m_observers;
        auto &registrations = storage.registrations;
        // Only attach() and compact() place registrations, and both note where: a registration of this level
        // that is not at its slot is not there at all.
        const std::size_t slot = entry.slot;
        if (slot >= registrations.size() || registrations[slot].level != l ||
            registrations[slot].observation.get() != this)
            continue;
        registrations[slot].observation.reset();
        ++storage.endedRegistrations;
        if (storage.endedRegistrations * 2 > registrations.size())
            compact(storage);
        object->keyPathObservationEnded(entry.key);
    }
}

void KeyValueObservation::compact(ObserverStorage &storage)
{
    std::erase_if(storage.registrations,
                  [](const ObserverStorage::Registration &registration) { return !registration.observation; });
    storage.endedRegistrations = 0;
    for (std::size_t index = 0; index < storage.registrations.size(); ++index) {
        const ObserverStorage::Registration &registration = storage.registrations[index];
        registration.observation->m_levels[static_cast<qsizetype>(registration.level)].slot = index;
    }
}

} // namespace platform
