#pragma once

#include <QString>
#include <functional>
#include <optional>

// What the script engine and speech need of the subtitle strip: the user's subtitle switch (the user default
// "HVSubtitleWindowController.displaySubtitles", false when unset, with a notification of the same name
// posted on every assignment) and the text to show. The strip takes the text by installing `textSink`;
// until it does, the text is only kept. Main thread only.
namespace HVScriptSubtitles {

extern const QString displaySubtitlesKey; // "HVSubtitleWindowController.displaySubtitles"

bool displaySubtitles();
// Stores the switch and posts its notification with the new value (a bool under "value").
void setDisplaySubtitles(bool display);

// Shows the text, or takes the subtitle away with none.
void setText(const std::optional<QString> &text);
// The text shown now, none when no subtitle is shown.
std::optional<QString> text();
// Where the text goes besides; the subtitle strip installs itself here.
inline std::function<void(const std::optional<QString> &)> textSink;

} // namespace HVScriptSubtitles
