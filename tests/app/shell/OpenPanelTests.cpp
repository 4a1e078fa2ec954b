/*
 * Works the open panel from inside its own modal loop: a timer queued beforehand finds the panel,
 * checks its list and double-clicks in it, and the path returned by the blocking call is checked
 * afterwards. The package and the plain folder are both directories on disk, so the test shows
 * that the panel tells them apart by icon type and by what a double click does.
 */
#include "pane/SVMacModalPrompts.h"

#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QListView>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The rows of the panel's list with their names, once the folder is listed.
QModelIndex rowNamed(QListView &list, const QString &name)
{
    // Looks only at the direct children of the folder shown, and answers an invalid index while
    // the name is not listed, which lets callers poll with it.
    QAbstractItemModel *model = list.model();
    for (int row = 0; row < model->rowCount(list.rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, list.rootIndex());
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

TEST(OpenPanel, ASlideshowIsOneItemThatADoubleClickOpensWhileAFolderIsEntered)
{
    const QString folder = testsupport::temporaryFolder() + QStringLiteral("/open-panel");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Summer.svs/Files")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Photos")));
    // The plist may stay empty, as the test ends with the chosen path.
    QFile plist(folder + QStringLiteral("/Summer.svs/Slideshow.plist"));
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
    plist.close();

    // A failed ASSERT inside the lambda leaves only the lambda; this flag tells the test body
    // whether the steps were reached.
    bool checked = false;
    // Has to be queued before the panel opens, because the call below returns only once the panel
    // has ended.
    QTimer::singleShot(0, [&] {
        auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(panel);
        panel->setDirectory(folder);
        auto *list = panel->findChild<QListView *>(QStringLiteral("listView"));
        ASSERT_TRUE(list);
        // The folder is listed in the background, so the rows appear some time after the directory
        // is set.
        ASSERT_TRUE(testsupport::spinUntil([&] {
            return rowNamed(*list, QStringLiteral("Summer.svs")).isValid() &&
                   rowNamed(*list, QStringLiteral("Photos")).isValid();
        }));
        ASSERT_TRUE(panel->iconProvider());
        EXPECT_EQ(panel->iconProvider()->type(QFileInfo(folder + QStringLiteral("/Summer.svs"))),
                  QStringLiteral("Slideshow"));
        EXPECT_NE(panel->iconProvider()->type(QFileInfo(folder + QStringLiteral("/Photos"))),
                  QStringLiteral("Slideshow"));

        // A plain folder is entered, and the panel stays.
        const auto doubleClick = [list](const QModelIndex &index) {
            // Scrolling first puts the row's centre inside the viewport, where the events are
            // sent.
            list->scrollTo(index);
            const QPointF at = list->visualRect(index).center();
            // The sequence of a real double click; a release reports no button as still held.
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                            QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
                QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(list->viewport(), &event);
            }
        };
        doubleClick(rowNamed(*list, QStringLiteral("Photos")));
        EXPECT_EQ(QDir(panel->directory()).dirName(), QStringLiteral("Photos"));
        EXPECT_TRUE(panel->isVisible());
        // Back to the parent folder, where the row must be listed and looked up afresh.
        panel->setDirectory(folder);
        ASSERT_TRUE(testsupport::spinUntil([&] { return rowNamed(*list, QStringLiteral("Summer.svs")).isValid(); }));
        // Set before the last double click, since that one is to end the panel.
        checked = true;
        doubleClick(rowNamed(*list, QStringLiteral("Summer.svs")));
        // Ends the panel should the double click have entered the package instead.
        QTimer::singleShot(2000, panel, &QDialog::reject);
    });
    const std::optional<QString> chosen = SVMacModalPrompts::chooseSlideshowToOpen(nullptr);
    EXPECT_TRUE(checked);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(QDir::cleanPath(*chosen), QDir::cleanPath(folder + QStringLiteral("/Summer.svs")));
}

} // namespace
