/*
 * Checks the sidebar's media panels: which library and browsing state a panel gets from its title,
 * and how it enters and leaves a document's controllers. The first test takes the panels that the
 * sidebar of a real document window has built, the other two make panels by hand so that the title
 * or the document can be chosen freely. A panel's view is asked for before its browser is looked
 * at. The usage reporter is shared by the whole class, so the test that sets it also clears it.
 */
#include "AppFixtures.h"

#include "mediabrowser/SVMacMediaLibrary.h"
#include "mediabrowser/SVMacSingleMediaBrowserView.h"
#include "sidebar/SVMacSidebarViewController.h"
#include "sidebar/SVMediaBrowserViewController.h"

#include "document/SVDocument.h"
#include "platform/mediabrowser/UIState.h"
#include "shell/SVMacWindowedAuthoringDocument.h"
#include "window/SVMacDocumentWindowController.h"

#include <gtest/gtest.h>

namespace {

// The key names no media type, so finding it in a document's controllers tells that a panel is
// registered, not which one.
const QString panelKey = QStringLiteral("SVMediaBrowserViewController");

TEST(MediaBrowserPanel, EachMediaTabShowsItsSharedLibraryWithABrowsingStateOfItsOwn)
{
    auto document = appfixtures::documentWithWindow();
    const auto sidebar = document->windowController()->sidebarViewController();
    ASSERT_TRUE(sidebar);
    sidebar->view();
    const auto &panels = sidebar->mediaBrowsers();
    // The loop indexes expected by panel, so another count has to stop the test here: a fifth
    // panel would read past the array's end.
    ASSERT_EQ(panels.size(), 4u);
    const struct {
        QString title;
        std::shared_ptr<platform::mediabrowser::Library> library;
    } expected[] = {
        {QStringLiteral("image"), SVMacImageLibrary::shared()},
        {QStringLiteral("movie"), SVMacVideoLibrary::shared()},
        {QStringLiteral("audio"), SVMacAudioLibrary::shared()},
        {QStringLiteral("com.halvorn.slidovia"), SVMacSnippetLibrary::shared()},
    };
    // Compared as a list after the loop, which checks the order of the tabs and that no two have
    // the same prefix.
    QStringList prefixes;
    for (size_t index = 0; index < panels.size(); ++index) {
        const auto &panel = panels[index];
        SCOPED_TRACE(expected[index].title.toStdString());
        EXPECT_EQ(panel->title(), expected[index].title);
        EXPECT_EQ(SVMediaBrowserViewController::libraryFor(panel->mediaType()), expected[index].library);
        ASSERT_TRUE(panel->uiState());
        EXPECT_EQ(panel->uiState()->thumbnailSize(), QSizeF(150, 150));
        prefixes.append(panel->uiState()->prefsKeyPrefix());
        panel->view();
        const auto *browser = panel->browserView();
        ASSERT_TRUE(browser);
        // Compares pointers: the browser has to show the very library object that shared() gives,
        // not another of the same kind.
        EXPECT_EQ(browser->library(), expected[index].library);
        EXPECT_TRUE(panel->view()->findChild<QWidget *>(QStringLiteral("HVMediaBrowser.LibraryView")));
        EXPECT_TRUE(panel->view()->findChild<QWidget *>(QStringLiteral("HVMediaBrowser.ObjectBrowserView")));
        // Handed the window's document, each panel registered with it.
        EXPECT_EQ(panel->document(), document);
    }
    EXPECT_EQ(prefixes, QStringList({"HVMediaBrowser-image", "HVMediaBrowser-movie", "HVMediaBrowser-audio",
                                     "HVMediaBrowser-com.halvorn.slidovia"}));
    EXPECT_TRUE(document->controllers().contains(panelKey));
    // The audio panel's sections carry the names the tutorial looks for.
    for (const char *name : {"HVMediaBrowser.AudioLibrary.Libraries", "HVMediaBrowser.AudioLibrary.MusicSnippets",
                             "HVMediaBrowser.AudioLibrary.Folders"})
        EXPECT_TRUE(panels[2]->view()->findChild<QWidget *>(QString::fromLatin1(name))) << name;
    appfixtures::closeWithoutAsking(*document);
}

TEST(MediaBrowserPanel, ATitleOfNoMediaTypeShowsNoBrowserButIsReported)
{
    QStringList reported;
    SVMediaBrowserViewController::usageReporter() = [&](const QString &name, const QVariantMap &properties) {
        reported.append(name + u' ' + properties.value(QStringLiteral("type")).toString());
    };
    // Only the exact title counts: "Image" differs in case, "images" by one letter. The known
    // title goes through the same steps, to show that they do give a browser.
    for (const char *title : {"Image", "images", "", "image"}) {
        SCOPED_TRACE(title);
        auto panel = std::make_shared<SVMediaBrowserViewController>(QString::fromLatin1(title));
        const bool known = QLatin1String(title) == QLatin1String("image");
        panel->view();
        EXPECT_EQ(panel->browserView() != nullptr, known);
        EXPECT_EQ(panel->view()->findChild<QWidget *>(QStringLiteral("HVMediaBrowser.LibraryView")) != nullptr, known);
        EXPECT_EQ(panel->uiState() != nullptr, known);
        EXPECT_EQ(SVMediaBrowserViewController::libraryFor(QString::fromLatin1(title)) != nullptr, known);
    }
    // One report for each panel, unknown titles included, although the loop calls view() twice on
    // each.
    EXPECT_EQ(reported, QStringList({"mediaBrowser HVMediaBrowser.Image", "mediaBrowser HVMediaBrowser.images",
                                     "mediaBrowser HVMediaBrowser.", "mediaBrowser HVMediaBrowser.image"}));
    // The reporter refers to the local list above; left in place it would write to a list that is
    // gone when a later test makes a panel.
    SVMediaBrowserViewController::usageReporter() = nullptr;
}

TEST(MediaBrowserPanel, SettingTheDocumentRegistersThePanelAndClearingItUnregisters)
{
    auto first = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    auto second = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    auto panel = std::make_shared<SVMediaBrowserViewController>(QStringLiteral("movie"));
    panel->setDocument(first);
    EXPECT_TRUE(first->controllers().contains(panelKey));
    // Setting the same document again must not end with the panel unregistered.
    panel->setDocument(first);
    EXPECT_TRUE(first->controllers().contains(panelKey));
    // A change of document has to do both halves: leave the first and enter the second.
    panel->setDocument(second);
    EXPECT_FALSE(first->controllers().contains(panelKey));
    EXPECT_TRUE(second->controllers().contains(panelKey));
    panel->setDocument(nullptr);
    EXPECT_FALSE(second->controllers().contains(panelKey));
    EXPECT_FALSE(panel->document());
}

} // namespace
