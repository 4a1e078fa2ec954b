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

    enum class Key { type, enabled, amount, color, width, placement };
    friend QString toString(Key key);

    // The line is drawn into the layer's bitmap.
    static constexpr SVUpdateOptions valueUpdates{SVUpdateOptions::bitmapImage, SVUpdateOptions::previewImage,
                                                  SVUpdateOptions::previewFile, SVUpdateOptions::thumbnailImage};

    using SVEffectKind::SVEffectKind;
    // A "placement" outside 0 … 2 is the decoder's corrupted-data error.
    explicit SVStrokeEffectObject(const platform::StructuredDecoder &decoder);
    // Here and in archives a "placement" outside 0 … 2 is ignored.
    SVStrokeEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                         const std::shared_ptr<platform::Object> &parent);
    explicit SVStrokeEffectObject(platform::KeyedUnarchiver &coder);

    // "enabled", "amount", "color", "width"; the placement is an enumeration and goes beside the table.
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();
    // "enabled", "amount", "color", "width", "placement".
    static QStringList allObservableKeys();

    std::shared_ptr<SVColor> color() const { return m_values.color; }
    // An empty colour is ignored.
    void setColor(const std::shared_ptr<SVColor> &color) { setChildField(toString(Key::color), color, m_values.color); }
    double width() const { return m_values.width; }
    void setWidth(double width) { setField(toString(Key::width), width, m_values.width); }
    // Observers see the raw value; the setter ignores numbers outside 0 … 2.
    qint64 placement() const { return static_cast<qint64>(m_values.placement); }
    void setPlacement(qint64 placement);

    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
};
