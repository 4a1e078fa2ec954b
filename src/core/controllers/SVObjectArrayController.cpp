/*
 * Puts the same steps around the selection changes it overrides: announce hasSelection, let
 * platform::ArrayController change the selection, register an undo step if that is switched on,
 * then post the notifications. The undo steps call the same public methods, so undoing a change
 * announces it too and registers its opposite. The typed readers of the selection's common value
 * share one untyped reader, and setDocument() enters and leaves the document's registry.
 */
#include "SVObjectArrayController.h"

#include "document/SVDocument.h"

#include "platform/foundation/KVO.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyTable.h"
#include "platform/foundation/UndoManager.h"

#include <atomic>

namespace {

const QString hasSelectionKey = QStringLiteral("hasSelection");

// The flag lives inside the function so that it exists at its first use, even from the static
// initialiser of another source file.
std::atomic<bool> &undoForSelectionChanges()
{
    static std::atomic<bool> enabled = false;
    return enabled;
}

} // namespace

const QString SVObjectArrayController::selectionDidChangeNotification =
    QStringLiteral("SVObjectArrayController.selectionDidChange");

bool SVObjectArrayController::enableUndoForSelectionChanges()
{
    return undoForSelectionChanges();
}

void SVObjectArrayController::setEnableUndoForSelectionChanges(bool enable)
{
    undoForSelectionChanges() = enable;
}

SVObjectArrayController::SVObjectArrayController(platform::ObjectList content)
    : platform::ArrayController(std::move(content))
{
}

SVObjectArrayController::~SVObjectArrayController()
{
    platform::KVO::invalidate(this);
}

const platform::PropertyTable &SVObjectArrayController::staticPropertyTable()
{
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVObjectArrayController>(platform::ArrayController::staticPropertyTable())
            .readOnly(hasSelectionKey, &SVObjectArrayController::hasSelection)
            .build();
    return table;
}

const platform::PropertyTable &SVObjectArrayController::propertyTable() const
{
    return staticPropertyTable();
}

platform::ObjectList SVObjectArrayController::arrange(const platform::ObjectList &objects) const
{
    // Without an object class the list passes unfiltered, null entries included. With one, null
    // entries drop out and the rest keep their order.
    const auto &objectClass = this->objectClass();
    if (!objectClass)
        return objects;
    platform::ObjectList arranged;
    for (const auto &object : objects) {
        if (object && (m_requiresExactObjectClass ? objectClass->isMember(*object) : objectClass->isKind(*object)))
            arranged.push_back(object);
    }
    return arranged;
}

bool SVObjectArrayController::setSelectionIndexes(std::vector<qsizetype> indexes)
{
    // Both are read before the base class runs, as the old selection is gone afterwards: the
    // indexes serve the undo step, the objects the notifications.
    const std::vector<qsizetype> previousIndexes = selectionIndexes();
    platform::ObjectList announced = selectedObjects();
    // hasSelection is computed from the selection and has no setter to announce it, so the pair
    // has to enclose the base call. It goes out even if the answer stays the same, as when two
    // selected objects become three.
    willChangeValue(hasSelectionKey);
    const bool result = platform::ArrayController::setSelectionIndexes(std::move(indexes));
    didChangeValue(hasSelectionKey);
    registerSelectionUndo(QStringLiteral("setSelectionIndexes(_:)"),
                          [previousIndexes](SVObjectArrayController &c) { c.setSelectionIndexes(previousIndexes); });
    const platform::ObjectList now = selectedObjects();
    // Old and new selection are joined without removing repeats: going from A, B to B, C posts for
    // A, B, B and C.
    announced.insert(announced.end(), now.begin(), now.end());
    postSelectionDidChange(announced);
    return result;
}

bool SVObjectArrayController::addSelectedObjects(const platform::ObjectList &objects)
{
    return changeSelectedObjects(objects, true);
}

bool SVObjectArrayController::removeSelectedObjects(const platform::ObjectList &objects)
{
    return changeSelectedObjects(objects, false);
}

bool SVObjectArrayController::changeSelectedObjects(const platform::ObjectList &objects, bool adding)
{
    willChangeValue(hasSelectionKey);
    // The qualified names matter: an unqualified call would reach the overrides of this class and
    // recurse without end.
    const bool result = adding ? platform::ArrayController::addSelectedObjects(objects)
                               : platform::ArrayController::removeSelectedObjects(objects);
    didChangeValue(hasSelectionKey);
    registerSelectionUndo(adding ? QStringLiteral("addSelectedObjects(_:)")
                                 : QStringLiteral("removeSelectedObjects(_:)"),
                          [objects, adding](SVObjectArrayController &c) {
                              adding ? c.removeSelectedObjects(objects) : c.addSelectedObjects(objects);
                          });
    // Posts for the objects passed in, not for the whole selection: adding C to A and B posts for
    // C alone.
    postSelectionDidChange(objects);
    return result;
}

void SVObjectArrayController::registerSelectionUndo(const QString &name,
                                                    std::function<void(SVObjectArrayController &)> undo)
{
    if (!enableUndoForSelectionChanges())
        return;
    const std::shared_ptr<SVDocument> doc = document();
    platform::UndoManager *undoManager = doc ? doc->undoManager() : nullptr;
    // Null while no shared_ptr owns the controller, as in its constructor; the step is then
    // dropped silently, as it is without a document or undo manager.
    auto self = std::static_pointer_cast<SVObjectArrayController>(weak_from_this().lock());
    if (undoManager && self)
        undoManager->registerUndoOperation(self, name, std::move(undo));
}

void SVObjectArrayController::postSelectionDidChange(const platform::ObjectList &objects)
{
    for (const auto &object : objects)
        platform::NotificationCenter::defaultCenter().post(selectionDidChangeNotification, object.get());
}

bool SVObjectArrayController::isSelected(const platform::Object &object) const
{
    const platform::ObjectList selected = selectedObjects();
    return std::any_of(selected.begin(), selected.end(),
                       [&](const auto &candidate) { return candidate.get() == &object; });
}

void SVObjectArrayController::selectAll()
{
    setSelectedObjects(arrangedObjects());
}

void SVObjectArrayController::deselectAll()
{
    setSelectedObjects({});
}

std::optional<QVariant> SVObjectArrayController::uniqueValue(const QString &keyPath) const
{
    // An empty selection, a mixed one and an invalid variant all end as none, so the typed readers
    // below can rely on a valid value.
    const SelectionValue value = selectionValue(keyPath);
    if (value.kind != SelectionValue::Kind::value || !value.value.isValid())
        return std::nullopt;
    return value.value;
}

std::optional<bool> SVObjectArrayController::uniqueBoolValue(const QString &keyPath) const
{
    const auto value = uniqueValue(keyPath);
    // The type has to match exactly. QVariant::toBool() alone would convert, so that an integer 1
    // would read as true.
    if (!value || value->metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value->toBool();
}

std::optional<QString> SVObjectArrayController::uniqueStringValue(const QString &keyPath) const
{
    const auto value = uniqueValue(keyPath);
    if (!value || value->metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value->toString();
}

std::optional<double> SVObjectArrayController::uniqueDoubleValue(const QString &keyPath) const
{
    const auto value = uniqueValue(keyPath);
    if (!value)
        return std::nullopt;
    // Unlike the two readers above, this one leaves it to the converter which stored types count
    // as a number.
    return platform::VariantConverter<double>::fromVariant(*value);
}

QString SVObjectArrayController::uniqueControllerKey() const
{
    return QStringLiteral("SVObjectArrayController.") + instanceAddress();
}

void SVObjectArrayController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // A document that has died locks to null and counts as none. After its death, setting another
    // document therefore registers the controller there, as on the first one.
    const std::shared_ptr<SVDocument> previous = m_document.lock();
    if (previous && !document)
        previous->removeController(*this, uniqueControllerKey());
    m_document = document;
    if (!previous && document) {
        // Without an owning shared_ptr the cast gives null: the document is remembered, but
        // nothing is registered with it.
        if (auto self = std::dynamic_pointer_cast<SVControllerProtocol>(weak_from_this().lock()))
            document->addController(self, uniqueControllerKey());
    }
}
