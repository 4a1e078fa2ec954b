/*
 * Makes whole-number ratios from numbers or text and reduces them for display and for pixel sizes.
 * Text of two whole numbers is kept as typed, while a single number or a pair with decimals goes
 * through the number constructor and may snap. description() and resolution() both work on the
 * normalized() form, whose height can be zero or negative.
 */
#include "SVAspectRatio.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Euclid's remainder steps; the remainder keeps the dividend's sign, so the result can be negative.
int64_t gcd(int64_t a, int64_t b)
{
    while (b != 0) {
        // min % -1 traps although its remainder is 0.
        const int64_t remainder = b == -1 ? 0 : a % b;
        a = b;
        b = remainder;
    }
    return a;
}

struct Snap {
    double near;
    int64_t width;
    int64_t height;
};

// The ranges around the entries do not overlap, so their order does not matter. 1.78 becomes 16:9,
// while 1.85 is 0.08 away from 1.77 and does not snap.
constexpr Snap snaps[] = {{1.77, 16, 9}, {1.5, 3, 2}, {1.33, 4, 3}, {1.0, 1, 1}, {0.75, 3, 4}};
constexpr double snapDistance = 0.05;
constexpr double millionths = 1'000'000.0;

// Takes ASCII digits after at most one sign. Digits too large for 64 bits also fail, and the
// caller then tries the field as a floating-point number.
bool readsAsInteger(const QString &field, int64_t &value)
{
    if (field.isEmpty())
        return false;
    const qsizetype start = field.front() == u'+' || field.front() == u'-' ? 1 : 0;
    if (start == field.size())
        return false;
    for (qsizetype index = start; index < field.size(); ++index) {
        if (!field[index].isDigit() || field[index].unicode() > 0x7f)
            return false;
    }
    bool ok = false;
    value = field.toLongLong(&ok, 10);
    return ok;
}

bool readsAsNumber(const QString &field, double &value)
{
    bool ok = false;
    value = field.toDouble(&ok);
    return ok;
}

} // namespace

SVAspectRatio::SVAspectRatio(double ratio)
{
    if (std::isnan(ratio))
        return;
    for (const Snap &snap : snaps) {
        if (std::abs(ratio - snap.near) < snapDistance) {
            width = snap.width;
            height = snap.height;
            return;
        }
    }
    // Adding 0.5 rounds to the nearest millionth, which works because the clamped value is
    // positive. 1.85 gives 1850000:1000000, and 0 or a negative number gives 100000:1000000.
    const double clamped = std::clamp(ratio, 0.1, 10.0);
    width = static_cast<int64_t>(clamped * millionths + 0.5);
    height = static_cast<int64_t>(millionths);
}

SVAspectRatio::SVAspectRatio(const QString &text)
{
    // A decimal comma becomes a point. "15:10" stays 15:10, while "15.0:10" is divided to 1.5 and
    // snaps to 3:2.
    QStringList fields = text.split(u':');
    for (QString &field : fields)
        field = field.replace(u',', u'.').trimmed();

    if (fields.size() == 1) {
        double number = 0.0;
        if (readsAsNumber(fields[0], number))
            *this = SVAspectRatio(number);
        return;
    }
    if (fields.size() != 2)
        return;
    int64_t first = 0;
    int64_t second = 0;
    // A ratio without a height is no ratio: it would divide by zero wherever it is used.
    if (readsAsInteger(fields[0], first) && readsAsInteger(fields[1], second)) {
        if (second != 0) {
            width = first;
            height = second;
        }
        return;
    }
    double numerator = 0.0;
    double denominator = 0.0;
    if (readsAsNumber(fields[0], numerator) && readsAsNumber(fields[1], denominator) && denominator != 0.0)
        *this = SVAspectRatio(numerator / denominator);
}

SVAspectRatio SVAspectRatio::normalized() const
{
    const int64_t divisor = gcd(width, height);
    // The divisor is 0 only for 0:0. It can be negative, which moves the sign: -16:9 has the
    // divisor -1 and becomes 16:-9.
    if (divisor == 0)
        return SVAspectRatio();
    // A divisor of -1 only flips both signs, which min cannot take; such a ratio is already reduced.
    constexpr int64_t least = std::numeric_limits<int64_t>::min();
    if (divisor == -1 && (width == least || height == least))
        return *this;
    return SVAspectRatio(width / divisor, height / divisor);
}

QString SVAspectRatio::description() const
{
    const SVAspectRatio reduced = normalized();
    return QString::number(reduced.width) + u':' + QString::number(reduced.height);
}

std::pair<int64_t, int64_t> SVAspectRatio::resolution(int64_t pixelHeight) const
{
    const SVAspectRatio reduced = normalized();
    if (reduced.height == 0)
        return {pixelHeight, pixelHeight};
    int64_t product = 0;
    // Multiplying before dividing keeps the precision: 1080 at 16:9 is 17280 / 9 = 1920. On
    // overflow the signs of the three factors choose the limit.
    if (__builtin_mul_overflow(pixelHeight, reduced.width, &product)) {
        const bool productNegative = (pixelHeight < 0) != (reduced.width < 0);
        const bool negative = productNegative != (reduced.height < 0);
        return {negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max(), pixelHeight};
    }
    // min / -1 is the one quotient that does not fit.
    if (product == std::numeric_limits<int64_t>::min() && reduced.height == -1)
        return {std::numeric_limits<int64_t>::max(), pixelHeight};
    return {product / reduced.height, pixelHeight};
}
