#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectObject.h"

#include <QStringList>
#include <memory>

// Makes the owner look like old film: grain, scratches, blotches, jitter and flicker, each with a strength.
class SVFilmEffectObject : public SVEffectObject {
public:
    struct Values : EffectValuesProtocol {
        double grain = 0.5;
        double scratches = 0.5;
        double blotches = 0.5;
        double jitter = 0.5;
        double flicker = 0.5;
    };

    enum class Key { type, enabled, amount, grain, scratches, blotches, jitter, flicker };
    friend QString toString(Key key);

    explicit SVFilmEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                const std::shared_ptr<platform::Object> &parent = {});
    explicit SVFilmEffectObject(const platform::StructuredDecoder &decoder);
    SVFilmEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                       const std::shared_ptr<platform::Object> &parent);
    explicit SVFilmEffectObject(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    // "enabled", "amount", "grain", "scratches", "blotches", "jitter", "flicker".
    static QStringList allObservableKeys();

    // A copy sharing the child objects; assigning stores it as it is, with no notice, undo or update.
    Values values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    bool enabled() const { return m_values.enabled; }
    void setEnabled(bool enabled);
    std::shared_ptr<SVEnvelope> amount() const { return m_values.amount; }
    // An empty envelope is ignored.
    void setAmount(const std::shared_ptr<SVEnvelope> &amount);
    double grain() const { return m_values.grain; }
    void setGrain(double grain);
    double scratches() const { return m_values.scratches; }
    void setScratches(double scratches);
    double blotches() const { return m_values.blotches; }
    void setBlotches(double blotches);
    double jitter() const { return m_values.jitter; }
    void setJitter(double jitter);
    double flicker() const { return m_values.flicker; }
    void setFlicker(double flicker);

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
