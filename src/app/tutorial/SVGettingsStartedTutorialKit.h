#pragma once

#include "SVGettingsStartedTutorial.h"

#include "HVScriptCommands.h"
#include "overlay/HVAnchorPoint.h"
#include "overlay/HVOverlayViews.h"

#include "controllers/SVControllerMode.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// What the chapter scripts are written with: the commands of the tutorial's tables with the arguments the
// chapters share, texts looked up when the command runs (spoken texts with the comment "Spoken").
namespace SVTutorialKit {

using View = std::function<QWidget *()>;

// The sentence, spoken while the script waits for its end ("say") or goes on at once ("say and go on").
HVAnyScriptCommand say(const char *key);
HVAnyScriptCommand sayAndGoOn(const char *key);

// A frame around the view with the identifier in the tutorial document's window (or `window`).
HVAnyScriptCommand highlight(const char *identifier, double inset, double cornerRadius,
                             std::optional<const char *> label = std::nullopt,
                             View window = SVGettingsStartedTutorial::documentWindow);

// The same with every argument given: the view found by `method` in `window`, framed with or without the
// animation.
HVAnyScriptCommand highlight(const char *identifier, HVIdentifierMethod method, View window, double inset,
                             double cornerRadius, bool animated);

// A bubble outside the anchor point of the view, pointing at it (none: no pointer).
HVAnyScriptCommand bubble(const char *key, View view, HVAnchorPoint anchor, double inset,
                          std::optional<double> pointerLength = 32);

// A bubble outside the anchor point of an item the storyboard draws (found by its object name), pointing
// at it.
HVAnyScriptCommand bubbleAtStoryboardItem(const char *key, const QString &identifier, HVAnchorPoint anchor,
                                          double inset, std::optional<double> pointerLength = 32);

// Opens the menu with the item framed (as hiliteMenuItem) until `chosen` holds: a menu closed without
// the item (Escape, a click elsewhere) leaves the step waiting for it a while, then opens again. What the
// item brings about (its window, its sheet) comes within that while.
HVAnyScriptCommand chooseFromMenu(const QString &itemID, const QString &menuID, std::function<bool()> chosen);
// How long a step waits for what its menu item brings about before it opens the menu again, in seconds.
inline constexpr double menuAskAgainSeconds = 3.0;

// A frame around an item the storyboard draws (found by its object name, the leftmost in sight), and a wait
// until the storyboard shows one: a step marks nothing before there is something to mark.
HVAnyScriptCommand highlightStoryboardItem(const QString &identifier, double inset, double cornerRadius,
                                           bool animated = false);
HVAnyScriptCommand waitForStoryboardItem(const QString &identifier);

// The storyboard's drop mark along audio track 0, 1 or 2 of the tutorial document; none takes it away.
HVAnyScriptCommand markAudioTrack(std::optional<int> track);

// From here the subtitles keep clear of the storyboard, where the step asks for a click or a drag; until
// attendNothing.
HVAnyScriptCommand attendStoryboard();
HVAnyScriptCommand attendNothing();

// The floating message window with a shown text, far off screen until a menu highlight places it.
HVAnyScriptCommand offscreenMessage(const char *key);

// The chapter's caption in the centre of the screen ("Chapter 2", "The User Interface").
HVAnyScriptCommand chapterTitle(const char *label, const char *title);
HVAnyScriptCommand feedback();
// Notes the postings of the notifications from here on, for a later waitForNoticed: a step the user cannot
// take twice (a button that turns the page, a window that closes, a download) is not missed when it comes
// before the script has turned to its wait. The chapters wait for what the user can simply do again with
// waitForNotification, as their scripts give it.
HVAnyScriptCommand noticeFrom(const QStringList &notifications);
// Waits until the notification has been posted since its noticeFrom; goes on at once when it has been.
HVAnyScriptCommand waitForNoticed(const QString &notification);
// Waits until any of the notifications has been posted since its noticeFrom.
HVAnyScriptCommand waitForAnyNoticed(const QStringList &notifications);
// Whether the notification has been posted since its noticeFrom.
bool wasNoticed(const QString &notification);
// Stops noting every notification (at the tutorial's end).
void forgetNotices();
HVAnyScriptCommand createDocument(bool addImages = false, bool addAudioTrack = false);

// Whether the tutorial document is in that mode (playing or authoring); false without a document.
std::function<bool()> documentInMode(SVControllerMode mode);

// The sidebar conditions and the switch.
std::function<bool()> sidebarNotShowing(SVGettingsStartedTutorial::SidebarTab tab);
std::function<bool()> sidebarShowing(SVGettingsStartedTutorial::SidebarTab tab);
HVAnyScriptCommand selectSidebar(SVGettingsStartedTutorial::SidebarTab tab);

} // namespace SVTutorialKit
