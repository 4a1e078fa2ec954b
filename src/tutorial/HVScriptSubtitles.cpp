/*
 * Holds the subtitle text in memory and its switch in the preferences; both setters store first
 * and announce afterwards, even when the value is unchanged.
 */
#include "HVScriptSubtitles.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace HVScriptSubtitles {

const QString displaySubtitlesKey = QStringLiteral("HVSubtitleWindowController.displaySubtitles");

namespace {

// A function-local static is constructed at first use, so it is ready whichever caller comes
// first.
std::optional<QString> &currentText()
{
    static std::optional<QString> text;
    return text;
}

} // namespace

bool displaySubtitles()
{
    return platform::prefs().boolValue(displaySubtitlesKey);
}

void setDisplaySubtitles(bool display)
{
    platform::prefs().setValue(displaySubtitlesKey, display);
    platform::NotificationCenter::defaultCenter().post(displaySubtitlesKey, nullptr,
                                                       {{QStringLiteral("value"), display}});
}

void setText(const std::optional<QString> &text)
{
    currentText() = text;
    // Inside the sink, text() already answers the new value.
    if (textSink)
        textSink(text);
}

std::optional<QString> text()
{
    return currentText();
}

} // namespace HVScriptSubtitles
