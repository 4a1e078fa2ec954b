#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include <memory>

struct SVGrayscaleEffectValues : EffectValuesProtocol {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
};

// Turns the owner grey, with a mix of the red, green and blue channels the user can shift.
class SVGrayscaleEffectObject : public SVEffectKind<SVGrayscaleEffectObject, SVGrayscaleEffectValues> {
public:
    enum class Key { type, enabled, amount, red, green, blue };
    friend QString toString(Key key);

    static constexpr SVUpdateOptions valueUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                                  SVUpdateOptions::thumbnailImage};

    explicit SVGrayscaleEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                     const std::shared_ptr<platform::Object> &parent = {});
    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "red", "green", "blue".
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();

    double red() const { return m_values.red; }
    void setRed(double red) { setField(toString(Key::red), red, m_values.red); }
    double green() const { return m_values.green; }
    void setGreen(double green) { setField(toString(Key::green), green, m_values.green); }
    double blue() const { return m_values.blue; }
    void setBlue(double blue) { setField(toString(Key::blue), blue, m_values.blue); }

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;
};
