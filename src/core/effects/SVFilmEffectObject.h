#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include <memory>

struct SVFilmEffectValues : EffectValuesProtocol {
    double grain = 0.5;
    double scratches = 0.5;
    double blotches = 0.5;
    double jitter = 0.5;
    double flicker = 0.5;
};

// Makes the owner look like old film: grain, scratches, blotches, jitter and flicker, each with a strength.
class SVFilmEffectObject : public SVEffectKind<SVFilmEffectObject, SVFilmEffectValues> {
public:
    enum class Key { type, enabled, amount, grain, scratches, blotches, jitter, flicker };
    friend QString toString(Key key);

    static constexpr SVUpdateOptions valueUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                                  SVUpdateOptions::thumbnailImage};

    explicit SVFilmEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                const std::shared_ptr<platform::Object> &parent = {});
    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "grain", "scratches", "blotches", "jitter", "flicker".
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();

    double grain() const { return m_values.grain; }
    void setGrain(double grain) { setField(toString(Key::grain), grain, m_values.grain); }
    double scratches() const { return m_values.scratches; }
    void setScratches(double scratches) { setField(toString(Key::scratches), scratches, m_values.scratches); }
    double blotches() const { return m_values.blotches; }
    void setBlotches(double blotches) { setField(toString(Key::blotches), blotches, m_values.blotches); }
    double jitter() const { return m_values.jitter; }
    void setJitter(double jitter) { setField(toString(Key::jitter), jitter, m_values.jitter); }
    double flicker() const { return m_values.flicker; }
    void setFlicker(double flicker) { setField(toString(Key::flicker), flicker, m_values.flicker); }

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;
};
