#pragma once

#include "model/SVColor.h"
#include "platform/foundation/Binding.h"

#include <memory>
#include <vector>

// The single channels that the number rows of the colour picker edit: red, green, blue and alpha as
// stored, and the hue, saturation and lightness of the HSL model.
enum class HVColorChannel { red, green, blue, hue, saturation, luminance, alpha };

namespace HVColorChannels {

using Values = std::vector<std::shared_ptr<SVColor>>;

// The channel of the colour as shown: red, green, blue and alpha held to 0 … 1 (a channel that is no
// number counts as 0), the HSL components computed from the held red, green and blue.
double channel(const SVColor::Values &color, HVColorChannel which);
// The distinct values of the channel over the colours, compared exactly, in the order the colours come.
std::vector<double> channelValues(const Values &colors, HVColorChannel which);
// The colour with only the channel set to the value: a red, green, blue or alpha channel is replaced as
// it is, leaving the three others as stored; a hue, saturation or lightness replaces that component of the
// colour's own HSL and gives red, green and blue anew, alpha kept.
SVColor::Values withChannel(const SVColor::Values &color, HVColorChannel which, double value);
// Sets the channel of every edited colour, each keeping its other channels. One colour (all edited objects
// agree) is written through the binding as its edited copy, for the owner to give to every edited object;
// several colours are each changed in place through their channel setters, which leave an equal value
// alone and register their own undo. An empty set of red, green, blue or an HSL component writes one
// colour made from all zeros with the channel set; an alpha over no colour changes nothing.
void setChannel(const platform::Binding<Values> &colors, HVColorChannel which, double value);

} // namespace HVColorChannels
