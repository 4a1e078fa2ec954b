#include "SVModelPasteboard.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/KeyValueError.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/VariantConverter.h"

#include <memory>

namespace {

// The model object of class T the variant holds; null for anything else.
template <class T> std::shared_ptr<T> objectIn(const QVariant &value)
{
    return platform::VariantConverter<std::shared_ptr<T>>::fromVariant(value).value_or(nullptr);
}

template <class T> std::optional<T> valuesIn(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value.value<T>();
}

// The selection's value at the key path: the first of the distinct values its objects hold, empty when none
// holds one (or none has the key path).
QVariant selectionValue(const HVSelectionController &selection, const QString &keyPath)
{
    const QVariantList values = selection.values(keyPath);
    return values.isEmpty() ? QVariant() : values.front();
}

std::shared_ptr<SVEnvelope> envelopeAt(const HVSelectionController &selection,
                                       const std::optional<QString> &envelopeKey)
{
    return envelopeKey ? objectIn<SVEnvelope>(selectionValue(selection, *envelopeKey)) : nullptr;
}

SVModelPasteboard::PointValuesList pointValues(const SVEnvelope::PointList &points)
{
    SVModelPasteboard::PointValuesList values;
    values.reserve(points.size());
    for (const std::shared_ptr<SVPoint> &point : points)
        values.push_back(point ? point->values() : SVPoint::Values());
    return values;
}

// What a copy keeps of a value read from the selection: plain numbers in place of colours, points,
// transforms and envelopes.
QVariant storedForm(const QVariant &value)
{
    if (const auto color = objectIn<SVColor>(value))
        return QVariant::fromValue(color->values());
    if (const auto point = objectIn<SVPoint>(value))
        return QVariant::fromValue(point->values());
    if (const auto transform = objectIn<SVTransform>(value))
        return QVariant::fromValue(transform->values());
    if (const auto envelope = objectIn<SVEnvelope>(value))
        return QVariant::fromValue(pointValues(envelope->points()));
    return value;
}

QString componentPath(const QString &keyPath, const char *component)
{
    return keyPath + u'.' + QLatin1String(component);
}

// The record of a colour, point or transform the variant holds, as an object or as the record itself.
template <class Model> std::optional<typename Model::Values> recordIn(const QVariant &value)
{
    if (const auto object = objectIn<Model>(value))
        return object->values();
    return valuesIn<typename Model::Values>(value);
}

using Components = std::vector<std::pair<const char *, double>>;

// The numbers of a colour, point or transform by the key of each; none for any other value.
std::optional<Components> componentsOf(const QVariant &value)
{
    if (const auto color = recordIn<SVColor>(value))
        return Components{{"r", color->r}, {"g", color->g}, {"b", color->b}, {"a", color->a}};
    if (const auto point = recordIn<SVPoint>(value))
        return Components{{"x", point->x}, {"y", point->y}};
    if (const auto transform = recordIn<SVTransform>(value))
        return Components{
            {"x", transform->x}, {"y", transform->y}, {"zoom", transform->zoom}, {"rotation", transform->rotation}};
    return std::nullopt;
}

QVariant pointObjects(const SVEnvelope::PointList &points)
{
    return QVariant::fromValue(platform::ObjectList(points.begin(), points.end()));
}

// The points to write for an envelope, its record or copied point values (as new point objects); none for
// any other value.
std::optional<QVariant> pointsIn(const QVariant &value)
{
    if (const auto envelope = objectIn<SVEnvelope>(value))
        return pointObjects(envelope->points());
    if (const auto envelope = valuesIn<SVEnvelope::Values>(value))
        return pointObjects(envelope->points);
    if (const auto values = valuesIn<SVModelPasteboard::PointValuesList>(value)) {
        SVEnvelope::PointList points;
        points.reserve(values->size());
        for (const SVPoint::Values &point : *values)
            points.push_back(std::make_shared<SVPoint>(point));
        return pointObjects(points);
    }
    return std::nullopt;
}

} // namespace

SVModelPasteboard &SVModelPasteboard::shared()
{
    static SVModelPasteboard pasteboard;
    return pasteboard;
}

QString SVModelPasteboard::storageKey(const QString &keyPath)
{
    QString key = keyPath;
    return key.replace(u'.', u'-');
}

bool SVModelPasteboard::canCopyValues(const QStringList &keyPaths, const std::optional<QString> &crossPasteEnvelopeKey,
                                      const HVSelectionController &source, bool requiresAllValues) const
{
    if (envelopeAt(source, crossPasteEnvelopeKey))
        return true;
    if (keyPaths.isEmpty())
        return false;
    if (requiresAllValues) {
        for (const QString &keyPath : keyPaths) {
            if (source.values(keyPath).size() != 1)
                return false;
        }
    }
    return true;
}

void SVModelPasteboard::copyValues(const QStringList &keyPaths, const std::optional<QString> &crossPasteEnvelopeKey,
                                   const HVSelectionController &source)
{
    if (const auto envelope = envelopeAt(source, crossPasteEnvelopeKey))
        m_lastKnownEnvelopePoints = pointValues(envelope->points());
    else
        m_lastKnownEnvelopePoints.reset();

    for (const QString &keyPath : keyPaths) {
        const QVariant value = selectionValue(source, keyPath);
        if (value.isValid())
            m_storage.insert(storageKey(keyPath), storedForm(value));
        else
            m_storage.remove(storageKey(keyPath));
    }
}

bool SVModelPasteboard::canPasteValues(const QStringList &keyPaths, const std::optional<QString> &crossPasteEnvelopeKey,
                                       const HVSelectionController &target, bool requiresAllValues) const
{
    Q_UNUSED(target);
    if (crossPasteEnvelopeKey && m_lastKnownEnvelopePoints)
        return true;
    if (keyPaths.isEmpty())
        return true;
    if (requiresAllValues) {
        for (const QString &keyPath : keyPaths) {
            if (!m_storage.contains(storageKey(keyPath)))
                return false;
        }
    }
    return true;
}

void SVModelPasteboard::pasteValues(const QStringList &keyPaths, const std::optional<QString> &crossPasteEnvelopeKey,
                                    HVSelectionController &target)
{
    const platform::UndoGroupGuard group(target.undoManager().get());
    for (const QString &keyPath : keyPaths) {
        const auto entry = m_storage.constFind(storageKey(keyPath));
        if (entry != m_storage.constEnd())
            copy(*entry, keyPath, target);
    }
    if (crossPasteEnvelopeKey && m_lastKnownEnvelopePoints)
        copy(QVariant::fromValue(*m_lastKnownEnvelopePoints), *crossPasteEnvelopeKey, target);
}

void SVModelPasteboard::resetValues(HVSelectionController &target, const KeyPathValues &defaults)
{
    const platform::UndoGroupGuard group(target.undoManager().get());
    for (const auto &[keyPath, value] : defaults)
        copy(value, keyPath, target);
}

void SVModelPasteboard::copy(const QVariant &value, const QString &keyPath, HVSelectionController &target)
{
    // A selected object that lacks the key path (or refuses the value) is passed over: the others still
    // get it, and so do the remaining key paths.
    const auto write = [&target](const QVariant &component, const QString &path) {
        try {
            target.setValue(component, path);
        } catch (const platform::KeyValueError &error) {
            platform::logGeneral().debug([&] {
                return QStringLiteral("SVModelPasteboard.copy(_:forKeyPath:to:) %1: %2")
                    .arg(path, QString::fromUtf8(error.what()));
            });
        }
    };

    if (const auto components = componentsOf(value)) {
        for (const auto &[name, number] : *components)
            write(number, componentPath(keyPath, name));
        return;
    }
    if (const auto points = pointsIn(value)) {
        write(*points, componentPath(keyPath, "points"));
        return;
    }
    write(value, keyPath);
}
