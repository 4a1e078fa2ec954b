/*
 * Checks how the storyboard's selection becomes a list of files to preview, and how the shared
 * preview window opens, follows that selection, hands keys on and closes. The tests build a
 * PreviewShow, select through its controller, and then read either an SVMacStoryboardQuickLook or
 * the URLs of the window itself. The window is reached through one static pointer shared by the
 * tests, so each show closes it on the way out; a window left over from one test would be seen by
 * the next.
 */
#include "AudioFixtures.h"
#include "InsertCommandFixtures.h"

#include "importviews/SVMediaPreviewWindow.h"
#include "storyboard/SVMacStoryboardQuickLook.h"
#include "storyboard/SVMacStoryboardViewController.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"

#include "platform/media/MediaFixtures.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

using commandfixtures::CommandShow;

// A show of two slides whose layers and audio item have their files in the document's working folder,
// each taken from a file elsewhere that the document remembers as the original. The preview window is
// closed when the test ends.
struct PreviewShow : CommandShow {
    // Set before the constructor body runs, which needs it to place the source files.
    QString folder = testsupport::temporaryFolder();
    std::shared_ptr<SVMacStoryboardViewController> storyboard;
    std::shared_ptr<SVAudioObject> music;

    // The counts are layers per slide: slide 0 has layers (0, 0) and (0, 1), slide 1 has only (1,
    // 0).
    PreviewShow() : CommandShow({2, 1})
    {
        storyboard = document->windowController()->storyboardViewController();
        music = audiofixtures::audioItem(0, 1);
        // The setup is kept off the undo stack, so a test starts without steps it did not make
        // itself.
        undo().makeChangesWithoutUndoRegistration([this] {
            slide(1)->insertObjectInAudioObjects(music, 0);
            giveFile(*layer(0, 0), QStringLiteral("first.jpg"));
            giveFile(*layer(0, 1), QStringLiteral("second.jpg"));
            giveFile(*layer(1, 0), QStringLiteral("third.jpg"));
            const QString tone = QDir(folder).filePath(QStringLiteral("waltz.wav"));
            mediafixtures::writeTone(tone, 0.2);
            // The audio item gets a working reference only; unlike the layers, it is given no
            // original here.
            music->setWorkingFileRef(document->importMediaFile(QUrl::fromLocalFile(tone)));
        });
    }
    // The body runs before the members and the base are destroyed, so whatever the close leaves on
    // the main queue is run while the document and storyboard still exist. The pointer is null in
    // a test that never opened the window.
    ~PreviewShow()
    {
        if (SVMediaPreviewWindow *window = SVMediaPreviewWindow::shared())
            window->close();
        testsupport::drainMainQueue();
    }

    // Leaves the object with two references to the same picture: the working one to what the
    // import returned, the original one to the source in `folder`. Because the two lie in
    // different folders, a test can tell from a path which one was used. The source has to be
    // written before it is imported.
    void giveFile(SVMediaObject &object, const QString &name) const
    {
        const QString original = QDir(folder).filePath(name);
        mediafixtures::writeFile(original, mediafixtures::jpegWithOrientation(32, 24, 1));
        object.setWorkingFileRef(document->importMediaFile(QUrl::fromLocalFile(original)));
        object.setOriginalFileRef(SVAbsoluteFileRef::make(QUrl::fromLocalFile(original)));
    }
    static QStringList names(const QList<QUrl> &urls)
    {
        QStringList list;
        for (const QUrl &url : urls)
            list << url.fileName();
        return list;
    }
    // An empty list stands for a missing window, a hidden one, or one that shows nothing, so
    // callers can check for "closed" without caring whether the window object still exists.
    QList<QUrl> shownFiles() const
    {
        const SVMediaPreviewWindow *window = SVMediaPreviewWindow::shared();
        return window && window->isVisible() ? window->urls() : QList<QUrl>();
    }
};

TEST(StoryboardQuickLook, PreviewsTheDocumentsOwnCopiesOfTheSelectedLayersThenAudioNeverTheOriginals)
{
    PreviewShow show;
    // Slide 1's layer is passed before slide 0's, so the expected order shows that the files
    // follow the selection and not the order of the slides.
    show.controller->select({}, {show.layer(1, 0), show.layer(0, 0)}, {show.music}, false);
    SVMacStoryboardQuickLook look(*show.storyboard);
    const QList<QUrl> urls = look.selectedMediaFileURLs();
    ASSERT_EQ(urls.size(), 3);
    const QString working = show.document->workingDirectoryURL()->toLocalFile();
    // The slash is part of the comparison so that a sibling folder does not match: with a working
    // folder "/a/doc", the path "/a/doc2/x.jpg" would pass without it.
    for (const QUrl &url : urls)
        EXPECT_TRUE(url.toLocalFile().startsWith(working + u'/')) << url.toLocalFile().toStdString();
    EXPECT_EQ(urls[0], show.layer(1, 0)->workingFileRef()->url());
    EXPECT_EQ(urls[1], show.layer(0, 0)->workingFileRef()->url());
    EXPECT_EQ(urls[2], show.music->workingFileRef()->url());

    // A layer whose reference names a file outside the document has nothing of the document's to show.
    show.undo().makeChangesWithoutUndoRegistration([&] {
        // This is the source that giveFile wrote, so the file does exist; only its place outside
        // the working folder rules it out.
        show.layer(0, 1)->setWorkingFileRef(
            SVMediaFileRef::make(QUrl::fromLocalFile(QDir(show.folder).filePath(QStringLiteral("second.jpg")))));
    });
    show.controller->select({}, {show.layer(0, 1)}, {}, false);
    EXPECT_TRUE(look.selectedMediaFileURLs().isEmpty());
    // The layer still counts as a selected media object and only its URL is dropped. The same
    // `look` answers for the new selection, so it reads the selection when asked.
    EXPECT_EQ(look.selectedMediaObjects().size(), 1u);
}

TEST(StoryboardQuickLook, TheCommandTogglesTheWindowWhichFollowsTheSelection)
{
    PreviewShow show;
    show.controller->select({}, {show.layer(0, 0)}, {}, false);
    // A null pointer is required here, not merely a hidden window, so a window opened by an
    // earlier test must be gone by now.
    ASSERT_FALSE(SVMediaPreviewWindow::shared());
    show.storyboard->toggleQuicklookPanel();
    EXPECT_EQ(PreviewShow::names(show.shownFiles()),
              QStringList{show.layer(0, 0)->workingFileRef()->url()->fileName()});

    // There is no toggle between this selection and the next check: the open window has to pick up
    // the change by itself.
    show.controller->select({}, {show.layer(0, 1)}, {show.music}, false);
    EXPECT_EQ(PreviewShow::names(show.shownFiles()), (QStringList{show.layer(0, 1)->workingFileRef()->url()->fileName(),
                                                                  show.music->workingFileRef()->url()->fileName()}));

    show.storyboard->toggleQuicklookPanel();
    EXPECT_TRUE(show.shownFiles().isEmpty());
    // Lets work queued by the close finish before the window is opened again.
    testsupport::drainMainQueue();
    show.storyboard->toggleQuicklookPanel();
    // The reopened window takes the selection as it stands: the layer and the audio item make two
    // files.
    EXPECT_EQ(show.shownFiles().size(), 2);
}

// Counts the key presses and releases that reach a widget.
struct KeyCounter : QObject {
    int presses = 0, releases = 0;
    // Returning false lets the event go on to the widget, so counting does not change what the
    // widget does. Each comparison adds 0 or 1.
    bool eventFilter(QObject *, QEvent *event) override
    {
        presses += event->type() == QEvent::KeyPress;
        releases += event->type() == QEvent::KeyRelease;
        return false;
    }
};

TEST(StoryboardQuickLook, KeysTypedInTheWindowReachTheStoryboardAndTheFocusStaysInTheDocumentWindow)
{
    PreviewShow show;
    QWidget *pane = show.storyboard->view();
    QWidget *documentWindow = pane->window();
    auto *field = new QLineEdit(documentWindow);
    documentWindow->show();
    field->setFocus();
    // focusWidget() names the child that holds the focus within its window even when that window
    // is not the active one, so the check does not depend on window activation.
    ASSERT_EQ(documentWindow->focusWidget(), field);
    show.controller->select({}, {show.layer(0, 0)}, {}, false);
    show.storyboard->selection().showQuicklookPanel();
    SVMediaPreviewWindow *window = SVMediaPreviewWindow::shared();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(documentWindow->focusWidget(), field);

    KeyCounter counter;
    pane->installEventFilter(&counter);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // sendEvent delivers before it returns, so the counters can be read right after it. The events
    // go to the preview window while the counter sits on the storyboard pane, so a count of 1
    // means the key was handed across exactly once.
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(window, &release);
    EXPECT_EQ(counter.presses, 1);
    EXPECT_EQ(counter.releases, 1);
    pane->removeEventFilter(&counter);

    // Escape is the window's own: it closes.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
    EXPECT_TRUE(show.shownFiles().isEmpty());
}

} // namespace
