#include "SVModelObjectsController.h"

#include "model/SVModelObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"

#include <utility>

SVModelObjectsController::SVModelObjectsController(std::shared_ptr<platform::UndoManager> undoManager,
                                                   QString debugName, const QStringList &observedKeyPaths)
    : HVSelectionController(std::move(undoManager), std::move(debugName))
{
    // Observing a key path on the controller keeps it observed on every selected object.
    for (const QString &keyPath : observedKeyPaths) {
        m_dummyObservers.push_back(platform::Cancellable::holding(
            platform::KVO(*this, keyPath, {}, [](platform::Object &, const platform::KeyValueChange &) {})));
    }
}

SVModelObjectsController::~SVModelObjectsController()
{
    // The observations go before the selection they relay from.
    m_propertyObservers.clear();
    m_dummyObservers.clear();
}

platform::Cancellable SVModelObjectsController::subscribeToObjectWillChange(const platform::ObjectPointer &object)
{
    auto *model = dynamic_cast<SVModelObject *>(object.get());
    if (!model)
        return {};
    std::weak_ptr<platform::Object> changed = object;
    // One main-queue turn later the change has been applied: the controller announces itself, and the views
    // that show the object hear that it changed. The changes of one turn share one queued block, so that an
    // edit of many selected objects queues one, not one per object; it announces each change as it came.
    return model->objectWillChange().sink([this, changed] {
        if (m_changedObjects.empty()) {
            std::weak_ptr<bool> alive = m_alive;
            platform::DispatchQueue::main().async([this, alive] {
                if (!alive.expired())
                    announceChangedObjects();
            });
        }
        m_changedObjects.push_back(changed);
    });
}

void SVModelObjectsController::announceChangedObjects()
{
    // Reports may change objects again: those changes queue the next block.
    const std::vector<std::weak_ptr<platform::Object>> changed = std::exchange(m_changedObjects, {});
    for (const std::weak_ptr<platform::Object> &weak : changed) {
        publishObjectWillChange();
        if (const std::shared_ptr<platform::Object> object = weak.lock())
            reportObjectDidChange(*object);
    }
}

void SVModelObjectsController::storePropertyController(const QString &key,
                                                       std::shared_ptr<SVPropertyControllerBase> controller,
                                                       std::function<void()> onChange)
{
    m_propertyControllers.insert(key, std::move(controller));
    // Replacing the token ends the earlier controller's observation.
    m_propertyObservers.insert(key, std::make_shared<platform::KVO>(
                                        *this, key, platform::KVO::Options(),
                                        [onChange = std::move(onChange)](
                                            platform::Object &, const platform::KeyValueChange &) { onChange(); }));
}

std::shared_ptr<SVPropertyControllerBase> SVModelObjectsController::findPropertyController(const QString &key) const
{
    return m_propertyControllers.value(key);
}

void SVModelObjectsController::logMissingPropertyController(const QString &key)
{
    platform::logGeneral().error(QStringLiteral("SVPropertyController for key '") + key +
                                 QStringLiteral("' was not found!"));
}
