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

    using SVEffectKind::SVEffectKind;

    // "enabled", "amount" and "mode" (a stored number outside 0…4 keeps `normal`; property lists may hold
    // it as a real).
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();

    // The stored mode's raw value while enabled; `normal` (0) while disabled, the stored mode kept.
    qint64 mode() const;
    // Compares with the stored mode, not with what mode() reads; numbers outside 0…4 are ignored.
    void setMode(qint64 mode);
};
