/*
 * Drives the YouTube coordinator against a double of the upload service, first by itself and then
 * through the sheet, from the options page to the finish page. The fixture configures the double
 * before a coordinator is made, and the double answers sign-in, account, category and upload calls
 * a little later on the main queue. A test therefore makes a coordinator, lets the answers arrive,
 * changes settings or the double's fields, and compares the recorded item with what was chosen.
 * The configured service and the save panel's runner are shared by the whole process, so they are
 * put back after each fixture test.
 */
#include "SharingFixtures.h"

#include "sharing/SVMacSharingAssistantPages.h"
#include "sharing/SVMacSharingAssistantView.h"
#include "sharing/SVMacSharingAssistantViewController.h"
#include "sharing/SVMacSharingCoordinatorYouTube.h"

#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/widgets/HVSavePanel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

// This file's own names, apart from those of the test files compiled with it.
namespace sharing_upload_tests {

namespace {

using namespace sharingfixtures;
using platform::upload::Category;
using platform::upload::PrivacyStatus;
using platform::upload::UploadError;
using platform::upload::UploadItem;
using platform::upload::UploadService;
using YouTube = SVMacSharingCoordinatorYouTube;

// A local stand-in for a video platform: answers on the main queue, as a real service would, and keeps
// what it was sent.
class UploadDouble : public UploadService {
public:
    void signIn(std::function<void(std::optional<UploadError>)> done) override
    {
        signedIn = true;
        later([done] { done(std::nullopt); });
    }
    void signOut() override { signedIn = false; }
    void accessToken(std::function<void(std::optional<QString>, std::optional<UploadError>)> done) override
    {
        // The flag is read when the answer runs, not when it is asked for. Signed out is told by
        // neither a token nor an error, which differs from a failed request.
        later([this, done] {
            signedIn ? done(QStringLiteral("token"), std::nullopt) : done(std::nullopt, std::nullopt);
        });
    }
    void accountInfo(
        std::function<void(std::optional<platform::upload::AccountInfo>, std::optional<UploadError>)> done) override
    {
        // The control character is there to be removed: the coordinator must show "Ann Example".
        // The space after the escape also ends it; without the space, the E would be read as one
        // more hex digit.
        later([done] { done(platform::upload::AccountInfo{QStringLiteral("Ann\x07 Example")}, std::nullopt); });
    }
    void categories(const QString &, int,
                    std::function<void(std::vector<Category>, std::optional<UploadError>)> done) override
    {
        // The list and the error go out together, so a test can give an error beside a list that
        // is not empty.
        later([this, done] { done(offered, categoryError); });
    }
    bool upload(const UploadItem &item, Observer observer) override
    {
        // The item and the file's presence are recorded during the call itself, before an observer
        // hears anything, so fileExisted tells whether the movie was on disk when the upload was
        // asked for.
        items.push_back(item);
        fileExisted = QFileInfo::exists(item.fileURL.toLocalFile());
        // The observer is copied into the work, since the call has returned by then. Start, half
        // progress and end come in one turn of the queue, with no pause in which a test could look
        // at a half-done upload.
        later([this, observer] {
            observer.willStartUpload();
            observer.didStartUpload();
            observer.didContinueUpload(0.5f);
            // An error set by the test takes the place of the address; the observer gets one or
            // the other, never both.
            if (finishError)
                observer.didFinishUpload(std::nullopt, finishError);
            else
                observer.didFinishUpload(QUrl(QStringLiteral("https://videos.invalid/watch/42")), std::nullopt);
        });
        // This only says that the upload was taken on; success or failure comes through the
        // observer, even when finishError is set.
        return true;
    }
    void cancel() override { ++cancels; }

    void later(std::function<void()> work)
    {
        // The delay makes an answer arrive after the asking call has returned, so tests can see
        // the state before it, such as Continue still being refused.
        platform::DispatchQueue::main().asyncAfter(std::chrono::milliseconds(20), std::move(work));
    }

    // Signed in from the start, so a test gets an account and categories without calling signIn.
    bool signedIn = true;
    // The order matters: the coordinator chooses a category by its index here, so 0 sends "22" and
    // 1 sends "19".
    std::vector<Category> offered{{QStringLiteral("22"), QStringLiteral("People")},
                                  {QStringLiteral("19"), QStringLiteral("Travel")}};
    std::optional<UploadError> categoryError;
    std::optional<UploadError> finishError;
    // One entry for each call of upload, so a size of 1 also proves that the movie was not sent
    // twice.
    std::vector<UploadItem> items;
    bool fileExisted = false;
    int cancels = 0;
};

class SharingUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
        forgetExportDefaults();
        // This comes before the test body makes its coordinator, which asks the service for its
        // account and categories.
        UploadService::setConfigured(service);
    }
    void TearDown() override
    {
        UploadService::setConfigured(nullptr);
        // The runners capture locals of the test body by reference, and those are gone once
        // TearDown runs. The runner is dropped before sheets are dismissed and the queue is
        // drained, so no late work can call it.
        platform::HVSavePanel::setRunner({});
        for (const auto &sheet : SVModalSheetController::presentedSheets())
            sheet->dismiss();
        testsupport::drainMainQueue();
        forgetExportDefaults();
    }

    std::shared_ptr<YouTube> make(const authoringfixtures::Show &show)
    {
        // The cast is unchecked: it relies on this destination name giving the YouTube
        // coordinator.
        return std::static_pointer_cast<YouTube>(
            SVMacSharingCoordinator::make(QStringLiteral("youtube"), show.document));
    }

    // Made anew with the fixture for each test, so changed flags, lists and recorded items do not
    // carry over. The test keeps this pointer to change answers after the service is configured.
    std::shared_ptr<UploadDouble> service = std::make_shared<UploadDouble>();
};

void settle()
{
    // The condition is never true, so this runs the event loop for the full 200 ms and its result
    // is ignored. At 20 ms an answer, there is room for several that follow one another.
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(200));
    testsupport::drainMainQueue();
}

TEST(SharingUploadService, withoutAServiceTheItemIsDisabledAndAnUploadEndsWithItsReason)
{
    // This test stands outside the fixture, so it clears the service itself and does not depend on
    // which test ran before.
    UploadService::setConfigured(nullptr);
    authoringfixtures::Show show;
    show.build({0});
    const auto coordinator = std::static_pointer_cast<YouTube>(SVMacSharingCoordinator::make("youtube", show.document));
    EXPECT_FALSE(coordinator->isEnabled());
    EXPECT_FALSE(coordinator->disabledReason().isEmpty());
    // Going straight to the upload step skips the render. Without a service, the upload must end
    // within the call, which is why nothing waits before the finish step is checked.
    coordinator->setCurrentStep(Step::upload);
    coordinator->upload();
    EXPECT_EQ(coordinator->currentStep(), Step::finish);
    ASSERT_TRUE(coordinator->error());
    EXPECT_EQ(coordinator->error()->code, int(UploadError::Kind::serviceMissing));
    EXPECT_FALSE(SVMacSharingAssistantFinishView::messageFor(*coordinator->error()).isEmpty());
}

TEST_F(SharingUpload, theDescriptionIsMadeFromTheSlideshowsSettings)
{
    authoringfixtures::Show show;
    show.build({0});
    auto &settings = *show.document->settings();
    settings.setTitle(QStringLiteral("Summer\x01 trip"));
    settings.setNotes(QStringLiteral("By the sea"));
    settings.setAuthor(QStringLiteral("Ann"));
    auto coordinator = make(show);
    EXPECT_EQ(coordinator->title(), QStringLiteral("Summer trip"));
    EXPECT_EQ(coordinator->tags(), QStringLiteral("Slidovia"));
    EXPECT_EQ(coordinator->description(),
              QStringLiteral("By the sea\n\n©%1 by Ann\n\nMade with Slidovia\nhttps://www.halvorn.com/slidovia")
                  .arg(QDate::currentDate().year()));
    settings.setCopyright(QStringLiteral("© Ann's"));
    coordinator = make(show);
    EXPECT_EQ(coordinator->description(),
              QStringLiteral("By the sea\n\n© Ann's\n\nMade with Slidovia\nhttps://www.halvorn.com/slidovia"));
}

TEST_F(SharingUpload, continueWaitsForTheCategoriesAndAnErrorSaysWhy)
{
    authoringfixtures::Show show;
    show.build({0});
    const auto coordinator = make(show);
    // A show in which nothing is missing or protected begins with the options; the two warning
    // steps are not listed.
    EXPECT_EQ(coordinator->stepList(),
              (std::vector{Step::options, Step::destination, Step::render, Step::upload, Step::finish}));
    // Nothing has run the queue since the coordinator was made, so the categories cannot have
    // arrived yet.
    EXPECT_FALSE(coordinator->canGoForward());
    settle();
    EXPECT_TRUE(coordinator->isLoggedIn());
    EXPECT_EQ(coordinator->accountName(), QStringLiteral("Ann Example"));
    EXPECT_TRUE(coordinator->canGoForward());

    // An answered but empty list counts as loaded, yet there is no category to send, so Continue
    // stays refused.
    service->offered.clear();
    const auto empty = make(show);
    settle();
    EXPECT_TRUE(empty->categoriesLoaded());
    EXPECT_FALSE(empty->canGoForward());

    // The double gives no error text when signed out, so the message expected below has to come
    // from the coordinator.
    service->signedIn = false;
    const auto nobody = make(show);
    settle();
    EXPECT_FALSE(nobody->isLoggedIn());
    EXPECT_FALSE(nobody->errorMessage().isEmpty());
    EXPECT_FALSE(nobody->canGoForward());

    service->signedIn = true;
    service->offered = {{QStringLiteral("1"), QStringLiteral("Film")}};
    // The service's text may carry markup. The tags are dropped and the words between them kept,
    // giving "Quota exceeded".
    service->categoryError = UploadError{UploadError::Kind::message, QStringLiteral("<p>Quota <b>exceeded</b></p>")};
    const auto refused = make(show);
    settle();
    EXPECT_EQ(refused->errorMessage(), QStringLiteral("Quota exceeded"));
}

TEST_F(SharingUpload, theItemClampsTheCategoryAndFallsBackToTheFirstPrivacy)
{
    authoringfixtures::Show show;
    show.build({0});
    const auto coordinator = make(show);
    // Before the categories have arrived there is no category to name, so there is no item either.
    EXPECT_FALSE(coordinator->uploadItem());
    settle();
    coordinator->modifySettings([](SVExportSettings &s) { s.file.dstFileURL = QUrl::fromLocalFile("/tmp/v.mov"); });
    // Spaces and the tab around a piece go, while the blank piece stays as an empty tag: four
    // pieces give "sea", "", "summer" and "sun".
    coordinator->setTags(QStringLiteral(" sea, ,summer ,\tsun"));
    struct Case {
        int category, privacy;
        const char *categoryID;
        PrivacyStatus status;
    };
    // The two indexes treat a value out of range differently. With two categories, 99 is held to
    // index 1 ("19") and -3 to index 0 ("22"). A privacy of 7 or -1 goes to the first choice,
    // private, so a bad index never makes a video public.
    for (const Case &c :
         {Case{0, 1, "22", PrivacyStatus::unlisted}, Case{1, 2, "19", PrivacyStatus::publicVideo},
          Case{99, 7, "19", PrivacyStatus::privateVideo}, Case{-3, -1, "22", PrivacyStatus::privateVideo}}) {
        coordinator->setCategory(c.category);
        coordinator->setPrivacyStatus(c.privacy);
        const auto item = coordinator->uploadItem();
        ASSERT_TRUE(item);
        EXPECT_EQ(item->categoryID, QString::fromLatin1(c.categoryID)) << c.category;
        EXPECT_EQ(item->privacyStatus, c.status) << c.privacy;
        EXPECT_EQ(item->tags, (QStringList{"sea", "", "summer", "sun"}));
    }
    // Every piece between commas is a tag, trimmed; an empty piece stays an empty tag.
    const struct {
        const char *text;
        QStringList tags;
    } tagCases[] = {
        {"harbour, boats , ,dusk", {"harbour", "boats", "", "dusk"}},
        {"", {""}},
        {"Slidovia,", {"Slidovia", ""}},
    };
    // An empty text is still one piece and gives one empty tag; a comma at the end leaves an empty
    // piece after it.
    for (const auto &c : tagCases) {
        coordinator->setTags(QString::fromUtf8(c.text));
        const auto item = coordinator->uploadItem();
        ASSERT_TRUE(item);
        EXPECT_EQ(item->tags, c.tags) << c.text;
    }
}

TEST_F(SharingUpload, aFailedUploadEndsOnTheFinishStepWithTheServicesTextAsPlainText)
{
    authoringfixtures::Show show;
    show.build({0});
    const auto coordinator = make(show);
    settle();
    // The path need not exist: the render is skipped and the double only notes whether the file is
    // there.
    coordinator->modifySettings([](SVExportSettings &s) { s.file.dstFileURL = QUrl::fromLocalFile("/tmp/v.mov"); });
    // Markup and great length are tried together: the message must keep the link's words, lose its
    // tags and be cut, since the 2000 marks alone would exceed the 700 characters allowed below.
    service->finishError =
        UploadError{UploadError::Kind::message, QStringLiteral("<a href='x'>Too long</a>") + QString(2000, u'!')};
    coordinator->setCurrentStep(Step::upload);
    coordinator->upload();
    settle();
    EXPECT_EQ(coordinator->currentStep(), Step::finish);
    ASSERT_TRUE(coordinator->error());
    const QString text = SVMacSharingAssistantFinishView::messageFor(*coordinator->error());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Too long!")));
    EXPECT_FALSE(text.contains(u'<'));
    EXPECT_LT(text.size(), 700);
    // Failure has to release the activity just as success does.
    EXPECT_FALSE(coordinator->holdsActivity());
}

// The item of a private travel video tagged "harbour" and "boats", as both roads below choose it.
UploadItem travelItem(const QString &movie, const QString &title, const QString &description)
{
    UploadItem item;
    item.fileURL = QUrl::fromLocalFile(movie);
    item.title = title;
    item.description = description;
    // This is the second category the double offers, so both tests must choose index 1.
    item.categoryID = QStringLiteral("19");
    item.tags = QStringList{QStringLiteral("harbour"), QStringLiteral("boats")};
    item.privacyStatus = PrivacyStatus::privateVideo;
    return item;
}

// The whole road with the stand-in service: the movie is rendered, sent with exactly the chosen item, and the
// finish page gives the service's address.
TEST_F(SharingUpload, theRenderedMovieIsUploadedAndTheFinishPageGivesItsAddress)
{
    auto show = photoShow(1, 1.0);
    show.document->settings()->setTitle(QStringLiteral("Harbour"));
    QWidget window;
    window.resize(1000, 700);
    window.show();
    const QString movie = testsupport::temporaryFolder() + QStringLiteral("/Upload.mov");
    // Answers in place of the save panel, so that no dialog waits for a user.
    platform::HVSavePanel::setRunner([&](QWidget *, const platform::HVSavePanel::Options &) {
        return std::optional<QUrl>(QUrl::fromLocalFile(movie));
    });
    const auto coordinator = make(show);
    coordinator->presenter = &window;
    SVMacSharingAssistantViewController::showSheet(show.document, coordinator);
    const auto sheets = SVModalSheetController::presentedSheets();
    ASSERT_EQ(sheets.size(), 1u);
    auto *view = std::static_pointer_cast<SVMacSharingAssistantViewController>(sheets.front())->assistantView();
    // Continue is refused until the categories are there, so they must arrive before goForward.
    settle();
    // A tiny frame keeps the real render short.
    coordinator->modifySettings([](SVExportSettings &s) {
        s.render.width = 160;
        s.render.height = 90;
    });
    coordinator->setCategory(1);
    coordinator->setPrivacyStatus(0);
    coordinator->setTags(QStringLiteral("harbour, boats"));
    // Leaving the options brings up the save panel, and its answer becomes the destination file.
    // The second goForward must wait for that file; from there the render and the upload move on
    // by themselves.
    coordinator->goForward();
    ASSERT_TRUE(testsupport::spinUntil([&] { return coordinator->settings().file.dstFileURL.has_value(); },
                                       std::chrono::seconds(3)));
    coordinator->goForward();
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return coordinator->currentStep() == Step::finish; }, std::chrono::seconds(120)));
    testsupport::drainMainQueue();
    // The text after the check is evaluated only when the check fails, so the error is not
    // dereferenced when there is none.
    EXPECT_FALSE(coordinator->error()) << coordinator->error()->description.toStdString();
    ASSERT_EQ(service->items.size(), 1u);
    EXPECT_TRUE(service->fileExisted);
    // The description is taken from the coordinator, so this checks that it is passed on
    // unchanged; its wording has a test of its own.
    EXPECT_EQ(service->items.front(), travelItem(movie, QStringLiteral("Harbour"), coordinator->description()));
    ASSERT_TRUE(coordinator->remoteURL());
    EXPECT_EQ(coordinator->remoteURL()->toString(), QStringLiteral("https://videos.invalid/watch/42"));
    auto *finish = dynamic_cast<SVMacSharingAssistantFinishView *>(view->currentPage());
    ASSERT_TRUE(finish);
    EXPECT_TRUE(finish->isSuccess());
    EXPECT_FALSE(coordinator->holdsActivity());
}

// A key as the keyboard gives it to the focused widget, with its text.
void press(QWidget &widget, Qt::Key key, const QString &text = {})
{
    // Return carries a carriage return as its text whatever the caller passes, as a real key press
    // does.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : text);
    QApplication::sendEvent(&widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, down.text());
    QApplication::sendEvent(&widget, &up);
    testsupport::drainMainQueue();
}

void type(QWidget &widget, const QString &text)
{
    // Qt's key codes for letters, the space and the comma equal their uppercase Latin-1 codes: "h"
    // becomes 0x48, Key_H. Text outside that range would need another mapping.
    for (const QChar c : text)
        press(widget, Qt::Key(c.toUpper().unicode()), QString(c));
}

// The road as a user takes it on the page: the platform's rows (a variant to choose, never a part of the
// show), the category and privacy chosen in their pop-ups, tags and title typed and each ended with
// Return, back once to see the choices kept, then the render, the upload and the address to copy.
TEST_F(SharingUpload, thePagesChoicesAreWhatTheServiceReceives)
{
    auto show = photoShow(2, 0.5);
    show.document->settings()->setTitle(QStringLiteral("Harbour"));
    // The chapter gives the show a part that a range menu could offer, so the check that the range
    // box is hidden means something.
    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    chapter->setName(QStringLiteral("Boats"));
    chapter->setIncluded(false, QStringLiteral("C"));
    show.slide(1)->setChapterObject(chapter);
    show.undo().removeAllActions();
    QWidget window;
    window.resize(1000, 700);
    window.show();
    const QString movie = testsupport::temporaryFolder() + QStringLiteral("/Harbour.mov");
    // Counts how often the save panel is asked for, to show that going back and forth does not ask
    // again.
    int panels = 0;
    platform::HVSavePanel::setRunner([&](QWidget *, const platform::HVSavePanel::Options &) {
        ++panels;
        return std::optional<QUrl>(QUrl::fromLocalFile(movie));
    });
    const auto coordinator = make(show);
    coordinator->presenter = &window;
    coordinator->modifySettings([](SVExportSettings &s) { s.render.framerate = SVFrameRate::fromStored(25); });
    SVMacSharingAssistantViewController::showSheet(show.document, coordinator);
    const auto sheets = SVModalSheetController::presentedSheets();
    ASSERT_EQ(sheets.size(), 1u);
    auto *view = std::static_pointer_cast<SVMacSharingAssistantViewController>(sheets.front())->assistantView();
    settle();
    auto *page = dynamic_cast<SVMacSharingAssistantOptionsYouTube *>(view->currentPage());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->rangeBox()->isVisibleTo(page));
    EXPECT_TRUE(page->variantBox()->isVisibleTo(page));
    EXPECT_EQ(page->titleField()->text(), QStringLiteral("Harbour"));
    ASSERT_EQ(page->categoryBox()->count(), 2);
    EXPECT_TRUE(view->buttons()->forwardButton()->isEnabled());

    page->categoryBox()->setCurrentIndex(1);
    page->privacyBox()->setCurrentIndex(0);
    // The row is found by its stored value, so the test does not depend on the order of the sizes.
    page->sizeBox()->setCurrentIndex(page->sizeBox()->findData(480));
    page->tagsField()->setFocus();
    // Selecting the text first makes the typing replace the default tag instead of adding to it.
    page->tagsField()->selectAll();
    type(*page->tagsField(), QStringLiteral("harbour, boats"));
    // Return does two things here: it ends the editing, which stores the tags, and it continues to
    // the next step.
    press(*page->tagsField(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::spinUntil([&] { return coordinator->settings().file.dstFileURL.has_value(); },
                                       std::chrono::seconds(3)));
    EXPECT_EQ(coordinator->currentStep(), Step::destination);
    EXPECT_EQ(panels, 1);

    // Sent to the view and not to a field, this key goes back one step, to the options.
    press(*view, Qt::Key_Up);
    testsupport::drainMainQueue();
    // The page is fetched again, because the pointer from before the step change may no longer be
    // the page on show.
    page = dynamic_cast<SVMacSharingAssistantOptionsYouTube *>(view->currentPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tagsField()->text(), QStringLiteral("harbour, boats"));
    EXPECT_EQ(page->categoryBox()->currentText(), QStringLiteral("Travel"));
    EXPECT_EQ(page->privacyBox()->currentIndex(), 0);
    page->titleField()->setFocus();
    page->titleField()->selectAll();
    type(*page->titleField(), QStringLiteral("Harbour at dusk"));
    press(*page->titleField(), Qt::Key_Return);
    testsupport::drainMainQueue();
    EXPECT_EQ(coordinator->currentStep(), Step::destination);
    EXPECT_EQ(panels, 1) << "a chosen destination is not asked for again";

    press(*view, Qt::Key_Return);
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return coordinator->currentStep() == Step::finish; }, std::chrono::seconds(120)));
    testsupport::drainMainQueue();
    EXPECT_FALSE(coordinator->error()) << coordinator->error()->description.toStdString();
    ASSERT_EQ(service->items.size(), 1u);
    // The typed title reaches the service, not "Harbour" from the show's settings.
    EXPECT_EQ(service->items.front(), travelItem(movie, QStringLiteral("Harbour at dusk"), coordinator->description()));
    EXPECT_TRUE(service->fileExisted);

    auto *finish = dynamic_cast<SVMacSharingAssistantFinishView *>(view->currentPage());
    ASSERT_TRUE(finish);
    QPushButton *copy = nullptr;
    for (QPushButton *button : finish->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Copy Address"))
            copy = button;
    ASSERT_TRUE(copy && copy->isVisibleTo(finish));
    // Emptied first, so that only the click can account for the address found below.
    QGuiApplication::clipboard()->clear();
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://videos.invalid/watch/42"));
    // Once the movie is sent, the sheet can only be finished, no longer cancelled.
    EXPECT_TRUE(view->buttons()->forwardButton()->isEnabled());
    EXPECT_FALSE(view->buttons()->cancelButton()->isEnabled());
}

} // namespace

} // namespace sharing_upload_tests
