#pragma once

#include "HVSpeaker.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

// The tutorial voice's settings, for the whole program: which voices may speak, what to do when speaking
// starts and stops, and which window speaking covers against clicks. Main thread only.
struct HVScriptVoice {
    static bool defaultAcceptableVoice(const HVSpeaker::Voice &voice);

    // What the default test turns down: voices whose identifier (Qt's voice name) contains one of the
    // fragments (generic fallback voices, one robotic engine, the Indian English voices) or equals one of the
    // identifiers. Data, so that a program or a test can change it.
    static inline QStringList rejectedVoiceFragments = {QStringLiteral("speech.synthesis.voice"),
                                                        QStringLiteral("eloquence"), QStringLiteral("en-IN")};
    static inline QStringList rejectedVoiceIdentifiers;
    // Whether an installed voice may be used; the default test turns down the voices listed above.
    static inline std::function<bool(const HVSpeaker::Voice &)> isAcceptableVoice = defaultAcceptableVoice;
    static inline std::function<void()> didStartSpeakingHandler;
    static inline std::function<void()> didStopSpeakingHandler;
    static inline QPointer<QWidget> blockedWindowWhileSpeaking;

    // Makes the synthesiser of each utterance; tests put a fake in its place.
    static inline std::function<std::unique_ptr<HVSpeaker>()> makeSpeaker = HVSpeaker::makeDefault;
    // The program's languages in the order of preference (its string tables' languages when empty).
    static inline std::function<QStringList()> preferredLocalizations;

    // Ducking: while ducked the program's sound plays at `duckedGain`, through a gain over the whole mix that
    // is never stored, so that the user's master volume stays as it is (and a quit while speaking leaves it
    // so). A tutorial calls it from its start and stop handlers.
    static inline float duckedGain = 0.2f;
    static void setMusicDucked(bool ducked);
    static bool isMusicDucked();

    // The first preferred language, else the synthesiser's, as a short code.
    static QString currentLanguageCode(const HVSpeaker *speaker = nullptr);
    // The best installed voice for the current language that is acceptable; none when there is none.
    static std::optional<HVSpeaker::Voice> bestAvailableVoice(const HVSpeaker &speaker);
    // Codes of fewer than 3 characters stay; old-style language names become their code; anything else "en".
    static QString fixLanguageCode(const QString &code);
};
