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

bool isClauseMark(QChar c)
{
    return c == u',' || c == u';' || c == u':' || c == u'\u2013' || c == u'\u2014';
}

// The space of `text` in [from, to] nearest `target`, one after a clause mark preferred where one lies in
// [clauseFrom, to]; -1 when there is none.
qsizetype breakNear(const QString &text, qsizetype target, qsizetype from, qsizetype to, qsizetype clauseFrom)
{
    qsizetype space = -1, clause = -1;
    const auto nearer = [target](qsizetype candidate, qsizetype best) {
        return best < 0 || std::abs(candidate - target) < std::abs(best - target);
    };
    for (qsizetype i = std::max<qsizetype>(from, 1); i <= std::min(to, text.size() - 1); ++i) {
        if (!text[i].isSpace())
            continue;
        if (nearer(i, space))
            space = i;
        if (i >= clauseFrom && isClauseMark(text[i - 1]) && nearer(i, clause))
            clause = i;
    }
    return clause >= 0 ? clause : space;
}

// The sentences of a text: each ends with . ! ? or an ellipsis before a space.
QStringList sentencesOf(const QString &text)
{
    QStringList sentences;
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar c = text[i];
        if ((c == u'.' || c == u'!' || c == u'?' || c == u'\u2026') && text[i + 1].isSpace()) {
            sentences << text.mid(start, i + 1 - start).trimmed();
            start = i + 1;
        }
    }
    sentences << text.mid(start).trimmed();
    sentences.removeAll(QString());
    return sentences;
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

QStringList HVQtSpeaker::pieces(const QString &text, int length)
{
    if (text.size() <= length)
        return {text};
    QStringList result;
    for (QString sentence : sentencesOf(text)) {
        while (sentence.size() > length) {
            // As many parts as the length needs, as even as the words allow; a clause mark counts from half
            // an even part on.
            const qsizetype count = (sentence.size() + length - 1) / length;
            const qsizetype even = sentence.size() / count;
            qsizetype at = breakNear(sentence, even, 1, length, even / 2);
            if (at < 0)
                // A word longer than a piece: it goes whole.
                at = breakNear(sentence, length, length, sentence.size() - 1, sentence.size());
            if (at < 0)
                break;
            result << sentence.left(at).trimmed();
            sentence = sentence.mid(at + 1).trimmed();
        }
        if (!sentence.isEmpty())
            result << sentence;
    }
    return result;
}

std::optional<std::pair<QString, QString>> HVQtSpeaker::halves(const QString &piece)
{
    const QString trimmed = piece.trimmed();
    const qsizetype size = trimmed.size();
    const qsizetype at = breakNear(trimmed, size / 2, 1, size - 1, size / 4);
    if (at < 0)
        return std::nullopt;
    return std::pair(trimmed.left(at).trimmed(), trimmed.mid(at + 1).trimmed());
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
            if (!m_heard || (m_phase != Phase::waitingToStart && m_phase != Phase::speaking))
                return;
            if (m_recovering) {
                // The failed piece is over once the engine is ready again.
                if (state == QTextToSpeech::Ready) {
                    m_recovering = false;
                    m_watchdog.stop();
                    if (m_wantsPause)
                        m_betweenPieces = true;
                    else
                        sayPiece();
                }
                return;
            }
            if (state == QTextToSpeech::Speaking && !m_pieceStarted) {
                m_pieceStarted = true;
                if (m_phase == Phase::waitingToStart)
                    started();
                else if (m_wantsPause)
                    m_speech->pause(QTextToSpeech::BoundaryHint::Immediate);
                else
                    m_watchdog.start(speakingLimitMilliseconds(m_pieces.value(m_piece)));
            } else if (state == QTextToSpeech::Error) {
                pieceFailed();
            } else if (state == QTextToSpeech::Ready && !m_pieceStarted) {
                // Over before it began: nothing was said.
                fallSilent();
            } else if (state == QTextToSpeech::Ready) {
                pieceEnded();
            }
        });
    }
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        if (!m_heard)
            return;
        // An engine that stays failed after a piece: the rest is held silently.
        if (m_recovering) {
            fallSilent();
            return;
        }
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
    m_text = text;
    m_pieces = pieces(text);
    m_piece = 0;
    m_recovering = false;
    m_betweenPieces = false;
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
    sayPiece();
}

void HVQtSpeaker::sayPiece()
{
    m_pieceStarted = false;
    m_betweenPieces = false;
    m_watchdog.start(startLimitMilliseconds);
    m_speech->say(m_pieces.value(m_piece));
}

void HVQtSpeaker::pieceEnded()
{
    m_watchdog.stop();
    if (++m_piece >= m_pieces.size()) {
        finished(false);
        return;
    }
    // Paused at the end of a piece: the next waits for Continue.
    if (m_wantsPause)
        m_betweenPieces = true;
    else
        sayPiece();
}

void HVQtSpeaker::pieceFailed()
{
    m_watchdog.stop();
    const auto split = halves(m_pieces.value(m_piece));
    if (!split) {
        fallSilent();
        return;
    }
    m_pieces[m_piece] = split->first;
    m_pieces.insert(m_piece + 1, split->second);
    // The engine reports ready after its failure; an engine that stays failed is given up on.
    m_recovering = true;
    m_watchdog.start(startLimitMilliseconds);
}

void HVQtSpeaker::started()
{
    m_phase = Phase::speaking;
    if (m_heard)
        m_watchdog.start(speakingLimitMilliseconds(m_pieces.value(m_piece)));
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
    m_recovering = false;
    m_betweenPieces = false;
    m_holdLeft = std::max(0.0, readingSeconds(m_text) - (HVScriptClock::current().now() - m_spokenAt));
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
    // Between pieces, or before one has begun, there is nothing to hold yet.
    if (m_speech && m_phase == Phase::speaking && m_pieceStarted && !m_betweenPieces && !m_recovering)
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
    if (m_phase == Phase::speaking && m_betweenPieces) {
        sayPiece();
        return;
    }
    if (m_phase == Phase::waitingToStart || !m_pieceStarted || m_recovering)
        m_watchdog.start(startLimitMilliseconds);
    else if (m_phase == Phase::speaking)
        m_watchdog.start(speakingLimitMilliseconds(m_pieces.value(m_piece)));
    if (m_speech && m_speech->state() == QTextToSpeech::Paused)
        m_speech->resume();
}

bool HVQtSpeaker::isPaused() const
{
    return m_wantsPause;
}
