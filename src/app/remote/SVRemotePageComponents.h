#pragma once

#include "SVRemoteHTMLElement.h"
#include "SVRemoteWebServer.h"

#include "text/SVAttributedString.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class SVChapterObject;
class SVMacAuthoringDocument;
class SVSlideObject;

// The parts the remote pages are made of. Each yields its element tree; building the toolbar registers
// the actions of its buttons and menu items with the shared remote server under the elements' ids, which
// the page script sends back when the element is tapped.

// The script element that loads a script of the assets: <SCRIPT src='name'></SCRIPT>.
struct SVRemoteJavascript {
    QString src;
    SVRemoteHTMLElement element() const;
};

// A list: a ul whose children that are li elements stand as they are, any other child in an li of its own.
SVRemoteHTMLElement remoteList(SVRemoteHTMLElement::Attributes attributes,
                               const std::vector<SVRemoteHTMLElement> &children);

struct SVRemoteToolbarButton {
    QString id;
    QString icon;
    QString classes;
    QString onclick;

    // A button whose tap runs the action on the server.
    SVRemoteToolbarButton(const QString &id, const QString &icon, const QString &classes,
                          SVRemoteWebServer::Action action);
    // A button whose tap runs the script in the page; any server action under the id goes.
    static SVRemoteToolbarButton scripted(const QString &id, const QString &icon, const QString &classes,
                                          const std::function<QString()> &script);
    SVRemoteHTMLElement element() const;

private:
    SVRemoteToolbarButton() = default;
};

struct SVRemoteToolbarPopupMenuItem {
    QString id;
    // Escaped when the item is made.
    QString title;
    QString classes;
    QString onclick;

    // An item whose tap runs the action on the server.
    SVRemoteToolbarPopupMenuItem(const QString &id, const QString &title, const QString &classes,
                                 SVRemoteWebServer::Action action);
    // An item whose tap runs the script in the page; any server action under the id goes.
    static SVRemoteToolbarPopupMenuItem scripted(const QString &id, const QString &title, const QString &classes,
                                                 const std::function<QString()> &script);
    static SVRemoteToolbarPopupMenuItem divider();
    static SVRemoteToolbarPopupMenuItem sectionHeader(const QString &title);
    // The volume slider: the page script sends its position under the id.
    static SVRemoteToolbarPopupMenuItem slider(const QString &id, SVRemoteWebServer::Action action);
    SVRemoteHTMLElement element() const;

private:
    SVRemoteToolbarPopupMenuItem() = default;
};

struct SVRemoteToolbarPopupMenu {
    QString id;
    QString icon;
    QString align;
    std::vector<SVRemoteToolbarPopupMenuItem> menuItems;
    SVRemoteHTMLElement element() const;
};

// The elapsed part of one slide: of the current one as far as the engine is into it, of every other none.
struct SVRemoteProgressBar {
    std::shared_ptr<SVMacAuthoringDocument> document;
    qint64 index = 0;
    // The id of its elapsed bar, which no other element of the page carries.
    QString id = QStringLiteral("progress-bar");
    // "43%" for the current slide 43 % played; "0%" for another slide and without playback.
    QString progressWidth() const;
    SVRemoteHTMLElement element() const;
};

// A slide's preview, at the show's aspect ratio.
struct SVRemoteThumbnail {
    std::shared_ptr<SVMacAuthoringDocument> document;
    qint64 index = 0;
    QString aspectRatio() const;
    SVRemoteHTMLElement element() const;
};

struct SVRemoteToolbar {
    std::shared_ptr<SVMacAuthoringDocument> document;
    QString compactClass;
    QString extendedClass;
    QString succClass;

    // "pause.png" while the engine plays, else "play.png".
    QString playIconURL() const;
    // "stop" while the engine plays or pauses, else "stop disabled".
    QString stopClasses() const;
    // Registers each chapter's jump: the header, a start item when the first chapter begins later, then
    // one item per chapter; nothing without a slideshow controller.
    std::vector<SVRemoteToolbarPopupMenuItem> chapterMenuItems() const;
    SVRemoteHTMLElement element() const;
};

// What the phone and tablet pages share: the current slide, the notes and their style.
struct SVRemoteMixin {
    std::shared_ptr<SVMacAuthoringDocument> document;
    double fontSize = 18.0;

    // The engine's current slide, else the authoring playhead, else 0.
    qint64 playhead() const;
    // Whether any slide has notes (empty notes count).
    bool hasNotes() const;
    static bool hasNotes(const std::vector<std::shared_ptr<SVSlideObject>> &slides);
    // The slide's notes with their tokens resolved; a no-break space for a slide without notes.
    static SVAttributedString notes(const SVSlideObject &slide);
    QString className(qint64 index) const;
    QString css(const SVSlideObject &slide) const;
};

// The text of a key of the pages' string table; the key itself when the table has none.
QString remoteLocalized(const QString &key);
