#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectObject.h"

#include "model/SVColor.h"
#include "model/SVEnvelope.h"

#include <QStringList>
#include <memory>

// Keys out a range of colours, described by curves over hue, saturation and luma, and reduces the spill of
// the keyed colour on what remains.
class SVChromaKeyEffectObject : public SVEffectObject {
public:
    struct Values : EffectValuesProtocol {
        std::shared_ptr<SVEnvelope> maskHue = SVEnvelope::box();
        std::shared_ptr<SVEnvelope> maskSat = SVEnvelope::box();
        std::shared_ptr<SVEnvelope> maskLuma = SVEnvelope::box();
        std::shared_ptr<SVColor> despillColor = SVColor::white();
        double despillFactor = 0.0;
        // A diagnostic view of the key for the renderer; 0 is the keyed picture.
        qint64 debug = 0;
    };

    enum class Key { type, enabled, amount, maskHue, maskSat, maskLuma, despillColor, despillFactor, debug };
    friend QString toString(Key key);

    explicit SVChromaKeyEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                     const std::shared_ptr<platform::Object> &parent = {});
    explicit SVChromaKeyEffectObject(const platform::StructuredDecoder &decoder);
    SVChromaKeyEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                            const std::shared_ptr<platform::Object> &parent);
    explicit SVChromaKeyEffectObject(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    // "enabled", "amount", "maskHue", "maskSat", "maskLuma", "despillColor", "despillFactor", "debug".
    static QStringList allObservableKeys();

    // A copy sharing the child objects; assigning stores it as it is, with no notice, undo or update.
    Values values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    bool enabled() const { return m_values.enabled; }
    void setEnabled(bool enabled);
    std::shared_ptr<SVEnvelope> amount() const { return m_values.amount; }
    // An empty envelope is ignored.
    void setAmount(const std::shared_ptr<SVEnvelope> &amount);
    // Setting a curve or the colour replaces the whole child object; an empty one is ignored.
    std::shared_ptr<SVEnvelope> maskHue() const { return m_values.maskHue; }
    void setMaskHue(const std::shared_ptr<SVEnvelope> &maskHue);
    std::shared_ptr<SVEnvelope> maskSat() const { return m_values.maskSat; }
    void setMaskSat(const std::shared_ptr<SVEnvelope> &maskSat);
    std::shared_ptr<SVEnvelope> maskLuma() const { return m_values.maskLuma; }
    void setMaskLuma(const std::shared_ptr<SVEnvelope> &maskLuma);
    std::shared_ptr<SVColor> despillColor() const { return m_values.despillColor; }
    void setDespillColor(const std::shared_ptr<SVColor> &despillColor);
    double despillFactor() const { return m_values.despillFactor; }
    void setDespillFactor(double despillFactor);
    qint64 debug() const { return m_values.debug; }
    void setDebug(qint64 debug);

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
