#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectObject.h"

#include "model/SVTint.h"

#include <QStringList>
#include <memory>

// Corrects the owner's colours: a tint, saturation, contrast and gamma.
class SVColorCorrectionEffectObject : public SVEffectObject {
public:
    struct Values : EffectValuesProtocol {
        std::shared_ptr<SVTint> tint = std::make_shared<SVTint>(1.0, 1.0, 1.0, 1.0);
        double saturation = 1.0;
        double contrast = 1.0;
        double gamma = 1.0;
    };

    enum class Key { type, enabled, amount, tint, saturation, contrast, gamma };
    friend QString toString(Key key);

    explicit SVColorCorrectionEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                           const std::shared_ptr<platform::Object> &parent = {});
    explicit SVColorCorrectionEffectObject(const platform::StructuredDecoder &decoder);
    SVColorCorrectionEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                                  const std::shared_ptr<platform::Object> &parent);
    // Takes the archived tint only when it is a tint.
    explicit SVColorCorrectionEffectObject(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    // "enabled", "amount", "tint", "saturation", "contrast", "gamma".
    static QStringList allObservableKeys();

    // A copy sharing the child objects; assigning stores it as it is, with no notice, undo or update.
    Values values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    bool enabled() const { return m_values.enabled; }
    void setEnabled(bool enabled);
    std::shared_ptr<SVEnvelope> amount() const { return m_values.amount; }
    // An empty envelope is ignored.
    void setAmount(const std::shared_ptr<SVEnvelope> &amount);
    std::shared_ptr<SVTint> tint() const { return m_values.tint; }
    // Stores the given object unless its channels equal the stored tint's; an empty tint is ignored.
    void setTint(const std::shared_ptr<SVTint> &tint);
    double saturation() const { return m_values.saturation; }
    void setSaturation(double saturation);
    double contrast() const { return m_values.contrast; }
    void setContrast(double contrast);
    double gamma() const { return m_values.gamma; }
    void setGamma(double gamma);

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
