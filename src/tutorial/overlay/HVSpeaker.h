#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A speech synthesiser: speaks one text at a time and tells when it starts, finishes or is cancelled. The
// tutorial voice makes one per utterance; tests put a fake in its place.
class HVSpeaker {
public:
    struct Voice {
        enum class Quality { defaultQuality, enhanced, premium };
        QString identifier;
        // A language tag such as "en-US".
        QString language;
        Quality quality = Quality::defaultQuality;
    };

    struct Events {
        std::function<void()> didStart;
        std::function<void()> didFinish;
        // Stopped before the end.
        std::function<void()> didCancel;
    };

    virtual ~HVSpeaker() = default;
    virtual void setEvents(Events events) = 0;
    // The installed voices, in the platform's order.
    virtual std::vector<Voice> voices() const = 0;
    // The language the platform speaks by default, such as "en-US".
    virtual QString defaultLanguage() const = 0;
    // 0 silent … 1 full. Without a voice, the default one speaks.
    virtual void speak(const QString &text, const std::optional<Voice> &voice, double volume) = 0;
    // At once, not at a word's end; reports didCancel.
    virtual void stop() = 0;
    // At the next word's end.
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual bool isPaused() const = 0;
    // Whether what it speaks can be heard. A voice that cannot (no speech engine, no sound device) still
    // takes the time a text needs to be read, so that a script does not race past unread sentences.
    virtual bool isHeard() const { return true; }
    // Told when the voice goes silent while speaking (its engine failed): the rest of the text is then held
    // for the time it takes to read.
    void setFallSilentHandler(std::function<void()> handler) { m_didFallSilent = std::move(handler); }

    // The seconds a reader needs for a text shown in place of being spoken: 15 characters a second after a
    // second to find it, and never less than 2 seconds.
    static double readingSeconds(const QString &text);

    // The platform's synthesiser; a silent one that holds each text for its reading time where there is no
    // speech engine or no sound device.
    static std::unique_ptr<HVSpeaker> makeDefault();
    // A voice that says nothing and ends each text on the next turn of the main queue.
    static std::unique_ptr<HVSpeaker> makeSilent();

protected:
    std::function<void()> m_didFallSilent;
};
