#include "Journey.h"

#include "ContentTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <plist/plist.h>

using namespace journey;

namespace {

// Every file below the folder with its size and time, to tell whether anything in it was written.
QStringList filesIn(const QString &folder)
{
    QStringList files;
    QDirIterator found(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QFileInfo file(found.next());
        files << QStringLiteral("%1 %2 %3")
                     .arg(QDir(folder).relativeFilePath(file.filePath()))
                     .arg(file.size())
                     .arg(file.lastModified().toMSecsSinceEpoch());
    }
    files.sort();
    return files;
}

} // namespace

// A user whose settings name a content index (a folder of this computer here) starts the program: the
// check for new downloads shows the downloads page alone; Download installs the demo, Done brings the
// start window back on its Demos segment, which lists the demo downloaded, and Open opens it, as an untitled
// copy: a slide added and Ctrl+S ask where to save the show, and the demo's package stays as it was installed.
TEST_F(Journey, ADemoOfTheContentIndexIsDownloadedAndOpenedFromTheStartWindow)
{
    // A show made beforehand, packed as the one demo of an index.
    const QString made = workPath(QStringLiteral("Harbour.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(made, 1));
    std::vector<contenttest::ZipEntry> entries;
    QDirIterator files(made, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        entries.push_back({QStringLiteral("Harbour.svs/") + QDir(made).relativeFilePath(path), file.readAll()});
    }
    const QString content = workPath(QStringLiteral("content"));
    ASSERT_TRUE(QDir().mkpath(content));
    const auto write = [&content](const QString &name, const QByteArray &bytes) {
        QFile file(content + u'/' + name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(QStringLiteral("harbour.zip"), contenttest::zipArchive(entries)));
    ASSERT_TRUE(write(QStringLiteral("index.json"),
                      contenttest::indexJSON({contenttest::packageJSON(
                          QStringLiteral("harbour-demo"), QStringLiteral("demo"), QStringLiteral("harbour.zip"),
                          {contenttest::item(QStringLiteral("Harbour.svs"), {QStringLiteral("Demos")})})})));
    {
        QSettings settings(home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("HVRemoteResourcesController_indexURL"),
                          QUrl::fromLocalFile(content).toString());
        settings.setValue(QStringLiteral("SVMacDocumentController_selectedTab"), 2); // Demos
    }

    start();
    // The downloads page comes in the onboarding window, in the start window's place and size.
    const auto page = waitForChooser();
    ASSERT_TRUE(page) << "no downloads page";
    ASSERT_TRUE(waitForRest(page->frame, 1s, 20s));
    keep(QStringLiteral("downloads-page"));
    desktop->click(page->frame.topLeft() + QPoint(825, 116)); // the demo's Download
    const QString installed = home.filePath(QStringLiteral(".local/share/Slidovia/Content/Demos/Harbour.svs"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(installed + QStringLiteral("/Slideshow.plist")); }, 30s))
        << "the demo was not installed";
    ASSERT_TRUE(waitForRest(page->frame, 1s, 20s));
    keep(QStringLiteral("installed"));
    desktop->click(page->frame.topLeft() + QPoint(836, 483)); // Done
    ASSERT_TRUE(desktop->waitForWindowGone(page->id)) << "the downloads page stays";

    const auto chooser = waitForChooser();
    ASSERT_TRUE(chooser) << "the start window does not come back";
    ASSERT_TRUE(waitForRest(chooser->frame, 1s, 20s));
    keep(QStringLiteral("demos"));
    const QStringList asInstalled = filesIn(installed);
    desktop->click(chooser->frame.topLeft() + QPoint(852, 63)); // the downloaded demo's Open
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the demo does not open";
    EXPECT_TRUE(window->title.startsWith(QStringLiteral("Untitled"))) << window->title.toStdString();
    const DocumentLayout layout(*window);
    EXPECT_GT(waitForPictureOnStage(layout).width(), 200) << "the demo's picture is not on the stage";
    keep(QStringLiteral("opened"));

    const QString picture = workPath(QStringLiteral("Added.png"));
    writeTestPicture(picture);
    ASSERT_TRUE(insertImages({picture}));
    EXPECT_EQ(waitForStoryboardCells(layout, 2, QStringLiteral("slide-added")).size(), 2u);
    keyInDocument(QStringLiteral("ctrl+s"));
    const QString mine = workPath(QStringLiteral("My Harbour.svs"));
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Save"), mine)) << "Ctrl+S asks nowhere to save the show";
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(mine + QStringLiteral("/Slideshow.plist")); }, 30s))
        << "the show is not saved where it was asked to go";
    EXPECT_EQ(filesIn(installed), asInstalled) << "the demo's package was written";
    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
    EXPECT_EQ(PackageContents::read(mine).slides.size(), 2u);
    EXPECT_EQ(filesIn(installed), asInstalled) << "the demo's package was written";
}

// The Media Browser was open at the last quit, and the content index has a new package: the program starts
// with the browser and the new downloads page. Done on the page, and Cancel at the next such start, each
// bring the start window back, which stays although the browser is open. With the browser closed the start
// window is still there; closed before the browser, it comes back once the browser is closed too. Closing it
// ends the program.
TEST_F(Journey, TheStartWindowComesBackAfterTheNewDownloadsPageWithTheMediaBrowserOpen)
{
    const QString content = workPath(QStringLiteral("content"));
    ASSERT_TRUE(QDir().mkpath(content));
    QFile index(content + QStringLiteral("/index.json"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(contenttest::indexJSON(
        {contenttest::packageJSON(QStringLiteral("notes-demo"), QStringLiteral("demo"), QStringLiteral("notes.zip"),
                                  {contenttest::item(QStringLiteral("Notes.txt"), {QStringLiteral("Demos")})})}));
    index.close();
    const QString settingsPath = home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini"));
    const struct {
        const char *name;
        QPoint button; // on the page, from its top left
    } endings[] = {{"done", QPoint(836, 483)}, {"cancel", QPoint(742, 483)}};
    for (const auto &ending : endings) {
        SCOPED_TRACE(ending.name);
        {
            QSettings settings(settingsPath, QSettings::IniFormat);
            settings.setValue(QStringLiteral("HVRemoteResourcesController_indexURL"),
                              QUrl::fromLocalFile(content).toString());
            settings.setValue(QStringLiteral("SVMacMediaBrowserWindowController-wasVisible"), true);
            // The package is new again at each start.
            settings.remove(QStringLiteral("HVRemoteResourcesController_rejectedPackages"));
        }
        start();
        const auto browser = desktop->waitForWindowTitled(QStringLiteral("Media Browser"), 30s);
        ASSERT_TRUE(browser) << "the browser does not come back";
        const auto page = waitForChooser();
        ASSERT_TRUE(page) << "no downloads page";
        ASSERT_TRUE(waitForRest(page->frame, 1s, 20s));
        keep(QStringLiteral("%1-page").arg(QLatin1String(ending.name)));
        desktop->click(page->frame.topLeft() + ending.button);
        ASSERT_TRUE(desktop->waitForWindowGone(page->id)) << "the downloads page stays";
        const auto chooser = waitForChooser(20s);
        ASSERT_TRUE(chooser) << "no start window after the downloads page";
        // It stays, whichever window the window manager gives the keys.
        pause(3s);
        keep(QStringLiteral("%1-start-window").arg(QLatin1String(ending.name)));
        EXPECT_TRUE(waitForChooser(1s)) << "the start window goes again";
        const QPoint browserClose(browser->frame.right() - 10, browser->frame.top() + 8);
        if (QLatin1String(ending.name) == QLatin1String("done")) {
            // The browser closed by its close button, the start window is what is open.
            desktop->click(browserClose);
            EXPECT_TRUE(desktop->waitForWindowGone(browser->id, 10s)) << "the browser does not close";
            pause(1s);
        } else {
            // The start window closed first leaves the browser; closed too, the start window comes back.
            closeChooser(*chooser);
            EXPECT_TRUE(desktop->waitForWindowGone(chooser->id, 10s)) << "the start window does not close";
            pause(1s);
            ASSERT_TRUE(program->running()) << "the program ends with the browser open";
            desktop->click(browserClose);
            EXPECT_TRUE(desktop->waitForWindowGone(browser->id, 10s)) << "the browser does not close";
        }
        const auto left = waitForChooser(10s);
        ASSERT_TRUE(left) << "no start window once the browser is closed";
        keep(QStringLiteral("%1-browser-closed").arg(QLatin1String(ending.name)));
        closeChooser(*left);
        expectCleanExit();
        program.reset();
    }
}

namespace {

// Gives the show in the package the metadata of a snippet that belongs to the Snippets tab's `category`.
bool makeSnippet(const QString &package, const QString &identifier, const QString &category)
{
    QFile file(package + QStringLiteral("/Slideshow.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    const std::unique_ptr<void, void (*)(plist_t)> owner(root, plist_free);
    plist_t settings = root ? plist_dict_get_item(root, "settings") : nullptr;
    if (!settings || plist_get_node_type(settings) != PLIST_DICT)
        return false;
    plist_t info = plist_new_dict();
    plist_dict_set_item(info, "identifier", plist_new_string(identifier.toUtf8().constData()));
    plist_dict_set_item(info, "revision", plist_new_uint(1));
    plist_dict_set_item(info, "installationPath", plist_new_string(category.toUtf8().constData()));
    plist_dict_set_item(settings, "snippetInfoNew", info);
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    const QByteArray written(xml, int(length));
    plist_to_xml_free(xml);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(written) == written.size();
}

// Makes the show in `made` the snippet "Harbour Intro" of the category "Harbour Intros" and packs it as the one
// snippet pack ("journey-snippets", its folder "Journey Snippets") of a content index in `content`, which the
// settings in `home` name, seen at the last start: no downloads page of its own comes.
void writeSnippetPackIndex(const QString &made, const QString &content, const QDir &home)
{
    ASSERT_TRUE(makeSnippet(made, QStringLiteral("com.example.harbour-intro"), QStringLiteral("Harbour Intros")));
    std::vector<contenttest::ZipEntry> entries;
    QDirIterator files(made, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        entries.push_back({QStringLiteral("Journey Snippets/Harbour Intro.svs/") + QDir(made).relativeFilePath(path),
                           file.readAll()});
    }
    ASSERT_TRUE(QDir().mkpath(content));
    const auto write = [&content](const QString &name, const QByteArray &bytes) {
        QFile file(content + u'/' + name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(QStringLiteral("snippets.zip"), contenttest::zipArchive(entries)));
    ASSERT_TRUE(
        write(QStringLiteral("index.json"),
              contenttest::indexJSON({contenttest::packageJSON(
                  QStringLiteral("journey-snippets"), QStringLiteral("snippets"), QStringLiteral("snippets.zip"),
                  {contenttest::item(QStringLiteral("Journey Snippets"), {QStringLiteral("Snippets")})})})));
    {
        QSettings settings(home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("HVRemoteResourcesController_indexURL"),
                          QUrl::fromLocalFile(content).toString());
    }
    QFile settings(home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini")));
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write(
        "\nHVRemoteResourcesController_rejectedPackages=" + storedList({QStringLiteral("journey-snippets")}) + '\n');
}

} // namespace

// A snippet pack of the content index, downloaded from Connect > Download Snippets… in a show, is listed in
// the Snippets tab at once: its category among the categories, and its snippet, the test picture, in it.
TEST_F(Journey, ASnippetPackDownloadedInAShowIsListedInTheSnippetsTabAtOnce)
{
    const QString made = workPath(QStringLiteral("Harbour Intro.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(made, 1));
    ASSERT_NO_FATAL_FAILURE(writeSnippetPackIndex(made, workPath(QStringLiteral("content")), QDir(home.path())));

    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Trip"), editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    const QPoint snippetsButton(1502, 749);
    desktop->click(window->geometry.topLeft() + snippetsButton - QPoint(0, 19));
    pause(1000ms);
    // The tab's list of sections and categories, and below it its snippets.
    const QRect categories(1315, 40, 280, 190);
    const QRect snippets(1315, 245, 280, 440);
    const QImage before = keep(QStringLiteral("snippets-tab"));

    chooseFromMenu(*desktop, 'c', 0); // Connect > Download Snippets…
    const auto page = waitForChooser();
    ASSERT_TRUE(page) << "no downloads page";
    ASSERT_TRUE(waitForRest(page->frame, 1s, 20s));
    keep(QStringLiteral("downloads-page"));
    desktop->click(page->frame.topLeft() + QPoint(825, 116)); // the pack's Download
    const QString linked =
        home.filePath(QStringLiteral(".local/share/Slidovia/Snippets/Harbour Intros/Harbour Intro.svs"));
    EXPECT_TRUE(waitUntil([&] { return QFileInfo(linked + QStringLiteral("/Slideshow.plist")).exists(); }, 30s))
        << "the pack's snippet is not in the snippet folders";
    ASSERT_TRUE(waitForRest(page->frame, 1s, 20s));
    keep(QStringLiteral("installed"));
    desktop->click(page->frame.topLeft() + QPoint(836, 483)); // Done
    ASSERT_TRUE(desktop->waitForWindowGone(page->id)) << "the downloads page stays";
    const bool listed =
        waitUntil([&] { return pixels::changedShare(before, desktop->screenshot(), categories) > 0.005; }, 10s);
    const QImage shown = keep(QStringLiteral("listed"));
    ASSERT_TRUE(listed) << "the Snippets tab lists no new category";
    // The new row under CATEGORIES, chosen, shows the snippet: the test picture.
    const QRect row = pixels::changedRegion(before, shown, categories);
    desktop->click(row.center());
    EXPECT_TRUE(
        waitUntil([&] { return pixels::regionOf(desktop->screenshot(), pictureTop, snippets).width() > 40; }, 15s))
        << "the category does not show its snippet";
    keep(QStringLiteral("category-chosen"));
    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}

// The snippet pack downloaded in a show and its category chosen in the Snippets tab, then uninstalled on the
// downloads page: its link and its category, which it alone filled, leave the snippet folders, and the tab
// lists the categories it had before. Downloaded again, the category is back and shows the snippet.
TEST_F(Journey, AnUninstalledSnippetPackTakesItsCategoryAwayAndComesBackWhenDownloadedAgain)
{
    const QString made = workPath(QStringLiteral("Harbour Intro.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(made, 1));
    ASSERT_NO_FATAL_FAILURE(writeSnippetPackIndex(made, workPath(QStringLiteral("content")), QDir(home.path())));

    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Trip"), editing);
    ASSERT_TRUE(window);
    const QPoint snippetsButton(1502, 749);
    desktop->click(window->geometry.topLeft() + snippetsButton - QPoint(0, 19));
    pause(1000ms);
    const QRect categories(1315, 40, 280, 190);
    const QRect snippets(1315, 245, 280, 440);
    const QImage before = keep(QStringLiteral("snippets-tab"));
    const QString category = home.filePath(QStringLiteral(".local/share/Slidovia/Snippets/Harbour Intros"));
    const QString linked = category + QStringLiteral("/Harbour Intro.svs");

    // Connect > Download Snippets…, the pack's button (Download, then Uninstall), and Done.
    const auto onThePage = [&](const QString &name, const std::function<bool()> &done, bool confirm) {
        chooseFromMenu(*desktop, 'c', 0);
        const auto page = waitForChooser();
        if (!page)
            return ::testing::AssertionFailure() << "no downloads page";
        waitForRest(page->frame, 1s, 20s);
        keep(name + QStringLiteral("-page"));
        desktop->click(page->frame.topLeft() + QPoint(825, 116));
        if (confirm) {
            const auto alert = waitForPrompt(10s);
            if (!alert)
                return ::testing::AssertionFailure() << "no alert asks before uninstalling";
            keep(name + QStringLiteral("-alert"));
            desktop->key(QStringLiteral("Return"));
            desktop->waitForWindowGone(alert->id, 10s);
        }
        const bool happened = waitUntil(done, 30s);
        waitForRest(page->frame, 1s, 20s);
        keep(name + QStringLiteral("-done"));
        desktop->click(page->frame.topLeft() + QPoint(836, 483)); // Done
        if (!desktop->waitForWindowGone(page->id))
            return ::testing::AssertionFailure() << "the downloads page stays";
        if (!happened)
            return ::testing::AssertionFailure() << "the snippet folders do not change";
        return ::testing::AssertionSuccess();
    };
    const auto isLinked = [&] { return QFileInfo::exists(linked + QStringLiteral("/Slideshow.plist")); };
    ASSERT_TRUE(onThePage(QStringLiteral("download"), isLinked, false));
    ASSERT_TRUE(waitUntil([&] { return pixels::changedShare(before, desktop->screenshot(), categories) > 0.005; }, 10s))
        << "the Snippets tab lists no new category";
    const QImage listed = keep(QStringLiteral("listed"));
    desktop->click(pixels::changedRegion(before, listed, categories).center());
    ASSERT_TRUE(
        waitUntil([&] { return pixels::regionOf(desktop->screenshot(), pictureTop, snippets).width() > 40; }, 15s))
        << "the category does not show its snippet";
    keep(QStringLiteral("category-chosen"));

    const auto isGone = [&] { return !QFileInfo(linked).isSymLink() && !QFileInfo(linked).exists(); };
    ASSERT_TRUE(onThePage(QStringLiteral("uninstall"), isGone, true));
    EXPECT_FALSE(QFileInfo::exists(category)) << "the category the pack alone filled stays";
    // The tab lists what it listed before, and shows the snippet no more.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage screen = desktop->screenshot();
            return pixels::changedShare(before, screen, categories) < 0.002 &&
                   pixels::regionOf(screen, pictureTop, snippets).width() < 10;
        },
        10s))
        << "the Snippets tab still lists the uninstalled pack's category or shows its snippet";
    keep(QStringLiteral("uninstalled"));

    ASSERT_TRUE(onThePage(QStringLiteral("again"), isLinked, false));
    ASSERT_TRUE(waitUntil([&] { return pixels::changedShare(before, desktop->screenshot(), categories) > 0.005; }, 10s))
        << "the Snippets tab does not list the category again";
    const QImage again = keep(QStringLiteral("listed-again"));
    desktop->click(pixels::changedRegion(before, again, categories).center());
    EXPECT_TRUE(
        waitUntil([&] { return pixels::regionOf(desktop->screenshot(), pictureTop, snippets).width() > 40; }, 15s))
        << "the category downloaded again does not show its snippet";
    keep(QStringLiteral("chosen-again"));
    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}

// The settings name a content server whose port refuses: the downloads page (Connect > Download Snippets…)
// says, in red under its title, that the list of downloads could not be loaded and why, instead of an empty
// list.
TEST_F(Journey, TheDownloadsPageSaysWhyItsListCannotBeLoaded)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    {
        QSettings settings(home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("HVRemoteResourcesController_indexURL"),
                          QStringLiteral("http://127.0.0.1:%1/").arg(port));
    }
    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Trip"), editing);
    ASSERT_TRUE(window);
    chooseFromMenu(*desktop, 'c', 0); // Connect > Download Snippets…
    const auto page = waitForChooser();
    ASSERT_TRUE(page) << "no downloads page";
    const auto saysWhy = [&] {
        return pixels::regionOf(desktop->screenshot(), QColor(255, 0, 0), page->frame, 60, 1).width() > 150;
    };
    EXPECT_TRUE(waitUntil(saysWhy, 20s)) << "the page does not say that its list could not be loaded";
    waitForRest(page->frame, 1s, 10s);
    keep(QStringLiteral("downloads-page"));
    desktop->click(page->frame.topLeft() + QPoint(836, 483)); // Done
    ASSERT_TRUE(desktop->waitForWindowGone(page->id)) << "the downloads page stays";
    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
