#pragma once

#include "model/SVModelObject.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SVVisualObject;
class SVVisualObjectFactory;

// The layer classes a layer group on the pasteboard may hold, named by their stored class names. A group
// is decoded element by element, each by the class its stored name gives; a name outside the family fails
// the whole group.
class SVVisualObjectFamily {
public:
    enum class Case { imageObject, textObject, mapObject, videoObject };

    // The key each element of a group carries its class name under.
    static constexpr QLatin1String classNameKey = SVModelObject::classNameKey;

    constexpr SVVisualObjectFamily(Case value) : m_case(value) {}
    // The case whose raw value is the class name; none for any other name.
    static std::optional<SVVisualObjectFamily> fromRawValue(const QString &rawValue);

    Case value() const { return m_case; }
    // "SVImageObject", "SVTextObject", "SVMapObject", "SVVideoObject".
    QString rawValue() const;
    // The class an element of this case is decoded with.
    const SVVisualObjectFactory &getType() const;

    // The layers of data of the visualObjects type, in stored order, decoded with the pasteboard items'
    // decoder; empty when the data cannot be read, an element's class is outside the family, or a layer's
    // media lie outside the program's folders.
    static std::vector<std::shared_ptr<SVVisualObject>> visualObjects(const QByteArray &data);

    friend bool operator==(SVVisualObjectFamily, SVVisualObjectFamily) = default;

private:
    Case m_case;
};

template <> struct std::hash<SVVisualObjectFamily> {
    std::size_t operator()(SVVisualObjectFamily family) const noexcept
    {
        return std::hash<QString>()(family.rawValue());
    }
};
