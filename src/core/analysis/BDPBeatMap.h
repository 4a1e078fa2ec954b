#pragma once

#include <cstdint>
#include <vector>

// The beat tracker and the small vector functions it is made of. A beat map is the ascending list of the
// analysis frames on which a beat falls; frame k starts at sample k × hop size. Plain functions: none keeps
// state, and any thread may call them.
namespace bdp {

// The rate and hop the analysis runs at; the tempo limits of the tracker are lags at these.
constexpr int defaultSampleRate = 44100;
constexpr int defaultHopSize = 512;
// Seconds per analysis frame at the default rate and hop (512 / 44100).
constexpr double secondsPerFrame = 0.011609977324263039;

// Mel value of a frequency in Hz, and back.
double lin2mel(double frequency);
double mel2lin(double mel);

// The beat frames of an onset envelope (one value per analysis frame), ascending; empty when no beats can
// be determined (too short, silent, no periodicity, a single beat).
std::vector<int64_t> getBeatMap(const std::vector<double> &onset, int sampleRate = defaultSampleRate,
                                int hopSize = defaultHopSize);

// The steps at the end of the tracking, on their own.
// The last beat of a cumulative beat score: the latest frame that rises above its left neighbour, is not
// below its right one, and exceeds half the median of the score's strict peaks; of it and the frames of that
// kind up to `span` frames before it, the highest (the tracking looks half a beat back: the end of the last
// sound may be such a frame, and the beats would be traced back from there). Frame 0 when none does or the
// score is shorter than 3; −1 when the score has no strict peak to take the median of.
int64_t lastBeatOfScore(const std::vector<double> &cum, int64_t span = 0);
// Brings tracked beats (at least two) towards 100 … 200 beats per minute: below 100 each interval is divided
// by the tempo multiple (`multiple` 1 … 4, lowered where the result would pass 200); above 200 every other
// beat is kept, on the phase whose onsets are the stronger. Empty when nothing is left.
std::vector<int64_t> massageBeatMap(const std::vector<int64_t> &beats, int multiple, const std::vector<double> &onset,
                                    int sampleRate = defaultSampleRate, int hopSize = defaultHopSize);

// The autocorrelation lag of a tempo in beats per minute, in single precision as the tracker uses it.
int binIndexForBPM(float bpm, int sampleRate = defaultSampleRate, int hopSize = defaultHopSize);

// Direct-form recursive filter: y[i] = Σ b[k]·x[i−k] − Σ_{k≥1} a[k]·y[i−k], the coefficients first divided
// by a[0] when it is not 1. An empty or zero a[0] gives zeros.
std::vector<double> bdp_filter(std::vector<double> b, std::vector<double> a, const std::vector<double> &x);
// Cross-correlation r[L] = Σ_j x[j]·y[j−L] for L = −maxLag … maxLag, at index L + maxLag; not normalised.
std::vector<double> xcorr(const std::vector<double> &x, const std::vector<double> &y, int maxLag);
// Full convolution, p.size() + q.size() − 1 values (none when either is empty).
std::vector<double> conv(const std::vector<double> &p, const std::vector<double> &q);
// 1 where x[i−1] < x[i] > x[i+1] (strictly), for 1 ≤ i ≤ n − 2; 0 elsewhere.
std::vector<int32_t> localmax(const std::vector<double> &x);
// The elements whose flag is greater than 0, in order.
std::vector<double> subsref(const std::vector<double> &x, const std::vector<int32_t> &flags);
// The element at n / 2 of an ascending sorted copy (the upper middle for an even count); 0 for none.
double median(const std::vector<double> &x);
// 1, −1 or 0 as a is greater than, smaller than or neither of b.
int compare_doubles(double a, double b);
// first, first + step, … : (last − first) / step + 1 values; none for a step of 0 or a count below 1.
std::vector<double> range(int32_t first, int32_t last, int32_t step);

} // namespace bdp
