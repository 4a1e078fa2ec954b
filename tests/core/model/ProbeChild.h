/*
 * Gives the tests a small model object whose two numbers can be set, observed, undone, saved and
 * copied. Both numbers live in one record, which the single setters change by member and setXY
 * replaces as a whole. Each of the three writing methods has a constructor that reads the same
 * keys back, so a change to one side must be made on the other.
 */
#pragma once

#include "model/SVModelObject.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

// The smallest model class of the tests: two numbers, set one by one or as a whole record under "xy", a key
// that names no property. Like a point, its identity need not survive saving.
class ProbeChild : public SVModelObject {
public:
    // Equality is exact, without a tolerance in thousandths: 0.5 and 0.5004 differ, and a record
    // holding NaN is unequal even to itself.
    struct Values {
        double x = 0.0;
        double y = 0.0;
        bool operator==(const Values &) const = default;
    };
    enum class Key { x, y };
    // Anything but x becomes "y", so a further key needs its own branch here.
    friend QString toString(Key key) { return key == Key::x ? QStringLiteral("x") : QStringLiteral("y"); }

    explicit ProbeChild(double x = 0.0, double y = 0.0) : SVModelObject(nullptr, nullptr), m_values{x, y} {}
    explicit ProbeChild(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
    {
        const platform::KeyedDecodingContainer container = decoder.container();
        // An absent key reads as 0.0, the same as the default of the member.
        m_values.x = container.decodeIfPresent<double>(Key::x).value_or(0.0);
        m_values.y = container.decodeIfPresent<double>(Key::y).value_or(0.0);
    }
    ProbeChild(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
               const std::shared_ptr<platform::Object> &parent)
        : SVModelObject(plist, document, parent)
    {
        m_values.x = plist.value(toString(Key::x)).toReal();
        m_values.y = plist.value(toString(Key::y)).toReal();
    }
    explicit ProbeChild(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
    {
        m_values.x = coder.decodeDouble(Key::x);
        m_values.y = coder.decodeDouble(Key::y);
    }

    static const platform::PropertyTable &staticPropertyTable()
    {
        // Built once, on the first call, and starting from the table of the base class, so
        // inherited keys stay reachable.
        static const platform::PropertyTable table =
            platform::PropertyTable::derived<ProbeChild>(SVModelObject::staticPropertyTable())
                .property(QStringLiteral("x"), &ProbeChild::x, &ProbeChild::setX)
                .property(QStringLiteral("y"), &ProbeChild::y, &ProbeChild::setY)
                .build();
        return table;
    }
    const platform::PropertyTable &propertyTable() const override { return staticPropertyTable(); }

    bool requiresPersistentUUID() const override { return false; }

    double x() const { return m_values.x; }
    void setX(double x) { genericSet(QStringLiteral("x"), x, m_values.x, {UpdateOptions::bitmapImage}); }
    double y() const { return m_values.y; }
    void setY(double y) { genericSet(QStringLiteral("y"), y, m_values.y, {UpdateOptions::bitmapImage}); }
    Values values() const { return m_values; }
    void setXY(const Values &values)
    {
        // "xy" is not in the property table, so undo cannot write it back by key. The step
        // therefore carries its own function: after (1, 2) becomes (3, 4), undo calls setXY with
        // (1, 2).
        genericSet(QStringLiteral("xy"), values, m_values,
                   UndoStep<Values>{QStringLiteral("xy"), [](SVModelObject &target, const Values &old) {
                                        // The cast is unchecked and relies on the step being run
                                        // on a ProbeChild.
                                        static_cast<ProbeChild &>(target).setXY(old);
                                    }});
    }

    void encode(platform::StructuredEncoder &encoder) const override
    {
        // The base class writes its own part first; leaving this out would lose the fields its
        // decoding constructor reads.
        SVModelObject::encode(encoder);
        platform::KeyedEncodingContainer &container = encoder.container();
        container.encode(Key::x, m_values.x);
        container.encode(Key::y, m_values.y);
    }
    platform::PlistDictionary plist() const override
    {
        platform::PlistDictionary plist = SVModelObject::plist();
        plist.insert(toString(Key::x), m_values.x);
        plist.insert(toString(Key::y), m_values.y);
        return plist;
    }
    void encodeWith(platform::KeyedArchiver &archiver) const override
    {
        SVModelObject::encodeWith(archiver);
        archiver.encode(toString(Key::x), m_values.x);
        archiver.encode(toString(Key::y), m_values.y);
    }

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override
    {
        // Lets code that knows only the base class create an object of this class from encoded
        // data.
        return std::make_shared<ProbeChild>(decoder);
    }

private:
    Values m_values;
};
