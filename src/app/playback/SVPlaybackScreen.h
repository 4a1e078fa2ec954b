#pragma once

#include <memory>

class QScreen;
class SVDocument;

// What the playback assistant decides before full-screen playback.
namespace SVPlaybackScreen {

// The user default under which the assistant remembers its screen, as a point on that screen.
inline constexpr const char *screenDefaultsKey = "SVMacPlaybackAssistantViewController-screen";

// The screen that holds the remembered point, else the primary screen; none without screens.
QScreen *defaultPlaybackScreen();
// Remembers the screen (its centre) for the next full-screen playback.
void rememberPlaybackScreen(QScreen *screen);
// Whether full-screen playback may go on: there are slides, and no media file of the show is missing
// (a missing file is logged and stops the start, so that the show does not play with holes).
bool checkMediaFiles(const std::shared_ptr<SVDocument> &document);

} // namespace SVPlaybackScreen
