/*
 * Each push overwrites the oldest slot and corrects the running sum, so averaging needs no loop.
 */
#include "SVCircularBuffer.h"

SVCircularBuffer::SVCircularBuffer(int capacity)
    : buffer(size_t(capacity < 2 ? 1 : capacity), 0), count(capacity < 2 ? 1 : capacity), rounding(count / 2)
{
}

void SVCircularBuffer::push(int value)
{
    const int i = index;
    index = i + 1 == count ? 0 : i + 1;
    // The old value must leave the sum before its slot is overwritten.
    sum = sum - buffer[size_t(i)] + value;
    buffer[size_t(i)] = value;
}
