/*
 * Keeps the chosen picker style in the preferences and builds the colours of the grid. The style
 * is not cached: style() decodes the stored value at each call, and setStyle() tells listeners
 * only when the decoded value differs. The grid table is built on first use and then shared.
 */
#include "SVColorPickerConfig.h"

#include "model/SVColor.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"

#include <QMetaType>

namespace {

const QString styleTitleTable = QStringLiteral("SVMultiValueColorPickerView");

} // namespace

std::optional<SVColorPickerConfig::Style> SVColorPickerConfig::fromRaw(qint64 raw)
{
    // The cast below relies on the styles being numbered without gaps from grid to hsl.
    if (raw < toRaw(Style::grid) || raw > toRaw(Style::hsl))
        return std::nullopt;
    return static_cast<Style>(raw);
}

SVColorPickerConfig::Style SVColorPickerConfig::styleFromStored(const QVariant &stored)
{
    // Only whole-number types count; a stored text or floating-point number gives grid, even if it
    // could be converted.
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromRaw(stored.toLongLong()).value_or(Style::grid);
    default:
        return Style::grid;
    }
}

SVColorPickerConfig &SVColorPickerConfig::shared()
{
    static SVColorPickerConfig config;
    return config;
}

SVColorPickerConfig::SVColorPickerConfig(platform::UserDefaults *defaults) : m_defaults(defaults)
{
}

platform::UserDefaults &SVColorPickerConfig::defaults() const
{
    // A null pointer selects the application's preferences; an object passed in must outlive this
    // one.
    return m_defaults ? *m_defaults : platform::prefs();
}

SVColorPickerConfig::Style SVColorPickerConfig::style() const
{
    return styleFromStored(defaults().value(QString::fromLatin1(styleKey)));
}

void SVColorPickerConfig::setStyle(Style style)
{
    const Style before = this->style();
    defaults().setValue(QString::fromLatin1(styleKey), toRaw(style));
    // Read back instead of reusing the argument, so that listeners get what style() now returns.
    const Style after = this->style();
    if (after != before)
        m_style.send(after);
}

HVMenuItemSpecs SVColorPickerConfig::styleMenuItems()
{
    HVMenuItemSpecs items;
    for (const auto &[style, key] :
         {std::pair{Style::grid, "Grid"}, {Style::spectrum, "Spectrum"}, {Style::rgb, "RGB"}, {Style::hsl, "HSL"}}) {
        HVMenuItemSpec item;
        item.title = platform::localized(QString::fromLatin1(key), styleTitleTable);
        item.value = toRaw(style);
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<std::shared_ptr<SVColor>> SVColorPickerConfig::colors(double h, double s, int count)
{
    std::vector<std::shared_ptr<SVColor>> column;
    if (count < 1)
        return column;
    const double n = count;
    for (int i = 0; i < count; ++i) {
        // A column of one colour is its lightest.
        const double t = count == 1 ? 1.0 : 1.0 - i / (n - 1.0);
        // Hued columns stay clear of pure white and black: for n = 11 they run from 9/11 + 1/11 =
        // 10/11 down to 1/11. The grey column runs from 1 to 0.
        const double l = s > 0 ? (1.0 - 2.0 / n) * t + 1.0 / n : t;
        column.push_back(SVColor::withHSL(h, s, l, 1.0));
    }
    return column;
}

const std::vector<std::vector<std::shared_ptr<const SVColor>>> &SVColorPickerConfig::gridColors()
{
    static const std::vector<std::vector<std::shared_ptr<const SVColor>>> table = [] {
        constexpr int hues = 17;
        constexpr int steps = 11;
        std::vector<std::vector<std::shared_ptr<const SVColor>>> columns;
        const auto add = [&columns](const std::vector<std::shared_ptr<SVColor>> &column) {
            columns.emplace_back(column.begin(), column.end());
        };
        // Greys come first, then the hues 0/17 to 16/17, which makes 18 columns of 11. Hue 17/17
        // is left out because it equals hue 0.
        add(colors(0.0, 0.0, steps));
        for (int k = 0; k < hues; ++k)
            add(colors(static_cast<double>(k) / hues, 1.0, steps));
        return columns;
    }();
    return table;
}
