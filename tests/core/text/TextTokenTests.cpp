// The token table, detection and replacement, and the life of the observers of a text layer.
#include "TokenTestSupport.h"

#include "slideshow/SVAudioObject.h"
#include "tokens/SVTextTokenObserverAudio.h"
#include "tokens/SVTextTokenObserverSettings.h"

#include "platform/foundation/NotificationCenter.h"

using namespace tokentest;

namespace {

// One expected observer. The names are compared as Latin-1 and the token texts as UTF-8, so only
// the three language columns may hold letters beyond ASCII.
struct TableRow {
    const char *className;
    const char *displayName;
    const char *en;
    const char *de;
    const char *fr;
};

// Every class a text layer owns, in the order it keeps them.
const TableRow tokenTable[] = {
    {"SVTextTokenObserverAuthor", "Author", "<AUTHOR>", "<AUTOR>", "<AUTEUR>"},
    {"SVTextTokenObserverOrganization", "Organization", "<ORGANIZATION>", "<ORGANISATION>", "<ORGANISATION>"},
    {"SVTextTokenObserverCopyright", "Copyright", "<COPYRIGHT>", "<COPYRIGHT>", "<COPYRIGHT>"},
    {"SVTextTokenObserverEmail", "Email", "<EMAIL>", "<EMAIL>", "<EMAIL>"},
    {"SVTextTokenObserverURL", "URL", "<URL>", "<URL>", "<URL>"},
    {"SVTextTokenObserverSlideshowTitle", "Slideshow Title", "<SLIDESHOW-TITLE>", "<DIASHOW-TITEL>",
     "<DIAPORAMA-TITRE>"},
    {"SVTextTokenObserverSlideshowSubtitle", "Slideshow Subtitle", "<SLIDESHOW-SUBTITLE>", "<DIASHOW-UNTERTITEL>",
     "<DIAPORAMA-SOUS-TITRE>"},
    {"SVTextTokenObserverSlideshowDescription", "Slideshow Description", "<SLIDESHOW-DESCRIPTION>",
     "<DIASHOW-BESCHREIBUNG>", "<DIAPORAMA-DESCRIPTION>"},
    {"SVTextTokenObserverSlideshowSlideIndex", "Slide Number", "<SLIDE-NUMBER>", "<DIA-NUMMER>", "<DIAPO-NUMERO>"},
    {"SVTextTokenObserverSlideshowSlideCount", "Slide Count", "<SLIDE-COUNT>", "<DIA-ANZAHL>", "<DIAPO-COMPTAGE>"},
    {"SVTextTokenObserverSlideNotes", "Slide Notes", "<SLIDE-NOTES>", "<DIA-NOTIZEN>", "<DIAPO-NOTES>"},
    {"SVTextTokenObserverSlideshowChapterName", "Chapter Name", "<CHAPTER>", "<KAPITEL>", "<CHAPITRE>"},
    {"SVTextTokenObserverTodayDate", "Today", "<TODAY>", "<HEUTE>", "<AUJOURD'HUI>"},
    {"SVTextTokenObserverSlideshowCreationDate", "Slideshow Creation Date", "<SLIDESHOW-CREATION-DATE>",
     "<DIASHOW-ERZEUGUNGS-DATUM>", "<DIAPORAMA-DATE-DE-CREATION>"},
    {"SVTextTokenObserverSlideshowCreationYear", "Slideshow Creation Year", "<SLIDESHOW-CREATION-YEAR>",
     "<DIASHOW-ERZEUGUNGS-JAHR>", "<DIAPORAMA-ANNEE-DE-CREATION>"},
    {"SVTextTokenObserverImageFilename", "Image Filename", "<IMAGE-FILENAME>", "<BILD-DATEINAME>", "<IMAGE-FICHIER>"},
    {"SVTextTokenObserverImageTitle", "Image Title", "<IMAGE-TITLE>", "<BILD-TITEL>", "<IMAGE-TITRE>"},
    {"SVTextTokenObserverImageCaption", "Image Caption", "<IMAGE-CAPTION>", "<BILD-UNTERTITEL>", "<IMAGE-SOUS-TITRE>"},
    {"SVTextTokenObserverImageAuthor", "Image Author", "<IMAGE-AUTHOR>", "<BILD-AUTOR>", "<IMAGE-AUTEUR>"},
    {"SVTextTokenObserverImageCopyright", "Image Copyright", "<IMAGE-COPYRIGHT>", "<BILD-COPYRIGHT>",
     "<IMAGE-COPYRIGHT>"},
    {"SVTextTokenObserverImageURL", "Image URL", "<IMAGE-URL>", "<BILD-URL>", "<IMAGE-URL>"},
    {"SVTextTokenObserverImageCaptureDate", "Capture Date", "<CAPTURE-DATE>", "<AUFNAHMEDATUM>", "<DATE-DE-CAPTURE>"},
    {"SVTextTokenObserverImageCaptureTime", "Capture Time", "<CAPTURE-TIME>", "<AUFNAHMEZEIT>", "<TEMPS-DE-CAPTURE>"},
    {"SVTextTokenObserverImageExposureTime", "Exposure Time", "<EXPOSURE-TIME>", "<BELICHTUNGSZEIT>", "<EXPOSITION>"},
    {"SVTextTokenObserverImageAperture", "Aperture", "<APERTURE>", "<BLENDE>", "<OUVERTURE>"},
    {"SVTextTokenObserverImageFocalLength", "Focal Length", "<FOCAL-LENGTH>", "<BRENNWEITE>", "<FOCALE>"},
    {"SVTextTokenObserverImageISO", "ISO Speed", "<ISO-SPEED>", "<ISO-WERT>", "<ISO>"},
    {"SVTextTokenObserverImageAuthors", "Image Authors", "<IMAGE-AUTHORS>", "<BILD-AUTOREN>", "<IMAGE-AUTEURS>"},
    {"SVTextTokenObserverImageURLs", "Image URLs", "<IMAGE-URLS>", "<BILD-URLS>", "<IMAGE-URLS>"},
    {"SVTextTokenObserverImageCredits", "Image Credits", "<IMAGE-CREDITS>", "<BILD-ANGABEN>", "<IMAGE-CREDITS>"},
    {"SVTextTokenObserverAudioSongs", "Audio Songs", "<AUDIO-SONGS>", "<AUDIO-LIEDER>", "<AUDIO-CHANSONS>"},
    {"SVTextTokenObserverAudioAlbums", "Audio Albums", "<AUDIO-ALBUMS>", "<AUDIO-ALBUMS>", "<AUDIO-ALBUMS>"},
    {"SVTextTokenObserverAudioArtists", "Audio Artists", "<AUDIO-ARTISTS>", "<AUDIO-INTERPRETEN>", "<AUDIO-ARTISTES>"},
    {"SVTextTokenObserverAudioURLs", "Audio URLs", "<AUDIO-URLS>", "<AUDIO-URLS>", "<AUDIO-URLS>"},
    {"SVTextTokenObserverAudioCredits", "Audio Credits", "<AUDIO-CREDITS>", "<AUDIO-ANGABEN>", "<AUDIO-CREDITS>"},
};

} // namespace

// Compares by position, so a new kind of observer needs its row at the same place in the table.
// Two rows that change places fail at both indexes.
TEST(TextTokenTable, TextLayersOwnOneObserverOfEachKindInTableOrder)
{
    const auto layer = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    const auto &observers = layer->textTokenObservers();
    // Stops the test on a mismatch, because the loop indexes the table with the observers' index
    // and a longer list would read past its end.
    ASSERT_EQ(observers.size(), std::size(tokenTable));
    for (size_t index = 0; index < observers.size(); ++index) {
        const TableRow &row = tokenTable[index];
        const auto &observer = observers[index];
        EXPECT_EQ(observer->instanceClassName(), QLatin1String(row.className)) << index;
        EXPECT_EQ(observer->info().className, QLatin1String(row.className));
        EXPECT_EQ(observer->info().displayNameKey, QLatin1String(row.displayName));
        // The display name key comes back unchanged here, so one column serves for both the key
        // and the shown name.
        EXPECT_EQ(observer->localizedTokenName(), QLatin1String(row.displayName)) << "no translation tables";
        // The whole set is compared, so an extra or missing language fails just as a wrong text
        // does.
        const SVTextTokenObserver::TokenStrings expected{{QStringLiteral("en"), QString::fromUtf8(row.en)},
                                                         {QStringLiteral("de"), QString::fromUtf8(row.de)},
                                                         {QStringLiteral("fr"), QString::fromUtf8(row.fr)}};
        EXPECT_EQ(observer->tokenStrings(), expected) << row.className;
        EXPECT_EQ(observer->parent(), layer) << "the layer is the parent";
        EXPECT_FALSE(observer->isTokenDetected());
        EXPECT_FALSE(observer->requiresPersistentUUID());
    }
}

TEST(TextTokenTable, NoTokenTextLiesInsideAnother)
{
    QStringList all;
    for (const TableRow &row : tokenTable)
        all << QString::fromUtf8(row.en) << QString::fromUtf8(row.de) << QString::fromUtf8(row.fr);
    for (const QString &token : all) {
        EXPECT_TRUE(token.startsWith(u'<') && token.endsWith(u'>'));
        // Cuts off the outer brackets first: `<URL>` has five characters, so mid(1, 3) leaves
        // `URL`.
        EXPECT_FALSE(token.mid(1, token.size() - 2).contains(u'<') || token.mid(1, token.size() - 2).contains(u'>'));
    }
}

// The lookup takes a name with or without its module. The family classes can be looked up too, but
// they carry no token texts of their own.
TEST(TextTokenTable, ClassesAreFoundByModuleQualifiedNameWithTheirClassMembers)
{
    // German has a text for the author token, so the empty strings expected of the families below
    // come from their empty tables and not from the chosen language. The setting is shared, hence
    // the reset in the last line.
    platform::Localization::shared().setLanguages({QStringLiteral("de")});
    const SVTextTokenObserver::ClassInfo *author =
        SVTextTokenObserver::classNamed("SlidoviaCore.SVTextTokenObserverAuthor");
    ASSERT_NE(author, nullptr);
    EXPECT_EQ(author->localizedTokenString(), QStringLiteral("<AUTOR>"));
    // Compares pointers: both spellings must lead to the same class record, not to an equal copy.
    EXPECT_EQ(SVTextTokenObserver::classNamed("SVTextTokenObserverAuthor"), author);
    for (const char *family : {"SVTextTokenObserver", "SVTextTokenObserverSettings", "SVTextTokenObserverDocument",
                               "SVTextTokenObserverAllAudioObjects", "SVTextTokenObserverAllVisualObjects",
                               "SVTextTokenObserverImageMetadata", "SVTextTokenObserverLocalized"}) {
        const auto *info = SVTextTokenObserver::classNamed(QStringLiteral("SlidoviaCore.") + QLatin1String(family));
        ASSERT_NE(info, nullptr) << family;
        EXPECT_TRUE(info->tokenStrings.isEmpty());
        EXPECT_TRUE(info->localizedTokenString().isEmpty());
    }
    EXPECT_EQ(SVTextTokenObserver::classNamed("SlidoviaCore.NoSuchObserver"), nullptr);
    // The class record is also a factory. With a null parent it still makes an observer of exactly
    // the named class.
    const auto made = SVTextTokenObserver::classNamed("SVTextTokenObserverImageISO")->make(nullptr);
    EXPECT_EQ(made->instanceClassName(), QStringLiteral("SVTextTokenObserverImageISO"));
    platform::Localization::shared().setLanguages({});
}

// A region falls back to its language, so de_CH gives the German text. A language without a text
// gives an empty string and does not fall back to English.
TEST(TextTokenTable, LocalizedTokenStringFollowsTheFirstPreferredLanguage)
{
    struct Case {
        const char *language;
        const char *expected;
    };
    const Case cases[] = {{"en", "<SLIDE-NUMBER>"},
                          {"de", "<DIA-NUMMER>"},
                          {"de_CH", "<DIA-NUMMER>"},
                          {"fr", "<DIAPO-NUMERO>"},
                          {"es", ""},
                          {"it", ""}};
    // Fetched once, before the languages change, so the record has to work out its string at each
    // call. A string kept from the first call would fail from the second case on.
    const auto *info = SVTextTokenObserver::classNamed("SVTextTokenObserverSlideshowSlideIndex");
    for (const Case &c : cases) {
        platform::Localization::shared().setLanguages({QString::fromUtf8(c.language)});
        EXPECT_EQ(info->localizedTokenString(), QString::fromUtf8(c.expected)) << c.language;
        // A new observer must answer as its class record does.
        EXPECT_EQ(info->make(nullptr)->localizedTokenString(), QString::fromUtf8(c.expected));
    }
    platform::Localization::shared().setLanguages({});
}

// ---- Detection and replacement ----

using TextTokens = TokenTest;

// Each case adds its own layer to the middle slide. The texts are in place when the layers join
// the open document, so no clock step is needed before drawing.
TEST_F(TextTokens, DetectionAndReplacementCases)
{
    // With three slides and the layer at index 1, number and count differ: the number is the index
    // plus one, giving 2/3.
    appendSlides(3);
    document->settings()->setAuthor(QStringLiteral("Ada"));
    document->settings()->setCopyright(QStringLiteral("(c) Ada"));
    struct Case {
        const char *typed;
        const char *drawn;
    };
    const Case cases[] = {
        {"Plain words", "Plain words"},
        {"By <AUTHOR> and more", "By Ada and more"},
        {"Par <AUTEUR>", "Par Ada"},
        {"<AUTOR>, <AUTHOR>", "Ada, Ada"},
        {"<author> <AUTHOR >", "<author> <AUTHOR >"},
        {"<SLIDE-NUMBER>/<SLIDE-COUNT> and <SLIDE-NUMBER>", "2/3 and 2"},
        {"<COPYRIGHT> <IMAGE-COPYRIGHT>", "(c) Ada "},
        {"<AUTHOR", "<AUTHOR"},
        {"<AUTHOR><AUTOR><AUTEUR>", "AdaAdaAda"},
        {"<<AUTHOR>>", "<Ada>"},
        {"<AUTHOR<AUTHOR>>", "<AUTHORAda>"},
        {"<AUT<AUTOR>HOR>", "<AUTAdaHOR>"},
        {"<COPYRIGHT><AUTHOR>x<AUTEUR><COPYRIGHT>", "(c) AdaAdaxAda(c) Ada"},
    };
    for (const Case &c : cases) {
        const auto layer = addText(1, QString::fromUtf8(c.typed));
        // Replacement works on the text handed out for rendering, while the layer keeps what was
        // typed. Later value changes can therefore be drawn from the same tokens.
        EXPECT_EQ(drawn(*layer), QString::fromUtf8(c.drawn)) << c.typed;
        EXPECT_EQ(layer->text()->string(), QString::fromUtf8(c.typed)) << "the stored text is never changed";
    }
}

// The token is split between two runs, red up to `<AUT` and blue from `HOR>`. The whole value
// becomes red, since the `<` was red.
TEST_F(TextTokens, AValueTakesTheAttributesOfTheTokensFirstCharacter)
{
    appendSlides(1);
    document->settings()->setAuthor(QStringLiteral("Ada"));
    SVAttributedString text = texttest::title(QStringLiteral("x <AUT"), 40.0, Qt::red);
    text.append(texttest::title(QStringLiteral("HOR> y"), 40.0, Qt::blue));
    const auto layer = addText(0, text);
    const SVAttributedString rendered = *layer->textForRendering();
    // The ranges below are positions in exactly this string, so the test stops if it differs:
    // `Ada` takes positions 2 to 4 and the blue ` y` starts at 5.
    ASSERT_EQ(rendered.string(), QStringLiteral("x Ada y"));
    EXPECT_EQ(rendered.textColor(SVAttributedString::Range{2, 3}), QColor(Qt::red));
    EXPECT_EQ(rendered.textColor(SVAttributedString::Range{5, 2}), QColor(Qt::blue));
}

// A value that holds a token text is inserted as it is; the pass goes on after it and ends.
TEST_F(TextTokens, AValueHoldingItsOwnTokenIsReplacedOnceAndTheRenderEnds)
{
    appendSlides(1);
    struct Case {
        const char *title;
        const char *typed;
        const char *drawn;
    };
    // Scanning an inserted value again would never end in the first case and would double the text
    // at each pass in the last. The middle case shows that a token of another language inside the
    // value also stays as it is.
    const Case cases[] = {
        {"<SLIDESHOW-TITLE>", "<SLIDESHOW-TITLE>!", "<SLIDESHOW-TITLE>!"},
        {"a <DIASHOW-TITEL> b", "[<SLIDESHOW-TITLE>] [<DIAPORAMA-TITRE>]",
         "[a <DIASHOW-TITEL> b] [a <DIASHOW-TITEL> b]"},
        {"<SLIDESHOW-TITLE><SLIDESHOW-TITLE>", "<SLIDESHOW-TITLE>", "<SLIDESHOW-TITLE><SLIDESHOW-TITLE>"},
    };
    for (const Case &c : cases) {
        // Layers from earlier cases stay on the slide, but only the new one is checked.
        document->settings()->setTitle(QString::fromUtf8(c.title));
        const auto layer = addText(0, QString::fromUtf8(c.typed));
        EXPECT_EQ(drawn(*layer), QString::fromUtf8(c.drawn)) << c.title;
    }
}

// Two separate delays of 100 ms are measured here: from the new text to its detection, and from
// the changed setting to the render. The render request number serves as a counter, read before
// and after each change.
TEST_F(TextTokens, TypingATokenIsDetectedAfterTheTextDebounceAndThenItsValueRenders)
{
    appendSlides(1);
    const auto layer = addText(0, QStringLiteral("Plain"));
    const auto subtitle = observer<SVTextTokenObserverSlideshowSubtitle>(*layer);
    ASSERT_NE(subtitle, nullptr);
    ASSERT_TRUE(subtitle->isInstalled()) << "a layer joining an open document installs at once";
    // Lets the renders caused by adding the layer finish, so that the number read next is stable.
    step(std::chrono::milliseconds(200));
    const qint64 before = layer->renderRequest();
    document->settings()->setSubtitle(QStringLiteral("First"));
    // Twice the delay after which a shown value renders, so an unchanged number means that no
    // render was asked for and not that it is still to come.
    step(std::chrono::milliseconds(200));
    EXPECT_EQ(layer->renderRequest(), before) << "a value the text does not show renders nothing";

    // Only the scheduler runs here: the render the new text asks for would check the tokens too.
    layer->setText(texttest::title(QStringLiteral("<SLIDESHOW-SUBTITLE>")));
    EXPECT_FALSE(subtitle->isTokenDetected());
    // Stops one millisecond short of the delay. The next step reaches exactly 100 ms, which pins
    // the border from both sides.
    platform::DebounceScheduler::shared().advance(std::chrono::milliseconds(99));
    EXPECT_FALSE(subtitle->isTokenDetected());
    platform::DebounceScheduler::shared().advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(subtitle->isTokenDetected());
    testsupport::drainMainQueue();

    // Read after the queue is drained, so the render asked for by the new text is already counted
    // and the next increase belongs to the subtitle.
    const qint64 typed = layer->renderRequest();
    document->settings()->setSubtitle(QStringLiteral("Second"));
    step(std::chrono::milliseconds(99));
    EXPECT_EQ(layer->renderRequest(), typed);
    step(std::chrono::milliseconds(1));
    EXPECT_EQ(layer->renderRequest(), typed + 1) << "one render 0.1 s after the change";
    EXPECT_EQ(drawn(*layer), QStringLiteral("Second"));
    // Detection belongs to each observer: the subtitle token in the text must not wake the
    // observer of the title.
    EXPECT_FALSE(observer<SVTextTokenObserverSlideshowTitle>(*layer)->isTokenDetected());
}

TEST_F(TextTokens, ObserversInstallWhenTheDocumentOpensAndDropEverythingWhenItCloses)
{
    appendSlides(1);
    // Must come before the layer is added, since a layer that joins an open document installs its
    // observers at once.
    document->setOpening(true);
    const auto layer = addText(0, QStringLiteral("<AUTHOR>"));
    const auto author = observer<SVTextTokenObserverAuthor>(*layer);
    EXPECT_FALSE(author->isInstalled()) << "nothing installs while the document opens";
    // Clearing the flag installs nothing by itself. The observers wait for the notification, and
    // only one sent by their own document counts.
    document->setOpening(false);
    platform::NotificationCenter::defaultCenter().post(SVDocument::didOpenNotification, nullptr);
    EXPECT_FALSE(author->isInstalled()) << "another document's opening";
    platform::NotificationCenter::defaultCenter().post(SVDocument::didOpenNotification, document.get());
    EXPECT_TRUE(author->isInstalled());
    // The text was there before installation, and no time has passed on the clock, so installing
    // checks the text itself instead of waiting for the debounce.
    EXPECT_TRUE(author->isTokenDetected());

    // TearDown calls this again for the same layer, so a second call has to be allowed.
    layer->documentWillClose();
    EXPECT_FALSE(author->isInstalled());
    const qint64 before = layer->renderRequest();
    document->settings()->setAuthor(QStringLiteral("Later"));
    // Far longer than the 100 ms render delay, so a subscription left behind would have shown
    // itself.
    step(std::chrono::seconds(3));
    EXPECT_EQ(layer->renderRequest(), before) << "no subscription remains after closing";
}

// The fixture and the local pointer keep the layer alive after its removal, so the observer stops
// because the layer left the document and not because it was destroyed.
TEST_F(TextTokens, ALayerLeavingItsDocumentStopsWatching)
{
    appendSlides(1);
    const auto layer = addText(0, QStringLiteral("<AUTHOR>"));
    const auto author = observer<SVTextTokenObserverAuthor>(*layer);
    ASSERT_TRUE(author->isInstalled());
    undoManager->disableUndoRegistration();
    slide(0)->removeObjectFromVisualObjectsAtIndex(0);
    EXPECT_FALSE(author->isInstalled());
    // Puts back the same layer with the same observers, which must be able to install a second
    // time.
    slide(0)->insertObjectInVisualObjects(layer, 0);
    undoManager->enableUndoRegistration();
    EXPECT_TRUE(author->isInstalled()) << "back in the document, it watches again";
}

TEST_F(TextTokens, ADocumentThatDoesNotAllowSavingIgnoresTokenRenders)
{
    appendSlides(1);
    const auto layer = addText(0, QStringLiteral("<AUTHOR>"));
    // Brings the layer to rest while saving is still allowed, so its first renders do not disturb
    // the number read below.
    step(std::chrono::milliseconds(200));
    // Set after the observers are installed: the author change that follows meets a layer that
    // shows the token, and still no render may be asked for.
    document->setAllowSaving(false);
    const qint64 before = layer->renderRequest();
    document->settings()->setAuthor(QStringLiteral("Nobody"));
    step(std::chrono::seconds(1));
    EXPECT_EQ(layer->renderRequest(), before);
}

TEST_F(TextTokens, ValuesOfMediaObjectsAreDistinctAndSorted)
{
    std::vector<std::shared_ptr<SVMediaObject>> objects;
    for (const char *album : {"B", "A", "B"}) {
        // The objects need no document or parent, since the values are read from the list passed
        // in.
        auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        audio->setAlbum(QString::fromUtf8(album));
        objects.push_back(audio);
    }
    // Albums B, A, B give A, B: the duplicate is dropped and the order of the objects does not
    // matter.
    EXPECT_EQ(SVTextTokenObserver::values(QStringLiteral("album"), objects), QStringList({"A", "B"}));
    // An unknown key gives an empty list, not one empty string for each object.
    EXPECT_TRUE(SVTextTokenObserver::values(QStringLiteral("noSuchKey"), objects).isEmpty());
}

// The German credits text counts under an English user interface, while another audio token does
// not. Each line asks a layer of its own, and detection must be ready as soon as addText returns.
TEST_F(TextTokens, TheAudioCreditTokenIsAskedOfItsObserver)
{
    appendSlides(1);
    EXPECT_TRUE(addText(0, QStringLiteral("<AUDIO-ANGABEN>"))->containsAudioCreditToken());
    EXPECT_FALSE(addText(0, QStringLiteral("<AUDIO-SONGS>"))->containsAudioCreditToken());
}

namespace {

// An observer whose subscriptions the test makes itself.
class SubscribingObserver : public SVTextTokenObserver {
public:
    using SVTextTokenObserver::observeNotification;
    using SVTextTokenObserver::SVTextTokenObserver;
};

} // namespace

TEST(TextTokenSubscriptions, EachEndedSubscriptionStopsWhicheverOrderTheyEndIn)
{
    // Has no parent and no token texts, so the subscriptions made below are the only ones the test
    // depends on.
    const auto observer = SVModelObject::make<SubscribingObserver>(nullptr, SVTextTokenObserver::TokenStrings{});
    const QString name = QStringLiteral("TextTokenSubscriptionsTestNotification");
    // Only the addresses of these two matter, as notification senders. Their equal values play no
    // part.
    const int sender = 0;
    const int otherSender = 0;
    // Subscriptions 0 to 3 wait for the sender, 4 for any sender, 5 for another sender.
    std::vector<int> heard(6, 0);
    // Held by every handler: an ended subscription lets its handler go.
    const auto witness = std::make_shared<int>();
    std::vector<platform::Cancellable> subscriptions;
    for (std::size_t index = 0; index < heard.size(); ++index) {
        // Maps the index to the sender waited for. A null sender hears every post of this name.
        const void *from = index < 4 ? &sender : index == 4 ? nullptr : &otherSender;
        subscriptions.push_back(observer->observeNotification(
            name, from, [&heard, index, witness](const platform::Notification &) { ++heard[index]; }));
    }
    const auto post = [&] { platform::NotificationCenter::defaultCenter().post(name, &sender); };
    post();
    // The first post reaches 0 to 3 by their sender and 4 by its null sender, while 5 waits for
    // the other address.
    EXPECT_EQ(heard, (std::vector<int>{1, 1, 1, 1, 1, 0}));
    // The first ends, then the one that may have taken its place, then the last of the rest.
    for (const std::size_t ended : {0, 3, 2}) {
        // If a list fills each gap with its last item, 0 1 2 3 becomes 3 1 2, then 2 1, then 1. A
        // position remembered from subscribing would then end the wrong one, which the counts
        // below would show.
        subscriptions[ended].cancel();
        // Marks an ended subscription with a value that counting up from zero cannot reach. One
        // late delivery would turn it into -99 and fail the comparison.
        heard[ended] = -100;
    }
    post();
    // Only 1 and 4 are still reached and go from 1 to 2. The 0 of the last one shows that it is
    // still waiting for its own sender.
    EXPECT_EQ(heard, (std::vector<int>{-100, 2, -100, -100, 2, 0}));
    subscriptions[1].cancel();
    subscriptions[4].cancel();
    post();
    EXPECT_EQ(heard, (std::vector<int>{-100, 2, -100, -100, 2, 0})) << "none is left for the sender";
    // The two owners are the local pointer and the copy in handler 5. Each of the other handlers
    // that was still kept would add one, even though its ended subscription object remains in the
    // vector.
    EXPECT_EQ(witness.use_count(), 2) << "only the other sender's handler is kept";
    platform::NotificationCenter::defaultCenter().post(name, &otherSender);
    EXPECT_EQ(heard[5], 1) << "another sender's subscription outlives those of the first";
}

// The order of delivery is left open, so the test counts the total instead of naming the handler
// that runs.
TEST(TextTokenSubscriptions, ASubscriptionEndedDuringADeliveryIsSkippedByIt)
{
    const auto observer = SVModelObject::make<SubscribingObserver>(nullptr, SVTextTokenObserver::TokenStrings{});
    const QString name = QStringLiteral("TextTokenSubscriptionsTestDelivery");
    // Sized in advance, because each handler reaches into the vector for the other's subscription.
    // Both places are filled before anything is posted.
    std::vector<platform::Cancellable> subscriptions(2);
    int heard = 0;
    // Whichever of the two is delivered first ends the other.
    for (std::size_t index = 0; index < 2; ++index) {
        subscriptions[index] = observer->observeNotification(
            name, nullptr, [&subscriptions, &heard, index](const platform::Notification &) {
                ++heard;
                // Index 0 ends 1 and index 1 ends 0. This happens in the middle of a delivery, so
                // whether a subscription is still active must be checked right before its handler
                // is called.
                subscriptions[1 - index].cancel();
            });
    }
    platform::NotificationCenter::defaultCenter().post(name, nullptr);
    // Two would mean that the delivery went on with a list made beforehand without looking at what
    // had ended since.
    EXPECT_EQ(heard, 1);
}
