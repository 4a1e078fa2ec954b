#include "AnalysisController.h"

#include "BDPAudioUtils.h"
#include "BDPBeatMap.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

// What is made room for at once, however long the file says it is (about 13 hours); more grows as it comes.
constexpr size_t greatestInitialCapacity = size_t(1) << 22;
// Decoded samples handed to the spectra at a time: about 1.5 s of sound.
constexpr size_t samplesPerCrossing = size_t(1) << 16;

// Decoded chunks on their way from the decoding thread to the one that works out the spectra: at most a few
// wait, so that a fast decoder does not pile the whole song up in memory.
class ChunkPipe {
public:
    // Waits while the pipe is full; drops the chunk once the consumer has given up.
    void push(std::vector<int16_t> &&chunk)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_chunks.size() < depth || m_abandoned; });
        if (m_abandoned)
            return;
        m_chunks.push_back(std::move(chunk));
        m_changed.notify_all();
    }
    // The next chunk, waiting for it; false once the pipe has ended and is empty.
    bool pop(std::vector<int16_t> &chunk)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return !m_chunks.empty() || m_ended; });
        if (m_chunks.empty())
            return false;
        chunk = std::move(m_chunks.front());
        m_chunks.pop_front();
        m_changed.notify_all();
        return true;
    }
    void end()
    {
        std::lock_guard lock(m_lock);
        m_ended = true;
        m_changed.notify_all();
    }
    void abandon()
    {
        std::lock_guard lock(m_lock);
        m_abandoned = true;
        m_chunks.clear();
        m_changed.notify_all();
    }

private:
    static constexpr size_t depth = 8;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::vector<int16_t>> m_chunks;
    bool m_ended = false;
    bool m_abandoned = false;
};

} // namespace

AnalysisController::OnsetEnvelope::OnsetEnvelope(BDPAccel &accel, size_t capacity) : m_accel(accel)
{
    m_values.reserve(std::min(capacity, greatestInitialCapacity));
    m_levels.reserve(std::min(capacity, greatestInitialCapacity) * (hopSize / levelSamples));
}

void AnalysisController::OnsetEnvelope::addSamples(const int16_t *samples, size_t count)
{
    // The levels first, in whole parts where the samples allow: integer squares, summed exactly.
    for (size_t at = 0; at < count;) {
        const size_t taken = std::min(count - at, size_t(levelSamples) - m_levelFill);
        int64_t sum = 0;
        for (size_t i = 0; i < taken; ++i)
            sum += int32_t(samples[at + i]) * int32_t(samples[at + i]);
        m_levelSum += sum;
        m_levelFill += taken;
        at += taken;
        if (m_levelFill == size_t(levelSamples)) {
            m_levels.push_back(float(double(m_levelSum) / (double(levelSamples) * 32767.0 * 32767.0)));
            m_levelSum = 0;
            m_levelFill = 0;
        }
    }
    constexpr size_t overlap = frameSize - hopSize;
    while (count > 0) {
        const size_t taken = std::min(count, frameSize - m_position);
        std::copy_n(samples, taken, m_frame.data() + m_position);
        samples += taken;
        count -= taken;
        m_position += taken;
        if (m_position == frameSize) {
            const float *mel = m_accel.AccelRender(m_frame.data());
            // Each band's rise in single precision, summed in double; the first frame rises from the silence
            // before the file. A band that falls adds nothing: else the end of every sound is an onset too,
            // and the beats of a click track may fall on the ends of its clicks, 0.1 s late. Rises count
            // twice, so that a band that rises and falls as much adds what its absolute change did, the level
            // the tempo thresholds are made for.
            double change = 0.0;
            for (size_t j = 0; mel && j < m_previous.size(); ++j) {
                change += 2.0 * double(std::max(0.0f, mel[j] - m_previous[j]));
                m_previous[j] = mel[j];
            }
            m_values.push_back(change / double(melBandCount));
            // The next frame starts a hop later: its first part is this frame's last.
            std::memmove(m_frame.data(), m_frame.data() + hopSize, overlap * sizeof(int16_t));
            m_position = overlap;
        }
    }
}

AnalysisController::AnalysisController()
{
    m_accel.AccelInit(frameSize, sampleRate, hopSize, melBandCount);
}

AnalysisController::~AnalysisController()
{
    m_accel.AccelDealloc();
}

size_t AnalysisController::envelopeCapacity(double duration)
{
    if (!std::isfinite(duration) || duration < 0.0)
        duration = 0.0;
    const double frames = std::trunc((duration + 1.0) * sampleRate / hopSize);
    return frames >= double(greatestInitialCapacity) ? greatestInitialCapacity : size_t(frames);
}

double AnalysisController::secondsOfFrame(int64_t frame)
{
    return double(frame) * bdp::secondsPerFrame;
}

double AnalysisController::beatSeconds(int64_t frame, const std::vector<float> &levels)
{
    const double own = secondsOfFrame(frame);
    // The parts within the frame's window.
    constexpr int64_t partsPerHop = hopSize / levelSamples;
    const int64_t first = std::max<int64_t>(0, frame * partsPerHop - partsPerHop);
    const int64_t last = std::min<int64_t>(frame * partsPerHop + partsPerHop, int64_t(levels.size()));
    const auto level = [&levels](int64_t part) {
        // Digital silence sits at −100 dB, as far below any sound as a rise needs.
        return part < 0 ? -100.0 : 10.0 * std::log10(double(levels[size_t(part)]) + 1e-10);
    };
    // How far a part rises above the loudest of the hop before it: a low note dying away dips in every part
    // that meets its crossings, which the loudest part does not.
    const auto jump = [&level](int64_t part) {
        double before = -100.0;
        for (int64_t earlier = part - partsPerHop; earlier < part; ++earlier)
            before = std::max(before, level(earlier));
        return level(part) - before;
    };
    // A rise worth the name: what a sound starting over what went before adds at least.
    constexpr double leastJump = 6.0;
    std::optional<int64_t> steepest;
    double greatest = 0.0;
    for (int64_t part = first; part < last; ++part) {
        if (const double rise = jump(part); rise >= leastJump && (!steepest || rise > greatest)) {
            greatest = rise;
            steepest = part;
        }
    }
    if (!steepest)
        return own;
    // Back to the first part of that rise. The sound may have begun in either part before it: a low sound starts
    // so softly that its first part hardly rises above what still rings, and the beat starts with those two.
    int64_t start = *steepest;
    while (start > first && jump(start - 1) >= leastJump)
        --start;
    return double(std::max<int64_t>(0, start - 2) * levelSamples) / sampleRate;
}

AnalysisController::OnsetEnvelope AnalysisController::analyze(const QString &path)
{
    // Each analysis starts with fresh tables and level.
    m_accel.AccelInit(frameSize, sampleRate, hopSize, melBandCount);
    OnsetEnvelope envelope(m_accel, envelopeCapacity(BDPAudioUtils::durationOfAsset(path)));
    // The spectra are worked out on a thread of their own while the file decodes, in the order the chunks
    // come, so that the analysis costs little more than the decoding.
    ChunkPipe pipe;
    std::exception_ptr failure;
    std::thread spectra([&pipe, &envelope, &failure] {
        try {
            std::vector<int16_t> chunk;
            while (pipe.pop(chunk))
                envelope.addSamples(chunk.data(), chunk.size());
        } catch (...) {
            failure = std::current_exception();
            pipe.abandon();
        }
    });
    // The decoder's chunks are gathered into larger ones before they cross: a crossing may wait for the other
    // thread to get a processor, which on a busy machine adds up over the decoder's many small chunks.
    std::vector<int16_t> gathered;
    const auto sendGathered = [&pipe, &gathered] {
        if (!gathered.empty())
            pipe.push(std::exchange(gathered, {}));
    };
    // A decoding that fails midway leaves the frames read so far.
    try {
        BDPAudioUtils::decompressAsset(path, 1, sampleRate,
                                       [&gathered, &sendGathered](const int16_t *samples, size_t frames) {
                                           if (gathered.empty())
                                               gathered.reserve(samplesPerCrossing + frames);
                                           gathered.insert(gathered.end(), samples, samples + frames);
                                           if (gathered.size() >= samplesPerCrossing)
                                               sendGathered();
                                       });
        sendGathered();
    } catch (...) {
        pipe.end();
        spectra.join();
        throw;
    }
    pipe.end();
    spectra.join();
    if (failure)
        std::rethrow_exception(failure);
    return envelope;
}

std::vector<double> AnalysisController::onsetEnvelopeForURL(const QString &path)
{
    return analyze(path).values();
}

std::vector<double> AnalysisController::analyzeAssetForURL(const QString &path)
{
    const OnsetEnvelope envelope = analyze(path);
    const std::vector<int64_t> beats = bdp::getBeatMap(envelope.values(), sampleRate, hopSize);
    if (beats.empty()) {
        std::fputs("\nCould not get beats from getBeatMap.", stdout);
        std::fflush(stdout);
        return {};
    }
    std::vector<double> times;
    times.reserve(beats.size());
    for (const int64_t frame : beats)
        times.push_back(beatSeconds(frame, envelope.levels()));
    return times;
}
