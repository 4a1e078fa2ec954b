#include "ShellFixtures.h"

#include "chooser/SVMacBrandingView.h"
#include "chooser/SVMacDocumentChooserView.h"
#include "chooser/SVMacNewSlideshowDefaults.h"

#include "SVBuildInfo.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

using shellfixtures::Prompts;

SVMacDocumentChooserView *chooserView()
{
    const auto *window = SVMacDocumentController::shared().chooserWindow();
    return window ? dynamic_cast<SVMacDocumentChooserView *>(window->contentView()) : nullptr;
}

TEST(Chooser, NewShowsOneChooserAndEveryShowingClearsTheDefaultTitle)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    SVMacNewSlideshowDefaults::setTitle(QStringLiteral("Last time"));
    controller.showChooser();
    auto *window = controller.chooserWindow();
    ASSERT_TRUE(window);
    controller.showChooser();
    EXPECT_EQ(controller.chooserWindow(), window);
    testsupport::drainMainQueue();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(SVMacNewSlideshowDefaults::title().isEmpty());
    ASSERT_TRUE(chooserView());
    EXPECT_EQ(chooserView()->tabs()->count(), 4);
}

TEST(Chooser, EveryTextReadsAsWritten)
{
    Prompts prompts;
    SVMacDocumentController::shared().showChooser();
    ASSERT_TRUE(chooserView());
    QStringList texts;
    for (const auto *button : chooserView()->findChildren<QAbstractButton *>())
        texts << button->text();
    for (const auto *label : chooserView()->findChildren<QLabel *>())
        texts << label->text();
    for (const auto *field : chooserView()->findChildren<QLineEdit *>())
        texts << field->placeholderText();
    for (int tab = 0; tab < chooserView()->tabs()->count(); ++tab)
        texts << chooserView()->tabs()->tabText(tab);
    for (const QString &text : texts)
        EXPECT_FALSE(appfixtures::looksMisdecoded(text)) << text.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Open Other\u2026"))) << texts.join(u'|').toStdString();
}

TEST(Chooser, TheSelectedPaneIsKeptInTheUserDefaults)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    controller.setSelectedTab(2);
    EXPECT_EQ(platform::prefs().integerValue(QString::fromLatin1(SVMacDocumentController::selectedTabKey)), 2);
    controller.showChooser();
    ASSERT_TRUE(chooserView());
    EXPECT_EQ(chooserView()->tabs()->currentIndex(), 2);
    chooserView()->tabs()->setCurrentIndex(SVMacDocumentChooserView::recentFiles);
    EXPECT_EQ(controller.selectedTab(), 1);
    EXPECT_EQ(platform::prefs().integerValue(QString::fromLatin1(SVMacDocumentController::selectedTabKey)), 1);
    controller.setSelectedTab(0);
}

TEST(Chooser, AnotherWindowBecomingActiveClosesItUnlessAutoCloseIsOff)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const auto document = appfixtures::documentWithWindow();
    document->windowController()->window()->show();
    for (const bool autoClose : {false, true}) {
        SVMacDocumentController::autoCloseChooserWindow = autoClose;
        controller.showChooser();
        testsupport::drainMainQueue();
        ASSERT_TRUE(controller.chooserWindow());
        // The chooser becoming active itself never closes it.
        controller.windowDidBecomeKey(controller.chooserWindow());
        testsupport::drainMainQueue();
        EXPECT_TRUE(controller.chooserWindow());
        controller.windowDidBecomeKey(document->windowController()->window());
        testsupport::drainMainQueue();
        EXPECT_EQ(controller.chooserWindow() == nullptr, autoClose);
    }
    // A window that is no longer shown (a document that has just closed) closes nothing.
    controller.showChooser();
    testsupport::drainMainQueue();
    document->windowController()->window()->hide();
    controller.windowDidBecomeKey(document->windowController()->window());
    testsupport::drainMainQueue();
    EXPECT_TRUE(controller.chooserWindow());
    controller.closeChooser();
    testsupport::drainMainQueue();
    SVMacDocumentController::autoCloseChooserWindow = true;
    appfixtures::closeWithoutAsking(*document);
}

TEST(Chooser, CreatingFromTheNewPaneMakesAZoomedDocumentOfTheChosenSizeAndTitle)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    controller.showChooser();
    testsupport::drainMainQueue();
    auto *view = chooserView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->widthField()->value(), SVMacNewSlideshowDefaults::width());
    view->titleField()->setText(QStringLiteral("Summer"));
    view->widthField()->setValue(1920);
    view->heightField()->setValue(1080);
    view->createButton()->click();
    testsupport::drainMainQueue();

    EXPECT_FALSE(controller.chooserWindow());
    ASSERT_EQ(controller.documents().size(), 1u);
    const auto document = controller.documents().front();
    EXPECT_EQ(document->settings()->width(), 1920);
    EXPECT_EQ(document->settings()->height(), 1080);
    EXPECT_EQ(document->settings()->title(), QStringLiteral("Summer"));
    EXPECT_TRUE(document->windowController()->window()->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(SVMacNewSlideshowDefaults::width(), 1920);
}

TEST(Chooser, TheRecentPaneOpensTheChosenPackageAndTheChooserCloses)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    controller.clearRecentDocuments();
    const QUrl older = shellfixtures::package(QStringLiteral("Older"));
    const QUrl newer = shellfixtures::package(QStringLiteral("Newer"));
    controller.noteNewRecentDocumentURL(older);
    controller.noteNewRecentDocumentURL(newer);
    controller.showChooser();
    testsupport::drainMainQueue();
    auto *list = chooserView()->recentList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Newer"));
    list->setCurrentRow(1);
    emit list->itemActivated(list->item(1));
    testsupport::drainMainQueue();
    EXPECT_FALSE(controller.chooserWindow());
    ASSERT_EQ(controller.documents().size(), 1u);
    EXPECT_EQ(controller.documents().front()->fileURL(), older);
}

TEST(Chooser, TheBrandingCloseButtonClosesTheWindowHoldingIt)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    controller.showChooser();
    testsupport::drainMainQueue();
    SVMacBrandingView *branding = nullptr;
    // Found by type: these widgets carry no meta-object of their own.
    for (QWidget *child : controller.chooserWindow()->findChildren<QWidget *>())
        if (!branding)
            branding = dynamic_cast<SVMacBrandingView *>(child);
    ASSERT_TRUE(branding);
    EXPECT_TRUE(branding->versionLabel()->text().contains(SVBuildInfo::version()));
    branding->closeButton()->click();
    testsupport::drainMainQueue();
    EXPECT_FALSE(controller.chooserWindow());
}

TEST(Chooser, TheLogoScalesDownInANarrowFrameWhileTheFixedPartsKeepTheirSize)
{
    SVMacBrandingView wide;
    wide.resize(400, 500);
    wide.show();
    SVMacBrandingView narrow;
    narrow.resize(150, 500);
    narrow.show();
    testsupport::drainMainQueue();
    EXPECT_LT(narrow.logoView()->width(), wide.logoView()->width());
    EXPECT_EQ(narrow.closeButton()->size(), wide.closeButton()->size());
    EXPECT_EQ(narrow.versionLabel()->height(), wide.versionLabel()->height());
}

} // namespace

namespace {

TEST(Chooser, ItComesBackWhenWhatItMadeWayForDidNotOpen)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    controller.presentsChooser = true;
    int nothingOpen = 0;
    controller.nothingLeftOpen = [&nothingOpen] { ++nothingOpen; };
    const QString broken = testsupport::temporaryFolder() + QStringLiteral("/Broken.svs");
    QDir().mkpath(broken);
    prompts.openPaths = {broken, std::nullopt};

    for (int attempt = 0; attempt < 2; ++attempt) {
        controller.showChooser();
        testsupport::drainMainQueue();
        // The open panel first, then (for the broken package) the error.
        controller.openDocument();
        EXPECT_FALSE(controller.chooserWindow()) << attempt;
        testsupport::drainMainQueue();
        EXPECT_TRUE(controller.chooserWindow()) << attempt;
    }
    EXPECT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(nothingOpen, 0);
    controller.presentsChooser = false;
    controller.nothingLeftOpen = nullptr;
}

} // namespace

namespace {

TEST(Chooser, AChooserClosedBeforeItsFirstTurnIsNeverShown)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    controller.showChooser();
    const QPointer<HVBorderlessWindow> window = controller.chooserWindow();
    controller.newDocument();
    testsupport::drainMainQueue();
    EXPECT_TRUE(!window || !window->isVisible());
}

} // namespace
