#include "PlaybackFixtures.h"
#include "RemoteFixtures.h"

#include "remote/SVRemotePages.h"

#include "slideshow/SVChapterObject.h"
#include "text/SVAttributedString.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using playbackfixtures::WindowShow;
using remotefixtures::server;

// The markup of the element with the id (its start tag through its end), none when absent; enough for
// the flat elements these tests look at.
QString elementWithID(const QString &html, const QString &id)
{
    const qsizetype at = html.indexOf(QStringLiteral("id=\"") + id + u'"');
    if (at < 0)
        return {};
    const qsizetype start = html.lastIndexOf(u'<', at);
    const qsizetype tagEnd = html.indexOf(u' ', start);
    const QString tag = html.mid(start + 1, tagEnd - start - 1);
    const qsizetype end = html.indexOf(QStringLiteral("</") + tag + u'>', at);
    return html.mid(start, end < 0 ? html.indexOf(u'>', at) + 1 - start : end + tag.size() + 3 - start);
}

QString classOf(const QString &html, const QString &id)
{
    static const QRegularExpression classAttribute(QStringLiteral("class=\"([^\"]*)\""));
    const QString element = elementWithID(html, id);
    const auto match = classAttribute.match(element.left(element.indexOf(u'>')));
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<no class>");
}

struct SavedFontSize {
    double size = server().fontSize();
    ~SavedFontSize() { server().setFontSize(size); }
};

TEST(RemoteHTML, TextIsEscapedOnceAndTitlesAsCharacterReferences)
{
    const struct {
        QString text, escaped;
    } texts[] = {
        {QStringLiteral("a<b>c"), QStringLiteral("a&lt;b&gt;c")},
        {QStringLiteral("Tom & Jerry"), QStringLiteral("Tom &amp; Jerry")},
        {QStringLiteral("&amp; &#x41; &#65; &eacute;"), QStringLiteral("&amp; &#x41; &#65; &eacute;")},
        {QStringLiteral("&#x; &; &amp"), QStringLiteral("&amp;#x; &amp;; &amp;amp")},
        {QStringLiteral("'\""), QStringLiteral("'\"")},
    };
    for (const auto &c : texts)
        EXPECT_EQ(SVRemoteHTMLElement::escapedText(c.text), c.escaped) << c.text.toStdString();
    const struct {
        QString title, escaped;
    } titles[] = {
        {QStringLiteral("Intro & <Outro>"), QStringLiteral("Intro &amp; &lt;Outro&gt;")},
        {QStringLiteral("\"It's\""), QStringLiteral("&quot;It&apos;s&quot;")},
        {QStringLiteral("Caf\u00e9 \u20ac\u2014"), QStringLiteral("Caf&eacute; &euro;&mdash;")},
        {QString::fromUcs4(U"\u4e2d\U0001F600"), QStringLiteral("&#x4E2D;&#x1F600;")},
    };
    for (const auto &c : titles)
        EXPECT_EQ(SVRemoteHTMLElement::escapedEntities(c.title), c.escaped) << c.title.toStdString();
    // Attribute values stand as they are, but cannot end the attribute early.
    EXPECT_EQ(
        SVRemoteHTMLElement::element(QStringLiteral("li"), {{QStringLiteral("onclick"), QStringLiteral("f('a\"b');")}})
            .render(),
        QStringLiteral("<li onclick=\"f('a&quot;b');\"></li>"));
}

TEST(RemoteComponents, ButtonsAndItemsRegisterOrRemoveTheirActions)
{
    int runs = 0;
    const SVRemoteToolbarButton button(QStringLiteral("probe-button"), QStringLiteral("x.png"), QString(),
                                       [&](const QString &) { ++runs; });
    EXPECT_EQ(button.element().render(),
              QStringLiteral("<li id=\"probe-button\" class=\"button \" onclick=\"const id = this.id; clickButton(id, "
                             "function(){sendMessage(id)});\"><img src=\"x.png\"></li>"));
    EXPECT_TRUE(server().executeAction(QStringLiteral("probe-button"), {}));
    EXPECT_EQ(runs, 1);
    const auto scripted =
        SVRemoteToolbarButton::scripted(QStringLiteral("probe-button"), QStringLiteral("x.png"), QStringLiteral("a b"),
                                        [] { return QStringLiteral("go();"); });
    EXPECT_EQ(scripted.onclick, QStringLiteral("clickButton(this.id, function(){go();});"));
    EXPECT_EQ(classOf(scripted.element().render(), QStringLiteral("probe-button")), QStringLiteral("button a b"));
    EXPECT_FALSE(server().hasAction(QStringLiteral("probe-button")));

    using Item = SVRemoteToolbarPopupMenuItem;
    const Item item(QStringLiteral("probe-item"), QStringLiteral("A & B"), QStringLiteral("chapter"),
                    [&](const QString &) { ++runs; });
    EXPECT_EQ(item.element().render(),
              QStringLiteral("<li id=\"probe-item\" class=\"popup-menu-item chapter\" onclick=\"const id = this.id; "
                             "clickMenuItem(id, function(){sendMessage(id)});\">A &amp; B</li>"));
    EXPECT_TRUE(server().executeAction(QStringLiteral("probe-item"), {}));
    EXPECT_EQ(runs, 2);

    // Dividers and sliders are markup of their own, each in an li of its own.
    const SVRemoteToolbarPopupMenu menu{
        QStringLiteral("probe-menu"),
        QStringLiteral("m.png"),
        QStringLiteral("right"),
        {Item::divider(), Item::sectionHeader(QStringLiteral("HEAD")),
         Item::slider(QStringLiteral("probe-slider"), [&](const QString &value) { runs += value.toInt(); })}};
    EXPECT_EQ(menu.element().render(),
              QStringLiteral(
                  "<li id=\"probe-menu\" class=\"popup\"><img src=\"m.png\" onclick=\"togglePopup('probe-menu');\">"
                  "<ul class=\"popup-menu right\"><li><hr class='popup-menu-item divider'></li>"
                  "<li id=\"-\" class=\"popup-menu-item section\" onclick=\"const id = this.id; clickMenuItem(id, "
                  "function(){sendMessage(id)});\">HEAD</li>"
                  "<li><input type='range' id='probe-slider' class='popup-menu-item slider' min='0' max='100' "
                  "value='100' style='width:80%; margin-left:20px;' ></li></ul></li>"));
    EXPECT_TRUE(server().executeAction(QStringLiteral("probe-slider"), QStringLiteral("10")));
    EXPECT_EQ(runs, 12);
    EXPECT_TRUE(server().executeAction(QStringLiteral("-"), {})) << "dividers and headers do nothing, quietly";
    for (const char *id : {"probe-item", "probe-slider"})
        server().registerAction(QLatin1String(id), nullptr);
}

TEST(RemoteComponents, TheChapterMenuStartsWithStartOnlyWhenTheFirstChapterBeginsLater)
{
    WindowShow show(5);
    const auto chapterItems = [&] {
        QStringList ids;
        for (const auto &item : SVRemoteToolbar{show.document, {}, {}, {}}.chapterMenuItems())
            ids << item.id + u':' + item.title + u':' + item.classes;
        return ids;
    };
    EXPECT_EQ(chapterItems(), QStringList{QStringLiteral("-:CHAPTERS:section")}) << "no chapters, still the header";

    auto first = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    first->setName(QStringLiteral("Rock & Roll"));
    auto second = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    second->setName(QStringLiteral("Finale"));
    show.document->slideObjects()[3]->setChapterObject(first);
    show.document->slideObjects()[4]->setChapterObject(second);
    EXPECT_EQ(chapterItems(),
              (QStringList{QStringLiteral("-:CHAPTERS:section"), QStringLiteral("startChapter:Start:chapter checkmark"),
                           first->uuid() + QStringLiteral(":Rock &amp; Roll:chapter"),
                           second->uuid() + QStringLiteral(":Finale:chapter")}));
    const QString html = SVRemoteiPhoneHTML::html(show.document, SVEngineState::initializing);
    EXPECT_TRUE(html.contains(QStringLiteral(">Rock &amp; Roll</li>"))) << "escaped once, not twice";

    // Tapping a chapter moves the authoring playhead to its first slide.
    remotefixtures::RunningServer running;
    server().setCurrentDocument(show.document);
    EXPECT_TRUE(server().executeAction(first->uuid(), {}));
    EXPECT_EQ(show.controller().playhead(), 3);
    EXPECT_TRUE(server().executeAction(QStringLiteral("startChapter"), {}));
    EXPECT_EQ(show.controller().playhead(), 0);

    show.document->slideObjects()[0]->setChapterObject(SVModelObject::make<SVChapterObject>(nullptr, nullptr));
    EXPECT_EQ(chapterItems().size(), 4) << "a first chapter on the first slide has no start item";
}

TEST(RemoteComponents, TheTextSizeItemCarryingTheCheckmarkIsTheServersExactSize)
{
    SavedFontSize saved;
    WindowShow show(1);
    const struct {
        double size;
        const char *checked;
    } cases[] = {{16.0, "button-text-small"},
                 {22.0, "button-text-medium"},
                 {32.0, "button-text-large"},
                 {20.0, nullptr},
                 {22.000001, nullptr}};
    for (const auto &c : cases) {
        server().setFontSize(c.size);
        const QString html = SVRemoteiPadHTML::html(show.document, SVEngineState::initializing);
        for (const char *id : {"button-text-small", "button-text-medium", "button-text-large"}) {
            const bool checked = c.checked && QLatin1String(id) == QLatin1String(c.checked);
            EXPECT_EQ(classOf(html, QLatin1String(id)),
                      checked ? QStringLiteral("popup-menu-item checkmark") : QStringLiteral("popup-menu-item "))
                << c.size << " " << id;
        }
    }
    // Tapping a size sets it.
    EXPECT_TRUE(server().executeAction(QStringLiteral("button-text-small"), {}));
    EXPECT_EQ(server().fontSize(), 16.0);
}

TEST(RemoteComponents, WithoutPlaybackTheToolbarOffersPlayAndNoStop)
{
    WindowShow show(2);
    show.document->settings()->setWidth(1080);
    show.document->settings()->setHeight(1920);
    const QString html = SVRemoteiPhoneHTML::html(show.document, SVEngineState::playing);
    EXPECT_TRUE(
        elementWithID(html, QStringLiteral("button-play-pause")).contains(QStringLiteral("<img src=\"play.png\">")));
    EXPECT_EQ(classOf(html, QStringLiteral("button-stop")), QStringLiteral("popup-menu-item stop disabled"));
    EXPECT_TRUE(
        html.contains(QStringLiteral("<div class=\"progress-elapsed\" style=\"width:0%\" id=\"progress-bar\"></div>")));
    EXPECT_TRUE(
        html.contains(QStringLiteral("<div class=\"thumbnail\" style=\"aspect-ratio: 1080/1920;\" id=\"thumbnail\">"
                                     "<img src=\"/document/current/slides/0/preview\"></div>")));
    EXPECT_EQ(classOf(html, QStringLiteral("button-compact-view")), QStringLiteral("popup-menu-item checkmark"));
    EXPECT_EQ(classOf(html, QStringLiteral("button-extended-view")), QStringLiteral("popup-menu-item "));
    EXPECT_TRUE(html.contains(
        QStringLiteral("onclick=\"clickMenuItem(this.id, function(){window.location.href = 'remote-ipad.html';});\"")));
    EXPECT_FALSE(server().hasAction(QStringLiteral("button-extended-view")));
}

TEST(RemoteMixin, NotesStyleFollowsTheTextSizeAndWhetherTheSlideHasNotes)
{
    WindowShow show(3);
    SVRemoteMixin mixin{show.document, 32.0};
    EXPECT_FALSE(mixin.hasNotes());
    auto &slides = show.document->slideObjects();
    // The model keeps no empty notes; a blank is notes.
    slides[1]->setNotes(SVAttributedString(QStringLiteral(" ")));
    EXPECT_TRUE(mixin.hasNotes());
    EXPECT_EQ(mixin.css(*slides[1]), QStringLiteral("font-size: 32.0pt;"));
    mixin.fontSize = 16.0;
    EXPECT_EQ(mixin.css(*slides[0]), QStringLiteral("font-size: 16.0pt;height:2px; margin-bottom: 0px;"));
    mixin.fontSize = 16.5;
    EXPECT_EQ(mixin.css(*slides[1]), QStringLiteral("font-size: 16.5pt;"));
    EXPECT_EQ(SVRemoteMixin::notes(*slides[0]).string(), QString(QChar(0x00A0)));
    const SVRemoteMixin none{nullptr, 18.0};
    EXPECT_FALSE(none.hasNotes());
    EXPECT_EQ(none.playhead(), 0);
}

TEST(RemotePages, ThePhonePageListsEveryNoteAndMarksTheCurrentSlide)
{
    WindowShow show(5);
    show.document->slideObjects()[2]->setNotes(SVAttributedString(QStringLiteral("Third <b>bold</b> & more")));
    show.controller().setPlayhead(3, false, false);
    const QString html = SVRemoteiPhoneHTML::html(show.document, SVEngineState::waiting, 22.0);
    EXPECT_TRUE(
        html.startsWith(QStringLiteral("<!DOCTYPE html><html class=\"no-bounce\"><head><title>Slidovia Remote</title>"
                                       "<meta name=\"twitter:title\" content=\"Slidovia Remote\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<link rel=\"stylesheet\" href=\"iPhone.css\" type=\"text/css\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<body class=\"no-bounce prevent-select\">")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("<SCRIPT src='script.js'></SCRIPT></body></html>")));
    for (int index = 0; index < 5; ++index) {
        const QString id = QStringLiteral("slide-%1").arg(index);
        EXPECT_EQ(classOf(html, id), index == 3 ? QStringLiteral("slide primary") : QStringLiteral("slide secondary"));
        const QString element = elementWithID(html, id);
        if (index == 2)
            EXPECT_TRUE(element.contains(QStringLiteral("Third &lt;b&gt;bold&lt;/b&gt; &amp; more")))
                << element.toStdString();
        else
            EXPECT_TRUE(element.contains(QStringLiteral("height:2px; margin-bottom: 0px;\"><span>\u00a0</span>")))
                << element.toStdString();
    }
    EXPECT_TRUE(html.contains(QStringLiteral("<img src=\"/document/current/slides/3/preview\">")));
    EXPECT_EQ(classOf(html, QStringLiteral("button-succ")), QStringLiteral("button pulse"));
    EXPECT_FALSE(html.contains(QStringLiteral("No teleprompter notes")));
    EXPECT_TRUE(html.contains(QStringLiteral("<div id=\"current-slide\" class=\"primary\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"progress-background\" style=\"margin-top: 4pt\">")));
}

TEST(RemotePages, ShowsWithoutNotesOrSlidesStillMakeWholePages)
{
    WindowShow show(2);
    const QString phone = SVRemoteiPhoneHTML::html(show.document, SVEngineState::paused);
    EXPECT_TRUE(phone.contains(QStringLiteral("<div id=\"teleprompter\"><p align=\"center\" style=\"padding: 30px; "
                                              "opacity: 30%;\">No teleprompter notes</p></div>")));
    EXPECT_EQ(classOf(phone, QStringLiteral("button-succ")), QStringLiteral("button "));
    const QString tablet = SVRemoteiPadHTML::html(show.document, SVEngineState::paused);
    EXPECT_TRUE(tablet.startsWith(QStringLiteral("<!DOCTYPE html><html><head>"))) << "no class on the tablet's html";
    EXPECT_TRUE(tablet.contains(QStringLiteral("<div id=\"teleprompter\" class=\"grid\"><div id=\"slide-0\"")));
    EXPECT_FALSE(tablet.contains(QStringLiteral("class=\"notes\"")));
    EXPECT_FALSE(tablet.contains(QStringLiteral("id=\"progress-bar\""))) << "each bar's id is its own";
    EXPECT_EQ(tablet.count(QStringLiteral("class=\"progress-elapsed\" style=\"width:0%\"")), 2) << "one bar an entry";
    EXPECT_TRUE(tablet.contains(QStringLiteral("id=\"progress-bar-0\"")));
    EXPECT_TRUE(tablet.contains(QStringLiteral("id=\"progress-bar-1\"")));
    EXPECT_EQ(phone.count(QStringLiteral("id=\"progress-bar\"")), 1);
    EXPECT_EQ(classOf(tablet, QStringLiteral("button-extended-view")), QStringLiteral("popup-menu-item checkmark"));

    show.document->slideObjects()[1]->setNotes(SVAttributedString(QStringLiteral("n")));
    const QString listed = SVRemoteiPadHTML::html(show.document, SVEngineState::paused, 16.0);
    EXPECT_TRUE(listed.contains(QStringLiteral("class=\"list\"")));
    EXPECT_EQ(listed.count(QStringLiteral("class=\"notes\"")), 2) << "every entry has notes";
    EXPECT_TRUE(
        listed.contains(QStringLiteral("<div class=\"notes\" style=\"font-size: 16.0pt;\"><span>n</span></div>")));

    WindowShow empty(0);
    const QString noSlides = SVRemoteiPadHTML::html(empty.document, SVEngineState::stopped);
    EXPECT_TRUE(noSlides.contains(
        QStringLiteral("<div id=\"teleprompter\" class=\"grid\"><div class=\"spacer\"></div></div>")));
    const QString emptyPhone = SVRemoteiPhoneHTML::html(empty.document, SVEngineState::stopped);
    EXPECT_TRUE(emptyPhone.contains(QStringLiteral("No teleprompter notes")));
    EXPECT_TRUE(emptyPhone.contains(QStringLiteral("/document/current/slides/0/preview")));

    EXPECT_EQ(SVRemoteEmptyHTML::html(),
              QStringLiteral("<!DOCTYPE html><html class=\"no-bounce\"><head><title>Slidovia Remote</title>"
                             "<meta name=\"twitter:title\" content=\"Slidovia Remote\">"
                             "<meta property=\"og:title\" content=\"Slidovia Remote\">"
                             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1, maximum-scale=1, "
                             "user-scalable=no\"><meta name=\"apple-mobile-web-app-capable\" content=\"yes\">"
                             "<link rel=\"stylesheet\" href=\"iPhone.css\" type=\"text/css\"></head>"
                             "<body class=\"no-bounce\"><div id=\"content\"></div>"
                             "<div id=\"connection-lost\" class=\"connection-lost\">Not connected: the remote "
                             "control is off or out of reach.</div>"
                             "<SCRIPT src='script.js'></SCRIPT></body></html>"));
}

} // namespace
