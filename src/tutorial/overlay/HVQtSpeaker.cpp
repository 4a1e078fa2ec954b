#include "HVQtSpeaker.h"

#include "HVScriptClock.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/AudioOutput.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QVoice>
#include <algorithm>

namespace {

// How long an engine may take to start speaking, and how long a text may take at the slowest speech.
constexpr int startLimitMilliseconds = 3000;
int speakingLimitMilliseconds(const QString &text)
{
    return 10000 + int(text.size()) * 200;
}

class HVSilentSpeaker : public HVSpeaker {
public:
    void setEvents(Events events) override { m_events = std::move(events); }
    std::vector<Voice> voices() const override { return {}; }
    QString defaultLanguage() const override { return QStringLiteral("en-US"); }
    void speak(const QString &, const std::optional<Voice> &, double) override
    {
        const auto events = m_events;
        platform::DispatchQueue::main().async([events] {
            if (events.didStart)
                events.didStart();
            if (events.didFinish)
                events.didFinish();
        });
    }
    void stop() override {}
    void pause() override { m_paused = true; }
    void resume() override { m_paused = false; }
    bool isPaused() const override { return m_paused; }

private:
    Events m_events;
    bool m_paused = false;
};

} // namespace

double HVSpeaker::readingSeconds(const QString &text)
{
    return std::max(2.0, 1.0 + double(text.trimmed().size()) / 15.0);
}

std::unique_ptr<HVSpeaker> HVSpeaker::makeDefault()
{
    return std::make_unique<HVQtSpeaker>();
}

std::unique_ptr<HVSpeaker> HVSpeaker::makeSilent()
{
    return std::make_unique<HVSilentSpeaker>();
}

HVQtSpeaker::HVQtSpeaker(const QString &engine, bool anyEngine)
{
    const QStringList engines = QTextToSpeech::availableEngines();
    QString chosen;
    if (engines.contains(engine))
        chosen = engine;
    else if (anyEngine && !engines.isEmpty())
        chosen = engines.first();
    if (!chosen.isEmpty()) {
        m_speech = new QTextToSpeech(chosen, this);
        if (m_speech->state() == QTextToSpeech::Error)
            delete m_speech.data();
    }
    // An engine speaks into the sound device: without one nothing is heard (and the engine fails at once).
    m_heard = m_speech && platform::AudioOutput::hasSoundDevice();
    if (m_speech) {
        connect(m_speech.data(), &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            // Once silent, what the engine reports no longer counts.
            if (!m_heard)
                return;
            if (state == QTextToSpeech::Speaking && m_phase == Phase::waitingToStart)
                started();
            else if (state == QTextToSpeech::Error && (m_phase == Phase::speaking || m_phase == Phase::waitingToStart))
                fallSilent();
            else if (state == QTextToSpeech::Ready && m_phase == Phase::waitingToStart)
                // Over before it began: nothing was said.
                fallSilent();
            else if (state == QTextToSpeech::Ready && m_phase == Phase::speaking)
                finished(false);
        });
    }
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        if (!m_heard)
            return;
        if (m_phase == Phase::waitingToStart)
            started();
        if (m_phase == Phase::speaking) {
            if (m_speech)
                m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
            finished(false);
        }
    });
}

HVQtSpeaker::~HVQtSpeaker()
{
    m_events = {};
    m_didFallSilent = {};
    stopHold();
    if (m_speech)
        m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
}

bool HVQtSpeaker::hasEngine() const
{
    return m_speech != nullptr;
}

std::vector<HVSpeaker::Voice> HVQtSpeaker::voices() const
{
    std::vector<Voice> list;
    if (!m_speech)
        return list;
    // Voices are listed by locale.
    QTextToSpeech *speech = m_speech.data();
    const QLocale current = speech->locale();
    for (const QLocale &locale : speech->availableLocales()) {
        speech->setLocale(locale);
        for (const QVoice &voice : speech->availableVoices())
            list.push_back({voice.name(), locale.bcp47Name(), Voice::Quality::defaultQuality});
    }
    speech->setLocale(current);
    return list;
}

QString HVQtSpeaker::defaultLanguage() const
{
    return m_speech ? m_speech->locale().bcp47Name() : QLocale::system().bcp47Name();
}

void HVQtSpeaker::speak(const QString &text, const std::optional<Voice> &voice, double volume)
{
    stopHold();
    m_phase = Phase::waitingToStart;
    m_wantsPause = false;
    m_watchdogText = text;
    m_spokenAt = HVScriptClock::current().now();
    if (!m_heard) {
        // Silence, yet the voice's course is the same: started, then finished once the text could be read.
        m_holdLeft = readingSeconds(text);
        QTimer::singleShot(0, this, [this] {
            if (m_phase == Phase::waitingToStart)
                started();
            if (m_phase == Phase::speaking && !m_wantsPause && !m_holding)
                startHold();
        });
        return;
    }
    if (voice) {
        for (const QLocale &locale : m_speech->availableLocales()) {
            if (locale.bcp47Name() != voice->language)
                continue;
            m_speech->setLocale(locale);
            for (const QVoice &candidate : m_speech->availableVoices()) {
                if (candidate.name() == voice->identifier)
                    m_speech->setVoice(candidate);
            }
        }
    }
    m_speech->setVolume(std::clamp(volume, 0.0, 1.0));
    m_watchdog.start(startLimitMilliseconds);
    m_speech->say(text);
}

void HVQtSpeaker::started()
{
    m_phase = Phase::speaking;
    if (m_heard)
        m_watchdog.start(speakingLimitMilliseconds(m_watchdogText));
    if (m_events.didStart)
        m_events.didStart();
    // Paused before it began: it holds at once.
    if (m_wantsPause && m_speech && m_phase == Phase::speaking) {
        m_watchdog.stop();
        m_speech->pause(QTextToSpeech::BoundaryHint::Immediate);
    }
}

void HVQtSpeaker::fallSilent()
{
    m_watchdog.stop();
    m_heard = false;
    m_holdLeft = std::max(0.0, readingSeconds(m_watchdogText) - (HVScriptClock::current().now() - m_spokenAt));
    if (m_phase == Phase::waitingToStart)
        started();
    if (m_phase != Phase::speaking)
        return;
    if (m_didFallSilent)
        m_didFallSilent();
    if (m_phase == Phase::speaking && !m_wantsPause && !m_holding)
        startHold();
}

void HVQtSpeaker::startHold()
{
    m_holding = true;
    const quint64 generation = ++m_holdGeneration;
    HVScriptClock &clock = HVScriptClock::current();
    m_holdDue = clock.now() + m_holdLeft;
    clock.after(m_holdLeft, platform::DispatchQueue::main().shared_from_this(),
                [speaker = QPointer<HVQtSpeaker>(this), generation] {
                    if (!speaker || speaker->m_holdGeneration != generation || speaker->m_phase != Phase::speaking)
                        return;
                    speaker->m_holding = false;
                    speaker->finished(false);
                });
}

void HVQtSpeaker::stopHold()
{
    ++m_holdGeneration;
    m_holding = false;
}

void HVQtSpeaker::finished(bool cancelled)
{
    stopHold();
    m_phase = Phase::done;
    m_watchdog.stop();
    const auto report = cancelled ? m_events.didCancel : m_events.didFinish;
    if (report)
        report();
}

void HVQtSpeaker::stop()
{
    if (m_phase != Phase::speaking && m_phase != Phase::waitingToStart)
        return;
    m_phase = Phase::done;
    if (m_speech)
        m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
    finished(true);
}

void HVQtSpeaker::pause()
{
    if (m_phase != Phase::speaking && m_phase != Phase::waitingToStart)
        return;
    m_wantsPause = true;
    // A paused voice may hold as long as the user likes: the give-up timer waits for it.
    m_watchdog.stop();
    if (m_holding) {
        m_holdLeft = std::max(0.0, m_holdDue - HVScriptClock::current().now());
        stopHold();
        return;
    }
    if (m_speech && m_phase == Phase::speaking)
        m_speech->pause(QTextToSpeech::BoundaryHint::Word);
}

void HVQtSpeaker::resume()
{
    if (!m_wantsPause)
        return;
    m_wantsPause = false;
    if (!m_heard) {
        // Silence goes on with what was left of its reading time.
        if (m_phase == Phase::speaking && !m_holding)
            startHold();
        return;
    }
    if (m_phase == Phase::speaking)
        m_watchdog.start(speakingLimitMilliseconds(m_watchdogText));
    else if (m_phase == Phase::waitingToStart)
        m_watchdog.start(startLimitMilliseconds);
    if (m_speech && m_speech->state() == QTextToSpeech::Paused)
        m_speech->resume();
}

bool HVQtSpeaker::isPaused() const
{
    return m_wantsPause;
}
