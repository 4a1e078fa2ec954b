/*
 * Finds beats in an onset envelope and returns them as frame indices into it. getBeatMap filters
 * the envelope, picks a period from its autocorrelation, scores chains of beats by dynamic
 * programming and traces the best one back from the frame lastBeatOfScore chooses. massageBeatMap
 * then divides or thins the beats according to their tempo. The small numeric functions at the top
 * are its building blocks and keep no state. An empty map is the answer whenever no convincing
 * pulse is found.
 */
#include "BDPBeatMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace bdp {

double lin2mel(double frequency)
{
    return 1127.0 * std::log(1.0 + frequency / 700.0);
}

double mel2lin(double mel)
{
    return 700.0 * (std::exp(mel / 1127.0) - 1.0);
}

// The beat period in hops, cut to a whole number; a faster tempo gives a smaller lag. At 44100 Hz
// with a hop of 512, 200 BPM gives 2646000 / 102400 = 25.8, so 25.
int binIndexForBPM(float bpm, int sampleRate, int hopSize)
{
    const float perMinute = float(sampleRate * 60);
    return int(std::trunc(perMinute / (bpm * float(hopSize))));
}

// Computes the difference equation directly, taking samples before the start as zero. The
// coefficients come by value because they are scaled in place until a[0] is 1. An empty a, or a
// zero a[0], yields zeros of the input's length.
std::vector<double> bdp_filter(std::vector<double> b, std::vector<double> a, const std::vector<double> &x)
{
    std::vector<double> y(x.size(), 0.0);
    if (a.empty() || a[0] == 0.0)
        return y;
    if (a[0] != 1.0) {
        const double a0 = a[0];
        for (size_t k = 1; k < a.size(); ++k)
            a[k] /= a0;
        for (double &value : b)
            value /= a0;
    }
    for (size_t i = 0; i < x.size(); ++i) {
        double sum = 0.0;
        for (size_t k = 0; k < b.size() && k <= i; ++k)
            sum += b[k] * x[i - k];
        for (size_t k = 1; k < a.size() && k <= i; ++k)
            sum -= a[k] * y[i - k];
        y[i] = sum;
    }
    return y;
}

// Lag 0 sits at index maxLag. The sums are not normalised, so they grow with level and length: {1,
// 2, 3} against itself with maxLag 1 gives {8, 14, 8}.
std::vector<double> xcorr(const std::vector<double> &x, const std::vector<double> &y, int maxLag)
{
    if (maxLag < 0)
        return {};
    std::vector<double> r(size_t(2 * maxLag + 1), 0.0);
    const auto nx = int64_t(x.size());
    const auto ny = int64_t(y.size());
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        // j runs where both x[j] and y[j − lag] exist.
        const int64_t first = std::max<int64_t>(0, lag);
        const int64_t last = std::min<int64_t>(nx, ny + lag);
        double sum = 0.0;
        for (int64_t j = first; j < last; ++j)
            sum += x[size_t(j)] * y[size_t(j - lag)];
        r[size_t(lag + maxLag)] = sum;
    }
    return r;
}

std::vector<double> conv(const std::vector<double> &p, const std::vector<double> &q)
{
    if (p.empty() || q.empty())
        return {};
    std::vector<double> out(p.size() + q.size() - 1, 0.0);
    for (size_t j = 0; j < p.size(); ++j) {
        const double pj = p[j];
        double *target = out.data() + j;
        for (size_t k = 0; k < q.size(); ++k)
            target[k] += pj * q[k];
    }
    return out;
}

// Both comparisons are strict and the ends are never flagged, so a plateau such as 1, 3, 3, 1 has
// no peak.
std::vector<int32_t> localmax(const std::vector<double> &x)
{
    std::vector<int32_t> flags(x.size(), 0);
    for (size_t i = 1; i + 1 < x.size(); ++i)
        flags[i] = x[i - 1] < x[i] && x[i] > x[i + 1] ? 1 : 0;
    return flags;
}

std::vector<double> subsref(const std::vector<double> &x, const std::vector<int32_t> &flags)
{
    std::vector<double> out;
    const size_t count = std::min(x.size(), flags.size());
    for (size_t i = 0; i < count; ++i) {
        if (flags[i] > 0)
            out.push_back(x[i]);
    }
    return out;
}

int compare_doubles(double a, double b)
{
    return a > b ? 1 : a < b ? -1 : 0;
}

// For an even count this is the upper of the two middle values, not their mean: {1, 2, 3, 4} gives
// 3.
double median(const std::vector<double> &x)
{
    if (x.empty())
        return 0.0;
    std::vector<double> sorted = x;
    std::sort(sorted.begin(), sorted.end(), [](double a, double b) { return compare_doubles(a, b) < 0; });
    return sorted[sorted.size() / 2];
}

// Includes last when a step lands on it: 1 to 10 by 3 gives 1, 4, 7, 10, and 5 to 1 by −2 gives 5,
// 3, 1. The count is taken in 64 bits so that the difference cannot overflow.
std::vector<double> range(int32_t first, int32_t last, int32_t step)
{
    if (step == 0)
        return {};
    const int64_t count = (int64_t(last) - int64_t(first)) / step + 1;
    std::vector<double> out;
    if (count <= 0)
        return out;
    out.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i)
        out.push_back(double(int64_t(first) + i * step));
    return out;
}

namespace {

// The highest lag from first to last (clipped to the autocorrelation) that is a peak.
std::optional<int> highestPeakIn(const std::vector<int32_t> &flags, int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, int(flags.size()) - 1);
    for (int lag = last; lag >= first; --lag) {
        if (flags[size_t(lag)] == 1)
            return lag;
    }
    return std::nullopt;
}

// A candidate's value, 0 when there is none.
double valueOf(const std::vector<double> &ac, std::optional<int> lag)
{
    return lag ? ac[size_t(*lag)] : 0.0;
}

// The ratio the multiple tests use: the numerator is taken in single precision first.
double ratio(double numerator, double denominator)
{
    return double(float(numerator)) / denominator;
}

} // namespace

// Lags and periods are counted in hops throughout. N is the period the beats are tracked at, and m
// is how many parts massageBeatMap may later divide it into.
std::vector<int64_t> getBeatMap(const std::vector<double> &onset, int sampleRate, int hopSize)
{
    const int64_t count = int64_t(onset.size());
    if (count == 0 || sampleRate <= 0 || hopSize <= 0)
        return {};
    const auto lagOf = [sampleRate, hopSize](float bpm) { return binIndexForBPM(bpm, sampleRate, hopSize); };
    constexpr int maxLag = 128;

    // High-pass the envelope and find its periodicities.
    const std::vector<double> f = bdp_filter({1.0, -1.0}, {1.0, -0.99}, onset);
    const std::vector<double> full = xcorr(f, f, maxLag);
    const std::vector<double> ac(full.begin() + maxLag, full.end());
    std::vector<int32_t> flags = localmax(ac);
    flags[0] = 0;
    std::optional<double> greatest;
    for (size_t lag = 0; lag < ac.size(); ++lag) {
        if (flags[lag] == 1 && (!greatest || ac[lag] > *greatest))
            greatest = ac[lag];
    }
    // The threshold is absolute while the correlation is a plain sum, so a quiet or very short
    // envelope can fail it.
    if (!greatest || *greatest < 1200.0)
        return {};
    const double H = *greatest;

    const int K = lagOf(516.0f);
    if (K > maxLag)
        return {};
    // Takes the shortest strong period rather than the strongest, starting at the lag of 516 BPM.
    // Longer multiples are weighed afterwards.
    int N = -1;
    for (int lag = std::max(K, 0); lag <= maxLag; ++lag) {
        if (flags[size_t(lag)] == 1 && ac[size_t(lag)] > 0.6 * H) {
            N = lag;
            break;
        }
    }
    if (N < 0)
        return {};

    // The tempo multiple: a fast base period may be doubled, tripled or quadrupled; a slow one keeps its
    // length and only remembers how it divides.
    int m = 1;
    // Each later test may override the earlier ones. A base of 12 looks for peaks in 22 to 26, 33
    // to 39 and 44 to 52. A missing candidate counts as 0 in the comparisons, so four can win
    // where three has no peak.
    if (N <= lagOf(200.0f)) {
        const int base = N;
        const std::optional<int> c2 = highestPeakIn(flags, 2 * base - 2, 2 * base + 2);
        const std::optional<int> c3 = highestPeakIn(flags, 3 * base - 3, 3 * base + 3);
        const std::optional<int> c4 = highestPeakIn(flags, 4 * base - 4, 4 * base + 4);
        if (c2 && ac[size_t(*c2)] > 0.5 * H) {
            N = *c2;
            m = 2;
        }
        if (c3 && (!c2 || ratio(valueOf(ac, c3), valueOf(ac, c2)) > 1.5) && ac[size_t(*c3)] > 0.6 * H) {
            N = *c3;
            m = 3;
        }
        if (c4 && valueOf(ac, c3) < valueOf(ac, c4) && ac[size_t(*c4)] > 0.5 * H) {
            N = *c4;
            m = 4;
        }
    } else if (N > lagOf(100.0f)) {
        // Here N stays and only m changes. For N = 60 the halves are sought in 29 to 31, the
        // thirds in 19 to 20 and the quarters in 14 to 15.
        const double n = N;
        const std::optional<int> d2 =
            highestPeakIn(flags, int(std::floor((n - 1.0) / 2.0)), int(std::ceil((n + 1.0) / 2.0)));
        const std::optional<int> d3 =
            highestPeakIn(flags, int(std::floor((n - 1.0) / 3.0)), int(std::floor((n + 1.0) / 3.0)));
        const std::optional<int> d4 =
            highestPeakIn(flags, int(std::floor((n - 1.0) / 4.0)), int(std::floor((n + 1.0) / 4.0)));
        m = d2 && ac[size_t(*d2)] > 0.3 * H ? 2 : 1;
        if (d3 && (!d2 || ratio(valueOf(ac, d3), valueOf(ac, d2)) > 1.5) && ac[size_t(*d3)] > 0.3 * H)
            m = 3;
        if (d4 && ac[size_t(*d4)] > 0.3 * H && valueOf(ac, d4) > valueOf(ac, d3))
            m = 4;
    }
    // Rejects a fast base for which no longer multiple was found: at 44100 Hz and a hop of 512,
    // the 258 BPM lag is 20, so an N of 12 ends here.
    if (ac[size_t(N)] < 600.0 || N < lagOf(258.0f))
        return {};

    // How well each frame fits a beat: the envelope smoothed by a narrow Gaussian.
    std::vector<double> templ(size_t(2 * N + 1));
    for (int k = -N; k <= N; ++k) {
        const double x = 32.0 * k / N;
        templ[size_t(k + N)] = std::exp(-0.5 * x * x);
    }
    const std::vector<double> convolved = conv(templ, f);
    // The template is centred on index N, so dropping the first N values lines score i up with
    // frame i.
    const std::vector<double> localScore(convolved.begin() + N, convolved.begin() + N + count);

    // Predecessors from two periods to half a period back, weighted by how far they are from one period.
    const int S = 2 * N - N / 2;
    std::vector<double> weights(size_t(S + 1));
    // The weight is 1 at exactly one period back and falls with the logarithm of the distance, so
    // half and double the period are penalised alike, to about 0.00017.
    for (int index = 0; index <= S; ++index) {
        const double o = -2.0 * N + index;
        const double x = 6.0 * std::log(-o / N);
        weights[size_t(index)] = std::exp(-0.5 * x * x);
    }

    const double greatestScore = *std::max_element(localScore.begin(), localScore.end());
    std::vector<double> cum(size_t(count), 0.0);
    std::vector<int32_t> back(size_t(count), -1);
    bool starting = true;
    for (int64_t i = 0; i < count; ++i) {
        double best = 0.0;
        int bestIndex = 0;
        for (int index = 0; index <= S; ++index) {
            const int64_t predecessor = i - 2 * N + index;
            const double candidate = predecessor < 0 ? 0.0 : cum[size_t(predecessor)] * weights[size_t(index)];
            // Only a strictly better candidate replaces the current one, so ties keep the earliest
            // predecessor. Frames before the start count as 0.
            if (index == 0 || candidate > best) {
                best = candidate;
                bestIndex = index;
            }
        }
        cum[size_t(i)] = 0.9 * best + (1.0 - 0.9) * localScore[size_t(i)];
        if (starting && localScore[size_t(i)] >= 0.01 * greatestScore)
            starting = false;
        // Until the local score first reaches one percent of its maximum, frames get no
        // predecessor, so a chain cannot run back through a quiet opening.
        back[size_t(i)] = starting ? -1 : int32_t(i - 2 * N + bestIndex);
    }

    const int64_t lastBeat = lastBeatOfScore(cum, N / 2);
    if (lastBeat < 0)
        return {};
    std::vector<int64_t> beats{lastBeat};
    // A link of 0 or below ends the chain, so frame 0 is never added as a predecessor. A lastBeat
    // of 0 therefore leaves a single beat, which is turned away below.
    for (int64_t current = lastBeat; back[size_t(current)] > 0;) {
        current = back[size_t(current)];
        beats.push_back(current);
    }
    std::reverse(beats.begin(), beats.end());
    if (beats.size() == 1) {
        std::fputs("\nCould not massage beat data", stdout);
        std::fflush(stdout);
        return {};
    }
    return massageBeatMap(beats, m, onset, sampleRate, hopSize);
}

// Walks back from the end to the last peak above half the median peak, then prefers a higher peak
// up to span frames earlier. For 0, 4, 0, 6, 0, 5, 0, 1, 0 the median is 5: the 1 is passed over,
// the 5 qualifies, and a span of 2 moves the answer to the 6 at index 3. No peaks at all gives −1.
int64_t lastBeatOfScore(const std::vector<double> &cum, int64_t span)
{
    const auto count = int64_t(cum.size());
    if (count < 3)
        return 0;
    const std::vector<double> peaks = subsref(cum, localmax(cum));
    if (peaks.empty())
        return -1;
    const double M = median(peaks);
    for (int64_t i = count - 2; i >= 1; --i) {
        const double here = cum[size_t(i)];
        if (here > cum[size_t(i - 1)] && here >= cum[size_t(i + 1)] && here > 0.5 * M) {
            int64_t best = i;
            for (int64_t j = i - 1; j >= 1 && j >= i - span; --j) {
                if (cum[size_t(j)] > cum[size_t(j - 1)] && cum[size_t(j)] >= cum[size_t(j + 1)] &&
                    cum[size_t(j)] > cum[size_t(best)])
                    best = j;
            }
            return best;
        }
    }
    // A positive median is itself a peak above its own half, so the walk finds nothing only when
    // the median is not positive.
    return 0;
}

std::vector<int64_t> massageBeatMap(const std::vector<int64_t> &beats, int multiple, const std::vector<double> &onset,
                                    int sampleRate, int hopSize)
{
    const size_t n = beats.size();
    if (n < 2 || sampleRate <= 0 || hopSize <= 0)
        return {};
    int m = std::clamp(multiple, 1, 4);
    // In single precision throughout, as the frames were first counted.
    const float meanInterval = float(beats.back() - beats.front()) / float(n - 1);
    // The mean interval gives the tempo that decides between dividing, keeping and halving; 100 to
    // 200 BPM inclusive is kept as it is.
    const float tempo = float(sampleRate * 60) / (float(hopSize) * meanInterval);
    if (tempo < 100.0f) {
        // Limits the division so the result stays at or below 200 BPM: 60 BPM in four parts would
        // be 240, so two are used. Two parts need no test, since the tempo is below 100.
        if (m == 4 && 4.0f * tempo > 200.0f)
            m = 2;
        if (m == 3 && 3.0f * tempo > 200.0f)
            m = 1;
        if (m == 1)
            return beats;
        std::vector<int64_t> divided;
        divided.reserve((n - 1) * size_t(m) + 1);
        for (size_t j = 0; j + 1 < n; ++j) {
            divided.push_back(beats[j]);
            const float span = float(beats[j + 1] - beats[j]);
            // Spreads the new beats evenly and cuts them to whole frames: 100 and 150 in four
            // parts give 100, 112, 125, 137, 150.
            for (int r = 1; r < m; ++r)
                divided.push_back(int64_t(std::trunc(float(r) / float(m) * span + float(beats[j]))));
        }
        divided.push_back(beats.back());
        return divided;
    }
    if (tempo <= 200.0f)
        return beats;
    // Compares the onset strength under the even and the odd beats, so that thinning keeps the
    // stronger set; a tie keeps the even one. Beats outside the envelope add nothing.
    float sums[2] = {0.0f, 0.0f};
    for (size_t j = 0; j < n; ++j) {
        const int64_t frame = beats[j];
        if (frame >= 0 && size_t(frame) < onset.size())
            sums[j % 2] += float(onset[size_t(frame)]);
    }
    const size_t p = sums[1] > sums[0] ? 1 : 0;
    // Rounding down keeps the index p + 2 * j inside beats: seven beats from p = 0 keep numbers 0,
    // 2 and 4.
    const auto kept = size_t(std::trunc(0.5 * double(n - p)));
    std::vector<int64_t> halved;
    halved.reserve(kept);
    for (size_t j = 0; j < kept; ++j)
        halved.push_back(beats[p + 2 * j]);
    return halved;
}

} // namespace bdp
