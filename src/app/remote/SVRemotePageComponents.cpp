/*
 * Builds the toolbar, menus, thumbnails and progress bars of the remote pages as element trees.
 * Constructing a button or menu item also registers its action with the shared web server under
 * the item's id, and the script in the page sends that id back when the item is tapped. Scripted
 * items run in the browser instead and have their server action cleared. What is drawn follows the
 * playback engine while there is one, and the document's slideshow controller otherwise.
 */
#include "SVRemotePageComponents.h"

#include "pane/SVMacAuthoringDocument.h"
#include "playback/SVDocumentPlayback.h"
#include "playback/SVMacPlaybackStageViewController.h"
#include "playback/SVMacTeleprompterViewController.h"

#include "controllers/SVSlideshowController.h"
#include "engine/SVEnginePublicAPI.h"
#include "engine/SVEngineValues.h"
#include "platform/foundation/Localization.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVLocalizedStringParser.h"

#include <QLocale>
#include <algorithm>

namespace {

using Element = SVRemoteHTMLElement;

SVRemoteWebServer &server()
{
    return SVRemoteWebServer::shared();
}

// The running engine of the document's playback; none outside playback.
std::shared_ptr<SVEnginePublicAPI> engineOf(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    // Each step may be missing, and a null pointer is then passed on to the end, so callers need
    // to test the result only.
    const auto playback = SVDocumentPlayback::of(document);
    const auto stage = playback ? playback->playbackStageViewController() : nullptr;
    return stage ? stage->engine() : nullptr;
}

// An empty result means that there is no engine. It compares unequal to every state, so callers
// can compare directly without testing it first.
std::optional<SVEngineState> engineState(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    if (const auto engine = engineOf(document))
        return engine->currentValues().state;
    return std::nullopt;
}

// The id is copied to a constant because "this" inside the callback function is no longer the
// tapped element.
const QString buttonScript = QStringLiteral("const id = this.id; clickButton(id, function(){sendMessage(id)});");
const QString menuItemScript = QStringLiteral("const id = this.id; clickMenuItem(id, function(){sendMessage(id)});");

// The onclick of an element whose tap stays in the page: the script runs after the click's own effect. No
// server action stays under the id.
QString pageScript(const QString &clickFunction, const QString &id, const std::function<QString()> &script)
{
    server().registerAction(id, nullptr);
    // The script function runs now, while the page is built, and its text becomes part of the
    // markup. A menu item gets "clickMenuItem(this.id, function(){...});" with the script between
    // the braces.
    return clickFunction + QStringLiteral("(this.id, function(){") + script() + QStringLiteral("});");
}

// A Double as written with at least one fractional digit: 22 gives "22.0".
QString decimalText(double value)
{
    // The shortest form that reads back as the same number is used, so 22.5 stays "22.5". Text
    // with an exponent, infinities and NaN get no added digit, as ".0" would spoil them.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QString remoteLocalized(const QString &key)
{
    return platform::Localization::shared().localized(key, QStringLiteral("SVRemoteWebServer"), QString());
}

SVRemoteHTMLElement SVRemoteJavascript::element() const
{
    // Raw markup, so the source reaches the page character for character, without the attribute
    // escaping of an element node.
    return Element::raw(QStringLiteral("<SCRIPT src='") + src + QStringLiteral("'></SCRIPT>"));
}

SVRemoteHTMLElement remoteList(SVRemoteHTMLElement::Attributes attributes,
                               const std::vector<SVRemoteHTMLElement> &children)
{
    std::vector<Element> items;
    items.reserve(children.size());
    // A list may hold nothing but list items, so other children are wrapped. Raw nodes count as
    // other children whatever their markup says, which is how the divider and the slider get their
    // "li".
    for (const Element &child : children)
        items.push_back(child.isElement(QStringLiteral("li")) ? child
                                                              : Element::element(QStringLiteral("li"), {}, {child}));
    return Element::element(QStringLiteral("ul"), std::move(attributes), std::move(items));
}

// ---- buttons ----

SVRemoteToolbarButton::SVRemoteToolbarButton(const QString &id, const QString &icon, const QString &classes,
                                             SVRemoteWebServer::Action action)
    : id(id), icon(icon), classes(classes), onclick(buttonScript)
{
    // Registering happens on construction, not on rendering: a button that is made but not put
    // into a page still has its action.
    server().registerAction(id, std::move(action));
}

SVRemoteToolbarButton SVRemoteToolbarButton::scripted(const QString &id, const QString &icon, const QString &classes,
                                                      const std::function<QString()> &script)
{
    // The default constructor is used here because the other one would set the sending script;
    // pageScript() takes care of the id's registration.
    SVRemoteToolbarButton button;
    button.id = id;
    button.icon = icon;
    button.classes = classes;
    button.onclick = pageScript(QStringLiteral("clickButton"), id, script);
    return button;
}

SVRemoteHTMLElement SVRemoteToolbarButton::element() const
{
    // Empty classes leave "button " with a trailing blank, which HTML ignores in a class list.
    Element::Attributes attributes{{QStringLiteral("id"), id},
                                   {QStringLiteral("class"), QStringLiteral("button ") + classes}};
    if (!onclick.isEmpty())
        attributes.emplace_back(QStringLiteral("onclick"), onclick);
    return Element::element(QStringLiteral("li"), std::move(attributes),
                            {Element::element(QStringLiteral("img"), {{QStringLiteral("src"), icon}})});
}

// ---- menu items ----

SVRemoteToolbarPopupMenuItem::SVRemoteToolbarPopupMenuItem(const QString &id, const QString &title,
                                                           const QString &classes, SVRemoteWebServer::Action action)
    : id(id), title(SVRemoteHTMLElement::escapedEntities(title)), classes(classes), onclick(menuItemScript)
{
    // The title has been turned into character references by now; element() relies on that.
    server().registerAction(id, std::move(action));
}

SVRemoteToolbarPopupMenuItem SVRemoteToolbarPopupMenuItem::scripted(const QString &id, const QString &title,
                                                                    const QString &classes,
                                                                    const std::function<QString()> &script)
{
    SVRemoteToolbarPopupMenuItem item;
    item.id = id;
    item.title = SVRemoteHTMLElement::escapedEntities(title);
    item.classes = classes;
    item.onclick = pageScript(QStringLiteral("clickMenuItem"), id, script);
    return item;
}

SVRemoteToolbarPopupMenuItem SVRemoteToolbarPopupMenuItem::divider()
{
    // Dividers and section headers share the id "-", and the action under it does nothing.
    return {QStringLiteral("-"), QString(), QStringLiteral("divider"), [](const QString &) {}};
}

SVRemoteToolbarPopupMenuItem SVRemoteToolbarPopupMenuItem::sectionHeader(const QString &title)
{
    // A header is written with the same onclick as an ordinary item, so a tap on it sends "-" and
    // ends in the empty action.
    return {QStringLiteral("-"), title, QStringLiteral("section"), [](const QString &) {}};
}

SVRemoteToolbarPopupMenuItem SVRemoteToolbarPopupMenuItem::slider(const QString &id, SVRemoteWebServer::Action action)
{
    // The order matters: scripted() clears the action under this id, so the real one has to be
    // registered afterwards or the slider's value would reach nothing.
    SVRemoteToolbarPopupMenuItem item = scripted(id, QString(), QStringLiteral("slider"), [] { return QString(); });
    server().registerAction(id, std::move(action));
    return item;
}

SVRemoteHTMLElement SVRemoteToolbarPopupMenuItem::element() const
{
    // The class names decide what kind of item is written. The test looks for a part of the text,
    // so an ordinary item must not have a class that contains "divider" or "slider".
    if (classes.contains(QStringLiteral("divider")))
        return Element::raw(QStringLiteral("<hr class='popup-menu-item divider'>"));
    // The script and title of the item are not written. The range of 0 to 100 is the one
    // SVRemoteMessage::masterVolume() divides by 100.
    if (classes.contains(QStringLiteral("slider")))
        return Element::raw(QStringLiteral("<input type='range' id='") + id +
                            QStringLiteral("' class='popup-menu-item slider' min='0' max='100' value='100' "
                                           "style='width:80%; margin-left:20px;' >"));
    Element::Attributes attributes{{QStringLiteral("id"), id},
                                   {QStringLiteral("class"), QStringLiteral("popup-menu-item ") + classes}};
    if (!onclick.isEmpty())
        attributes.emplace_back(QStringLiteral("onclick"), onclick);
    // The title is already escaped and a text node keeps complete references, so "Q&A" is stored
    // as "Q&amp;A" and written just so.
    return Element::element(QStringLiteral("li"), std::move(attributes), {Element::text(title)});
}

SVRemoteHTMLElement SVRemoteToolbarPopupMenu::element() const
{
    std::vector<Element> items;
    for (const auto &item : menuItems)
        items.push_back(item.element());
    // The icon and the list are siblings inside one "li", and the icon's script names that outer
    // id to open or close the menu.
    return Element::element(
        QStringLiteral("li"), {{QStringLiteral("id"), id}, {QStringLiteral("class"), QStringLiteral("popup")}},
        {Element::element(QStringLiteral("img"),
                          {{QStringLiteral("src"), icon},
                           {QStringLiteral("onclick"), QStringLiteral("togglePopup('") + id + QStringLiteral("');")}}),
         remoteList({{QStringLiteral("class"), QStringLiteral("popup-menu ") + align}}, items)});
}

// ---- progress and thumbnail ----

QString SVRemoteProgressBar::progressWidth() const
{
    // Just the slide at the playhead shows progress; the bars of slides before and after it stay
    // empty.
    if (index != SVRemoteMixin{document}.playhead())
        return QStringLiteral("0%");
    return SVRemoteWebServer::progressWidth(SVRemoteWebServer::shownSlideFraction(engineOf(document)));
}

SVRemoteHTMLElement SVRemoteProgressBar::element() const
{
    return Element::element(
        QStringLiteral("div"), {{QStringLiteral("class"), QStringLiteral("progress-background")}},
        {Element::element(QStringLiteral("div"), {{QStringLiteral("class"), QStringLiteral("progress-elapsed")},
                                                  {QStringLiteral("style"), QStringLiteral("width:") + progressWidth()},
                                                  {QStringLiteral("id"), id}})});
}

QString SVRemoteThumbnail::aspectRatio() const
{
    // The conditional makes a temporary, and binding it to a const reference keeps it alive until
    // the function returns.
    const auto &settings = document ? document->settings() : nullptr;
    if (!settings)
        return QStringLiteral("16/9");
    // The ratio need not be reduced, as CSS does the division: 1920 by 1080 gives "1920/1080".
    return QString::number(settings->width()) + u'/' + QString::number(settings->height());
}

SVRemoteHTMLElement SVRemoteThumbnail::element() const
{
    // The ratio is set on the surrounding div, so the box has its shape before the image arrives.
    // The browser fetches the image by slide index in a request of its own, and no file path
    // appears in the page.
    return Element::element(
        QStringLiteral("div"),
        {{QStringLiteral("class"), QStringLiteral("thumbnail")},
         {QStringLiteral("style"), QStringLiteral("aspect-ratio: ") + aspectRatio() + u';'}},
        {Element::element(QStringLiteral("img"),
                          {{QStringLiteral("src"), QStringLiteral("/document/current/slides/") +
                                                       QString::number(index) + QStringLiteral("/preview")}})});
}

// ---- toolbar ----

QString SVRemoteToolbar::playIconURL() const
{
    // The icon shows what a tap will do, not the present state. A paused engine, a stopped one and
    // no engine at all give the play icon.
    return engineState(document) == SVEngineState::playing ? QStringLiteral("pause.png") : QStringLiteral("play.png");
}

QString SVRemoteToolbar::stopClasses() const
{
    const auto state = engineState(document);
    // The class is all that differs: the stop action is registered in either case.
    return state == SVEngineState::playing || state == SVEngineState::paused ? QStringLiteral("stop")
                                                                             : QStringLiteral("stop disabled");
}

// Without a controller the list is empty and lacks even its heading. Otherwise the heading comes
// first, then an optional start item, then the chapters in the controller's order.
std::vector<SVRemoteToolbarPopupMenuItem> SVRemoteToolbar::chapterMenuItems() const
{
    std::vector<SVRemoteToolbarPopupMenuItem> items;
    const auto controller = document ? document->slideshowController() : nullptr;
    if (!controller)
        return items;
    items.push_back(SVRemoteToolbarPopupMenuItem::sectionHeader(remoteLocalized(QStringLiteral("CHAPTERS"))));
    const auto chapters = controller->chapterObjects();
    // This extra item leads to slide 0, under a fixed id because no chapter stands behind it.
    if (SVMacTeleprompterViewController::needsStartChapter(chapters))
        items.emplace_back(QStringLiteral("startChapter"), remoteLocalized(QStringLiteral("Start")),
                           QStringLiteral("chapter checkmark"), [](const QString &) { server().jumpToSlide(0); });
    // The chapter's uuid serves as the item's id, so the action found for a tap belongs to that
    // chapter even if two chapters have the same name.
    for (const auto &chapter : chapters)
        items.emplace_back(chapter->uuid(), SVLocalizedStringParser::localize(chapter->name()),
                           QStringLiteral("chapter"), [chapter](const QString &) {
                               // The action holds its own copy of the chapter pointer and asks for
                               // the start when it runs, so it follows slides moved after the page
                               // was built. A chapter without a start does nothing.
                               if (const auto start = chapter->startIndex())
                                   server().jumpToSlide(*start);
                           });
    return items;
}

// Although const, this changes the server: each call makes the items anew and registers their
// actions again under the same ids. Icons, classes and check marks are those of the moment of the
// call and do not change in a page already delivered.
SVRemoteHTMLElement SVRemoteToolbar::element() const
{
    using Item = SVRemoteToolbarPopupMenuItem;
    // The exact comparison of doubles works because the action stores the very constant that is
    // compared here. The size is captured by value, since the action outlives this call.
    const auto sizeItem = [](const QString &id, const QString &title, double size) {
        return Item(id, remoteLocalized(title), server().fontSize() == size ? QStringLiteral("checkmark") : QString(),
                    [size](const QString &) { server().setFontSize(size); });
    };
    SVRemoteToolbarPopupMenu chapters{QStringLiteral("button-chapters"), QStringLiteral("chapters.png"),
                                      QStringLiteral("left"), chapterMenuItems()};
    const SVRemoteToolbarButton prev(QStringLiteral("button-prev"), QStringLiteral("prev.png"), QString(),
                                     [](const QString &) { server().handlePrev(); });
    const SVRemoteToolbarButton playPause(QStringLiteral("button-play-pause"), playIconURL(), QString(),
                                          [](const QString &) { server().handlePlayPause(); });
    const SVRemoteToolbarButton succ(QStringLiteral("button-succ"), QStringLiteral("succ.png"), succClass,
                                     [](const QString &) { server().handleSucc(); });
    std::vector<Item> more;
    more.emplace_back(QStringLiteral("button-stop"), remoteLocalized(QStringLiteral("Stop Playback")), stopClasses(),
                      [](const QString &) { server().handleStop(); });
    more.push_back(Item::divider());
    more.push_back(Item::sectionHeader(remoteLocalized(QStringLiteral("LAYOUT"))));
    // The two layout items are page scripts because changing the layout means loading another page
    // in this browser; the server has nothing to do.
    more.push_back(Item::scripted(
        QStringLiteral("button-compact-view"), remoteLocalized(QStringLiteral("Compact")), compactClass, [] {
            return QStringLiteral("window.location.href = '") + SVRemoteWebServer::iPhoneHTML + QStringLiteral("';");
        }));
    more.push_back(Item::scripted(
        QStringLiteral("button-extended-view"), remoteLocalized(QStringLiteral("Extended")), extendedClass, [] {
            return QStringLiteral("window.location.href = '") + SVRemoteWebServer::iPadHTML + QStringLiteral("';");
        }));
    more.push_back(Item::divider());
    more.push_back(Item::sectionHeader(remoteLocalized(QStringLiteral("TEXT SIZE"))));
    more.push_back(
        sizeItem(QStringLiteral("button-text-small"), QStringLiteral("Small"), SVRemoteWebServer::fontSizeSmall));
    more.push_back(
        sizeItem(QStringLiteral("button-text-medium"), QStringLiteral("Medium"), SVRemoteWebServer::fontSizeMedium));
    more.push_back(
        sizeItem(QStringLiteral("button-text-large"), QStringLiteral("Large"), SVRemoteWebServer::fontSizeLarge));
    more.push_back(Item::divider());
    more.push_back(Item::sectionHeader(remoteLocalized(QStringLiteral("VOLUME"))));
    // Unlike the other actions here, this one uses the text sent with the id, and hands it on
    // unconverted.
    more.push_back(
        Item::slider(QStringLiteral("volumeSlider"), [](const QString &value) { server().setMasterVolume(value); }));
    const SVRemoteToolbarPopupMenu moreMenu{QStringLiteral("button-more"), QStringLiteral("more.png"),
                                            QStringLiteral("right"), std::move(more)};
    // All five parts are "li" elements already, so remoteList() adds no wrapper. Their order here
    // is the order in the page.
    return remoteList(
        {{QStringLiteral("id"), QStringLiteral("toolbar")}, {QStringLiteral("class"), QStringLiteral("toolbar")}},
        {chapters.element(), prev.element(), playPause.element(), succ.element(), moreMenu.element()});
}

// ---- the pages' shared logic ----

qint64 SVRemoteMixin::playhead() const
{
    // During playback the engine knows which slide is shown, so it goes before the controller.
    // With neither, the first slide is assumed.
    if (const auto engine = engineOf(document))
        return engine->currentValues().currentSlideIndex;
    const auto controller = document ? document->slideshowController() : nullptr;
    return controller ? controller->playhead() : 0;
}

bool SVRemoteMixin::hasNotes() const
{
    // Without a document the answer is false, and the slides are not asked for.
    return document && hasNotes(document->slideObjects());
}

bool SVRemoteMixin::hasNotes(const std::vector<std::shared_ptr<SVSlideObject>> &slides)
{
    return SVMacTeleprompterViewController::anyHasNotes(slides);
}

SVAttributedString SVRemoteMixin::notes(const SVSlideObject &slide)
{
    if (auto localized = SVLocalizedStringParser::localizedNotes(slide))
        return *localized;
    // A no-break space stands in for missing notes, because HTML collapses an ordinary blank and
    // the element would have no line of text.
    return SVAttributedString(QString(QChar(0x00A0)));
}

QString SVRemoteMixin::className(qint64 index) const
{
    // The playhead is looked up anew on each call, so the class reflects playback at that moment.
    return index == playhead() ? QStringLiteral("slide primary") : QStringLiteral("slide secondary");
}

QString SVRemoteMixin::css(const SVSlideObject &slide) const
{
    QString style = QStringLiteral("font-size: ") + decimalText(fontSize) + QStringLiteral("pt;");
    // This asks for the slide's stored notes, not for their localized text. With a size of 22 and
    // no notes the result is "font-size: 22.0pt;height:2px; margin-bottom: 0px;", which shrinks
    // the slide's block to a thin strip.
    if (!slide.notes())
        style += QStringLiteral("height:2px; margin-bottom: 0px;");
    return style;
}
