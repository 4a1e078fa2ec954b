/*
 * Builds the HTML text of the remote's pages as element trees and renders each in one go. The
 * static html() of the phone and tablet pages fills a page object through rendered(), whose member
 * html() lays out thumbnails, progress bars and notes and hands them with a toolbar to page(), the
 * frame the empty page shares. Ids and classes given here, such as "thumbnail", "slide-3" or
 * "pulse", are the targets of commands the server later pushes to an open page, so they must
 * change together with those in SVRemoteWebServer.cpp.
 */
#include "SVRemotePages.h"

#include "pane/SVMacAuthoringDocument.h"
#include "printing/SVRichTextHTML.h"

#include "slideshow/SVSlideObject.h"

namespace {

using Element = SVRemoteHTMLElement;

const QString pageTitle = QStringLiteral("Slidovia Remote");

// The frame of every page: the head with the title and the style sheet, then the body: the content, the
// notice of a lost connection and the script.
QString page(const QString &styleSheet, const QString &htmlClass, const QString &bodyClass,
             std::vector<Element> content)
{
    const Element head = Element::element(
        QStringLiteral("head"), {},
        {Element::element(QStringLiteral("title"), {}, {Element::text(pageTitle)}),
         Element::element(QStringLiteral("meta"), {{QStringLiteral("name"), QStringLiteral("twitter:title")},
                                                   {QStringLiteral("content"), pageTitle}}),
         Element::element(QStringLiteral("meta"), {{QStringLiteral("property"), QStringLiteral("og:title")},
                                                   {QStringLiteral("content"), pageTitle}}),
         Element::element(QStringLiteral("meta"),
                          {{QStringLiteral("name"), QStringLiteral("viewport")},
                           {QStringLiteral("content"),
                            QStringLiteral("width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no")}}),
         Element::element(QStringLiteral("meta"),
                          {{QStringLiteral("name"), QStringLiteral("apple-mobile-web-app-capable")},
                           {QStringLiteral("content"), QStringLiteral("yes")}}),
         Element::element(QStringLiteral("link"), {{QStringLiteral("rel"), QStringLiteral("stylesheet")},
                                                   {QStringLiteral("href"), styleSheet},
                                                   {QStringLiteral("type"), QStringLiteral("text/css")}})});
    // Hidden while the page's WebSocket is connected; the script shows it once the server has gone.
    content.push_back(Element::element(
        QStringLiteral("div"),
        {{QStringLiteral("id"), QStringLiteral("connection-lost")},
         {QStringLiteral("class"), QStringLiteral("connection-lost")}},
        {Element::text(remoteLocalized(QStringLiteral("Not connected: the remote control is off or out of reach.")))}));
    // The script stands last in the body, so the elements before it are already parsed when it
    // runs; further up it could look for ids that do not exist yet.
    content.push_back(SVRemoteJavascript{QStringLiteral("script.js")}.element());
    const Element body =
        Element::element(QStringLiteral("body"), {{QStringLiteral("class"), bodyClass}}, std::move(content));
    Element::Attributes htmlAttributes;
    // The tablet page passes an empty class and so gets no class attribute at all.
    if (!htmlClass.isEmpty())
        htmlAttributes.emplace_back(QStringLiteral("class"), htmlClass);
    // The doctype has to come first: a browser that misses it lays the page out in quirks mode.
    return QStringLiteral("<!DOCTYPE html>") +
           Element::element(QStringLiteral("html"), std::move(htmlAttributes), {head, body}).render();
}

// The notes as styled text: a div of spans, with the attributes given.
Element notesElement(const SVAttributedString &notes, const Element::Attributes &attributes)
{
    const QString body = SVRichTextHTML{notes, std::nullopt}.body();
    // The rich text comes as "<div>…</div>"; the attributes go into its start tag.
    Element div = Element::element(QStringLiteral("div"), attributes);
    // Rendering the empty div gives its start tag followed by the six characters of the end tag;
    // chopping those leaves the start tag with its attributes escaped by the element itself.
    const QString startTag = div.render().chopped(int(QStringLiteral("</div>").size()));
    // From "<div><span>Hi</span></div>" mid(5) leaves "<span>Hi</span></div>", so the end tag
    // comes from the rich text. This holds only while body() begins with a bare "<div>". The
    // result is already markup, hence raw() and not text(), which would show the tags as words.
    return Element::raw(startTag + body.mid(int(QStringLiteral("<div>").size())));
}

// A page of the type for the document, rendered once.
template <class Page>
QString rendered(const std::shared_ptr<SVMacAuthoringDocument> &document, SVEngineState engineState, double fontSize)
{
    // Page must be default-constructible, with these three fields and a member html() that takes
    // no arguments. The fields are set before that call because slides, note style and toolbar are
    // drawn from them.
    Page page;
    page.document = document;
    page.fontSize = fontSize;
    page.engineState = engineState;
    return page.html();
}

QString succClass(SVEngineState state)
{
    // A page served while the engine waits has to pulse from the start, since the addClass command
    // of stateCommands() went out before it was there. Both must use the same class and the same
    // state.
    return state == SVEngineState::waiting ? QStringLiteral("pulse") : QString();
}

} // namespace

QString SVRemoteEmptyHTML::html()
{
    // No toolbar is built here, so rendering this page registers no actions. The frame still
    // brings the script.
    return page(QStringLiteral("iPhone.css"), QStringLiteral("no-bounce"), QStringLiteral("no-bounce"),
                {Element::element(QStringLiteral("div"), {{QStringLiteral("id"), QStringLiteral("content")}})});
}

QString SVRemoteiPhoneHTML::html(const std::shared_ptr<SVMacAuthoringDocument> &document, SVEngineState engineState,
                                 double fontSize)
{
    return rendered<SVRemoteiPhoneHTML>(document, engineState, fontSize);
}

QString SVRemoteiPhoneHTML::html() const
{
    // Read once, so the thumbnail and the progress bar show the same slide even if the show
    // advances while the page is built.
    const qint64 current = playhead();
    Element thumbnail = SVRemoteThumbnail{document, current}.element();
    // The server swaps the picture inside the element with this id when the slide changes, so the
    // phone page needs no reload for it.
    thumbnail.setAttribute(QStringLiteral("id"), QStringLiteral("thumbnail"));
    Element progress = SVRemoteProgressBar{document, current}.element();
    progress.setAttribute(QStringLiteral("style"), QStringLiteral("margin-top: 4pt"));
    const Element currentSlide = Element::element(
        QStringLiteral("div"),
        {{QStringLiteral("id"), QStringLiteral("current-slide")}, {QStringLiteral("class"), QStringLiteral("primary")}},
        {thumbnail, progress});

    std::vector<Element> notes;
    if (hasNotes()) {
        const auto slides = document->slideObjects();
        // The notes of all slides go into the page, each under "slide-" and its zero-based index,
        // so that makePrimary and scrollTo can reach the current one later: the third slide is
        // "slide-2".
        for (size_t index = 0; index < slides.size(); ++index)
            notes.push_back(notesElement(SVRemoteMixin::notes(*slides[index]),
                                         {{QStringLiteral("id"), QStringLiteral("slide-") + QString::number(index)},
                                          {QStringLiteral("class"), className(qint64(index))},
                                          {QStringLiteral("style"), css(*slides[index])}}));
    } else {
        notes.push_back(Element::element(QStringLiteral("p"),
                                         {{QStringLiteral("align"), QStringLiteral("center")},
                                          {QStringLiteral("style"), QStringLiteral("padding: 30px; opacity: 30%;")}},
                                         {Element::text(QStringLiteral("No teleprompter notes"))}));
    }
    const Element content = Element::element(
        QStringLiteral("div"), {{QStringLiteral("id"), QStringLiteral("content")}},
        {currentSlide, Element::element(QStringLiteral("div"), {{QStringLiteral("id"), QStringLiteral("teleprompter")}},
                                        std::move(notes))});
    // The toolbar marks the compact layout as chosen here, the tablet page the extended one. Its
    // element() call below also registers the actions of the buttons, so rendering a page is not
    // free of side effects.
    const SVRemoteToolbar toolbar{document, QStringLiteral("checkmark"), QString(), succClass(engineState)};
    return page(QStringLiteral("iPhone.css"), QStringLiteral("no-bounce"), QStringLiteral("no-bounce prevent-select"),
                {content, toolbar.element()});
}

QString SVRemoteiPadHTML::html(const std::shared_ptr<SVMacAuthoringDocument> &document, SVEngineState engineState,
                               double fontSize)
{
    return rendered<SVRemoteiPadHTML>(document, engineState, fontSize);
}

QString SVRemoteiPadHTML::layout() const
{
    // Empty notes count as notes, so a show whose notes are all blank still gets the list.
    return hasNotes() ? QStringLiteral("list") : QStringLiteral("grid");
}

QString SVRemoteiPadHTML::html() const
{
    const bool withNotes = hasNotes();
    std::vector<Element> entries;
    // Without a document the page still renders, with the spacer as its only entry.
    const auto slides = document ? document->slideObjects() : std::vector<std::shared_ptr<SVSlideObject>>{};
    for (size_t index = 0; index < slides.size(); ++index) {
        // Unlike the phone page, this one has a progress bar per slide; the index in the id, as in
        // "progress-bar-3", keeps the ids unique within the page.
        std::vector<Element> parts{Element::element(
            QStringLiteral("div"), {},
            {SVRemoteThumbnail{document, qint64(index)}.element(),
             SVRemoteProgressBar{document, qint64(index), QStringLiteral("progress-bar-") + QString::number(index)}
                 .element()})};
        // Decided for the whole show: once one slide has notes, the others get a notes element
        // too, holding a no-break space, so the entries keep the same structure.
        if (withNotes)
            parts.push_back(
                notesElement(SVRemoteMixin::notes(*slides[index]), {{QStringLiteral("class"), QStringLiteral("notes")},
                                                                    {QStringLiteral("style"), css(*slides[index])}}));
        entries.push_back(Element::element(QStringLiteral("div"),
                                           {{QStringLiteral("id"), QStringLiteral("slide-") + QString::number(index)},
                                            {QStringLiteral("class"), className(qint64(index))}},
                                           std::move(parts)));
    }
    // Added after the loop, so it follows the last slide.
    entries.push_back(Element::element(QStringLiteral("div"), {{QStringLiteral("class"), QStringLiteral("spacer")}}));
    const Element content = Element::element(
        QStringLiteral("div"), {{QStringLiteral("id"), QStringLiteral("content")}},
        {Element::element(QStringLiteral("div"),
                          {{QStringLiteral("id"), QStringLiteral("teleprompter")}, {QStringLiteral("class"), layout()}},
                          std::move(entries))});
    const SVRemoteToolbar toolbar{document, QString(), QStringLiteral("checkmark"), succClass(engineState)};
    return page(QStringLiteral("iPad.css"), QString(), QStringLiteral("prevent-select"), {content, toolbar.element()});
}
