/*
 * Runs texts holding language tokens through the parser and compares the outcome with literal
 * strings. The chosen language is process-wide state, which LanguagesScope sets for the life of a
 * block. Plain and attributed texts go through separate overloads that have to agree. The later
 * tests use a document with slides: slide notes can pull in the texts shown on their slide, and an
 * observer attached to a layer asks for another render when the document's language differs.
 */
#include "TokenTestSupport.h"

#include "text/SVLocalizedStringParser.h"
#include "tokens/SVTextTokenObserverLocalized.h"

using namespace tokentest;

namespace {

// Holds the shared language list for one block. The destructor sets an empty list, not the
// previous one, so scopes follow one another and are not nested.
class LanguagesScope {
public:
    explicit LanguagesScope(const QStringList &languages) { platform::Localization::shared().setLanguages(languages); }
    ~LanguagesScope() { platform::Localization::shared().setLanguages({}); }
};

} // namespace

TEST(LocalizedStringParser, TokensBecomeTheVariantOfThePreferredLanguage)
{
    struct Case {
        QStringList languages;
        QString text;
        QString expected;
    };
    const QString hello = QStringLiteral("<localized de=\"Hallo\" en=\"Hello\">");
    // Fallback goes from the preferred language to en and then to an empty string; de_CH is served
    // by de. A token runs from its opening to the first >, so in en="a>b" the value is cut off,
    // gives nothing, and b"> stays behind. In en="<LOCALIZED "> en="x"> the first token yields an
    // opening, which joins the rest to form <LOCALIZED  en="x"> and then x. With a repeated code
    // the last value wins, which is why the token nested after en="a" gives b and leaves one >.
    const Case cases[] = {
        {{"de", "en"}, hello, "Hallo"},
        {{"fr", "en"}, hello, "Hello"},
        {{"fr"}, hello, "Hello"},
        {{"de_CH"}, hello, "Hallo"},
        {{"fr"}, "<LOCALIZED de=\"Hallo\">", ""},
        {{"de"}, "<LOCALIZED DE=\"Hallo\" en=\"Hello\">", "Hello"},
        {{"en"}, QStringLiteral("<LOCALIZED en=\u201CHello\u201D>"), "Hello"},
        {{"en"}, QStringLiteral("<LOCALIZED en=\"Hello\u201D>"), "Hello"},
        {{"en"}, "<LOCALIZED en = \"Hello\",de=\"Hallo\">", "Hello"},
        {{"en"}, "<LOCALIZED en=\"\">", ""},
        {{"en"}, "<LOCALIZED en=\"First\" en=\"Second\">", "Second"},
        {{"en"}, "<LOCALIZED den=\"Word\">", "Word"},
        {{"en"}, "<LOCALIZED en=\"a>b\">", "b\">"},
        {{"en"}, "<LOCALIZED de=\"x\" en=\"a>b\">", "b\">"},
        {{"en"}, "A <LOCALIZED en=\"1\"> B <LOCALIZED en=\"2\"> C", "A 1 B 2 C"},
        {{"en"}, "<LOCALIZED en=\"<LOCALIZED \"> en=\"x\">", "x"},
        {{"en"}, "No token here", "No token here"},
        {{"en"}, "<LOCALIZEDen=\"x\">", "<LOCALIZEDen=\"x\">"},
        {{"en"}, "<LOCALIZED en=\"a\"><Localized en=\"b\"><lOcAlIzEd en=\"c\">", "abc"},
        {{"en"}, "<<LOCALIZED en=\"a\">>", "<a>"},
        {{"en"}, "<LOCALIZED en=\"a\" <LOCALIZED en=\"b\">>", "b>"},
        // A value that completes an opening begun before it, or begins one, joins the text after it.
        {{"en"}, "<LOCALI<LOCALIZED en=\"ZED \"> en=\"y\">", "y"},
        {{"en"}, "<LOCALIZED en=\"<LOCAL\">IZED en=\"z\"> tail", "z tail"},
        {{"en"}, "x <LOCALIZED en=\"<LOCALIZED \"><LOCALIZED en=\"en=|q|\">>", "x en=|q|>"},
        {{"en"}, "<LOCALIZED en=\"<LOCALIZED \">", "<LOCALIZED "},
    };
    for (const Case &c : cases) {
        // Built anew in each pass, so a case's languages are gone before the next case sets its
        // own.
        const LanguagesScope scope(c.languages);
        EXPECT_EQ(SVLocalizedStringParser::localize(c.text), c.expected) << c.text.toStdString();
        SVAttributedString attributed = texttest::title(c.text);
        // The attributed overload edits its argument in place, while the plain one above returns a
        // new string. Both must give the same characters for the same input.
        SVLocalizedStringParser::localize(attributed);
        EXPECT_EQ(attributed.string(), c.expected);
    }
}

TEST(LocalizedStringParser, ArgumentsAndLanguageChoice)
{
    const QHash<QString, QString> arguments =
        SVLocalizedStringParser::argumentsWithTokenString("<LOCALIZED de=\"Hallo\" EN=\"Hi\" fr = \"Salut\">");
    EXPECT_EQ(arguments.value("de"), "Hallo");
    EXPECT_EQ(arguments.value("EN"), "Hi") << "codes are taken as written";
    EXPECT_EQ(arguments.value("fr"), "Salut");
    // Without an equals sign and a delimited value there is no pair to collect, and the result is
    // an empty hash.
    EXPECT_TRUE(SVLocalizedStringParser::argumentsWithTokenString("<LOCALIZED nothing>").isEmpty());
    // A vertical bar delimits too, and a value may hold one: the value runs to the last delimiter before
    // the next quote.
    EXPECT_EQ(SVLocalizedStringParser::argumentsWithTokenString("<LOCALIZED en=|a|b|>").value("en"), "a|b");

    const LanguagesScope scope({"es"});
    EXPECT_EQ(SVLocalizedStringParser::preferredLanguageCode({"de", "fr"}), "en") << "the fallback, offered or not";
    EXPECT_EQ(SVLocalizedStringParser::preferredLanguageCode({"es", "en"}), "es");
    // Detection looks at the opening and the closing bracket, not at the content: x is no valid
    // argument, yet the token counts. Two lines down the closing bracket is missing and the answer
    // is false.
    EXPECT_TRUE(SVLocalizedStringParser::stringContainsLocalizedTokens(QStringLiteral("a <Localized x> b")));
    EXPECT_FALSE(SVLocalizedStringParser::stringContainsLocalizedTokens(std::nullopt));
    EXPECT_FALSE(SVLocalizedStringParser::stringContainsLocalizedTokens(QStringLiteral("<LOCALIZED")));
    // An absent text stays absent; it does not turn into an empty string.
    EXPECT_FALSE(SVLocalizedStringParser::localize(std::optional<QString>()));
    EXPECT_FALSE(SVLocalizedStringParser::localize(std::optional<SVAttributedString>()));
}

TEST(LocalizedStringParser, AttributedTextKeepsTheAttributesAroundAndTakesTheTokensFirst)
{
    const LanguagesScope scope({"en"});
    SVAttributedString text = texttest::title("Say ", 20.0, Qt::green);
    text.append(texttest::title("<LOCALIZED en=\"Hi\">", 30.0, Qt::red));
    text.append(texttest::title(" now", 20.0, Qt::blue));
    SVLocalizedStringParser::localize(text);
    // The ranges below are offsets into the replaced text: "Say " is 0 to 3, "Hi" 4 and 5, " now"
    // 6 to 9. If the string differs they would point at other characters, hence the assertion.
    ASSERT_EQ(text.string(), "Say Hi now");
    EXPECT_EQ(text.textColor(SVAttributedString::Range{0, 4}), QColor(Qt::green));
    // The value takes the attributes of the token it replaces, here red at 30 points, and not
    // those of its neighbours.
    EXPECT_EQ(text.textColor(SVAttributedString::Range{4, 2}), QColor(Qt::red));
    EXPECT_EQ(text.fontSize(SVAttributedString::Range{4, 2}), 30.0);
    EXPECT_EQ(text.textColor(SVAttributedString::Range{6, 4}), QColor(Qt::blue));
}

using LocalizedNotes = TokenTest;

TEST_F(LocalizedNotes, TitlesMarkerTakesTheRenderedTextsOfTheSlide)
{
    appendSlides(2);
    addText(0, QStringLiteral("A"));
    addText(0, QStringLiteral("<LOCALIZED en=\"B\" de=\"Bee\">"));
    struct Case {
        qsizetype slide;
        QString notes;
        QString expected;
    };
    // The titles are joined by line breaks, with their own tokens already resolved, so the second
    // text arrives as B. One marker is replaced per text and its case matters: a second <TITLES>
    // and a lower-case one stay as they are. Slide 1 has no texts, which leaves the brackets
    // empty.
    const Case cases[] = {
        {0, "<TITLES>", "A\nB"},
        {0, "Say <TITLES> and <TITLES>", "Say A\nB and <TITLES>"},
        {0, "<titles> <LOCALIZED en=\"one\">", "<titles> one"},
        {1, "[<TITLES>]", "[]"},
    };
    for (const Case &c : cases) {
        slide(c.slide)->setNotes(texttest::title(c.notes));
        const std::optional<SVAttributedString> notes = SVLocalizedStringParser::localizedNotes(*slide(c.slide));
        ASSERT_TRUE(notes);
        EXPECT_EQ(notes->string(), c.expected) << c.notes.toStdString();
    }
    // Absent notes give no value, whereas notes whose marker resolves to nothing still give a
    // text.
    slide(1)->setNotes(std::nullopt);
    EXPECT_FALSE(SVLocalizedStringParser::localizedNotes(*slide(1)));
}

TEST_F(LocalizedNotes, LocalizedObserverRendersAgainWhenTheDocumentsLanguageDiffers)
{
    appendSlides(1);
    const auto layer = addText(0, QStringLiteral("<localized en=\"Hello\">"));
    EXPECT_TRUE(layer->containsLocalizedToken());
    const auto localized = SVModelObject::make<SVTextTokenObserverLocalized>(nullptr);
    document->setLanguageCode(QStringLiteral("xx"));
    // Read before the observer is attached, so that the difference afterwards counts the request
    // the observer causes. The language code is set earlier for the same reason.
    const qint64 before = layer->renderRequest();
    layer->addTextTokenObserver(localized);
    EXPECT_TRUE(localized->isTokenDetected());
    step(std::chrono::milliseconds(0));
    EXPECT_EQ(layer->renderRequest(), before + 1);

    // Replacing works in place, so it is done on a copy and the layer keeps its token.
    SVAttributedString copy = *layer->text();
    localized->replaceTokenStrings(copy);
    EXPECT_EQ(copy.string(), "Hello");

    layer->setText(texttest::title("plain"));
    // Detection is asked for explicitly after the text has changed, and has to drop the earlier
    // positive result.
    localized->checkForTokens();
    EXPECT_FALSE(localized->isTokenDetected());
    layer->localizeText();
    EXPECT_EQ(layer->text()->string(), "plain");
}
