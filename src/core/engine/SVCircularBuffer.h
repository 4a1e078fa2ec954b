#pragma once

#include <cstddef>
#include <vector>

// A fixed ring of integers with a rounded moving average; slots not yet written count as 0.
struct SVCircularBuffer {
    std::vector<int> buffer;
    int count = 1;
    int index = 0;
    int sum = 0;
    int rounding = 0;

    // A capacity below 2 becomes 1.
    explicit SVCircularBuffer(int count);
    // Overwrites the oldest value.
    void push(int value);
    // (sum + capacity / 2) / capacity, truncated.
    int average() const { return (sum + rounding) / count; }
};
