#include "SVAuthoringDocument.h"

#include "SVAuthoringSlideshowController.h"

#include "platform/foundation/UndoManager.h"

SVAuthoringDocument::SVAuthoringDocument()
{
    setAllowSaving(true);
}

SVAuthoringDocument::~SVAuthoringDocument() = default;

void SVAuthoringDocument::initialize()
{
    auto undoManager = std::make_shared<platform::UndoManager>();
    // Every closed top-level group is one change of the document; undo and redo count back and forth.
    auto &center = platform::NotificationCenter::defaultCenter();
    const std::weak_ptr<platform::Object> weak = weak_from_this();
    const auto count = [weak](ChangeType change) {
        return [weak, change](const platform::Notification &) {
            if (const auto strong = std::static_pointer_cast<SVAuthoringDocument>(weak.lock()))
                strong->updateChangeCount(change);
        };
    };
    const platform::UndoManager *manager = undoManager.get();
    m_undoObservers.push_back(center.addObserver(
        QString::fromLatin1(platform::UndoManager::didCloseUndoGroupNotification), manager,
        [weak, manager](const platform::Notification &) {
            const auto strong = std::static_pointer_cast<SVAuthoringDocument>(weak.lock());
            if (strong && manager->groupingLevel() == 0 && !manager->isUndoing() && !manager->isRedoing())
                strong->updateChangeCount(ChangeType::done);
        }));
    m_undoObservers.push_back(center.addObserver(QString::fromLatin1(platform::UndoManager::didUndoChangeNotification),
                                                 manager, count(ChangeType::undone)));
    m_undoObservers.push_back(center.addObserver(QString::fromLatin1(platform::UndoManager::didRedoChangeNotification),
                                                 manager, count(ChangeType::redone)));
    setUndoManager(std::move(undoManager));
    SVMacDocument::initialize();
}

void SVAuthoringDocument::makeBackendControllers()
{
    SVAuthoringSlideshowController::makeAndRegister(std::static_pointer_cast<SVDocument>(shared_from_this()));
}

std::shared_ptr<SVAuthoringSlideshowController> SVAuthoringDocument::authoringController() const
{
    return authoringSlideshowController(*this);
}
