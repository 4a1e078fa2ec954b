#pragma once

#include "KVO.h"
#include "KeyValueChange.h"

#include <QString>
#include <QVarLengthArray>
#include <QVariant>
#include <memory>
#include <vector>

namespace platform {

class Object;
class ObserverStorage;

// The shared state of one observation: the key path split into levels, the object registered at each
// level (raw pointers, cleared when an object dies, so nothing is kept alive) and the handler.
class KeyValueObservation : public std::enable_shared_from_this<KeyValueObservation> {
public:
    KeyValueObservation(const QString &keyPath, KVO::Options options, KVO::Handler handler);

    // Registers along the path from `root` and sends the initial notice when asked for.
    void start(Object &root);
    void invalidate();
    bool isActive() const { return m_active; }
    Object *root() const { return m_levels.front().target; }

    // Called by the object at `level` around a change that hits this observation's registration there.
    QVariant oldValue(std::size_t level, Object &target, KeyValueChange::Kind kind,
                      const std::vector<qsizetype> &indexes, bool direct) const;
    void sendPrior(std::size_t level, KeyValueChange::Kind kind, const std::vector<qsizetype> &indexes, bool direct,
                   const QVariant &oldValue);
    void complete(std::size_t level, Object &target, KeyValueChange::Kind kind, const std::vector<qsizetype> &indexes,
                  bool direct, const QVariant &oldValue);
    // The object at `level` is being destroyed; its storage is already gone.
    void targetDestroyed(std::size_t level);

private:
    bool isElementwise(std::size_t level, KeyValueChange::Kind kind, bool direct) const;
    QVariant valueAt(std::size_t level, Object &target) const;
    void attach(std::size_t level, Object *object);
    void detach(std::size_t level);
    // Drops the ended registrations of an object's list and tells the others where they stand now.
    static void compact(ObserverStorage &storage);
    void deliver(const KeyValueChange &change);
    // The rest of the path from a level on.
    QString suffix(std::size_t level) const;

    struct Level {
        QString component;
        qsizetype start = 0; // where the component stands in the path
        Object *target = nullptr;
        QString key;          // the key registered at this level
        std::size_t slot = 0; // where its registration stands in its object's list
    };

    QString m_keyPath;
    // Most paths have one to three levels: they live in the observation itself.
    QVarLengthArray<Level, 3> m_levels;
    std::size_t m_depth; // levels in use: fewer when a level takes the rest of the path whole
    KVO::Options m_options;
    KVO::Handler m_handler;
    bool m_active = true;
};

} // namespace platform
