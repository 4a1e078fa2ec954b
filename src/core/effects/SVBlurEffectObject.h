#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectObject.h"

#include <QStringList>
#include <memory>

// Blurs the owner with a radius.
class SVBlurEffectObject : public SVEffectObject {
public:
    struct Values : EffectValuesProtocol {
        double radius = 250.0;
    };

    enum class Key { type, enabled, amount, radius };
    friend QString toString(Key key);

    explicit SVBlurEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                const std::shared_ptr<platform::Object> &parent = {});
    explicit SVBlurEffectObject(const platform::StructuredDecoder &decoder);
    SVBlurEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                       const std::shared_ptr<platform::Object> &parent);
    explicit SVBlurEffectObject(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    // "enabled", "amount", "radius".
    static QStringList allObservableKeys();

    // A copy sharing the child objects; assigning stores it as it is, with no notice, undo or update.
    Values values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    bool enabled() const { return m_values.enabled; }
    void setEnabled(bool enabled);
    std::shared_ptr<SVEnvelope> amount() const { return m_values.amount; }
    // An empty envelope is ignored.
    void setAmount(const std::shared_ptr<SVEnvelope> &amount);
    double radius() const { return m_values.radius; }
    void setRadius(double radius);

    std::vector<std::shared_ptr<SVModelObject>> childObjects() const override;
    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    Values m_values;
};
