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

    // The platform's synthesiser; one that finishes at once, silent, where there is no speech engine.
    static std::unique_ptr<HVSpeaker> makeDefault();
    // A voice that says nothing and ends each text on the next turn of the main queue.
    static std::unique_ptr<HVSpeaker> makeSilent();
};
