// Save as Snippet: the file name and identifier made from the sheet's entries, the sheet's keys and save
// modes, and the snippet written into the user's snippets folder, with its tag set only once it is written.

#include "MenuFixtures.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include "pane/SVMacModalPrompts.h"
#include "preferences/SVAppPreferences.h"
#include "preferences/SVPrefs.h"
#include "snippets/SVMacSaveSnippetView.h"
#include "snippets/SVMacSaveSnippetViewController.h"
#include "window/SVWindowMenuTable.h"

#include "controllers/SVSlideObjectsController.h"
#include "document/SVDocumentConstants.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "model/SVSnippetInfo.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/FileError.h"
#include "platform/foundation/FileFacts.h"
#include "platform/foundation/LogCategories.h"
#include "platform/widgets/HVPicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using Controller = SVMacSaveSnippetViewController;
using menufixtures::Window;

// Returns the first open sheet of this kind, or null. The result shares ownership, so a test that
// wants to see a sheet go away may keep only a weak pointer to it.
std::shared_ptr<Controller> presentedSheet()
{
    for (const auto &sheet : SVModalSheetController::presentedSheets()) {
        if (auto controller = std::dynamic_pointer_cast<Controller>(sheet))
            return controller;
    }
    return nullptr;
}

// The cast is unchecked and the reference owns nothing: the caller keeps the controller alive for
// as long as it uses the view.
SVMacSaveSnippetView &viewOf(Controller &controller)
{
    return *static_cast<SVMacSaveSnippetView *>(controller.view());
}

// Sends the press straight to the widget, so neither focus nor an active window is needed, and it
// has been handled on return. No release follows.
void pressKey(QWidget *widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Whether the test folder's file system keeps user attributes; where it does not, nothing is tagged.
bool keepsUserAttributes(const QString &folder)
{
    const QString probe = folder + QStringLiteral("/probe");
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The file only has to exist, so it is closed empty. If it could not be created, the answer
    // was already no.
    file.close();
    // Finds out by setting an attribute. A FileError means that it is not kept; any other
    // exception goes on to the caller.
    try {
        platform::FileFacts::setTextAttribute(QUrl::fromLocalFile(probe), QStringLiteral("probe"), QStringLiteral("1"));
        return true;
    } catch (const platform::FileError &) {
        return false;
    }
}

// A window over six named slides of a 1920 × 1080 show, with the questions and errors answered by the test.
class SaveSnippet : public ::testing::Test {
protected:
    SaveSnippet() : mode(QStringLiteral("saveSnippetMode"))
    {
        // Starts with no slide selected, so a test of the selection mode chooses its own.
        window.controller->slideObjectsController()->setSelectedObjects({}, false);
        for (qsizetype index = 0; index < window.count(); ++index)
            window.slide(index)->setName(QStringLiteral("s%1").arg(index));
        const auto settings = window.document->settings();
        // The size ends up in the file name of a snippet that is not universal, as in
        // my-intro-1920x1080.svs. The resize behaviour 1 is the value that later checks compare
        // the open show with.
        settings->setWidth(1920);
        settings->setHeight(1080);
        settings->setResizeBehavior(1);
        // Drops any steps left by the set-up, so that canUndo afterwards speaks only of what the
        // test did.
        window.undo().removeAllActions();
        // Only the path is set. The folder is not created here, and one test relies on its being
        // absent after a refused save.
        folder = testsupport::temporaryFolder() + QStringLiteral("/Snippets/MY-SNIPPETS");
        auto &answerers = SVMacModalPrompts::answerers();
        // Both answerers capture this fixture, which is why the destructor has to remove them. The
        // alert's identifier is recorded and alertAnswer is returned as the chosen button.
        answerers.alert = [this](const SVMacModalPrompts::Alert &alert) {
            alerts.push_back(alert.identifier);
            return alertAnswer;
        };
        answerers.error = [this](const QString &message, const QString &detail) {
            // Message and detail are kept as one string with a bar between them, so a test can
            // check the message by its beginning.
            errors.push_back(message + u'|' + detail);
        };
    }
    ~SaveSnippet() override
    {
        // The order matters: the sheet is closed first, then the queued work runs while the
        // answerers are still there, and only then are they cleared.
        if (const auto open = presentedSheet())
            open->dismiss();
        testsupport::drainMainQueue();
        SVMacModalPrompts::answerers() = {};
    }

    // Makes a sheet without presenting it, so presentedSheet does not find it. The fixed name
    // replaces the prefilled one and leads to my-intro-1920x1080.svs as long as the sheet is not
    // universal.
    std::shared_ptr<Controller> sheet()
    {
        auto controller = Controller::make(window.document, QUrl::fromLocalFile(folder));
        controller->setName(QStringLiteral("My Intro"));
        return controller;
    }
    // Waits until the save has written the package and answered.
    void waitForSave(const QString &package)
    {
        // An error ends the wait as well, so the caller has to look at errors afterwards. A failed
        // ASSERT in here leaves only this helper, not the test. The wait suits packages that do
        // not exist yet, since a Slideshow.plist already there would end it at once.
        ASSERT_TRUE(testsupport::spinUntil(
            [&] { return !errors.empty() || QFileInfo::exists(package + QStringLiteral("/Slideshow.plist")); }));
        testsupport::drainMainQueue();
    }
    // Opens the package from disk, so that checks see what was written and not the open show's
    // values. Throws when the package cannot be opened.
    static std::shared_ptr<SVMacDocument> reopened(const QString &package)
    {
        return SVMacDocument::open(QUrl::fromLocalFile(package), SVDocumentFileUTI);
    }
    // For polling while a package is being replaced: until it can be opened, the answer is null
    // instead of an exception.
    static std::shared_ptr<SVMacDocument> reopenedOrNone(const QString &package)
    {
        try {
            return reopened(package);
        } catch (const std::exception &) {
            return nullptr;
        }
    }

    // One entry for each of the six slides.
    Window window{{1, 1, 1, 1, 1, 1}};
    menufixtures::RestoredDefault mode;
    QString folder;
    // Has to be set before ok() is called. For the replace question, 0 replaces and 1 cancels.
    int alertAnswer = 0;
    std::vector<QString> alerts;
    std::vector<QString> errors;
};

TEST(SaveSnippetNames, FileNamesAndIdentifiersFollowTheEntries)
{
    struct Case {
        const char *name;
        bool universal;
        const char *creator;
        const char *filename; // none: refused
        const char *identifier;
    };
    // A name is put in lower case, its blanks become hyphens, and the size or "universal" is
    // added: "My Intro" gives my-intro-1920x1080.svs. The identifier is the creator's reversed
    // labels, then "snippet", then the file name without ".svs". A creator of a single label, such
    // as "example", adds nothing. "../../elsewhere" is refused because it would still begin with a
    // dot, while "up/../down" begins with a letter and passes.
    const Case cases[] = {
        {"My Intro", false, "", "my-intro-1920x1080.svs", "snippet.my-intro-1920x1080"},
        {"My Intro", true, "", "my-intro-universal.svs", "snippet.my-intro-universal"},
        // The extension in any case goes, and with it every ".svs" inside the name.
        {"Intro.SVS", true, "", "intro-universal.svs", "snippet.intro-universal"},
        {"a.svs b.svs", true, "", "a-b-universal.svs", "snippet.a-b-universal"},
        // ".svs" inside a name that does not end with it stays (the identifier drops it).
        {"a.svs b", true, "", "a.svs-b-universal.svs", "snippet.a-b-universal"},
        // The creator's labels reversed; only the "www://" scheme goes, a leading www label stays.
        {"Intro", true, "https://one.two.three", "intro-universal.svs", "three.two.one.snippet.intro-universal"},
        {"Intro", true, "http://www.example.com", "intro-universal.svs", "com.example.www.snippet.intro-universal"},
        {"Intro", true, "example", "intro-universal.svs", "snippet.intro-universal"},
        {"Intro", true, "anna@mail.example.org", "intro-universal.svs",
         "org.example.anna@mail.snippet.intro-universal"},
        // Separators and control characters never reach the file system as such.
        {"up/../down", false, "", "up-..-down-1920x1080.svs", "snippet.up-..-down-1920x1080"},
        {"line\nbreak\ttab", false, "", "line-break-tab-1920x1080.svs", "snippet.line-break-tab-1920x1080"},
        // Nothing to name a file by, or a file that would be hidden.
        {"", false, "", nullptr, ""},
        {"   ", true, "", nullptr, ""},
        {".", false, "", nullptr, ""},
        {"..", true, "", nullptr, ""},
        {"../../elsewhere", false, "", nullptr, ""},
        {".hidden", false, "", nullptr, ""},
        {".svs", true, "", nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The size is passed in each case, but must not show in the name when the snippet is
        // universal.
        const std::optional<QString> filename =
            Controller::filename(QString::fromUtf8(c.name), c.universal, 1920, 1080);
        if (!c.filename) {
            // The streamed part is evaluated only when the expectation fails, which is when there
            // is a name to print. The identifier is skipped, as it is made from the file name.
            EXPECT_FALSE(filename) << filename->toStdString();
            continue;
        }
        ASSERT_TRUE(filename);
        EXPECT_EQ(*filename, QString::fromUtf8(c.filename));
        EXPECT_EQ(Controller::snippetIdentifier(QString::fromUtf8(c.creator), *filename),
                  QString::fromUtf8(c.identifier));
    }
}

TEST(SaveSnippetNames, TheTargetLiesDirectlyInTheFolder)
{
    // The folder ends with a slash, and the target must not get a second one.
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/home/u/Snippets/MY-SNIPPETS/"));
    EXPECT_EQ(Controller::target(folder, QStringLiteral("a-universal.svs")),
              QUrl::fromLocalFile(QStringLiteral("/home/u/Snippets/MY-SNIPPETS/a-universal.svs")));
    // An empty name, a dot name or anything with a slash gives no target, so a file name cannot
    // lead out of the folder or into one below it.
    for (const char *name : {"", ".", "..", "../a.svs", "sub/a.svs", "/etc/a.svs"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Controller::target(folder, QString::fromUtf8(name)));
    }
    // A folder that is not a local file gives no target either, even with a good name.
    EXPECT_FALSE(Controller::target(QUrl(QStringLiteral("https://example.com/")), QStringLiteral("a.svs")));
}

TEST_F(SaveSnippet, TheSheetIsPrefilledFromTheDocument)
{
    struct Case {
        const char *snippetCreator;
        const char *email;
        const char *url;
        const char *shown;
    };
    // The first entry that is not empty wins: the snippet's own creator, then the email, then the
    // address of the show. Each row takes away the one before it.
    const Case cases[] = {
        {"https://mine.example", "me@example.org", "https://example.org", "https://mine.example"},
        {"", "me@example.org", "https://example.org", "me@example.org"},
        {"", "", "https://example.org", "https://example.org"},
    };
    const auto settings = window.document->settings();
    settings->snippetInfo()->setUniversal(true);
    // Differs from the 1 set by the fixture, so the sheet must have read it from the settings.
    settings->setResizeBehavior(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        settings->snippetInfo()->setCreatorURL(QString::fromUtf8(c.snippetCreator));
        settings->setEmail(QString::fromUtf8(c.email));
        settings->setUrl(QString::fromUtf8(c.url));
        // The sheet is made anew in each round, after the settings are changed, because it is
        // prefilled when it is made. Prefilling needs no folder.
        const auto controller = Controller::make(window.document, std::nullopt);
        EXPECT_EQ(controller->creatorURL(), QString::fromUtf8(c.shown));
        EXPECT_TRUE(controller->universal());
        EXPECT_EQ(controller->resizeBehavior(), 2);
        EXPECT_EQ(controller->name(), window.document->displayName());
        EXPECT_FALSE(controller->name().contains(QStringLiteral(".svs")));
    }
}

TEST_F(SaveSnippet, TheMenuItemOpensTheSheetAndItsKeysRunItsButtons)
{
    QAction &item = menufixtures::itemOf(window, QStringLiteral("file.save-snippet"));
    ASSERT_TRUE(window.document->windowController()->menuTable().validate(item));
    // Has to be in place before the trigger, or the usage line would be missed.
    testsupport::LogCapture log(platform::logGeneral());
    item.trigger();
    // Weak on purpose: a shared pointer held here would keep the sheet alive, and the check after
    // Escape could never succeed.
    std::weak_ptr<Controller> opened = presentedSheet();
    ASSERT_FALSE(opened.expired());
    EXPECT_EQ(log.linesContaining(QStringLiteral("usage event save-snippet")).size(), 1);
    EXPECT_EQ(opened.lock()->sheet()->parentWidget(), documentWindow(*window.document));
    SVMacSaveSnippetView &view = viewOf(*opened.lock());
    EXPECT_TRUE(view.okButton()->isDefault()) << "OK carries the look until Escape";
    pressKey(view.nameField(), Qt::Key_A);
    EXPECT_TRUE(view.okButton()->isDefault());
    pressKey(view.nameField(), Qt::Key_Escape);
    // The sheet is looked at only after the queue has run, so that closing can finish and let go
    // of the controller.
    testsupport::drainMainQueue();
    EXPECT_TRUE(opened.expired()) << "Escape cancels, and the view held its controller weakly";

    // Return is OK: with a refused name the sheet stays and says why.
    SVMacSaveSnippetViewController::showSheet(window.document, [this] { return QUrl::fromLocalFile(folder); });
    opened = presentedSheet();
    ASSERT_FALSE(opened.expired());
    viewOf(*opened.lock()).nameField()->setText(QString());
    // A name of blanks only is one that Controller::filename refuses, so OK has to raise the alert
    // and not save.
    opened.lock()->setName(QStringLiteral("  "));
    pressKey(viewOf(*opened.lock()).nameField(), Qt::Key_Return);
    EXPECT_EQ(alerts, std::vector<QString>{QStringLiteral("SVMacSaveSnippetViewController.invalidName")});
    EXPECT_FALSE(opened.expired());
    // The name is refused before anything is written: not even the folder has been made.
    EXPECT_FALSE(QFileInfo::exists(folder));
    opened.lock()->dismiss();

    // After Escape the Cancel button carries the look (a sheet kept here, so that its view outlives the key).
    const auto kept = sheet();
    pressKey(viewOf(*kept).nameField(), Qt::Key_Escape);
    EXPECT_EQ(viewOf(*kept).keyCode(), Qt::Key_Escape);
    EXPECT_TRUE(viewOf(*kept).cancelButton()->isDefault());
    EXPECT_FALSE(viewOf(*kept).okButton()->isDefault());
}

TEST_F(SaveSnippet, TheSaveModeIsThePreferenceAndOutlivesTheSheet)
{
    // Starts from the other mode, so that choosing 1 below is a real change.
    SVPrefs::shared().saveSnippetMode.setValue(SVPrefs::SaveSnippetMode::document);
    {
        const auto controller = sheet();
        HVPicker *picker = viewOf(*controller).saveModePicker();
        EXPECT_EQ(picker->itemValues(), (std::vector<std::optional<int>>{0, 1}));
        ASSERT_TRUE(picker->choose(1));
        // The choice is stored as soon as it is made, not on OK, so the cancel that follows does
        // not take it back.
        EXPECT_EQ(platform::prefs().value(QStringLiteral("saveSnippetMode")).toLongLong(), 1);
        controller->cancel();
    }
    // The temporary sheet lives until the end of this expression, just long enough to read its
    // picker.
    EXPECT_EQ(viewOf(*sheet()).saveModePicker()->shownValue(), 1);
    // A number that names no mode saves the whole slideshow.
    platform::prefs().setValue(QStringLiteral("saveSnippetMode"), qint64(7));
    EXPECT_EQ(SVPrefs::shared().saveSnippetMode.value(), SVPrefs::SaveSnippetMode::document);
    // The resize menu offers the settings' resize behaviours.
    const auto controller = sheet();
    EXPECT_EQ(viewOf(*controller).resizeBehaviorPicker()->itemValues(), (std::vector<std::optional<int>>{0, 1, 2}));
    ASSERT_TRUE(viewOf(*controller).resizeBehaviorPicker()->choose(2));
    // Picker and box write straight into the controller, so both values can be read there without
    // pressing OK.
    viewOf(*controller).universalBox()->setChecked(true);
    EXPECT_EQ(controller->resizeBehavior(), 2);
    EXPECT_TRUE(controller->universal());
}

TEST(SaveSnippetView, TheFieldBordersAreFaintOnlyInTheLightScheme)
{
    EXPECT_DOUBLE_EQ(SVMacSaveSnippetView::strokeColor(HVColorScheme::dark).alphaF(), 1.0);
    EXPECT_NEAR(SVMacSaveSnippetView::strokeColor(HVColorScheme::light).alphaF(), 0.25, 0.01);
}

TEST_F(SaveSnippet, TheWholeShowIsWrittenIntoTheFolderAndTaggedOnceWritten)
{
    SVPrefs::shared().saveSnippetMode.setValue(SVPrefs::SaveSnippetMode::document);
    const auto controller = sheet();
    controller->setCreatorURL(QStringLiteral("https://intro.example"));
    controller->setResizeBehavior(2);
    // An Italian name from before. Saving replaces the whole map with the sheet's name in en, de
    // and fr, so this entry must be gone afterwards.
    window.document->settings()->snippetInfo()->setDisplayNames({{QStringLiteral("it"), QStringLiteral("Vecchio")}});
    window.document->settings()->snippetInfo()->setGroupID(QStringLiteral("group"));
    // Clears the steps of the preparation, so the one undo at the end can be seen to empty the
    // stack.
    window.undo().removeAllActions();
    const std::optional<QUrl> ownFile = window.document->fileURL();
    controller->ok();
    const QString package = folder + QStringLiteral("/my-intro-1920x1080.svs");
    waitForSave(package);
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    const QString identifier = QStringLiteral("example.intro.snippet.my-intro-1920x1080");
    // Checked only where the file system can hold the attribute; elsewhere the save must still
    // succeed without it.
    if (keepsUserAttributes(testsupport::temporaryFolder())) {
        EXPECT_EQ(platform::FileFacts::textAttribute(QUrl::fromLocalFile(package), Controller::identifierAttribute),
                  identifier);
    }

    const auto saved = reopened(package);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->slideObjects().size(), 6u);
    const auto info = saved->settings()->snippetInfo();
    EXPECT_EQ(info->identifier(), identifier);
    EXPECT_EQ(info->creatorURL(), QStringLiteral("https://intro.example"));
    EXPECT_FALSE(info->universal());
    EXPECT_EQ(info->groupID(), QStringLiteral("group")) << "what the sheet does not edit stays";
    EXPECT_EQ(info->displayNames(), (QMap<QString, QString>{{QStringLiteral("en"), QStringLiteral("My Intro")},
                                                            {QStringLiteral("de"), QStringLiteral("My Intro")},
                                                            {QStringLiteral("fr"), QStringLiteral("My Intro")}}));
    EXPECT_EQ(saved->settings()->resizeBehavior(), 2);

    // The open show took the values, as one step, and kept its own file.
    EXPECT_EQ(window.document->settings()->resizeBehavior(), 2);
    EXPECT_EQ(window.document->settings()->snippetInfo()->identifier(), identifier);
    // Writing the snippet must not turn the open show into that file, as an ordinary Save As
    // would.
    EXPECT_EQ(window.document->fileURL(), ownFile);
    EXPECT_EQ(window.undo().undoActionName(), QStringLiteral("Save Snippet"));
    // A single undo takes the resize behaviour back from 2 to the fixture's 1 and leaves nothing
    // more to undo, so all the values were set in one step.
    window.undo().undo();
    EXPECT_EQ(window.document->settings()->resizeBehavior(), 1);
    EXPECT_FALSE(window.undo().canUndo());
}

TEST_F(SaveSnippet, TheSelectedSlidesGoInSlideOrderWithASnippetInfoOfTheirOwn)
{
    SVPrefs::shared().saveSnippetMode.setValue(SVPrefs::SaveSnippetMode::selection);
    // A photo on one of the chosen slides goes into the snippet's package with it.
    const auto photo = authoringfixtures::photo(*window.document, QStringLiteral("coast.jpg"));
    // Put on s3, which is in the middle of the slides chosen below.
    window.slide(3)->insertObjectInVisualObjects(photo, 0);
    window.undo().removeAllActions();
    struct Case {
        std::vector<qsizetype> selected;
        std::vector<qsizetype> indexes;
        QStringList names;
    };
    // The slides are selected as 5, 2, 3 and must be saved as s2, s3, s5, the order of the show.
    // The second case has nothing selected and still gives a snippet, one without slides.
    const Case cases[] = {{{5, 2, 3}, {2, 3, 5}, {"s2", "s3", "s5"}}, {{}, {}, {}}};
    for (const Case &c : cases) {
        const auto &selected = c.selected;
        const auto &names = c.names;
        SCOPED_TRACE(names.join(u',').toStdString());
        platform::ObjectList slides;
        for (const qsizetype index : selected)
            slides.push_back(window.slide(index));
        window.controller->slideObjectsController()->setSelectedObjects(slides, false);
        const auto controller = sheet();
        // The number of slides goes into the name, so the two rounds write part-3-universal.svs
        // and part-0-universal.svs and the second wait cannot end on the first package.
        controller->setName(QStringLiteral("Part ") + QString::number(selected.size()));
        controller->setUniversal(true);
        controller->setResizeBehavior(0);
        EXPECT_EQ(controller->selectionIndexes(), c.indexes);
        controller->ok();
        const QString package = folder + QStringLiteral("/part-%1-universal.svs").arg(selected.size());
        waitForSave(package);
        ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
        const auto saved = reopened(package);
        QStringList savedNames;
        for (const auto &slide : saved->slideObjects())
            savedNames << slide->name().value_or(QString());
        EXPECT_EQ(savedNames, names);
        if (!selected.empty()) {
            // Index 1 is s3 in the saved show of s2, s3 and s5, the slide that carries the photo.
            const auto layer = std::dynamic_pointer_cast<SVImageObject>(saved->slideObjects()[1]->visualObjects()[0]);
            ASSERT_TRUE(layer);
            const std::optional<QUrl> file = layer->workingFileRef() ? layer->workingFileRef()->url() : std::nullopt;
            ASSERT_TRUE(file);
            // The photo has to be a file inside the package, so that the snippet does not depend
            // on the place it came from.
            EXPECT_TRUE(file->toLocalFile().startsWith(package)) << file->toLocalFile().toStdString();
            EXPECT_TRUE(QFileInfo::exists(file->toLocalFile())) << file->toLocalFile().toStdString();
        }
        EXPECT_TRUE(saved->settings()->snippetInfo()->universal());
        EXPECT_EQ(saved->settings()->resizeBehavior(), 0);
    }
    // The open show is untouched: its slides, its resize behaviour and its own snippet info.
    EXPECT_EQ(window.count(), 6);
    // The sheet asked for 0, yet the open show keeps its 1. In this mode the values go to the
    // snippet alone, unlike when the whole show is saved, and no undo step is left.
    EXPECT_EQ(window.document->settings()->resizeBehavior(), 1);
    EXPECT_FALSE(window.document->settings()->snippetInfo()->universal());
    EXPECT_TRUE(window.document->settings()->snippetInfo()->identifier().isEmpty());
    EXPECT_TRUE(window.document->settings()->snippetInfo()->displayNames().isEmpty());
    EXPECT_FALSE(window.undo().canUndo());
}

TEST_F(SaveSnippet, AnExistingSnippetIsReplacedOnlyWhenTheUserSaysSo)
{
    SVPrefs::shared().saveSnippetMode.setValue(SVPrefs::SaveSnippetMode::document);
    const QString package = folder + QStringLiteral("/my-intro-1920x1080.svs");
    // An earlier snippet is imitated by a folder with a Slideshow.plist that is no readable show,
    // so its text tells whether it was touched.
    ASSERT_TRUE(QDir().mkpath(package));
    QFile marker(package + QStringLiteral("/Slideshow.plist"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("earlier");
    marker.close();

    alertAnswer = 1; // Cancel
    auto controller = sheet();
    controller->ok();
    // Lets any queued save run first, so that the unchanged marker means something.
    testsupport::drainMainQueue();
    EXPECT_EQ(alerts, std::vector<QString>{QStringLiteral("SVMacSaveSnippetViewController.replace")});
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), QByteArray("earlier"));
    marker.close();

    alertAnswer = 0; // Replace
    controller = sheet();
    controller->ok();
    // waitForSave would return at once here, because the old Slideshow.plist already exists. The
    // wait is therefore for a package that can really be opened, which the marker text cannot be.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !errors.empty() || bool(reopenedOrNone(package)); }));
    testsupport::drainMainQueue();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(reopened(package)->settings()->snippetInfo()->identifier(), QStringLiteral("snippet.my-intro-1920x1080"));
}

TEST_F(SaveSnippet, ASaveThatFailsAfterTheSheetClosedIsShownAndTagsNothing)
{
    SVPrefs::shared().saveSnippetMode.setValue(SVPrefs::SaveSnippetMode::document);
    // A file where the folder should be: nothing can be written below it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SVMacSaveSnippetViewController::showSheet(window.document, [this] { return QUrl::fromLocalFile(folder); });
    const auto controller = presentedSheet();
    ASSERT_TRUE(controller);
    controller->setName(QStringLiteral("My Intro"));
    controller->ok();
    // OK closes the sheet at once; the error arrives later, when no sheet is left to show it.
    EXPECT_FALSE(presentedSheet());
    ASSERT_TRUE(testsupport::spinUntil([&] { return !errors.empty(); }));
    // Only the beginning is compared, since the detail follows the message in the recorded string.
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("The snippet could not be saved.")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/my-intro-1920x1080.svs")));
}

TEST_F(SaveSnippet, WithoutAFolderTheSheetClosesAndNothingIsWritten)
{
    auto controller = Controller::make(window.document, std::nullopt);
    controller->setName(QStringLiteral("My Intro"));
    // Without a folder even a good name has no file to go to. OK then ends quietly, with no alert,
    // no error and no undo step.
    EXPECT_FALSE(controller->fileURL());
    controller->ok();
    testsupport::drainMainQueue();
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(window.undo().canUndo());
}

} // namespace
