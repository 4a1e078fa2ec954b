#pragma once

#include "platform/foundation/Binding.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <vector>

// A binding over the distinct whole numbers of a selection seen as other value sets, for the controls that
// edit numbers or flags: each value converted, repeated results counted once.

// Whole numbers as Doubles; an edited Double is written as the nearest whole number (a value that is no
// finite number writes nothing).
inline platform::Binding<std::vector<double>> convertToDoubleSet(platform::Binding<std::vector<qint64>> values)
{
    return platform::Binding<std::vector<double>>(
        [values] {
            std::vector<double> converted;
            for (const qint64 value : values.value())
                converted.push_back(static_cast<double>(value));
            return converted;
        },
        [values](const std::vector<double> &edited) {
            if (edited.empty() || !std::isfinite(edited.front()) || std::abs(edited.front()) > 9.0e15)
                return;
            values.setValue({static_cast<qint64>(std::llround(edited.front()))});
        });
}

// Whole numbers as flags: 0 is off, every other number on; on writes 1, off 0.
inline platform::Binding<std::vector<bool>> convertToBoolSet(platform::Binding<std::vector<qint64>> values)
{
    return platform::Binding<std::vector<bool>>(
        [values] {
            std::vector<bool> converted;
            for (const qint64 value : values.value()) {
                const bool on = value != 0;
                if (std::find(converted.begin(), converted.end(), on) == converted.end())
                    converted.push_back(on);
            }
            return converted;
        },
        [values](const std::vector<bool> &edited) {
            if (!edited.empty())
                values.setValue({edited.front() ? 1 : 0});
        });
}
