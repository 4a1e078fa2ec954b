#pragma once

#include "HVSpeaker.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QTextToSpeech;

// Speech through Qt's speech engines (flite where it is installed). Without a working engine the texts are
// not spoken, yet start and finish are still reported, on the next turn of the event loop; an engine that
// never starts, or never ends, is given up on after a while, so that nothing waits for it for ever.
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

    bool hasEngine() const;

private:
    enum class Phase { idle, waitingToStart, speaking, done };
    void started();
    void finished(bool cancelled);

    QPointer<QTextToSpeech> m_speech;
    Events m_events;
    Phase m_phase = Phase::idle;
    // Asked to pause and not continued since; kept also while the engine has not started speaking.
    bool m_wantsPause = false;
    QTimer m_watchdog;
    QString m_watchdogText;
};
