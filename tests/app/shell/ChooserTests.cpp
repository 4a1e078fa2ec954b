/*
 * Drives the chooser window through the shared document controller with synthetic key presses and
 * mouse clicks, then checks which pane shows, what lands in the preferences and which documents
 * open. Showing, closing and opening are finished in later turns of the main queue, so the tests
 * drain it between an action and the checks that depend on it. The controller and the preferences
 * are shared from test to test: a test sets the keys it depends on at its start, and several put
 * the selected tab or the controller's switches back at their end.
 */
#include "ShellFixtures.h"

#include "chooser/SVMacBrandingView.h"
#include "chooser/SVMacDocumentChooserButton.h"
#include "chooser/SVMacDocumentChooserNewView.h"
#include "chooser/SVMacDocumentChooserRecentsView.h"
#include "chooser/SVMacDocumentChooserView.h"
#include "chooser/SVMacNewSlideshowDefaults.h"
#include "chooser/SVMacStageSizeView.h"

#include "SVBuildInfo.h"

#include "platform/foundation/NotificationCenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

namespace {

using shellfixtures::Prompts;

// Null when no chooser is open, and also when the window's content is of another type. The view is
// looked up afresh on each call, so no caller keeps a pointer from a chooser that has since been
// closed.
SVMacDocumentChooserView *chooserView()
{
    const auto *window = SVMacDocumentController::shared().chooserWindow();
    return window ? dynamic_cast<SVMacDocumentChooserView *>(window->contentView()) : nullptr;
}

SVMacDocumentChooserView *shownChooser()
{
    // The drain lets the window have its first turn, without which it would not be visible yet.
    // The result can still be null, so callers assert it before use.
    SVMacDocumentController::shared().showChooser();
    testsupport::drainMainQueue();
    return chooserView();
}

// Sends one key press per character, with key code 0 and only the text filled in, so the field
// inserts it at the cursor or over its selection as it does for a user. setText would not do:
// QLineEdit does not emit textEdited for it. No editingFinished follows from this, so a test that
// needs it emits it itself.
void typeInto(QLineEdit *field, const QString &text)
{
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(field, &press);
    }
}

// Events go straight to the widget, at its centre and without regard to focus or to what lies
// above it. With `twice` the double click comes after a complete press and release, the order Qt
// uses, so whatever a single click does has already happened. The widget must therefore outlive
// its first click.
void click(QWidget *widget, bool twice = false)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // Qt reports the buttons still down after the event: the left button is the one released, and
    // none is held any more.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    if (twice) {
        QMouseEvent second(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &second);
    }
}

TEST(Chooser, NewShowsOneChooserAndEveryShowingClearsTheDefaultTitleButNotAuthorOrSize)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    SVMacNewSlideshowDefaults::setTitle(QStringLiteral("Last time"));
    SVMacNewSlideshowDefaults::setAuthor(QStringLiteral("Ada"));
    SVMacNewSlideshowDefaults::setWidth(1080);
    controller.showChooser();
    auto *window = controller.chooserWindow();
    ASSERT_TRUE(window);
    // Compared before the queue is drained, so the window must be reused even when the second
    // request comes in the same turn as the first.
    controller.showChooser();
    EXPECT_EQ(controller.chooserWindow(), window);
    testsupport::drainMainQueue();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(SVMacNewSlideshowDefaults::title().isEmpty());
    EXPECT_EQ(SVMacNewSlideshowDefaults::author(), QStringLiteral("Ada"));
    EXPECT_EQ(SVMacNewSlideshowDefaults::width(), 1080);
    ASSERT_TRUE(chooserView());
    EXPECT_EQ(window->size(), QSize(910, 520));
    // This leaves 260 of the window's 910 for everything beside the panes.
    EXPECT_EQ(chooserView()->panes()->width(), 650);
    EXPECT_TRUE(chooserView()->newView()->titleField()->text().isEmpty());
    EXPECT_EQ(chooserView()->newView()->authorField()->text(), QStringLiteral("Ada"));
    // Without catalogues only New and Recents are offered.
    EXPECT_EQ(chooserView()->visibleSegments(),
              (QList<SVMacDocumentChooserView::Tab>{SVMacDocumentChooserView::newSlideshow,
                                                    SVMacDocumentChooserView::recentFiles}));
}

TEST(Chooser, EveryTextReadsAsWritten)
{
    Prompts prompts;
    ASSERT_TRUE(shownChooser());
    QStringList texts;
    // Accessible names are gathered too, so a button that shows only a picture is still checked
    // for a garbled name.
    for (const auto *button : chooserView()->findChildren<QAbstractButton *>())
        texts << button->text() << button->accessibleName();
    for (const auto *label : chooserView()->findChildren<QLabel *>())
        texts << label->text();
    for (const auto *field : chooserView()->findChildren<QLineEdit *>())
        texts << field->placeholderText();
    for (const QString &text : texts)
        EXPECT_FALSE(appfixtures::looksMisdecoded(text)) << text.toStdString();
    // The list lookup compares whole strings: "New" must be the entire text of some widget, not a
    // part of a longer one. The ellipsis is more than one byte in UTF-8, hence fromUtf8, as
    // Latin-1 would turn it into several characters.
    for (const char *expected :
         {"Open Other Slideshow\u2026", "Create Slideshow", "New", "Recents", "Title:", "Author:", "Format:"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
}

TEST(Chooser, TheStoredSelectionChoosesThePaneAndAClickedSegmentIsStored)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    using Tab = SVMacDocumentChooserView::Tab;
    // 0 to 3 name the four panes in order, and a number outside that range, on either side, shows
    // the tutorials pane. The number itself is stored unchanged: after 7 the preference still
    // reads 7.
    const struct {
        int stored;
        Tab shown;
    } cases[] = {{0, Tab::newSlideshow}, {1, Tab::recentFiles}, {2, Tab::demos},
                 {3, Tab::tutorials},    {7, Tab::tutorials},   {-1, Tab::tutorials}};
    for (const auto &row : cases) {
        controller.setSelectedTab(row.stored);
        EXPECT_EQ(platform::prefs().integerValue(QString::fromLatin1(SVMacDocumentController::selectedTabKey)),
                  row.stored);
        auto *view = shownChooser();
        ASSERT_TRUE(view);
        // Even while the catalogue's segment is hidden.
        EXPECT_EQ(view->shownPane(), row.shown) << row.stored;
        // Closing between rows makes each stored number take effect through a new showing, not
        // through a chooser that is already up.
        controller.closeChooser();
        testsupport::drainMainQueue();
    }
    // The last row left -1 stored, so this chooser opens on the tutorials pane and the click on
    // Recents is a real change, which has to reach the pane, the controller and the preference
    // alike.
    auto *view = shownChooser();
    ASSERT_TRUE(view);
    view->segment(Tab::recentFiles)->click();
    EXPECT_EQ(controller.selectedTab(), 1);
    EXPECT_EQ(view->shownPane(), Tab::recentFiles);
    EXPECT_EQ(platform::prefs().integerValue(QString::fromLatin1(SVMacDocumentController::selectedTabKey)), 1);
    // Stored for good otherwise, and a later test that expects the New pane would open on Recents.
    controller.setSelectedTab(0);
}

TEST(Chooser, AStoredSelectionOrRecentListOfTheWrongTypeReadsAsItsDefault)
{
    Prompts prompts;
    const QString tabKey = QString::fromLatin1(SVMacDocumentController::selectedTabKey);
    // Only the type is judged here, not the range: 7 comes back as 7 although there is no such
    // pane. 2.5 gives 0 and not 2, so a fraction is refused rather than cut. The empty value
    // stands last, which leaves the key reading as 0 after the loop.
    const struct {
        QVariant stored;
        int tab;
    } tabs[] = {{3, 3},
                {7, 7},
                {QStringLiteral("two"), 0},
                {QVariantMap{{QStringLiteral("tab"), 2}}, 0},
                {QVariantList{2}, 0},
                {2.5, 0},
                {QVariant(), 0}};
    for (const auto &row : tabs) {
        platform::prefs().setValue(tabKey, row.stored);
        EXPECT_EQ(SVMacDocumentController::storedSelectedTab(), row.tab) << row.stored.toString().toStdString();
    }

    auto &controller = SVMacDocumentController::shared();
    const QString recentKey = QString::fromLatin1(SVMacDocumentController::recentDocumentsKey);
    const QUrl kept = shellfixtures::package(QStringLiteral("Kept"));
    // A value that is no list gives an empty list, while a list is sifted entry by entry: of a
    // path, the number 7 and an empty string only the path is left.
    const struct {
        QVariant stored;
        QList<QUrl> listed;
    } lists[] = {{QStringList{kept.toLocalFile()}, {kept}},
                 {QStringLiteral("/not/a/list"), {}},
                 {42, {}},
                 {QVariantList{kept.toLocalFile(), 7, QString()}, {kept}}};
    for (const auto &row : lists) {
        platform::prefs().setValue(recentKey, row.stored);
        EXPECT_EQ(controller.recentDocumentURLsIncludingMissing(), row.listed) << row.stored.toString().toStdString();
    }
    // A new entry replaces a stored value of the wrong type.
    platform::prefs().setValue(recentKey, QStringLiteral("/not/a/list"));
    controller.noteNewRecentDocumentURL(kept);
    EXPECT_EQ(controller.recentDocumentURLsIncludingMissing(), QList<QUrl>{kept});
}

TEST(Chooser, CatalogueSegmentsAppearWhenTheirCountsArriveWithABadgeForNewItems)
{
    Prompts prompts;
    auto *view = shownChooser();
    ASSERT_TRUE(view);
    using Tab = SVMacDocumentChooserView::Tab;
    // The rows act one after another on the same view. The segment follows the total and the badge
    // follows the count of new items, each without regard to the other: tutorials with 0 items and
    // 2 new ones hides the segment, yet the badge is not hidden.
    const struct {
        Tab tab;
        qint64 count, newCount;
        bool segmentShown, badgeShown;
    } cases[] = {{Tab::demos, 0, 0, false, false},
                 {Tab::demos, 5, 0, true, false},
                 {Tab::demos, 5, 3, true, true},
                 {Tab::tutorials, 2, 2, true, true},
                 {Tab::tutorials, 0, 2, false, true}};
    for (const auto &row : cases) {
        view->setSampleCounts(row.tab, row.count, row.newCount);
        // isHidden tells only whether this widget itself was hidden. isVisible would also depend
        // on its ancestors and so mix up the two answers.
        EXPECT_EQ(!view->segment(row.tab)->isHidden(), row.segmentShown) << row.tab << " " << row.count;
        EXPECT_EQ(!view->badge(row.tab)->isHidden(), row.badgeShown) << row.tab << " " << row.newCount;
    }
    // What the last rows leave behind: demos ended with 5 items, tutorials with 0.
    EXPECT_EQ(view->visibleSegments(), (QList<Tab>{Tab::newSlideshow, Tab::recentFiles, Tab::demos}));
    EXPECT_EQ(view->badge(Tab::demos)->text(), QStringLiteral("3"));

    // The pane of a catalogue shows the samples view it is given.
    auto *samples = new QWidget;
    view->setSamplesView(Tab::demos, samples);
    view->segment(Tab::demos)->click();
    EXPECT_EQ(view->shownPane(), Tab::demos);
    // Here isVisible is wanted, as it holds only if the pane and everything around the samples
    // view are shown as well.
    EXPECT_TRUE(samples->isVisible());
    // The click on the demos segment stored its tab, so the selection goes back to New.
    SVMacDocumentController::shared().setSelectedTab(0);
}

TEST(Chooser, TheBadgeIsARedPillTwelveHighAndTwelveToFortyWide)
{
    const struct {
        qint64 count;
        bool drawn;
    } cases[] = {{0, false}, {-3, false}, {1, true}, {42, true}, {123456789012, true}};
    for (const auto &row : cases) {
        SVMacDocumentChooserCountIcon badge(row.count);
        // A count that is not drawn has an empty size hint, and the widget is then given at least
        // one pixel each way.
        badge.resize(badge.sizeHint().expandedTo(QSize(1, 1)));
        EXPECT_EQ(badge.sizeHint().isEmpty(), !row.drawn) << row.count;
        // Zero and negative counts have no pill to measure.
        if (!row.drawn)
            continue;
        const QRectF pill = badge.pillRect();
        EXPECT_EQ(pill.height(), 12) << row.count;
        EXPECT_GE(pill.width(), 12) << row.count;
        EXPECT_LE(pill.width(), 40) << row.count;
        QImage image(badge.size(), QImage::Format_ARGB32);
        // A new QImage holds whatever was in its memory, and without this leftover bytes could
        // pass for a red pixel.
        image.fill(Qt::transparent);
        badge.render(&image);
        // Sampled at half height because the pill's round end reaches furthest left there. Near a
        // corner the pixel would be outside the curve, and further right it could fall on the
        // digits. The limits of 200 and 60 leave room for the exact shade and for smoothed edges.
        const QColor middleLeft = image.pixelColor(1, image.height() / 2);
        EXPECT_GT(middleLeft.red(), 200) << row.count;
        EXPECT_LT(middleLeft.green(), 60) << row.count;
    }
    EXPECT_EQ(SVMacDocumentChooserCountIcon(7).text(), QStringLiteral("7"));
    // A long count is cut at its end rather than widening the pill.
    EXPECT_NE(SVMacDocumentChooserCountIcon(123456789012).text(), QStringLiteral("123456789012"));
}

TEST(Chooser, AButtonWithoutAMinimumWidthIsAtLeast155Wide)
{
    SVMacDocumentChooserButton button(QStringLiteral("Go"), [] {});
    EXPECT_GE(button.minimumWidth(), 155);
    int clicked = 0;
    SVMacDocumentChooserButton wider(QStringLiteral("Go"), 300, [&clicked] { ++clicked; });
    // Both widths are checked as lower bounds, so a button whose text asks for more room still
    // passes.
    EXPECT_GE(wider.minimumWidth(), 300);
    wider.click();
    EXPECT_EQ(clicked, 1);
}

TEST(Chooser, TheNewPaneWritesTheFourDefaultsAsTheUserTypesAndTheNewDocumentTakesThem)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    SVMacDocumentController::shared().setSelectedTab(0);
    // Brings back the state of a first launch, as earlier tests may have stored an author and a
    // size. The title needs no removal, because each showing of the chooser clears it.
    platform::prefs().removeObject(SVSettings::defaultKey(QStringLiteral("author")));
    platform::prefs().removeObject(SVSettings::defaultKey(QStringLiteral("width")));
    platform::prefs().removeObject(SVSettings::defaultKey(QStringLiteral("height")));
    auto *view = shownChooser();
    ASSERT_TRUE(view);
    auto *pane = view->newView();
    // A first launch: empty title, the account's name, 16:9.
    EXPECT_TRUE(pane->titleField()->text().isEmpty());
    EXPECT_EQ(pane->authorField()->text(), SVSettings::currentUserFullName());
    EXPECT_EQ(pane->formatView()->selectedIndex(), 0);

    QStringList posted;
    auto &center = platform::NotificationCenter::defaultCenter();
    // Declared after `posted`, which the observers capture by reference, so the tokens are
    // destroyed before the list is.
    std::vector<platform::NotificationCenter::Token> tokens;
    for (const char *name : {SVMacDocumentChooserNewView::didEditTitle, SVMacDocumentChooserNewView::didEditAuthor,
                             SVMacDocumentChooserNewView::didClickNew})
        tokens.push_back(center.addObserver(
            QString::fromLatin1(name), nullptr, [&posted, &controller](const platform::Notification &note) {
                // The number of documents at the moment of posting goes into the text, which later
                // proves that the click on Create was announced before the new document existed.
                posted << QStringLiteral("%1 with %2 documents").arg(note.name).arg(controller.documents().size());
            }));
    typeInto(pane->titleField(), QStringLiteral("Sum"));
    // Checked while the field is still being edited: the default is written with the keystrokes
    // and does not wait for editingFinished.
    EXPECT_EQ(platform::prefs().value(SVSettings::defaultKey(QStringLiteral("title"))).toString(),
              QStringLiteral("Sum"));
    // Typed after the first three letters, so the field now holds "Summer", which the new document
    // must take as its title.
    typeInto(pane->titleField(), QStringLiteral("mer"));
    emit pane->titleField()->editingFinished();
    // The field already holds the account's name. With all of it selected, "B" replaces it and "o"
    // is added; without this the letters would be appended to the name.
    pane->authorField()->selectAll();
    typeInto(pane->authorField(), QStringLiteral("Bo"));
    emit pane->authorField()->editingFinished();
    EXPECT_EQ(platform::prefs().value(SVSettings::defaultKey(QStringLiteral("author"))).toString(),
              QStringLiteral("Bo"));
    pane->formatView()->choose(4);
    EXPECT_EQ(platform::prefs().value(SVSettings::defaultKey(QStringLiteral("width"))).toLongLong(), 2160);
    EXPECT_EQ(platform::prefs().value(SVSettings::defaultKey(QStringLiteral("height"))).toLongLong(), 3240);
    pane->createButton()->click();
    testsupport::drainMainQueue();

    // Six letters were typed into the title, but it is announced once: the notification belongs to
    // the finished edit, the stored default to each keystroke.
    EXPECT_EQ(posted, (QStringList{QStringLiteral("SVMacDocumentChooserNewView.didEditTitle with 0 documents"),
                                   QStringLiteral("SVMacDocumentChooserNewView.didEditAuthor with 0 documents"),
                                   QStringLiteral("SVMacDocumentChooserNewView.didClickNew with 0 documents")}));
    EXPECT_FALSE(controller.chooserWindow());
    ASSERT_EQ(controller.documents().size(), 1u);
    const auto document = controller.documents().front();
    EXPECT_EQ(document->settings()->width(), 2160);
    EXPECT_EQ(document->settings()->height(), 3240);
    EXPECT_EQ(document->settings()->title(), QStringLiteral("Summer"));
    EXPECT_EQ(document->settings()->author(), QStringLiteral("Bo"));
    EXPECT_TRUE(document->windowController()->window()->windowState() & Qt::WindowMaximized);
}

TEST(Chooser, StoredDefaultsOfTheWrongTypeReadAsTheDefaults)
{
    Prompts prompts;
    // Not only wrong types are turned down: -4 is a number but no height, and gives 2160. The
    // title 12 is not turned into the text "12" but reads as empty.
    const struct {
        const char *key;
        QVariant stored;
    } cases[] = {{"width", QStringLiteral("wide")},
                 {"width", QVariantList{1, 2}},
                 {"height", -4},
                 {"title", 12},
                 {"author", QVariantMap{}}};
    for (const auto &row : cases)
        platform::prefs().setValue(SVSettings::defaultKey(QString::fromLatin1(row.key)), row.stored);
    EXPECT_EQ(SVMacNewSlideshowDefaults::width(), 3840);
    EXPECT_EQ(SVMacNewSlideshowDefaults::height(), 2160);
    EXPECT_TRUE(SVMacNewSlideshowDefaults::title().isEmpty());
    EXPECT_EQ(SVMacNewSlideshowDefaults::author(), SVSettings::currentUserFullName());
    platform::prefs().removeObject(SVSettings::defaultKey(QStringLiteral("author")));
}

TEST(Chooser, RecentRowsSelectOnAClickOpenOnADoubleClickAndKeepPackagesThatHaveGone)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    controller.clearRecentDocuments();
    controller.setSelectedTab(1);
    const QUrl older = shellfixtures::package(QStringLiteral("Older"));
    const QUrl newer = shellfixtures::package(QStringLiteral("Newer"));
    const QUrl gone = shellfixtures::package(QStringLiteral("Gone"));
    // Only Newer gets a thumbnail file, so the three rows cover the three cases: the package's own
    // picture, the default one for Older, and the unreadable one for Gone.
    QDir(QDir(newer.toLocalFile()).filePath(QStringLiteral("QuickLook"))).mkpath(QStringLiteral("."));
    QImage(16, 9, QImage::Format_RGB32)
        .save(QDir(newer.toLocalFile()).filePath(QStringLiteral("QuickLook/Thumbnail.jpg")));
    // The latest noted comes first in the list, so this order gives the rows Newer, Gone, Older.
    for (const QUrl &url : {older, gone, newer})
        controller.noteNewRecentDocumentURL(url);
    // Removed only after it was noted, as when a package is deleted behind the program's back. Its
    // row stays, without a modification date.
    QDir(gone.toLocalFile()).removeRecursively();

    auto *view = shownChooser();
    ASSERT_TRUE(view);
    auto *recents = view->recentsView();
    const auto rows = recents->rows();
    ASSERT_EQ(rows.size(), 3);
    using Thumbnail = SVMacDocumentChooserRecentFileCell::Thumbnail;
    const struct {
        const char *title;
        Thumbnail thumbnail;
        bool dated;
    } expected[] = {{"Newer", Thumbnail::packageThumbnail, true},
                    {"Gone", Thumbnail::notReadable, false},
                    {"Older", Thumbnail::defaultThumbnail, true}};
    for (int index = 0; index < 3; ++index) {
        const auto *row = rows[index];
        EXPECT_EQ(row->titleLabel()->text(), QString::fromLatin1(expected[index].title));
        EXPECT_EQ(row->thumbnail(), expected[index].thumbnail) << index;
        EXPECT_EQ(row->modifiedText(row->url()).isEmpty(), !expected[index].dated) << index;
        EXPECT_EQ(row->pathLabel()->toolTip(), row->url().toLocalFile());
    }
    EXPECT_TRUE(rows[0]->modifiedText(rows[0]->url()).startsWith(QStringLiteral("Modified: ")));
    // The list draws its rows, thumbnails included.
    QImage drawn(view->size(), QImage::Format_ARGB32);
    // Nothing is compared afterwards; rendering makes the rows run their painting code, including
    // the row whose package is gone.
    view->render(&drawn);

    EXPECT_EQ(recents->button()->text(), QStringLiteral("Open Other Slideshow\u2026"));
    click(rows[2]);
    EXPECT_EQ(recents->selectedURL(), std::optional<QUrl>(older));
    EXPECT_TRUE(rows[2]->isSelected());
    EXPECT_EQ(recents->button()->text(), QStringLiteral("Open"));
    click(rows[0]);
    EXPECT_FALSE(rows[2]->isSelected());
    // A click beside the rows clears the selection.
    click(recents);
    EXPECT_FALSE(recents->selectedURL());
    EXPECT_EQ(recents->button()->text(), QStringLiteral("Open Other Slideshow\u2026"));
    // Leaving the pane and coming back shows no selection.
    click(rows[0]);
    view->segment(SVMacDocumentChooserView::newSlideshow)->click();
    view->segment(SVMacDocumentChooserView::recentFiles)->click();
    EXPECT_FALSE(recents->selectedURL());

    // The rows are asked for again, as the pane was left and shown again since `rows` was taken.
    // Index 2 is still Older.
    click(recents->rows()[2], true);
    testsupport::drainMainQueue();
    EXPECT_FALSE(controller.chooserWindow());
    ASSERT_EQ(controller.documents().size(), 1u);
    EXPECT_EQ(controller.documents().front()->fileURL(), older);
    controller.setSelectedTab(0);
}

// A recent slideshow whose package is gone is said not to be found, not to be damaged, and offered to be taken
// off the list: Cancel keeps its row, Remove takes it off for good; nothing opens either way.
TEST(Chooser, ARecentSlideshowThatIsGoneIsSaidNotToBeFoundAndCanBeRemoved)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    controller.clearRecentDocuments();
    controller.setSelectedTab(1);
    const QUrl kept = shellfixtures::package(QStringLiteral("Kept"));
    const QUrl gone = shellfixtures::package(QStringLiteral("Gone"));
    for (const QUrl &url : {kept, gone})
        controller.noteNewRecentDocumentURL(url);
    QDir(gone.toLocalFile()).removeRecursively();
    auto *view = shownChooser();
    ASSERT_TRUE(view);
    auto *recents = view->recentsView();
    ASSERT_EQ(recents->rows().size(), 2);
    ASSERT_EQ(recents->rows().front()->url(), gone);

    prompts.alertAnswers = {1, 0}; // Cancel, then Remove
    // The number of rows expected after each round: Cancel leaves 2, Remove leaves 1. Gone was
    // noted last and is the front row in both rounds, so the same double click asks about it
    // twice.
    for (const int rows : {2, 1}) {
        click(recents->rows().front(), true);
        testsupport::drainMainQueue();
        EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u' ').toStdString();
        EXPECT_TRUE(controller.documents().empty());
        EXPECT_TRUE(controller.chooserWindow()) << "the chooser made way for nothing";
        ASSERT_EQ(recents->rows().size(), rows);
    }
    EXPECT_EQ(prompts.asked, QStringList(2, QStringLiteral("SVMacDocumentController.recentNotFound")));
    EXPECT_EQ(prompts.alertTexts.value(0),
              QStringLiteral("The slideshow “Gone.svs” cannot be found.\nIt may have been moved, renamed or deleted. "
                             "Remove it from the recent slideshows?"));
    EXPECT_EQ(recents->rows().front()->url(), kept);
    EXPECT_EQ(controller.recentDocumentURLsIncludingMissing(), QList<QUrl>{kept});
    controller.setSelectedTab(0);
}

TEST(Chooser, TheRecentButtonOpensTheSelectedPackage)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    controller.clearRecentDocuments();
    controller.setSelectedTab(1);
    const QUrl trip = shellfixtures::package(QStringLiteral("Trip"));
    controller.noteNewRecentDocumentURL(trip);
    auto *view = shownChooser();
    ASSERT_TRUE(view);
    // The button opens the selected row and, with none selected, offers to open another slideshow
    // instead, so the row has to be clicked first.
    click(view->recentsView()->rows().front());
    view->recentsView()->button()->click();
    testsupport::drainMainQueue();
    ASSERT_EQ(controller.documents().size(), 1u);
    EXPECT_EQ(controller.documents().front()->fileURL(), trip);
    controller.setSelectedTab(0);
}

TEST(Chooser, AnotherWindowBecomingActiveClosesItUnlessAutoCloseIsOff)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const auto document = appfixtures::documentWithWindow();
    document->windowController()->window()->show();
    // Off comes first: the chooser survives that round, and the second one closes it. The
    // controller is told of the active window directly, so the result does not hang on how the
    // window manager hands out activation.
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
    // Closing on activation is still switched on from the last round, so it is only the hidden
    // state of this window that keeps the chooser open.
    document->windowController()->window()->hide();
    controller.windowDidBecomeKey(document->windowController()->window());
    testsupport::drainMainQueue();
    EXPECT_TRUE(controller.chooserWindow());
    // Nor does a utility window, the Media Browser's kind, which the window manager may hand the keys as the
    // chooser comes.
    QWidget utility(nullptr, Qt::Tool);
    utility.show();
    controller.windowDidBecomeKey(&utility);
    testsupport::drainMainQueue();
    EXPECT_TRUE(controller.chooserWindow());
    controller.closeChooser();
    testsupport::drainMainQueue();
    // Static, so it would otherwise hold for the tests that follow.
    SVMacDocumentController::autoCloseChooserWindow = true;
    appfixtures::closeWithoutAsking(*document);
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
    // Both frames are 500 high and shown, so that they are laid out, and only the width differs.
    // For the version label just the height is compared, as its width may follow the frame.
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
    // Both settings belong to the shared controller and are put back at the end. The callback
    // captures a local variable by reference, so leaving it set would have the controller write to
    // a variable that is gone.
    controller.presentsChooser = true;
    int nothingOpen = 0;
    controller.nothingLeftOpen = [&nothingOpen] { ++nothingOpen; };
    const QString broken = testsupport::temporaryFolder() + QStringLiteral("/Broken.svs");
    QDir().mkpath(broken);
    // The first attempt picks an empty folder that cannot be read as a slideshow, the second
    // cancels the panel. Only the first reports an error, hence one error after two rounds.
    prompts.openPaths = {broken, std::nullopt};

    for (int attempt = 0; attempt < 2; ++attempt) {
        controller.showChooser();
        testsupport::drainMainQueue();
        // The open panel first, then (for the broken package) the error.
        controller.openDocument();
        // The chooser has made way by the time openDocument returns, and comes back only in a
        // later turn, so the check before the drain and the one after it expect opposite things.
        EXPECT_FALSE(controller.chooserWindow()) << attempt;
        testsupport::drainMainQueue();
        EXPECT_TRUE(controller.chooserWindow()) << attempt;
    }
    EXPECT_EQ(prompts.errors.size(), 1);
    // The chooser's return has to happen without the controller ever reporting that nothing is
    // left open.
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
    // A QPointer turns null when its window is deleted, so the last check can tell a destroyed
    // window from one that exists but was not shown; a plain pointer would dangle.
    const QPointer<HVBorderlessWindow> window = controller.chooserWindow();
    // Called before any drain, so the new document replaces the chooser while its first turn is
    // still waiting in the queue. That turn must then not bring the window up.
    controller.newDocument();
    testsupport::drainMainQueue();
    EXPECT_TRUE(!window || !window->isVisible());
}

} // namespace
