#include "SVDocument.h"

#include "model/SVControllerProtocol.h"
#include "model/SVSlideshowController.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <typeinfo>

SVDocument::SVDocument() : m_settings(std::make_shared<SVSettings>(nullptr, nullptr))
{
}

SVDocument::~SVDocument() = default;

platform::UndoManager *SVDocument::undoManager() const
{
    return m_undoManager.get();
}

void SVDocument::setUndoManager(std::shared_ptr<platform::UndoManager> undoManager)
{
    m_undoManager = std::move(undoManager);
}

// ---- Controllers, slides, settings, checkpoint times and the document's life ----

const QString SVDocument::didOpenNotification = QStringLiteral("SVDocumentDidOpen");
const QString SVDocument::didSaveNotification = QStringLiteral("SVDocumentDidSave");

QString SVDocument::controllerKey(const SVControllerProtocol &controller, const std::optional<QString> &key)
{
    if (key)
        return *key;
    // Every controller is an Object in practice; the mixin gives the bare class name either way.
    if (const auto *info = dynamic_cast<const HVInstanceInfoMixin *>(&controller))
        return info->instanceClassName();
    return QString::fromLatin1(typeid(controller).name());
}

void SVDocument::addController(const ControllerPointer &controller, const std::optional<QString> &key)
{
    if (!controller)
        return;
    m_controllers.insert(controllerKey(*controller, key), controller);
    if (auto slideshow = std::dynamic_pointer_cast<SVSlideshowController>(controller))
        m_slideshowController = std::move(slideshow);
}

void SVDocument::removeController(const SVControllerProtocol &controller, const std::optional<QString> &key)
{
    // Hold the entry until the end: the controller may be calling from its own setter.
    const ControllerPointer removed = m_controllers.take(controllerKey(controller, key));
    if (dynamic_cast<const SVSlideshowController *>(&controller))
        m_slideshowController.reset();
}

std::vector<SVDocument::ControllerPointer> SVDocument::controllerList() const
{
    // A copy, so that hooks may register or remove controllers meanwhile.
    return std::vector<ControllerPointer>(m_controllers.cbegin(), m_controllers.cend());
}

void SVDocument::setMode(SVControllerMode mode)
{
    m_mode = mode;
    for (const auto &controller : controllerList())
        controller->setMode(mode);
}

void SVDocument::setSettings(const std::shared_ptr<SVSettings> &settings)
{
    if (!settings || settings == m_settings)
        return;
    m_settings = settings;
    m_settings->setParent(shared_from_this());
    m_settings->setDocument(std::static_pointer_cast<SVDocument>(shared_from_this()));
}

void SVDocument::setNeedsUpdateCheckpointTimes()
{
    ++m_checkpointUpdateRequests;
    std::weak_ptr<platform::Object> weak = weak_from_this();
    platform::performCoalesced(this, QStringLiteral("updateCheckpointTimesIfNeeded"), std::chrono::milliseconds(20),
                               [weak] {
                                   if (auto strong = weak.lock())
                                       static_cast<SVDocument &>(*strong).updateCheckpointTimesIfNeeded();
                               });
}

void SVDocument::updateCheckpointTimesIfNeeded()
{
    if (m_updatingCheckpointTimes || m_checkpointUpdatesDone >= m_checkpointUpdateRequests)
        return;
    // Counted as done when it starts, so that a request from inside the computation does not start another.
    m_checkpointUpdatesDone = m_checkpointUpdateRequests;
    const std::shared_ptr<SVSlideshowController> controller = m_slideshowController;
    if (!controller)
        return;
    m_updatingCheckpointTimes = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_updatingCheckpointTimes};
    m_checkpointTimes = controller->calculateCheckpointTimes();
}

void SVDocument::didOpen(const std::exception_ptr &error)
{
    if (!m_didOpen) {
        for (const auto &controller : controllerList())
            controller->documentDidOpen(error);
        platform::NotificationCenter::defaultCenter().postOnMainAsync(didOpenNotification, this);
    }
    m_isOpening = false;
    m_didOpen = !error;
}

void SVDocument::willSave()
{
    for (const auto &controller : controllerList())
        controller->documentWillSave();
}

void SVDocument::didSave(const std::exception_ptr &error)
{
    for (const auto &controller : controllerList())
        controller->documentDidSave(error);
    platform::NotificationCenter::defaultCenter().postOnMainAsync(didSaveNotification, this);
}

void SVDocument::prepareForClosing()
{
    for (const auto &controller : controllerList())
        controller->prepareForClosing();
}

void SVDocument::documentWillClose()
{
    platform::logGeneral().debug([this] { return instanceIdentifier() + QStringLiteral(".documentWillClose()"); });
    m_isClosing = true;
    for (const auto &controller : controllerList()) {
        controller->setIsClosing(true);
        controller->documentWillClose();
    }
    if (m_settings)
        m_settings->documentWillClose();
    for (const auto &slide : m_slideObjects)
        slide->documentWillClose();
    if (m_undoManager)
        m_undoManager->removeAllActions();
    m_controllers.clear();
    m_slideshowController.reset();
}

std::optional<QUrl> SVDocument::packageURL() const {
    std::lock_guard lock(m_locationsLock);
    return m_packageURL;
}

void SVDocument::setPackageURL(const std::optional<QUrl> &url) {
    std::lock_guard lock(m_locationsLock);
    m_packageURL = url;
}

std::optional<QUrl> SVDocument::workingDirectoryURL() const {
    std::lock_guard lock(m_locationsLock);
    return m_workingDirectoryURL;
}

void SVDocument::setWorkingDirectoryURL(const std::optional<QUrl> &url) {
    std::lock_guard lock(m_locationsLock);
    m_workingDirectoryURL = url;
}
