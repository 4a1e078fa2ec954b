#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include <memory>

struct SVSepiaEffectValues : EffectValuesProtocol {
    double tone = 0.5;
};

// Tints the owner in sepia, with a strength over its lifetime and a tone.
class SVSepiaEffectObject : public SVEffectKind<SVSepiaEffectObject, SVSepiaEffectValues> {
public:
    enum class Key { type, enabled, amount, tone };
    friend QString toString(Key key);

    static constexpr SVUpdateOptions valueUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                                  SVUpdateOptions::thumbnailImage};

    explicit SVSepiaEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                 const std::shared_ptr<platform::Object> &parent = {});
    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "tone".
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();

    double tone() const { return m_values.tone; }
    void setTone(double tone) { setField(toString(Key::tone), tone, m_values.tone); }

    QString description() const override;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;
};
