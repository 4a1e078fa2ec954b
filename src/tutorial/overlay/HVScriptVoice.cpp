/*
 * Picks the language and voice for tutorial speech and lowers the program's sound around it. The
 * preferred language, or else the speaker's own, becomes a short code, which filters the speaker's
 * voices together with a replaceable acceptance test. Chosen voices are not cached, so changed
 * settings count at the next call.
 */
#include "HVScriptVoice.h"

#include "audio/SVAudioMixer.h"
#include "platform/foundation/Localization.h"

#include <QHash>
#include <algorithm>

bool HVScriptVoice::defaultAcceptableVoice(const HVSpeaker::Voice &voice)
{
    if (rejectedVoiceIdentifiers.contains(voice.identifier))
        return false;
    for (const QString &fragment : rejectedVoiceFragments) {
        if (voice.identifier.contains(fragment))
            return false;
    }
    return true;
}

QString HVScriptVoice::fixLanguageCode(const QString &code)
{
    if (code.size() < 3)
        return code;
    static const QHash<QString, QString> names = {
        {QStringLiteral("Arabic"), QStringLiteral("ar")},  {QStringLiteral("Chinese"), QStringLiteral("zh")},
        {QStringLiteral("Dutch"), QStringLiteral("nl")},   {QStringLiteral("English"), QStringLiteral("en")},
        {QStringLiteral("French"), QStringLiteral("fr")},  {QStringLiteral("German"), QStringLiteral("de")},
        {QStringLiteral("Italian"), QStringLiteral("it")}, {QStringLiteral("Japanese"), QStringLiteral("ja")},
        {QStringLiteral("Korean"), QStringLiteral("ko")},  {QStringLiteral("Portuguese"), QStringLiteral("pt")},
        {QStringLiteral("Russian"), QStringLiteral("ru")}, {QStringLiteral("Spanish"), QStringLiteral("es")},
        {QStringLiteral("Swedish"), QStringLiteral("sv")},
    };
    return names.value(code, QStringLiteral("en"));
}

QString HVScriptVoice::currentLanguageCode(const HVSpeaker *speaker)
{
    // A set handler replaces the localization list even when it returns nothing; the speaker's
    // language then decides.
    const QStringList preferred =
        preferredLocalizations ? preferredLocalizations() : platform::Localization::shared().languages();
    if (!preferred.isEmpty())
        return fixLanguageCode(preferred.first());
    return fixLanguageCode(speaker ? speaker->defaultLanguage() : QString());
}

std::optional<HVSpeaker::Voice> HVScriptVoice::bestAvailableVoice(const HVSpeaker &speaker)
{
    const QString code = currentLanguageCode(&speaker);
    std::vector<HVSpeaker::Voice> candidates;
    for (const HVSpeaker::Voice &voice : speaker.voices()) {
        // The code need only occur in the tag, so "en" matches "en-US"; an unset test accepts
        // every voice.
        if (voice.language.contains(code) && (!isAcceptableVoice || isAcceptableVoice(voice)))
            candidates.push_back(voice);
    }
    if (candidates.empty())
        return std::nullopt;
    // Ascending and stable, so the last element has the highest quality and, among equals, was
    // listed last: enhanced A, premium B, premium C gives C.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const HVSpeaker::Voice &a, const HVSpeaker::Voice &b) { return a.quality < b.quality; });
    return candidates.back();
}

void HVScriptVoice::setMusicDucked(bool ducked)
{
    SVAudioMixer::shared()->setGain(ducked ? duckedGain : 1.0f);
}

bool HVScriptVoice::isMusicDucked()
{
    // Derived from the mixer's gain, not a separate flag, so a duckedGain of 1 never reads as
    // ducked.
    return SVAudioMixer::shared()->gain() < 1.0f;
}
