#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectObject.h"

#include "model/SVColor.h"
#include "model/SVPoint.h"

#include <QStringList>
#include <memory>

// The drop shadow behind a layer: its colour, blur radius and offset.
class SVShadowEffectObject : public SVEffectObject {
public:
    struct Values : EffectValuesProtocol {
        std::shared_ptr<SVColor> color = SVColor::black();
        double blurRadius = 10.0;
        std::shared_ptr<SVPoint> offset = std::make_shared<SVPoint>(0.0, -5.0);
    };

    enum class Key { type, enabled, amount, color, blurRadius, offset };
    friend QString toString(Key key);

    explicit SVShadowEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                  const std::shared_ptr<platform::Object> &parent = {});
    explicit SVShadowEffectObject(const platform::StructuredDecoder &decoder);
    SVShadowEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                         const std::shared_ptr<platform::Object> &parent);
    explicit SVShadowEffectObject(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    // "enabled", "amount", "color", "blurRadius", "offset".
    static QStringList allObservableKeys();

    // A copy sharing the child objects; assigning stores it as it is, with no notice, undo or update.
    Values values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    bool enabled() const { return m_values.enabled; }
    void setEnabled(bool enabled);
    std::shared_ptr<SVEnvelope> amount() const { return m_values.amount; }
    // An empty envelope is ignored.
    void setAmount(const std::shared_ptr<SVEnvelope> &amount);
    std::shared_ptr<SVColor> color() const { return m_values.color; }
    // An empty colour is ignored.
    void setColor(const std::shared_ptr<SVColor> &color);
    double blurRadius() const { return m_values.blurRadius; }
    void setBlurRadius(double blurRadius);
    std::shared_ptr<SVPoint> offset() const { return m_values.offset; }
    // An empty point is ignored.
    void setOffset(const std::shared_ptr<SVPoint> &offset);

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
