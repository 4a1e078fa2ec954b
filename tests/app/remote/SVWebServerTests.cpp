/*
 * Runs a started web server inside the test process and checks what it answers over raw HTTP for
 * the open documents: their JSON list, a slide's preview image and a slide's notes. OpenShow puts
 * a document with known slides into the shared document controller, where the server's list finds
 * it, and closes it again at the end of its scope. The "current" routes also need
 * setCurrentDocument, which the tests call themselves. Requests sent through the fixture's get
 * carry the pairing cookie, without which the document routes answer 403. The last test calls the
 * static escaping function directly.
 */
#include "AppFixtures.h"
#include "remote/SVWebServer.h"
#include "shell/SVMacDocumentController.h"
#include "webserver/RawHttp.h"

#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVAttributedString.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// An open document of the document controller whose slides carry the given notes (none for a null text)
// and a preview image of one colour each.
struct OpenShow {
    std::shared_ptr<SVMacWindowedAuthoringDocument> document;

    OpenShow(const QString &title, const QStringList &notes)
    {
        document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
        document->didOpen(nullptr);
        testsupport::drainMainQueue();
        document->settings()->setTitle(title);
        document->settings()->setAuthor(QStringLiteral("Ann \"A\" Author"));
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (qsizetype index = 0; index < notes.size(); ++index) {
            auto slide = SVModelObject::make<SVSlideObject>();
            if (!notes[index].isNull())
                slide->setNotes(SVAttributedString(notes[index]));
            QImage image(32, 18, QImage::Format_RGB32);
            // Hues lie 100 degrees apart, so slides 0, 1 and 2 are told apart by 0, 100 and 200
            // even after lossy JPEG. A hue must stay below 360, which leaves room for four slides
            // at most.
            image.fill(QColor::fromHsv(int(index) * 100, 255, 255));
            slide->setStoredPreviewImage(image);
            slides.push_back(slide);
        }
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        SVMacDocumentController::shared().addDocument(document);
        // Drained again so that work queued by the calls above is done before a test sends its
        // first request.
        testsupport::drainMainQueue();
    }
    // The controller is shared by the whole process: a document left open here would show up in
    // the list test, which starts by expecting "[]".
    ~OpenShow() { appfixtures::closeWithoutAsking(*document); }
    // A copy would close the same document a second time from its own destructor.
    OpenShow(const OpenShow &) = delete;
    OpenShow &operator=(const OpenShow &) = delete;
    QByteArray id() const { return document->settings()->uuid().toUtf8(); }
};

class DocumentServer : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no request goes to a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(server.start()) << server.startError().toStdString(); }
    // A paired request on loopback.
    rawhttp::Answer get(const QByteArray &path)
    {
        return rawhttp::exchange(server.port(),
                                 rawhttp::get(path, "Cookie: pairing=" + server.pairingKey().toLatin1() + "\r\n"));
    }
    SVWebServer server{std::nullopt, std::nullopt};
};

TEST_F(DocumentServer, ListsTheOpenDocumentsAsJSON)
{
    const auto none = get("/documents");
    EXPECT_EQ(none.status, 200);
    EXPECT_EQ(none.body, "[]");
    EXPECT_EQ(none.header("content-type"), "application/json");

    OpenShow first(QStringLiteral("First <show>"), {QStringLiteral("a")});
    // A document without slides is listed too, and the entries come in the order in which the
    // documents were added.
    OpenShow second(QStringLiteral("Second"), {});
    const auto answer = get("/documents");
    ASSERT_EQ(answer.status, 200);
    const QJsonArray list = QJsonDocument::fromJson(answer.body).array();
    ASSERT_EQ(list.size(), 2);
    const QJsonObject entry = list[0].toObject();
    EXPECT_EQ(entry.value(QStringLiteral("id")).toString().toUtf8(), first.id());
    EXPECT_EQ(entry.value(QStringLiteral("title")).toString(), QStringLiteral("First <show>"));
    EXPECT_EQ(entry.value(QStringLiteral("author")).toString(), QStringLiteral("Ann \"A\" Author"));
    EXPECT_EQ(entry.value(QStringLiteral("subtitle")).toString(), QString());
    EXPECT_TRUE(entry.contains(QStringLiteral("organization")));
    EXPECT_EQ(list[1].toObject().value(QStringLiteral("id")).toString().toUtf8(), second.id());
}

TEST_F(DocumentServer, DocumentRoutesNeedPairing)
{
    OpenShow show(QStringLiteral("Show"), {QStringLiteral("n")});
    server.setCurrentDocument(show.document);
    for (const QByteArray path :
         {"/documents", "/document/current/slides/0/preview", "/document/current/slides/0/notes"}) {
        // The same path is asked for without and with the cookie, so the 403 can't come from a
        // missing document or slide.
        EXPECT_EQ(rawhttp::exchange(server.port(), rawhttp::get(path)).status, 403) << path.constData();
        EXPECT_EQ(get(path).status, 200) << path.constData();
    }
}

TEST_F(DocumentServer, AnswersPreviewsAsJPEG)
{
    OpenShow show(QStringLiteral("Show"), {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    server.setCurrentDocument(show.document);

    const auto first = get("/document/current/slides/0/preview");
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.header("content-type"), "image/jpeg");
    const QImage image = QImage::fromData(first.body, "JPEG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(32, 18));
    // The integer division accepts hues 0 to 9, since JPEG may shift the red a little.
    EXPECT_EQ(QColor(image.pixel(16, 9)).hue() / 10, 0);
    // By the document's own id as well, and a "+" before the index.
    const auto third = get("/document/" + show.id() + "/slides/+2/preview");
    ASSERT_EQ(third.status, 200);
    EXPECT_NEAR(QColor(QImage::fromData(third.body, "JPEG").pixel(16, 9)).hue(), 200, 10);

    // With three slides, 3 is the first index past the end. 9223372036854775808 is one more than a
    // signed 64-bit integer holds, and "%202" decodes to a space before the 2. The number has to
    // be the whole segment, with digits after the sign.
    for (const QByteArray index :
         {"3", "-1", "2x", "+", "-", "", "9223372036854775808", "99999999999999999999", "%202", "0x1", "1.0"}) {
        const auto answer = get("/document/current/slides/" + index + "/preview");
        EXPECT_EQ(answer.status, 404) << index.constData();
        // Only the empty index, which leaves "slides//preview", may come with a body.
        EXPECT_TRUE(answer.body.isEmpty() || index.isEmpty()) << index.constData();
    }
}

TEST_F(DocumentServer, ASlideWithoutAnyPreviewAnswersNotFound)
{
    OpenShow show(QStringLiteral("Show"), {QStringLiteral("one")});
    show.document->slideObjects()[0]->setStoredPreviewImage(std::nullopt);
    server.setCurrentDocument(show.document);
    const auto answer = get("/document/current/slides/0/preview");
    // Nothing in memory, no preview file, and no stage here to render one.
    EXPECT_EQ(answer.status, 404);
    EXPECT_TRUE(answer.body.isEmpty());
}

TEST_F(DocumentServer, AnswersNotesEscaped)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    OpenShow show(QStringLiteral("Show"), {QStringLiteral("plain"), QStringLiteral("a<b & c"),
                                           QStringLiteral("Caf\u00e9 <b>'\"") + emoji, QString()});
    server.setCurrentDocument(show.document);
    // References are upper-case hexadecimal, one per Unicode scalar: the emoji is two UTF-16 units
    // but gives the single &#x1F600;. A slide without notes answers 200 with an empty body, a
    // missing slide 404. "current" matches in any case, a document's id only as it is written.
    const struct {
        QByteArray path;
        int status;
        QByteArray body;
    } cases[] = {
        {"/document/Current/slides/0/notes", 200, "plain"},
        {"/document/CURRENT/slides/1/notes", 200, "a&#x3C;b &#x26; c"},
        {"/document/current/slides/2/notes", 200, "Caf&#xE9; &#x3C;b&#x3E;&#x27;&#x22;&#x1F600;"},
        {"/document/current/slides/3/notes", 200, ""},
        {"/document/current/slides/4/notes", 404, ""},
        {"/document/current/slides/1x/notes", 404, ""},
        {"/document/" + show.id() + "/slides/1/notes", 200, "a&#x3C;b &#x26; c"},
        {"/document/" + show.id().toLower() + "/slides/1/notes", 404, ""},
        {"/document/nothing/slides/0/notes", 404, ""},
    };
    for (const auto &c : cases) {
        const auto answer = get(c.path);
        EXPECT_EQ(answer.status, c.status) << c.path.constData();
        EXPECT_EQ(answer.body, c.body) << c.path.constData();
    }
}

TEST_F(DocumentServer, AClosedOrMissingCurrentDocumentAnswersNotFound)
{
    EXPECT_EQ(get("/document/current/slides/0/notes").status, 404);
    QByteArray id;
    {
        OpenShow show(QStringLiteral("Show"), {QStringLiteral("n")});
        server.setCurrentDocument(show.document);
        // Copied out because the document is gone when the id is asked for again.
        id = show.id();
        ASSERT_EQ(get("/document/" + id + "/slides/0/notes").status, 200);
    }
    testsupport::drainMainQueue();
    EXPECT_EQ(get("/document/" + id + "/slides/0/notes").status, 404);
    EXPECT_EQ(get("/document/current/slides/0/preview").status, 404);
}

TEST(DocumentServerText, EscapesEveryScalarOutsidePlainASCII)
{
    // Line feed, tab and printable ASCII pass through, apart from the characters special to HTML.
    // The lone surrogate 0xD800 is no scalar and comes out as the replacement character U+FFFD.
    const struct {
        QString text;
        QString escaped;
    } cases[] = {
        {QStringLiteral("a\nb\t~"), QStringLiteral("a\nb\t~")},
        {QStringLiteral("'\""), QStringLiteral("&#x27;&#x22;")},
        {QString(QChar(0xD800)), QStringLiteral("&#xFFFD;")},
        {QStringLiteral("\u00a0\u20ac"), QStringLiteral("&#xA0;&#x20AC;")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SVWebServer::escapedHTML(c.text), c.escaped) << c.text.toStdString();
}

} // namespace
