/*
 * Holds the parts of an open slideshow document and passes its life events on to the controllers.
 * Opening, saving, mode changes and closing each go through controllerList(), a copied list of
 * panes and registered controllers. Checkpoint times are computed by the registered slideshow
 * controller: requests are counted, merged into one delayed call and served by
 * updateCheckpointTimes(), which publishes the result under a lock. The package and working
 * locations have a lock of their own. Closing tells the controllers first, then the settings and
 * slides, and only then releases undo actions, controllers, cleanups and observers.
 */
#include "SVDocument.h"

#include "controllers/SVControllerProtocol.h"
#include "controllers/SVSlideshowController.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/HVLogger.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <algorithm>
#include <typeinfo>

// The settings start without links to the document because shared_from_this() cannot be used
// during construction. setSettings() links the settings it is given.
SVDocument::SVDocument() : m_settings(std::make_shared<SVSettings>(nullptr, nullptr))
{
}

SVDocument::~SVDocument() = default;

// The pointer is borrowed: it is null until a manager is set, and the document keeps the
// ownership.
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

// An explicit key wins over the class name. Controllers of one class added without a key share one
// entry, so the later one replaces the earlier. Removal must use the same key as the registration.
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
    // The slideshow controller is also kept under its own type, since the checkpoint update needs
    // it. The last one added is the one used.
    if (auto slideshow = std::dynamic_pointer_cast<SVSlideshowController>(controller))
        m_slideshowController = std::move(slideshow);
}

void SVDocument::removeController(const SVControllerProtocol &controller, const std::optional<QString> &key)
{
    // Hold the entry until the end: the controller may be calling from its own setter.
    const ControllerPointer removed = m_controllers.take(controllerKey(controller, key));
    // Only the current one: removing a stale slideshow controller must not orphan the registered one.
    if (m_slideshowController && static_cast<const SVControllerProtocol *>(m_slideshowController.get()) == &controller)
        m_slideshowController.reset();
}

std::vector<SVDocument::ControllerPointer> SVDocument::controllerList() const
{
    // A copy, so that hooks may register or remove controllers meanwhile.
    std::vector<ControllerPointer> list = viewControllers();
    const std::size_t panes = list.size();
    // A pane that also stands in the table (as the scrubbing stage does) hears of each event once.
    for (const ControllerPointer &controller : m_controllers) {
        // Only the panes at the front are searched; entries of the table are not compared with
        // each other. The iterators are taken anew in each round because push_back may move the
        // storage.
        if (std::find(list.begin(), list.begin() + std::ptrdiff_t(panes), controller) ==
            list.begin() + std::ptrdiff_t(panes))
            list.push_back(controller);
    }
    return list;
}

void SVDocument::setMode(SVControllerMode mode)
{
    m_mode = mode;
    for (const auto &controller : controllerList())
        controller->setMode(mode);
}

void SVDocument::setSettings(const std::shared_ptr<SVSettings> &settings)
{
    // Null is ignored, so this setter cannot leave the document without settings. The links below
    // need a document that is owned by a shared pointer.
    if (!settings || settings == m_settings)
        return;
    m_settings = settings;
    m_settings->setParent(shared_from_this());
    m_settings->setDocument(std::static_pointer_cast<SVDocument>(shared_from_this()));
    publishObjectWillChange();
}

void SVDocument::setSlideObjects(std::vector<std::shared_ptr<SVSlideObject>> slideObjects)
{
    m_slideObjects = std::move(slideObjects);
    // Whatever the slides cached belongs to another list.
    m_slideIndexesStaleFrom = 0;
    publishObjectWillChange();
}

// The merge goes one level deep. If the entry "pane" held {a: 1, b: 2} and {a: 5} is written, it
// becomes {a: 5, b: 2}, so leaving out an inner key does not delete it. A top-level key missing
// from the new data is dropped, and a value that is not a dictionary on both sides is simply
// replaced.
void SVDocument::setOptionalData(const platform::PlistDictionary &optionalData)
{
    platform::PlistDictionary merged = optionalData;
    for (const auto &[key, value] : optionalData) {
        const platform::PlistDictionary *kept = m_optionalData.dictionaryIfPresent(key);
        const platform::PlistDictionary *written = value.dictionaryIf();
        if (!kept || !written)
            continue;
        // A pane writes only the keys it knows: those another version of it stored in its entry stay.
        platform::PlistDictionary combined = *written;
        for (const auto &[oldKey, oldValue] : *kept) {
            if (!combined.contains(oldKey))
                combined.insert(oldKey, oldValue);
        }
        merged.insert(key, std::move(combined));
    }
    m_optionalData = std::move(merged);
    publishObjectWillChange();
}

// Takes the data as it stands, without the merge of setOptionalData(), so nothing held before
// survives.
void SVDocument::adoptStoredOptionalData(const platform::PlistDictionary &optionalData)
{
    m_optionalData = optionalData;
    publishObjectWillChange();
}

void SVDocument::setVisualTracksDidChangeHandler(std::function<void()> handler)
{
    // The document stores the cleanup itself, so a strong pointer in it would keep the document
    // alive.
    std::weak_ptr<platform::Object> weak = weak_from_this();
    addCleanup([weak] {
        if (auto strong = weak.lock())
            static_cast<SVDocument &>(*strong).m_visualTracksDidChangeHandler = nullptr;
    });
    m_visualTracksDidChangeHandler = std::move(handler);
}

void SVDocument::addCleanup(std::function<void()> cleanup)
{
    m_cleanups.push_back(std::move(cleanup));
}

SVCheckpointTimes SVDocument::checkpointTimes() const
{
    std::lock_guard lock(m_lock);
    // Returns a copy made under the lock, so callers can walk it while another thread sets new
    // times.
    return m_checkpointTimes;
}

void SVDocument::setCheckpointTimes(SVCheckpointTimes times)
{
    std::lock_guard lock(m_lock);
    willChangeValue(QStringLiteral("checkpointTimes"));
    m_checkpointTimes = std::move(times);
    didChangeValue(QStringLiteral("checkpointTimes"));
}

void SVDocument::setNeedsUpdateCheckpointTimes()
{
    // Each request is counted, but the delayed calls are merged. Three requests in quick
    // succession raise the count by three and lead to one update after 20 ms, which marks all
    // three as served.
    ++m_checkpointUpdateRequests;
    std::weak_ptr<platform::Object> weak = weak_from_this();
    platform::performCoalesced(this, QStringLiteral("updateCheckpointTimesIfNeeded"), std::chrono::milliseconds(20),
                               [weak] {
                                   // The document may be gone when the delay ends; the weak
                                   // pointer then makes the call do nothing.
                                   if (auto strong = weak.lock())
                                       static_cast<SVDocument &>(*strong).updateCheckpointTimesIfNeeded();
                               });
}

void SVDocument::updateCheckpointTimesIfNeeded()
{
    // Nothing is due when the done count has caught up with the requests, for instance after a
    // direct updateCheckpointTimes(). A call made while a calculation runs also returns here.
    if (m_updatingCheckpointTimes || m_checkpointUpdatesDone >= m_checkpointUpdateRequests)
        return;
    updateCheckpointTimes();
}

void SVDocument::updateCheckpointTimes()
{
    // The only delayed call aimed at the document is the coalesced checkpoint update, served now.
    platform::cancelAllDelayedPerforms(this);
    // The local copy keeps the controller alive even if it is removed during the calculation.
    // Without a controller the done count is not advanced, so the request still counts as open for
    // a later call.
    const std::shared_ptr<SVSlideshowController> controller = m_slideshowController;
    if (!controller || m_updatingCheckpointTimes)
        return;
    // Counted as done when it starts, so that a request from inside the computation does not start another.
    m_checkpointUpdatesDone = m_checkpointUpdateRequests;
    m_updatingCheckpointTimes = true;
    // The destructor lowers the flag on every way out, including an exception from the
    // calculation. It stays up while the new times are published, so observers cannot start a
    // nested update.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_updatingCheckpointTimes};
    // Computed outside the lock: it reads the whole model.
    setCheckpointTimes(controller->calculateCheckpointTimes());
}

namespace {

// At most three fraction digits, without trailing zeros.
QString checkpointNumber(double value)
{
    // 2.5 becomes "2.500" and then "2.5"; 3 becomes "3.000", "3." and then "3". A tiny negative
    // such as -0.0001 is rounded to "-0.000" and shortened to "-0", which the last line turns into
    // "0".
    QString text = QString::number(value, 'f', 3);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The second number is the length of the stretch and not its end time.
QString checkpointLine(qsizetype index, double start, double length, bool maybe)
{
    return QStringLiteral("    #%1 = %2s - %3s %4")
        .arg(checkpointNumber(double(index)), checkpointNumber(start), checkpointNumber(length),
             maybe ? QStringLiteral("- maybe") : QString());
}

} // namespace

QStringList SVDocument::checkpointTimesLines(const SVCheckpointTimes &times)
{
    QStringList lines{QStringLiteral("Checkpoints:")};
    // With fewer than two checkpoints there is no stretch to measure, so one line of zeros is
    // printed, even if a single entry has a time of its own.
    if (times.size() < 2) {
        lines << checkpointLine(0, 0.0, 0.0, false);
        return lines;
    }
    // Each line covers the stretch up to the next checkpoint, and "maybe" tells that this next one
    // is not fixed. Times of 0.5, 4 (not fixed) and 9 give "#0 = 0s - 4s - maybe", "#1 = 4s - 5s"
    // and a closing "#2 = 9s - 0s". The first start is printed as 0 whatever its time, and its
    // length is measured from 0 too.
    for (size_t k = 0; k + 1 < times.size(); ++k) {
        const double start = k == 0 ? 0.0 : times[k].time;
        lines << checkpointLine(qsizetype(k), start, times[k + 1].time - start, !times[k + 1].fixed);
    }
    const size_t last = times.size() - 1;
    lines << checkpointLine(qsizetype(last), times[last].time, 0.0, !times[last].fixed);
    return lines;
}

void SVDocument::logCheckpointTimes(platform::HVLogger *logger) const
{
    platform::HVLogger &target = logger ? *logger : platform::logGeneral();
    // The times are copied before the first line is logged, so the lock is not held during
    // logging.
    for (const QString &line : checkpointTimesLines(checkpointTimes()))
        target.verbose(line);
}

QString SVDocument::dataModelDescription() const
{
    QString description = m_settings ? m_settings->description() + u'\n' : QString();
    for (const auto &slide : m_slideObjects)
        description += slide->description() + u'\n';
    return description;
}

void SVDocument::didOpen(const std::exception_ptr &error)
{
    // After a successful opening, further calls do not inform the controllers again. After a
    // failed one the next call does, as m_didOpen stays false. The notification is posted for a
    // failure as well.
    if (!m_didOpen) {
        for (const auto &controller : controllerList())
            controller->documentDidOpen(error);
        platform::NotificationCenter::defaultCenter().postOnMainAsync(didOpenNotification, this);
    }
    // Lowered after the hooks have run, so controllers still find the document opening while they
    // handle the event.
    m_isOpening = false;
    m_didOpen = !error;
}

void SVDocument::willSave()
{
    platform::logFileIO().debug([this] { return instanceIdentifier() + QStringLiteral(".willSave()"); });
    for (const auto &controller : controllerList())
        controller->documentWillSave();
}

void SVDocument::didSave(const std::exception_ptr &error)
{
    platform::logFileIO().debug([this] { return instanceIdentifier() + QStringLiteral(".didSave(with:)"); });
    for (const auto &controller : controllerList())
        controller->documentDidSave(error);
    // A null error means success. Controllers hear of both outcomes, but the notification goes out
    // only for a completed save.
    if (!error)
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
    // Set before any hook runs, so code called from the hooks can already tell that the document
    // is closing.
    m_isClosing = true;
    for (const auto &controller : controllerList()) {
        // Each controller gets its own closing flag before its hook, which can therefore rely on
        // it.
        controller->setIsClosing(true);
        controller->documentWillClose();
    }
    if (m_settings)
        m_settings->documentWillClose();
    for (const auto &slide : m_slideObjects)
        slide->documentWillClose();
    if (m_undoManager)
        m_undoManager->removeAllActions();
    // The table is emptied only after the controllers, settings and slides were told. Cleanups
    // follow, so the visual tracks handler remains in place during those hooks.
    m_controllers.clear();
    // Run once: a cleanup that adds another does not run it now.
    for (const auto &cleanup : std::exchange(m_cleanups, {}))
        cleanup();
    m_observers.clear();
}

std::optional<QUrl> SVDocument::packageURL() const
{
    // This lock guards just the two locations, and nothing else is called while it is held.
    // SVCacheFileRef asks for them with its own mutex locked, so a call back into a reference from
    // here could deadlock.
    std::lock_guard lock(m_locationsLock);
    return m_packageURL;
}

void SVDocument::setPackageURL(const std::optional<QUrl> &url)
{
    std::lock_guard lock(m_locationsLock);
    m_packageURL = url;
}

std::optional<QUrl> SVDocument::workingDirectoryURL() const
{
    std::lock_guard lock(m_locationsLock);
    return m_workingDirectoryURL;
}

void SVDocument::setWorkingDirectoryURL(const std::optional<QUrl> &url)
{
    std::lock_guard lock(m_locationsLock);
    m_workingDirectoryURL = url;
}
