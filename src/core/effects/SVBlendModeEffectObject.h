#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include <QStringList>
#include <memory>
#include <optional>

enum class SVBlendMode : qint64 { normal = 0, add = 1, subtract = 2, lighten = 3, darken = 4 };

struct SVBlendModeEffectValues : EffectValuesProtocol {
    SVBlendMode mode = SVBlendMode::normal;
};

// Chooses how the owner is combined with what lies beneath it.
class SVBlendModeEffectObject : public SVEffectKind<SVBlendModeEffectObject, SVBlendModeEffectValues> {
public:
    static constexpr SVEffectType effectType = SVEffectType::blendMode;

    using Mode = SVBlendMode;
    // The mode of a stored number; nothing outside 0…4.
    static std::optional<Mode> modeFromRaw(qint64 rawValue);
    static qint64 toRaw(Mode mode) { return static_cast<qint64>(mode); }
    // The case name: "normal", "add", "subtract", "lighten", "darken".
    static QString modeName(Mode mode);

    enum class Key { type, enabled, amount, mode };
    friend QString toString(Key key);

    using SVEffectKind::SVEffectKind;
    // Throws the decoder's errors; a stored mode outside 0…4 keeps `normal`.
    explicit SVBlendModeEffectObject(const platform::StructuredDecoder &decoder);
    SVBlendModeEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                            const std::shared_ptr<platform::Object> &parent);
    explicit SVBlendModeEffectObject(platform::KeyedUnarchiver &coder);

    // "enabled" and "amount"; the mode is no field of the table: it is an enumeration with a setter of its own.
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();
    // "enabled", "amount", "mode".
    static QStringList allObservableKeys();

    // The stored mode's raw value while enabled; `normal` (0) while disabled, the stored mode kept.
    qint64 mode() const;
    // Compares with the stored mode, not with what mode() reads; numbers outside 0…4 are ignored.
    void setMode(qint64 mode);

    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
};
