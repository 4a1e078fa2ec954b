#pragma once

#include "SVModelObject.h"

#include <QPointF>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// A pair of numbers that is a full model object: the keyframe of an envelope (x = position, y = value)
// and the 2-D vector of effects and layers, with a polar view (angle in degrees from the positive y axis
// towards the positive x axis, and length).
class SVPoint : public SVModelObject {
public:
    struct Values {
        double x = 0.0;
        double y = 0.0;

        // The coordinates in thousandths, the basis of equality and hashing.
        std::array<std::int64_t, 2> intValues() const;
        // The coordinates of a text written by SVPoint::string(); (0, 0) for a text that is no point.
        static Values fromString(QStringView text);
        bool operator==(const Values &other) const { return intValues() == other.intValues(); }
    };

    enum class Key { x, y };
    friend QString toString(Key key);

    explicit SVPoint(double x = 0.0, double y = 0.0);
    explicit SVPoint(const Values &values);
    // A new point with the other point's coordinates (not a copy of its identity or links).
    static std::shared_ptr<SVPoint> withPoint(const SVPoint &other);
    // The point of a text written by string(); (0, 0) for a text that is no point.
    static std::shared_ptr<SVPoint> withString(const QString &text);

    explicit SVPoint(const platform::StructuredDecoder &decoder);
    SVPoint(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
            const std::shared_ptr<platform::Object> &parent);
    explicit SVPoint(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    bool requiresPersistentUUID() const override { return false; }

    // Direct access to the record: no announcement, no undo.
    const Values &values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    double x() const { return m_values.x; }
    void setX(double x);
    double y() const { return m_values.y; }
    void setY(double y);
    // A new point with these coordinates; writing copies the argument's coordinates in one undo step "xy".
    std::shared_ptr<SVPoint> point() const;
    void setPoint(const std::shared_ptr<SVPoint> &point);
    double angle() const;
    void setAngle(double angle);
    double length() const;
    void setLength(double length);

    QPointF cgPoint() const { return QPointF(m_values.x, m_values.y); }
    QString string() const;
    // The unit vector in the same direction; the zero vector stays the zero vector.
    std::shared_ptr<SVPoint> normalized() const;
    // (length · sin(angle), length · cos(angle)) for an angle in degrees.
    static QPointF polar2carthesian(double angle, double length);

    void publishObjectWillChange() override;
    bool isEqual(const platform::Object &other) const override;
    std::size_t hash() const override;
    static bool areArraysEqual(const std::vector<std::shared_ptr<SVPoint>> &a,
                               const std::vector<std::shared_ptr<SVPoint>> &b);
    // "(0.5,1.0)".
    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    // The whole record in one step "xy"; with a `parentKey`, the parent is told of the change under it.
    void setValuesWithUndo(const Values &values, UpdateOptions updates, const QString &parentKey);
    // Tells the parent's observers of "points" (and of `key`) that a coordinate changed.
    void notifyParentOfChange(const QString &key);

    Values m_values;
};
