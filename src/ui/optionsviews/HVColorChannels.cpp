/*
 * Reads and writes one channel over a set of colours. Reading goes through the channels as
 * displayed, while writing starts from the stored ones, so a stored value outside the displayed
 * range survives an edit of another stored channel. setChannel() builds on withChannel() to work
 * out each new colour, then either hands a new colour to the binding or changes the existing
 * objects.
 */
#include "HVColorChannels.h"

#include "HVColorIndicatorView.h"

#include <algorithm>
#include <cmath>

namespace HVColorChannels {

namespace {

// Values that are no number count as unchanged among themselves.
bool differs(double a, double b)
{
    // NaN is unequal even to itself, so a plain comparison would report an untouched NaN channel
    // as changed and call its setter.
    return a != b && !(std::isnan(a) && std::isnan(b));
}

SVColor::HSL hslOf(const SVColor::Values &color)
{
    const auto [r, g, b, a] = HVColorIndicatorView::displayChannels(SVColor(color));
    (void)a;
    return SVColor::rgb2hsl(r, g, b);
}

// The stored channel of red, green, blue or alpha; none for an HSL component.
double *storedChannel(SVColor::Values &color, HVColorChannel which)
{
    // The pointer leads into the caller's colour and is valid only as long as that is.
    switch (which) {
    case HVColorChannel::red:
        return &color.r;
    case HVColorChannel::green:
        return &color.g;
    case HVColorChannel::blue:
        return &color.b;
    case HVColorChannel::alpha:
        return &color.a;
    default:
        return nullptr;
    }
}

} // namespace

double channel(const SVColor::Values &color, HVColorChannel which)
{
    const auto [r, g, b, a] = HVColorIndicatorView::displayChannels(SVColor(color));
    switch (which) {
    case HVColorChannel::red:
        return r;
    case HVColorChannel::green:
        return g;
    case HVColorChannel::blue:
        return b;
    case HVColorChannel::alpha:
        return a;
    case HVColorChannel::hue:
        return hslOf(color).h;
    case HVColorChannel::saturation:
        return hslOf(color).s;
    case HVColorChannel::luminance:
        return hslOf(color).l;
    }
    return 0.0;
}

std::vector<double> channelValues(const Values &colors, HVColorChannel which)
{
    std::vector<double> values;
    for (const auto &color : colors) {
        if (!color)
            continue;
        const double value = channel(color->values(), which);
        // Compares displayed values, so stored reds of 1.0 and 1.5 both read as 1.0 and give one
        // entry.
        if (std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    }
    return values;
}

SVColor::Values withChannel(const SVColor::Values &color, HVColorChannel which, double value)
{
    SVColor::Values result = color;
    if (double *stored = storedChannel(result, which)) {
        *stored = value;
        return result;
    }
    // The other two components come from the displayed colour, so editing hue, for instance, also
    // brings stored red, green and blue outside 0 … 1 into that range before converting back.
    SVColor::HSL hsl = hslOf(color);
    const auto component = which == HVColorChannel::hue          ? &SVColor::HSL::h
                           : which == HVColorChannel::saturation ? &SVColor::HSL::s
                                                                 : &SVColor::HSL::l;
    hsl.*component = value;
    const SVColor::RGB rgb = SVColor::hsl2rgb(hsl.h, hsl.s, hsl.l);
    result.r = rgb.r;
    result.g = rgb.g;
    result.b = rgb.b;
    return result;
}

void setChannel(const platform::Binding<Values> &colors, HVColorChannel which, double value)
{
    Values edited = colors.value();
    // Empty pointers are dropped first, so one colour beside a null is handled as a single colour.
    edited.erase(std::remove(edited.begin(), edited.end(), nullptr), edited.end());
    if (edited.empty()) {
        // Setting red to 0.5 here writes (0.5, 0, 0, 0), with alpha staying at zero.
        if (which != HVColorChannel::alpha)
            colors.setValue({std::make_shared<SVColor>(withChannel({0, 0, 0, 0}, which, value))});
        return;
    }
    if (edited.size() == 1) {
        const SVColor::Values changed = withChannel(edited.front()->values(), which, value);
        // An edit that gives an equal colour does not touch the binding.
        if (!(changed == edited.front()->values()))
            colors.setValue({std::make_shared<SVColor>(changed)});
        return;
    }
    // The binding is not written here; the shared objects themselves change. For an HSL component
    // up to three setters may run per colour, each given a value worked out from the snapshot
    // taken before the first.
    for (const auto &color : edited) {
        const SVColor::Values before = color->values();
        const SVColor::Values after = withChannel(before, which, value);
        if (differs(after.r, before.r))
            color->setR(after.r);
        if (differs(after.g, before.g))
            color->setG(after.g);
        if (differs(after.b, before.b))
            color->setB(after.b);
        if (differs(after.a, before.a))
            color->setA(after.a);
    }
}

} // namespace HVColorChannels
