#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectObject.h"

#include "model/SVColor.h"

#include <QStringList>
#include <array>
#include <memory>
#include <optional>

// A line of one colour and width along the layer's outline, inside it, centred on it or outside it.
class SVStrokeEffectObject : public SVEffectObject {
public:
    enum class Placement : int { inside = 0, centered = 1, outside = 2 };
    static const std::array<Placement, 3> &allPlacements();
    // Nothing for a number outside 0 … 2.
    static std::optional<Placement> placementFromRaw(qint64 raw);
    // "inside", "centered", "outside".
    static QString placementName(Placement placement);

    struct Values : EffectValuesProtocol {
        std::shared_ptr<SVColor> color = SVColor::white();
        double width = 20.0;
        Placement placement = Placement::centered;
    };

    enum class Key { type, enabled, amount, color, width, placement };
    friend QString toString(Key key);

    explicit SVStrokeEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                  const std::shared_ptr<platform::Object> &parent = {});
    // A "placement" outside 0 … 2 is the decoder's corrupted-data error.
    explicit SVStrokeEffectObject(const platform::StructuredDecoder &decoder);
    // Here and in archives a "placement" outside 0 … 2 is ignored.
    SVStrokeEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                         const std::shared_ptr<platform::Object> &parent);
    explicit SVStrokeEffectObject(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    // "enabled", "amount", "color", "width", "placement".
    static QStringList allObservableKeys();

    // A copy sharing the child objects; assigning stores it as it is, with no notice, undo or update.
    Values values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    bool enabled() const { return m_values.enabled; }
    void setEnabled(bool enabled);
    std::shared_ptr<SVEnvelope> amount() const { return m_values.amount; }
    // An empty envelope is ignored.
    void setAmount(const std::shared_ptr<SVEnvelope> &amount);
    std::shared_ptr<SVColor> color() const { return m_values.color; }
    // An empty colour is ignored.
    void setColor(const std::shared_ptr<SVColor> &color);
    double width() const { return m_values.width; }
    void setWidth(double width);
    // Observers see the raw value; the setter ignores numbers outside 0 … 2.
    qint64 placement() const { return static_cast<qint64>(m_values.placement); }
    void setPlacement(qint64 placement);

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
