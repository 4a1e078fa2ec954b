#include "HVQtSpeaker.h"

#include "platform/foundation/DispatchQueue.h"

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
    if (m_speech) {
        connect(m_speech.data(), &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Speaking && m_phase == Phase::waitingToStart)
                started();
            else if ((state == QTextToSpeech::Ready || state == QTextToSpeech::Error) &&
                     (m_phase == Phase::speaking || m_phase == Phase::waitingToStart)) {
                // An engine that could not speak still ends the utterance as one that did.
                if (m_phase == Phase::waitingToStart)
                    started();
                finished(false);
            }
        });
    }
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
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
    m_phase = Phase::waitingToStart;
    m_wantsPause = false;
    if (!m_speech) {
        // Silence, yet the voice's course is the same: started, then finished.
        QTimer::singleShot(0, this, [this] {
            if (m_phase == Phase::waitingToStart)
                started();
            if (m_phase == Phase::speaking && !m_wantsPause)
                finished(false);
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
    m_watchdogText = text;
    m_watchdog.start(startLimitMilliseconds);
    m_speech->say(text);
}

void HVQtSpeaker::started()
{
    m_phase = Phase::speaking;
    m_watchdog.start(speakingLimitMilliseconds(m_watchdogText));
    if (m_events.didStart)
        m_events.didStart();
    // Paused before it began: it holds at once.
    if (m_wantsPause && m_speech && m_phase == Phase::speaking) {
        m_watchdog.stop();
        m_speech->pause(QTextToSpeech::BoundaryHint::Immediate);
    }
}

void HVQtSpeaker::finished(bool cancelled)
{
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
    if (m_speech && m_phase == Phase::speaking)
        m_speech->pause(QTextToSpeech::BoundaryHint::Word);
}

void HVQtSpeaker::resume()
{
    if (!m_wantsPause)
        return;
    m_wantsPause = false;
    if (!m_speech && m_phase == Phase::speaking) {
        // Silence held by a pause ends when it is continued.
        QTimer::singleShot(0, this, [this] {
            if (m_phase == Phase::speaking && !m_wantsPause)
                finished(false);
        });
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
