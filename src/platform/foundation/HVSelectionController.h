#pragma once

#include "Binding.h"
#include "Cancellable.h"
#include "KVO.h"
#include "KeyPathAccessor.h"
#include "Object.h"
#include "SelectionValue.h"
#include "VariantConverter.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class PropertyTable;
class UndoManager;
} // namespace platform

// The observable base of the selection controllers: the selected objects in selection order, and the
// values of the selection at a key path as the set of distinct values the selected objects hold.
//
// Key-value access on the controller for keys that are not its own goes to the selection: reading
// answers the distinct values (a QVariantList), writing sets the value on every selected object
// (whose own setter registers undo), and observing a key path on the controller observes it on every
// selected object, so that the controller's observers hear of each change. Keys of the selected
// objects must therefore not be declared in a controller's own property table.
//
// The selection holds its objects weakly; selectable objects that leave their document or are
// destroyed leave the selection by themselves. Main thread only.
class HVSelectionController : public platform::Object {
public:
    // Posted on the default notification centre after every change of the selection, with the
    // controller as the object.
    static const QString selectionDidChangeNotification;
    // Posted on the default notification centre with a selected object as the object when the controller
    // reports a change of that object; views that show the object follow it.
    static const QString objectDidChangeNotification;

    explicit HVSelectionController(std::shared_ptr<platform::UndoManager> undoManager, QString debugName = {});
    ~HVSelectionController() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // Selection changes with registerUndo set register their undo step here; none without a manager.
    const std::shared_ptr<platform::UndoManager> &undoManager() const { return m_undoManager; }
    void setUndoManager(std::shared_ptr<platform::UndoManager> undoManager);
    const QString &debugName() const { return m_debugName; }

    platform::ObjectList selectedObjects() const;
    // The selected objects that are of the class T, in selection order.
    template <class T> std::vector<std::shared_ptr<T>> selectedObjectsOf() const;
    qsizetype selectedObjectCount() const;
    bool hasSelection() const { return selectedObjectCount() > 0; }
    bool isSelected(const platform::Object &object) const;

    virtual void addSelectedObject(const platform::ObjectPointer &object, bool registerUndo = true);
    // Takes a reference so that an object can leave the selection while it is being destroyed
    // (objectIsAlive false: it is neither touched nor kept for undo).
    virtual void removeSelectedObject(platform::Object &object, bool registerUndo = true, bool objectIsAlive = true);
    // Empty pointers and repeated objects are left out.
    virtual void setSelectedObjects(const platform::ObjectList &objects, bool registerUndo = true);
    void addSelectedObjects(const platform::ObjectList &objects, bool registerUndo = true);
    void removeSelectedObjects(const platform::ObjectList &objects, bool registerUndo = true);
    void toggleSelectedObject(const platform::ObjectPointer &object, bool registerUndo = true);

    // The distinct values at the key path, in selection order of their first holder. Objects without
    // a value there (an empty value, a key they lack, a value of another type) add nothing. Values
    // compare by the equality of the property they come from.
    QVariantList values(const QString &keyPath) const;
    template <class T> std::vector<T> values(const QString &keyPath) const;
    // The same through an accessor kept for repeated use of one key path.
    template <class T> std::vector<T> values(const platform::KeyPathAccessor &keyPath) const;
    // The value when the selection holds exactly one distinct value, else none (an empty variant).
    QVariant uniqueValue(const QString &keyPath) const;
    template <class T> std::optional<T> uniqueValue(const QString &keyPath) const;
    // Whether at least one selected object holds the value at the key path.
    bool contains(const QVariant &value, const QString &keyPath) const;
    // Writes the first of the values to every selected object; nothing at all for an empty list.
    void setValues(const QVariantList &values, const QString &keyPath);
    template <class T> void setValues(const std::vector<T> &values, const QString &keyPath);
    template <class T> void setValues(const std::vector<T> &values, const platform::KeyPathAccessor &keyPath);
    // The distinct values at the key path as a getter and setter pair, read and written at each use.
    // It refers to the controller weakly when the controller is held by a shared pointer.
    template <class T> platform::Binding<std::vector<T>> binding(const QString &keyPath);

    bool shouldPublishObjectWillChange() const { return m_shouldPublishObjectWillChange; }
    void setShouldPublishObjectWillChange(bool on) { m_shouldPublishObjectWillChange = on; }
    // Silent while shouldPublishObjectWillChange is false.
    void publishObjectWillChange() override;
    // Posts objectDidChangeNotification for the object.
    void reportObjectDidChange(const platform::Object &object) const;

    // Called for each newly selected object; the returned token is kept while the object stays
    // selected. The base subscribes to nothing.
    virtual platform::Cancellable subscribeToObjectWillChange(const platform::ObjectPointer &object);

    QVariant valueForUndefinedKey(const QString &keyPath) const override;
    void setValueForUndefinedKey(const QVariant &value, const QString &keyPath) override;

protected:
    void keyPathObservationStarted(const QString &key) override;
    void keyPathObservationEnded(const QString &key) override;

private:
    struct Entry;

    void writeToSelection(const QVariant &value, const QString &keyPath);
    // Calls write for every selected object; the first KeyValueError is thrown once all have been written.
    void writeToSelection(const std::function<void(platform::Object &)> &write);
    void changeSelection(const platform::ObjectList &objects, bool registerUndo, const QString &undoName);
    void dropDestroyedObject(const platform::Object &object);
    std::unique_ptr<Entry> makeEntry(const platform::ObjectPointer &object);
    void releaseEntry(Entry &entry);
    void addRelay(Entry &entry, const QString &keyPath);
    void announceSelectionWillChange(const QStringList &forwardedKeys);
    void announceSelectionDidChange(const QStringList &forwardedKeys);
    const QString &handlerKey() const;

    std::shared_ptr<platform::UndoManager> m_undoManager;
    QString m_debugName;
    mutable QString m_handlerKey;
    bool m_shouldPublishObjectWillChange = true;
    std::vector<std::unique_ptr<Entry>> m_selection;
    QHash<QString, int> m_forwardedKeys; // observed key paths of the selection, with their counts
};

template <class T> std::vector<std::shared_ptr<T>> HVSelectionController::selectedObjectsOf() const
{
    std::vector<std::shared_ptr<T>> objects;
    for (const auto &object : selectedObjects()) {
        if (auto typed = std::dynamic_pointer_cast<T>(object))
            objects.push_back(std::move(typed));
    }
    return objects;
}

template <class T> std::vector<T> HVSelectionController::values(const QString &keyPath) const
{
    return values<T>(platform::KeyPathAccessor(keyPath));
}

template <class T> std::vector<T> HVSelectionController::values(const platform::KeyPathAccessor &keyPath) const
{
    platform::DistinctValues<T> distinct;
    for (const platform::ObjectPointer &object : selectedObjects()) {
        if (std::optional<T> held = keyPath.heldValue<T>(*object))
            distinct.add(*held, platform::VariantConverter<T>::equal);
    }
    return distinct.values();
}

template <class T> std::optional<T> HVSelectionController::uniqueValue(const QString &keyPath) const
{
    std::vector<T> all = values<T>(keyPath);
    if (all.size() != 1)
        return std::nullopt;
    return std::move(all.front());
}

template <class T> void HVSelectionController::setValues(const std::vector<T> &values, const QString &keyPath)
{
    if (!values.empty())
        writeToSelection(platform::VariantConverter<T>::toVariant(values.front()), keyPath);
}

template <class T>
void HVSelectionController::setValues(const std::vector<T> &values, const platform::KeyPathAccessor &keyPath)
{
    if (!values.empty())
        writeToSelection([&](platform::Object &object) { keyPath.setValue(object, values.front()); });
}

template <class T> platform::Binding<std::vector<T>> HVSelectionController::binding(const QString &keyPath)
{
    // A view may keep the binding longer than the controller lives; a weak reference then reads
    // nothing and writes nowhere.
    std::weak_ptr<platform::Object> weak = weak_from_this();
    HVSelectionController *unowned = weak.expired() ? this : nullptr;
    auto locate = [weak, unowned]() -> std::pair<std::shared_ptr<platform::Object>, HVSelectionController *> {
        if (unowned)
            return {nullptr, unowned};
        auto strong = weak.lock();
        return {strong, static_cast<HVSelectionController *>(strong.get())};
    };
    // Both directions share one accessor, which learns the classes of the selection at the first use.
    auto accessor = std::make_shared<const platform::KeyPathAccessor>(keyPath);
    return platform::Binding<std::vector<T>>(
        [locate, accessor] {
            const auto [hold, controller] = locate();
            return controller ? controller->template values<T>(*accessor) : std::vector<T>();
        },
        [locate, accessor](const std::vector<T> &values) {
            const auto [hold, controller] = locate();
            if (controller)
                controller->setValues(values, *accessor);
        });
}
