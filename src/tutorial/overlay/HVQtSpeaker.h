#pragma once

#include "HVSpeaker.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <utility>

class QTextToSpeech;

// Speech through Qt's speech engines (flite where it is installed). Without a working engine or a sound
// device the texts are not spoken, yet start and finish are still reported: the finish once the text's
// reading time has passed on the script clock (held while paused). An engine that fails while speaking
// falls silent the same way; one that never starts, or never ends, is given up on after a while, so that
// nothing waits for it for ever.
//
// A long text is given to the engine in pieces, one after the other, each a sentence or a part of one: Qt's
// flite engine fails on a sentence whose sound does not fit the sound device's buffer at once (about 130
// characters). A piece the engine still fails on is spoken again in two halves, split at a word.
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

    // The longest piece given to the engine at once, in characters, unless a single word is longer.
    static constexpr int pieceLength = 90;
    // The pieces of a text in order, together the whole text: the text itself when it is no longer than
    // `length`, else its sentences, a longer sentence cut before a word at a comma or another clause mark
    // where one lies near enough, else at the space that gives even parts.
    static QStringList pieces(const QString &text, int length = pieceLength);
    // A piece cut in two at the space (a clause mark preferred) nearest its middle; none without a space.
    static std::optional<std::pair<QString, QString>> halves(const QString &piece);

private:
    enum class Phase { idle, waitingToStart, speaking, done };
    void started();
    void finished(bool cancelled);
    // Gives the engine the current piece.
    void sayPiece();
    // The engine has spoken the current piece to its end.
    void pieceEnded();
    // The engine failed on the current piece: spoken again in halves, else the rest is silence.
    void pieceFailed();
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
    // The whole text, and the pieces it is spoken in; the current one has begun when the engine said so.
    QString m_text;
    QStringList m_pieces;
    qsizetype m_piece = 0;
    bool m_pieceStarted = false;
    // Waiting for the engine to settle after a failure before the next piece, or for Continue before it.
    bool m_recovering = false;
    bool m_betweenPieces = false;
    bool m_heard = false;
    // When the text was given to the engine, on the script clock.
    double m_spokenAt = 0;
    double m_holdLeft = 0;
    double m_holdDue = 0;
    bool m_holding = false;
    // A new hold, a pause or the end makes the earlier hold's timer do nothing.
    quint64 m_holdGeneration = 0;
};
