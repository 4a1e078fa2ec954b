#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include "model/SVColor.h"

#include <QStringList>
#include <array>
#include <memory>
#include <optional>

enum class SVStrokePlacement : int { inside = 0, centered = 1, outside = 2 };

struct SVStrokeEffectValues : EffectValuesProtocol {
    std::shared_ptr<SVColor> color = SVColor::white();
    double width = 20.0;
    SVStrokePlacement placement = SVStrokePlacement::centered;
};

// A line of one colour and width along the layer's outline, inside it, centred on it or outside it.
class SVStrokeEffectObject : public SVEffectKind<SVStrokeEffectObject, SVStrokeEffectValues> {
public:
    static constexpr SVEffectType effectType = SVEffectType::stroke;

    using Placement = SVStrokePlacement;
    static const std::array<Placement, 3> &allPlacements();
    // Nothing for a number outside 0 … 2.
    static std::optional<Placement> placementFromRaw(qint64 raw);
    // "inside", "centered", "outside".
    static QString placementName(Placement placement);

    // The line is drawn into the layer's bitmap.
    static constexpr SVUpdateOptions valueUpdates{SVUpdateOptions::bitmapImage, SVUpdateOptions::previewImage,
                                                  SVUpdateOptions::previewFile, SVUpdateOptions::thumbnailImage};

    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "color", "width", "placement" (a number outside 0 … 2 fails the structured reader
    // and is ignored by the others).
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();

    std::shared_ptr<SVColor> color() const { return m_values.color; }
    // An empty colour is ignored.
    void setColor(const std::shared_ptr<SVColor> &color) { setChildField(&Values::color, color); }
    double width() const { return m_values.width; }
    void setWidth(double width) { setField(&Values::width, width); }
    // Observers see the raw value; the setter ignores numbers outside 0 … 2.
    qint64 placement() const { return static_cast<qint64>(m_values.placement); }
    void setPlacement(qint64 placement);
};
