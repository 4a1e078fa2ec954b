#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectObject.h"

#include <QStringList>
#include <memory>

// Gives the owner the look of a video picture: scan lines of a width and a contrast, and flicker.
class SVVideoEffectObject : public SVEffectObject {
public:
    struct Values : EffectValuesProtocol {
        double lineWidth = 1.5;
        double lineContrast = 0.5;
        double flicker = 0.25;
    };

    enum class Key { type, enabled, amount, lineWidth, lineContrast, flicker };
    friend QString toString(Key key);

    explicit SVVideoEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                 const std::shared_ptr<platform::Object> &parent = {});
    explicit SVVideoEffectObject(const platform::StructuredDecoder &decoder);
    SVVideoEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                        const std::shared_ptr<platform::Object> &parent);
    explicit SVVideoEffectObject(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    // "enabled", "amount", "lineWidth", "lineContrast", "flicker".
    static QStringList allObservableKeys();

    // A copy sharing the child objects; assigning stores it as it is, with no notice, undo or update.
    Values values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    bool enabled() const { return m_values.enabled; }
    void setEnabled(bool enabled);
    std::shared_ptr<SVEnvelope> amount() const { return m_values.amount; }
    // An empty envelope is ignored.
    void setAmount(const std::shared_ptr<SVEnvelope> &amount);
    double lineWidth() const { return m_values.lineWidth; }
    void setLineWidth(double lineWidth);
    double lineContrast() const { return m_values.lineContrast; }
    void setLineContrast(double lineContrast);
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
