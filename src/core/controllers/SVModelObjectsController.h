#pragma once

#include "SVPropertyController.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/KVO.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The base of the selection controllers of model objects. On top of the selection it keeps chosen key
// paths of the selection observed, holds the property controllers of single properties, passes the change
// announcements of the selected model objects on as its own (one main-queue turn later), and offers the
// locked flags of the selection.
//
// A set-valued property answers the distinct values of the selection; writing one writes the first member
// into every selected object, whose own setter registers the undo step. An empty set writes nothing.
class SVModelObjectsController : public HVSelectionController {
public:
    template <class Value>
    using ChangeHandler = std::function<void(SVModelObjectsController &, SVPropertyController<Value> &)>;

    SVModelObjectsController(std::shared_ptr<platform::UndoManager> undoManager, QString debugName = {},
                             const QStringList &observedKeyPaths = {});
    ~SVModelObjectsController() override;

    // Tokens that live as long as the controller.
    std::vector<platform::Cancellable> &dummyObservers() { return m_dummyObservers; }

    platform::Cancellable subscribeToObjectWillChange(const platform::ObjectPointer &object) override;

    // Registers the property controller under the key and calls the handler at every change of that key on
    // the selection. A second registration under the key replaces the first, observation included.
    template <class Value>
    void setPropertyController(const std::shared_ptr<SVPropertyController<Value>> &controller, const QString &key,
                               ChangeHandler<Value> changeHandler);
    // None, with an error in the log, when nothing of that value type is registered under the key.
    template <class Value> std::shared_ptr<SVPropertyController<Value>> propertyController(const QString &key) const;

    std::vector<bool> locked() const { return values<bool>(QStringLiteral("locked")); }
    void setLocked(const std::vector<bool> &locked) { writeValues(locked, QStringLiteral("locked")); }
    bool hasLocked() const { return contains(true, QStringLiteral("locked")); }

protected:
    // The rule of every set-valued setter: nothing for an empty set, else the announcement and then the
    // first member written to the selection.
    template <class T> void writeValues(const std::vector<T> &values, const QString &keyPath)
    {
        if (values.empty())
            return;
        publishObjectWillChange();
        setValue(platform::VariantConverter<T>::toVariant(values.front()), keyPath);
    }

private:
    void storePropertyController(const QString &key, std::shared_ptr<SVPropertyControllerBase> controller,
                                 std::function<void()> onChange);
    std::shared_ptr<SVPropertyControllerBase> findPropertyController(const QString &key) const;
    static void logMissingPropertyController(const QString &key);
    // The queued block: for each change since the last block, the controller's announcement and the report
    // of the changed object.
    void announceChangedObjects();

    std::vector<platform::Cancellable> m_dummyObservers;
    QHash<QString, std::shared_ptr<SVPropertyControllerBase>> m_propertyControllers;
    QHash<QString, std::shared_ptr<platform::KVO>> m_propertyObservers;
    // The selected objects changed since the last block, one entry a change; not empty while a block is
    // queued.
    std::vector<std::weak_ptr<platform::Object>> m_changedObjects;
    // Lets queued announcements find out whether the controller still exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

template <class Value>
void SVModelObjectsController::setPropertyController(const std::shared_ptr<SVPropertyController<Value>> &controller,
                                                     const QString &key, ChangeHandler<Value> changeHandler)
{
    if (!controller)
        return;
    std::weak_ptr<SVPropertyController<Value>> weak = controller;
    storePropertyController(key, controller, [this, weak, changeHandler = std::move(changeHandler)] {
        if (auto strong = weak.lock(); strong && changeHandler)
            changeHandler(*this, *strong);
    });
}

template <class Value>
std::shared_ptr<SVPropertyController<Value>> SVModelObjectsController::propertyController(const QString &key) const
{
    auto found = std::dynamic_pointer_cast<SVPropertyController<Value>>(findPropertyController(key));
    if (!found)
        logMissingPropertyController(key);
    return found;
}
