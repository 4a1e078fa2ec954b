#pragma once

#include "HVColorChannels.h"

#include "platform/foundation/Binding.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class HVMultiValueDoubleInspectorView;
class SVColor;

// Number rows over single channels of the edited colours, one below the other: each row shows the
// channel's distinct values over all colours (one value, or the mixed state) from 0 % to 100 % and sets
// that channel alone on every colour, each keeping its other channels and alpha. The same onBegan and
// onEnded go to every row. Every row is read again after each write and at refresh().
class HVMultiValueColorChannelsView : public QWidget {
public:
    using Values = std::vector<std::shared_ptr<SVColor>>;
    using Row = std::pair<QString, HVColorChannel>;

    HVMultiValueColorChannelsView(platform::Binding<Values> values, const std::vector<Row> &rows,
                                  std::function<void()> onBegan, std::function<void()> onEnded,
                                  QWidget *parent = nullptr);

    const std::vector<HVMultiValueDoubleInspectorView *> &rows() const { return m_rows; }
    void refresh();

private:
    platform::Binding<Values> m_values;
    std::vector<HVMultiValueDoubleInspectorView *> m_rows;
};

// Red, green and blue rows.
class HVMultiValueRGBColorPickerView : public HVMultiValueColorChannelsView {
public:
    explicit HVMultiValueRGBColorPickerView(platform::Binding<Values> values, const QString &redLabel = "R",
                                            const QString &greenLabel = "G", const QString &blueLabel = "B",
                                            std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                                            QWidget *parent = nullptr);
};

// Hue, saturation and luminance (the HSL lightness) rows; the hue too shows as a percentage.
class HVMultiValueHSLColorPickerView : public HVMultiValueColorChannelsView {
public:
    explicit HVMultiValueHSLColorPickerView(platform::Binding<Values> values, const QString &hueLabel = "H",
                                            const QString &saturationLabel = "S", const QString &luminanceLabel = "L",
                                            std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                                            QWidget *parent = nullptr);
};

// The opacity row of the colour picker: the alpha of every edited colour, red, green and blue untouched.
// Equal opacities of differently coloured objects show as one value.
class HVMultiValueAlphaPickerView : public HVMultiValueColorChannelsView {
public:
    explicit HVMultiValueAlphaPickerView(platform::Binding<Values> values, const QString &label = "Opacity",
                                         std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                                         QWidget *parent = nullptr);
};
