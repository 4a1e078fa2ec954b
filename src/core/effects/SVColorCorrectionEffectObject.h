#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include "model/SVTint.h"

#include <QStringList>
#include <memory>

struct SVColorCorrectionEffectValues : EffectValuesProtocol {
    std::shared_ptr<SVTint> tint = std::make_shared<SVTint>(1.0, 1.0, 1.0, 1.0);
    double saturation = 1.0;
    double contrast = 1.0;
    double gamma = 1.0;
};

// Corrects the owner's colours: a tint, saturation, contrast and gamma.
class SVColorCorrectionEffectObject
    : public SVEffectKind<SVColorCorrectionEffectObject, SVColorCorrectionEffectValues> {
public:
    static constexpr SVEffectType effectType = SVEffectType::colorCorrection;

    enum class Key { type, enabled, amount, tint, saturation, contrast, gamma };
    friend QString toString(Key key);

    using SVEffectKind::SVEffectKind;
    explicit SVColorCorrectionEffectObject(const platform::StructuredDecoder &decoder);
    SVColorCorrectionEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                                  const std::shared_ptr<platform::Object> &parent);
    // Takes the archived tint only when it is a tint.
    explicit SVColorCorrectionEffectObject(platform::KeyedUnarchiver &coder);

    // Every stored field but the tint, which this kind codes itself.
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();
    // "enabled", "amount", "tint", "saturation", "contrast", "gamma".
    static QStringList allObservableKeys();

    std::shared_ptr<SVTint> tint() const { return m_values.tint; }
    // Stores the given object unless its channels equal the stored tint's; an empty tint is ignored.
    void setTint(const std::shared_ptr<SVTint> &tint) { setChildField(toString(Key::tint), tint, m_values.tint); }
    double saturation() const { return m_values.saturation; }
    void setSaturation(double saturation) { setField(toString(Key::saturation), saturation, m_values.saturation); }
    double contrast() const { return m_values.contrast; }
    void setContrast(double contrast) { setField(toString(Key::contrast), contrast, m_values.contrast); }
    double gamma() const { return m_values.gamma; }
    void setGamma(double gamma) { setField(toString(Key::gamma), gamma, m_values.gamma); }

    std::vector<std::shared_ptr<SVModelObject>> childObjects() const override;
    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
};
