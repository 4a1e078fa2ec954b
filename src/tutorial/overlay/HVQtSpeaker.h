#pragma once

#include "HVSpeaker.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QTextToSpeech;

// Speech through Qt's speech engines (flite where it is installed). Without a working engine or a sound
// device the texts are not spoken, yet start and finish are still reported: the finish once the text's
// reading time has passed on the script clock (held while paused). An engine that fails while speaking
// falls silent the same way; one that never starts, or never ends, is given up on after a while, so that
// nothing waits for it for ever.
class HVQtSpeaker : public QObject, public HVSpeaker {
public:
    // The preferred engine, else (with `anyEngine`) the first there is.
    explicit HVQtSpeaker(const QString &engine = QStringLiteral("flite"), bool anyEngine = true);
    ~HVQtSpeaker() override;

    void setEvents(Events events) override { m_events = std::move(events); }
    std::vector<Voice> voices() const override;
    QString defaultLanguage() const override;
    void speak(const QString &text, const std::optional<Voice> &voice, double volume) override;
    void stop() override;
    // Also before the engine has begun: the voice then holds as soon as it starts.
    void pause() override;
    void resume() override;
    bool isPaused() const override;
    bool isHeard() const override { return m_heard; }

    bool hasEngine() const;

private:
    enum class Phase { idle, waitingToStart, speaking, done };
    void started();
    void finished(bool cancelled);
    // The engine failed: the text is held silently for what is left of its reading time.
    void fallSilent();
    // Silence: the text ends once `m_holdLeft` seconds have passed on the script clock.
    void startHold();
    void stopHold();

    QPointer<QTextToSpeech> m_speech;
    Events m_events;
    Phase m_phase = Phase::idle;
    // Asked to pause and not continued since; kept also while the engine has not started speaking.
    bool m_wantsPause = false;
    QTimer m_watchdog;
    QString m_watchdogText;
    bool m_heard = false;
    // When the text was given to the engine, on the script clock.
    double m_spokenAt = 0;
    double m_holdLeft = 0;
    double m_holdDue = 0;
    bool m_holding = false;
    // A new hold, a pause or the end makes the earlier hold's timer do nothing.
    quint64 m_holdGeneration = 0;
};
