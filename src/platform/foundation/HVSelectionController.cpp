/*
 * Keeps an ordered selection of objects without owning them, and stands in for them as one object
 * to read, write and observe. The methods that add, remove or set objects work out a full new list
 * and hand it to changeSelection, which exchanges the entries, sends the notices and registers
 * undo. An object under destruction takes a separate path through dropDestroyedObject. The ties to
 * a selected object are set up by makeEntry and undone by releaseEntry. Keys the controller does
 * not know itself are read from and written to the selected objects.
 */
#include "HVSelectionController.h"

#include "HVSelectable.h"
#include "KeyValueError.h"
#include "NotificationCenter.h"
#include "PropertyTable.h"
#include "SelectionValue.h"
#include "UndoManager.h"

#include <algorithm>

using platform::KeyValueError;
using platform::KVO;
using platform::Object;
using platform::ObjectList;
using platform::ObjectPointer;

const QString HVSelectionController::selectionDidChangeNotification =
    QStringLiteral("HVSelectionController.selectionDidChange");
const QString HVSelectionController::objectDidChangeNotification =
    QStringLiteral("HVSelectionController.objectDidChange");

namespace {

const QString selectedObjectsKey = QStringLiteral("selectedObjects");

} // namespace

// One selected object with its relays and subscription. The object is held weakly, so being
// selected does not keep it alive. A new object can get the address of a dead one, so a match on
// identity also needs an unexpired pointer; only dropDestroyedObject goes by the address alone.
struct HVSelectionController::Entry {
    std::weak_ptr<Object> object;
    const Object *identity = nullptr;
    platform::Cancellable willChange;
    std::vector<std::pair<QString, KVO>> relays;
};

HVSelectionController::HVSelectionController(std::shared_ptr<platform::UndoManager> undoManager, QString debugName)
    : m_undoManager(std::move(undoManager)), m_debugName(std::move(debugName))
{
}

HVSelectionController::~HVSelectionController()
{
    // Undo steps and deselect handlers refer to this controller; none may outlive it.
    if (m_undoManager)
        m_undoManager->removeAllActions(this);
    for (const auto &entry : m_selection)
        releaseEntry(*entry);
}

const platform::PropertyTable &HVSelectionController::staticPropertyTable()
{
    // The count and hasSelection name selectedObjects as the key they depend on, so the announce
    // methods send notices for that key and not for these two.
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<HVSelectionController>(Object::staticPropertyTable())
            .readOnly(selectedObjectsKey, &HVSelectionController::selectedObjects)
            .readOnly("selectedObjectCount", &HVSelectionController::selectedObjectCount, {selectedObjectsKey})
            .readOnly("hasSelection", &HVSelectionController::hasSelection, {selectedObjectsKey})
            .build();
    return table;
}

const platform::PropertyTable &HVSelectionController::propertyTable() const
{
    return staticPropertyTable();
}

void HVSelectionController::setUndoManager(std::shared_ptr<platform::UndoManager> undoManager)
{
    if (m_undoManager == undoManager)
        return;
    // The steps hold this controller as a bare pointer, so the old manager must drop them before
    // it is let go. They are not carried over to the new one.
    if (m_undoManager)
        m_undoManager->removeAllActions(this);
    m_undoManager = std::move(undoManager);
}

// Returns strong pointers in selection order, so the objects live at least as long as the list.
// Expired entries are left out here but stay in m_selection until a change removes them.
ObjectList HVSelectionController::selectedObjects() const
{
    ObjectList objects;
    objects.reserve(m_selection.size());
    for (const auto &entry : m_selection) {
        if (auto object = entry->object.lock())
            objects.push_back(std::move(object));
    }
    return objects;
}

qsizetype HVSelectionController::selectedObjectCount() const
{
    return std::count_if(m_selection.begin(), m_selection.end(),
                         [](const auto &entry) { return !entry->object.expired(); });
}

bool HVSelectionController::isSelected(const Object &object) const
{
    return std::any_of(m_selection.begin(), m_selection.end(),
                       [&](const auto &entry) { return entry->identity == &object && !entry->object.expired(); });
}

void HVSelectionController::addSelectedObject(const ObjectPointer &object, bool registerUndo)
{
    if (!object || isSelected(*object))
        return;
    ObjectList objects = selectedObjects();
    objects.push_back(object);
    changeSelection(objects, registerUndo, QStringLiteral("addSelectedObject(_:registerUndo:)"));
}

void HVSelectionController::removeSelectedObject(Object &object, bool registerUndo, bool objectIsAlive)
{
    // Comes before the isSelected test, because the weak pointer of an object under destruction
    // has expired and isSelected would answer no.
    if (!objectIsAlive) {
        dropDestroyedObject(object);
        return;
    }
    if (!isSelected(object))
        return;
    ObjectList objects = selectedObjects();
    std::erase_if(objects, [&](const ObjectPointer &selected) { return selected.get() == &object; });
    changeSelection(objects, registerUndo, QStringLiteral("removeSelectedObject(_:registerUndo:objectIsAlive:)"));
}

void HVSelectionController::setSelectedObjects(const ObjectList &objects, bool registerUndo)
{
    changeSelection(objects, registerUndo, QStringLiteral("setSelectedObjects(_:registerUndo:)"));
}

void HVSelectionController::addSelectedObjects(const ObjectList &objects, bool registerUndo)
{
    // Duplicates may go in, as changeSelection removes them. With A and B selected, adding B and C
    // makes A, B, B, C, which becomes A, B, C.
    ObjectList combined = selectedObjects();
    combined.insert(combined.end(), objects.begin(), objects.end());
    changeSelection(combined, registerUndo, QStringLiteral("addSelectedObjects(_:registerUndo:)"));
}

void HVSelectionController::removeSelectedObjects(const ObjectList &objects, bool registerUndo)
{
    ObjectList remaining = selectedObjects();
    std::erase_if(remaining, [&](const ObjectPointer &selected) {
        return std::find(objects.begin(), objects.end(), selected) != objects.end();
    });
    changeSelection(remaining, registerUndo, QStringLiteral("removeSelectedObjects(_:registerUndo:)"));
}

void HVSelectionController::toggleSelectedObject(const ObjectPointer &object, bool registerUndo)
{
    if (!object)
        return;
    if (isSelected(*object))
        removeSelectedObject(*object, registerUndo);
    else
        addSelectedObject(object, registerUndo);
}

void HVSelectionController::changeSelection(const ObjectList &requested, bool registerUndo, const QString &undoName)
{
    ObjectList next;
    for (const auto &object : requested) {
        if (object && std::find(next.begin(), next.end(), object) == next.end())
            next.push_back(object);
    }
    // Order counts: asking for B, A while A, B is selected is a change. An entry whose object has
    // died also makes the two differ, so the exchange below clears it out.
    const bool unchanged =
        next.size() == m_selection.size() &&
        std::equal(next.begin(), next.end(), m_selection.begin(), [](const auto &object, const auto &entry) {
            return entry->identity == object.get() && !entry->object.expired();
        });
    if (unchanged)
        return;

    const ObjectList previous = selectedObjects();
    // One copy of the keys serves both notices, so each will-change gets its did-change even when
    // an observer comes or goes in between.
    const QStringList forwardedKeys = m_forwardedKeys.keys();
    announceSelectionWillChange(forwardedKeys);

    std::vector<std::unique_ptr<Entry>> remaining = std::move(m_selection);
    std::vector<std::unique_ptr<Entry>> entries;
    entries.reserve(next.size());
    for (const auto &object : next) {
        // An object that stays selected keeps its entry, with handler and relays untouched. Moving
        // an entry out leaves a null in remaining, hence the null tests here and in the release
        // loop.
        const auto kept = std::find_if(remaining.begin(), remaining.end(), [&](const auto &entry) {
            return entry && entry->identity == object.get() && !entry->object.expired();
        });
        if (kept != remaining.end())
            entries.push_back(std::move(*kept));
        else
            entries.push_back(makeEntry(object));
    }
    m_selection = std::move(entries);
    for (const auto &entry : remaining) {
        if (entry)
            releaseEntry(*entry);
    }
    remaining.clear();

    announceSelectionDidChange(forwardedKeys);

    if (registerUndo && m_undoManager) {
        // The step holds the old objects weakly, so it does not keep them alive, and skips those
        // gone by the time it runs. Restoring with undo on registers the opposite step for redo:
        // after A became A, B, undo sets A and records A, B.
        std::vector<std::weak_ptr<Object>> restore(previous.begin(), previous.end());
        m_undoManager->registerUndo(this, undoName, [this, restore] {
            ObjectList objects;
            for (const auto &weak : restore) {
                if (auto object = weak.lock())
                    objects.push_back(std::move(object));
            }
            setSelectedObjects(objects, true);
        });
    }
    platform::NotificationCenter::defaultCenter().post(selectionDidChangeNotification, this);
}

// Finds the object by address, as its weak pointer can no longer be locked. No undo step is
// registered, because a destroyed object cannot be selected again.
void HVSelectionController::dropDestroyedObject(const Object &object)
{
    const auto found = std::find_if(m_selection.begin(), m_selection.end(),
                                    [&](const auto &entry) { return entry->identity == &object; });
    if (found == m_selection.end())
        return;
    const QStringList forwardedKeys = m_forwardedKeys.keys();
    announceSelectionWillChange(forwardedKeys);
    // The object is half destroyed: its deselect handlers are being called, so they stay as they are.
    std::unique_ptr<Entry> entry = std::move(*found);
    m_selection.erase(found);
    // Destroys the relays and the subscription before the did-change notice goes out.
    entry.reset();
    announceSelectionDidChange(forwardedKeys);
    platform::NotificationCenter::defaultCenter().post(selectionDidChangeNotification, this);
}

// Ties a newly selected object to this controller. Relays are added for the keys observed now;
// keys observed later reach the entry through keyPathObservationStarted.
std::unique_ptr<HVSelectionController::Entry> HVSelectionController::makeEntry(const ObjectPointer &object)
{
    auto entry = std::make_unique<Entry>();
    entry->object = object;
    entry->identity = object.get();
    if (auto *selectable = dynamic_cast<HVSelectable *>(object.get())) {
        auto handlers = selectable->autoDeselectHandlers();
        // The handler captures this, so releaseEntry has to take it out before the controller
        // goes. A deselection caused by the object's departure registers no undo step.
        handlers.insert(handlerKey(), [this](HVSelectable &departing, bool isAlive) {
            removeSelectedObject(departing, false, isAlive);
        });
        selectable->setAutoDeselectHandlers(std::move(handlers));
    }
    for (auto it = m_forwardedKeys.cbegin(); it != m_forwardedKeys.cend(); ++it)
        addRelay(*entry, it.key());
    entry->willChange = subscribeToObjectWillChange(object);
    return entry;
}

// For an object that has gone, only the relays and the subscription are left to end. The handlers
// of a live one are written back only when this controller's was among them.
void HVSelectionController::releaseEntry(Entry &entry)
{
    if (auto object = entry.object.lock()) {
        if (auto *selectable = dynamic_cast<HVSelectable *>(object.get())) {
            auto handlers = selectable->autoDeselectHandlers();
            if (handlers.remove(handlerKey()))
                selectable->setAutoDeselectHandlers(std::move(handlers));
        }
    }
    entry.relays.clear();
    entry.willChange.cancel();
}

void HVSelectionController::addRelay(Entry &entry, const QString &keyPath)
{
    const auto object = entry.object.lock();
    if (!object)
        return;
    // The prior notice of the selected object becomes the controller's will-change, the notice after
    // it the did-change, so that the controller's observers get old and new values of their own.
    entry.relays.emplace_back(keyPath, KVO(object, keyPath, KVO::Option::prior,
                                           [this, keyPath](Object &, const platform::KeyValueChange &change) {
                                               if (change.isPrior)
                                                   willChangeValue(keyPath);
                                               else
                                                   didChangeValue(keyPath);
                                           }));
}

// Counts the observers of each forwarded key, so that every entry needs one relay per key. A
// second observer raises the count to 2 and adds nothing. Keys in the controller's own table send
// their own notices and need no relay.
void HVSelectionController::keyPathObservationStarted(const QString &key)
{
    if (propertyTable().find(key))
        return;
    if (++m_forwardedKeys[key] > 1)
        return;
    for (const auto &entry : m_selection)
        addRelay(*entry, key);
}

void HVSelectionController::keyPathObservationEnded(const QString &key)
{
    // A key from the controller's own table was never counted, so it is not found and nothing
    // happens. Otherwise the relays stay until the last observer brings the count to 0.
    const auto found = m_forwardedKeys.find(key);
    if (found == m_forwardedKeys.end() || --found.value() > 0)
        return;
    m_forwardedKeys.erase(found);
    for (const auto &entry : m_selection)
        std::erase_if(entry->relays, [&](const auto &relay) { return relay.first == key; });
}

// Has to run before m_selection changes, so that observers can still read the old values.
void HVSelectionController::announceSelectionWillChange(const QStringList &forwardedKeys)
{
    publishObjectWillChange();
    willChangeValue(selectedObjectsKey);
    for (const QString &key : forwardedKeys)
        willChangeValue(key);
}

void HVSelectionController::announceSelectionDidChange(const QStringList &forwardedKeys)
{
    // Closes the notices in reverse, nested like brackets: with forwarded keys a and b,
    // selectedObjects, a, b are opened and b, a, selectedObjects closed.
    for (auto key = forwardedKeys.crbegin(); key != forwardedKeys.crend(); ++key)
        didChangeValue(*key);
    didChangeValue(selectedObjectsKey);
}

// Worked out once and kept. In the destructor the subclass part is already gone, so a name made
// there could differ from the key under which the handlers were stored.
const QString &HVSelectionController::handlerKey() const
{
    // Not in the constructor: there the dynamic type is still this base class.
    if (m_handlerKey.isEmpty())
        m_handlerKey = instanceIdentifier();
    return m_handlerKey;
}

QVariantList HVSelectionController::values(const QString &keyPath) const
{
    const platform::DistinctValues<QVariant> distinct = platform::distinctValues(selectedObjects(), keyPath);
    return QVariantList(distinct.values().begin(), distinct.values().end());
}

// An invalid QVariant stands for an empty selection as well as for mixed values: 10 and 10 give
// 10, while 10 and 20 give an invalid one.
QVariant HVSelectionController::uniqueValue(const QString &keyPath) const
{
    const QVariantList all = values(keyPath);
    return all.size() == 1 ? all.front() : QVariant();
}

bool HVSelectionController::contains(const QVariant &value, const QString &keyPath) const
{
    // Flags and whole numbers of one type are equal exactly when their variants are; only other values need the
    // property's own comparison.
    const int type = value.typeId();
    // Both sides must have the same type for the short way: an Int 1 against a Double 1.0 goes to
    // isEqualValue.
    const bool exact = type == QMetaType::Bool || type == QMetaType::Int || type == QMetaType::LongLong;
    return platform::anyHeldValue(selectedObjects(), keyPath, [&](const Object &object, const QVariant &held) {
        return exact && held.typeId() == type ? held == value : object.isEqualValue(keyPath, held, value);
    });
}

// Only the first value is used, and it goes to every selected object; an empty list writes
// nothing.
void HVSelectionController::setValues(const QVariantList &values, const QString &keyPath)
{
    if (!values.isEmpty())
        writeToSelection(values.front(), keyPath);
}

void HVSelectionController::writeToSelection(const QVariant &value, const QString &keyPath)
{
    writeToSelection([&](Object &object) { object.setValue(value, keyPath); });
}

void HVSelectionController::writeToSelection(const std::function<void(Object &)> &write)
{
    // Every object that can take the value gets it; the first failure is reported afterwards.
    std::optional<KeyValueError> failure;
    // The loop runs over a separate list of strong pointers, so a write that changes the selection
    // does not disturb it. Only a KeyValueError is held back; another exception leaves at once,
    // with the later objects unwritten.
    for (const auto &object : selectedObjects()) {
        try {
            write(*object);
        } catch (const KeyValueError &error) {
            if (!failure)
                failure = error;
        }
    }
    if (failure)
        throw *failure;
}

void HVSelectionController::publishObjectWillChange()
{
    // The flag holds back this notice only; announceSelectionWillChange goes on to the key-value
    // notices either way.
    if (m_shouldPublishObjectWillChange)
        Object::publishObjectWillChange();
}

void HVSelectionController::reportObjectDidChange(const platform::Object &object) const
{
    platform::NotificationCenter::defaultCenter().post(objectDidChangeNotification, &object);
}

// Subscribes to nothing here; makeEntry stores the empty result in willChange.
platform::Cancellable HVSelectionController::subscribeToObjectWillChange(const ObjectPointer &)
{
    return {};
}

// Reading and writing differ in shape: a read gives the list of distinct values, even for one
// object, while setValueForUndefinedKey takes a single value and writes it to each object.
QVariant HVSelectionController::valueForUndefinedKey(const QString &keyPath) const
{
    return values(keyPath);
}

void HVSelectionController::setValueForUndefinedKey(const QVariant &value, const QString &keyPath)
{
    writeToSelection(value, keyPath);
}
