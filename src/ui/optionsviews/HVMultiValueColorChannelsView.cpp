/*
 * Builds a column of number rows, each a view of one channel of the same colour list. The rows
 * keep no colours: reading extracts the channel from the shared binding, and writing changes the
 * channel there and then refreshes all the rows. The RGB, HSL and alpha pickers are just this base
 * class with different labels and channels.
 */
#include "HVMultiValueColorChannelsView.h"

#include "HVMultiValueDoubleInspectorView.h"

#include "controls/SVNumberFormatter.h"
#include "model/SVColor.h"

#include <QVBoxLayout>

HVMultiValueColorChannelsView::HVMultiValueColorChannelsView(platform::Binding<Values> values,
                                                             const std::vector<Row> &rows,
                                                             std::function<void()> onBegan,
                                                             std::function<void()> onEnded, QWidget *parent)
    : QWidget(parent), m_values(std::move(values))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[label, channel] : rows) {
        // The lambdas need a plain variable because C++17 cannot capture a structured binding.
        // They take it by value, since they run long after the loop has ended.
        const HVColorChannel which = channel;
        // Values stay fractions from 0 to 1 and only the formatter makes them percentages, so 0.25
        // reads as 25 %. The callbacks are copied rather than moved because the next row needs
        // them as well.
        auto *row = new HVMultiValueDoubleInspectorView(
            label,
            platform::Binding<std::vector<double>>(
                [this, which] { return HVColorChannels::channelValues(m_values.value(), which); },
                [this, which](const std::vector<double> &written) {
                    // A row hands over a list, but one number is set on all colours: the first
                    // entry, or 0 when the list is empty.
                    HVColorChannels::setChannel(m_values, which, written.empty() ? 0.0 : written.front());
                    // All rows are read again, not just this one, because channels can depend on
                    // each other: a new lightness can change what the saturation row must show.
                    refresh();
                }),
            0.0, 1.0, SVNumberFormatter::percent(), onBegan, onEnded, this);
        layout->addWidget(row);
        // Plain pointers in display order, kept for refresh and rows().
        m_rows.push_back(row);
    }
}

void HVMultiValueColorChannelsView::refresh()
{
    for (auto *row : m_rows)
        row->refresh();
}

// The order of this list is the order of the rows from top to bottom. Each label is paired with
// its channel here, so swapping two labels would not change what the rows edit.
HVMultiValueRGBColorPickerView::HVMultiValueRGBColorPickerView(platform::Binding<Values> values,
                                                               const QString &redLabel, const QString &greenLabel,
                                                               const QString &blueLabel, std::function<void()> onBegan,
                                                               std::function<void()> onEnded, QWidget *parent)
    : HVMultiValueColorChannelsView(
          std::move(values),
          {{redLabel, HVColorChannel::red}, {greenLabel, HVColorChannel::green}, {blueLabel, HVColorChannel::blue}},
          std::move(onBegan), std::move(onEnded), parent)
{
}

// These channels are derived from the same red, green and blue colours that the binding holds; no
// separate HSL state exists.
HVMultiValueHSLColorPickerView::HVMultiValueHSLColorPickerView(platform::Binding<Values> values,
                                                               const QString &hueLabel, const QString &saturationLabel,
                                                               const QString &luminanceLabel,
                                                               std::function<void()> onBegan,
                                                               std::function<void()> onEnded, QWidget *parent)
    : HVMultiValueColorChannelsView(std::move(values),
                                    {{hueLabel, HVColorChannel::hue},
                                     {saturationLabel, HVColorChannel::saturation},
                                     {luminanceLabel, HVColorChannel::luminance}},
                                    std::move(onBegan), std::move(onEnded), parent)
{
}

HVMultiValueAlphaPickerView::HVMultiValueAlphaPickerView(platform::Binding<Values> values, const QString &label,
                                                         std::function<void()> onBegan, std::function<void()> onEnded,
                                                         QWidget *parent)
    : HVMultiValueColorChannelsView(std::move(values), {{label, HVColorChannel::alpha}}, std::move(onBegan),
                                    std::move(onEnded), parent)
{
}
