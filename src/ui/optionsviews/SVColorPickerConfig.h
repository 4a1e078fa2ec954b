#pragma once

#include "platform/foundation/Subject.h"
#include "platform/widgets/HVMenuItemSpec.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class SVColor;
namespace platform {
class UserDefaults;
}

// Which kind of colour picker every multi-value colour control shows, kept in the user defaults under
// "colorPickerStyle" as the style's integer, and the two tables that belong to the styles. One shared
// instance per process; every instance reads and writes the same stored value. Main thread only.
class SVColorPickerConfig {
public:
    enum class Style { grid = 0, spectrum = 1, rgb = 2, hsl = 3 };
    static constexpr const char *styleKey = "colorPickerStyle";

    static int toRaw(Style style) { return static_cast<int>(style); }
    // None for any number outside 0 … 3.
    static std::optional<Style> fromRaw(qint64 raw);
    // What a stored value means: an integer 0 … 3 is that style; anything else (a text, another number,
    // bytes, nothing) is the grid.
    static Style styleFromStored(const QVariant &stored);

    static SVColorPickerConfig &shared();
    // Over the given store (the user's own by default).
    explicit SVColorPickerConfig(platform::UserDefaults *defaults = nullptr);

    Style style() const;
    // Stores the style; observers hear of it once, after it reads back, and only when it differs from before.
    void setStyle(Style style);
    // The style as its integer, for controls whose selection is an integer; an unknown number selects the grid.
    int intStyle() const { return toRaw(style()); }
    void setIntStyle(qint64 raw) { setStyle(fromRaw(raw).value_or(Style::grid)); }
    // Sent with the new style after it was stored and differs from the old one.
    platform::Publisher<Style> &stylePublisher() { return m_style; }

    // The four styles as menu entries (grid, spectrum, RGB, HSL), each with its integer as its value and no
    // action of its own.
    static HVMenuItemSpecs styleMenuItems();
    // 18 columns of 11 colours: a grey column, then 17 hues at full saturation, each lightest first.
    static const std::vector<std::vector<std::shared_ptr<const SVColor>>> &gridColors();
    // `count` colours of the hue from the lightest to the darkest (at a saturation above 0, avoiding pure white
    // and black). A count below 1 gives none.
    static std::vector<std::shared_ptr<SVColor>> colors(double h, double s, int count);

private:
    platform::UserDefaults &defaults() const;

    platform::UserDefaults *m_defaults;
    platform::Subject<Style> m_style;
};
