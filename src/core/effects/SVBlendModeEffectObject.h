#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectObject.h"

#include <QStringList>
#include <memory>
#include <optional>

// Chooses how the owner is combined with what lies beneath it.
class SVBlendModeEffectObject : public SVEffectObject {
public:
    enum class Mode : qint64 { normal = 0, add = 1, subtract = 2, lighten = 3, darken = 4 };
    // The mode of a stored number; nothing outside 0…4.
    static std::optional<Mode> modeFromRaw(qint64 rawValue);
    static qint64 toRaw(Mode mode) { return static_cast<qint64>(mode); }
    // The case name: "normal", "add", "subtract", "lighten", "darken".
    static QString modeName(Mode mode);

    struct Values : EffectValuesProtocol {
        Mode mode = Mode::normal;
    };

    enum class Key { type, enabled, amount, mode };
    friend QString toString(Key key);

    explicit SVBlendModeEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                     const std::shared_ptr<platform::Object> &parent = {});
    // Throws the decoder's errors; a stored mode outside 0…4 keeps `normal`.
    explicit SVBlendModeEffectObject(const platform::StructuredDecoder &decoder);
    SVBlendModeEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                            const std::shared_ptr<platform::Object> &parent);
    explicit SVBlendModeEffectObject(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    // "enabled", "amount", "mode".
    static QStringList allObservableKeys();

    // A copy sharing the child objects; assigning stores it as it is, with no notice, undo or update.
    Values values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    bool enabled() const { return m_values.enabled; }
    void setEnabled(bool enabled);
    std::shared_ptr<SVEnvelope> amount() const { return m_values.amount; }
    // An empty envelope is ignored.
    void setAmount(const std::shared_ptr<SVEnvelope> &amount);
    // The stored mode's raw value while enabled; `normal` (0) while disabled, the stored mode kept.
    qint64 mode() const;
    // Compares with the stored mode, not with what mode() reads; numbers outside 0…4 are ignored.
    void setMode(qint64 mode);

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
