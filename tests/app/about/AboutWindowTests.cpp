// About Slidovia: its window names the program, its version and the libraries it is built on with their
// versions and licences, and is as large as that text needs.

#include "about/SVLibraryVersions.h"
#include "about/SVMacAboutViewController.h"
#include "chooser/SVMacBrandingView.h"

#include "SVBuildInfo.h"
#include "support/TestSupport.h"

#include "platform/foundation/ChildObjects.h"
#include "platform/widgets/HVBorderlessWindow.h"

#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using Library = SVLibraryVersions::Library;

// Every library is named with a version and a licence: a version the build did not find would stand empty.
TEST(LibraryVersions, EveryLibraryHasItsVersionAndLicence)
{
    const std::vector<Library> libraries = SVLibraryVersions::libraries();
    ASSERT_GE(libraries.size(), 10u);
    for (const Library &library : libraries) {
        SCOPED_TRACE(library.name.toStdString());
        EXPECT_FALSE(library.name.isEmpty());
        EXPECT_TRUE(library.version.front().isDigit()) << library.version.toStdString();
        EXPECT_FALSE(library.licence.isEmpty());
    }
    EXPECT_EQ(libraries.front().version, QString::fromLatin1(qVersion())) << "Qt's is the one it runs with";
    const QStringList lines = SVLibraryVersions::lines();
    ASSERT_EQ(lines.size(), qsizetype(libraries.size()));
    EXPECT_EQ(lines.front(), QStringLiteral("Qt %1 (%2)").arg(libraries.front().version, libraries.front().licence));
}

TEST(AboutWindow, ShowsTheProgramItsVersionAndEachLibraryWithItsLicenceInAWindowThatFitsThem)
{
    SVMacAboutViewController::show();
    const QPointer<HVBorderlessWindow> window = SVMacAboutViewController::window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("About Slidovia"));
    EXPECT_EQ(SVMacAboutViewController::applicationVersionInfo(), QStringLiteral("Version ") + SVBuildInfo::version());
    EXPECT_TRUE(platform::childOfType<SVMacBrandingView>(*window)) << "the branded panel";

    QStringList shown;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(window))
            continue;
        shown << label->text();
        // Each text stands whole inside the window.
        const QRect place(label->mapTo(window, QPoint(0, 0)), label->size());
        EXPECT_TRUE(window->rect().contains(place)) << label->text().toStdString();
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("Slidovia")));
    EXPECT_TRUE(shown.contains(SVMacAboutViewController::applicationVersionInfo()));
    for (const Library &library : SVLibraryVersions::libraries()) {
        EXPECT_TRUE(shown.contains(library.name)) << library.name.toStdString();
        EXPECT_TRUE(shown.contains(library.version)) << library.name.toStdString();
        EXPECT_TRUE(shown.contains(library.licence)) << library.name.toStdString();
    }
    EXPECT_GE(window->width(), window->sizeHint().width());
    EXPECT_GE(window->height(), window->sizeHint().height());

    // Shown again, it is the same window, brought to the front; closed, it goes.
    SVMacAboutViewController::show();
    EXPECT_EQ(SVMacAboutViewController::window(), window.data());
    window->close();
    EXPECT_TRUE(testsupport::spinUntil([&] { return !window; }));
    EXPECT_FALSE(SVMacAboutViewController::window());
}

} // namespace
