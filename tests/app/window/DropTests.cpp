/*
 * Sends drag and drop events to a document window and checks what they leave in the document:
 * layers, slides, undo steps and failure messages. Files come from the fixture, are packed into a
 * text/uri-list payload and delivered by a helper that waits until the import has shown a result.
 * That helper insists on acceptance, so the tests of refused drops ask the acceptance check or
 * send the events themselves. Document, folder and failure list belong to the fixture and are
 * shared by the helpers and the test bodies.
 */
#include "ImportFixtures.h"

#include "window/SVWindowFileDrop.h"

#include "layers/SVMediaObject.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"

#include <QApplication>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>

namespace {

using importfixtures::ImportTest;

// Percent-encodes the URLs and ends each with CRLF, the line form of text/uri-list. No URLs give
// an empty payload that still has the type. The events below carry only a raw pointer to this
// data, so the caller must keep it alive until they are handled.
std::unique_ptr<QMimeData> uriList(const QList<QUrl> &urls)
{
    auto data = std::make_unique<QMimeData>();
    QByteArray list;
    for (const QUrl &url : urls)
        list += url.toEncoded() + "\r\n";
    data->setData(QStringLiteral("text/uri-list"), list);
    return data;
}

class DropTest : public ImportTest {
protected:
    // Drops on the window as the file manager would and waits until the import has ended.
    void drop(const QList<QUrl> &urls)
    {
        SVMacDocumentWindow *window = document->windowController()->window();
        // Both members are callables that can be unset. A failed ASSERT leaves only this helper,
        // not the test that called it.
        ASSERT_TRUE(window->canAcceptDrop);
        ASSERT_TRUE(window->performDrop);
        const auto data = uriList(urls);
        // Taken before any event is sent, since the wait below recognises the end of the import by
        // a change in either count.
        const qsizetype before = layerCount();
        const qsizetype failuresBefore = failures.size();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &dropped);
        ASSERT_TRUE(dropped.isAccepted());
        // Either outcome ends the wait: two new layers turn 0 into 2, a refused file adds one
        // failure. An import that changes neither count makes this assertion fail.
        ASSERT_TRUE(
            testsupport::spinUntil([&] { return layerCount() != before || failures.size() != failuresBefore; }));
        // Runs what is still queued on the main queue, so that the caller's checks see the settled
        // document.
        testsupport::drainMainQueue();
    }

    qsizetype layerCount() const
    {
        qsizetype count = 0;
        for (const auto &slide : document->slideObjects())
            count += slide->countOfVisualObjects();
        return count;
    }
    // Names follow slide order, then layer order within the slide. A layer that is no media object
    // gives an empty string, so it still takes its place in the comparison.
    QStringList layerFileNames() const
    {
        QStringList names;
        for (const auto &slide : document->slideObjects()) {
            for (const auto &layer : slide->visualObjects()) {
                const auto media = std::dynamic_pointer_cast<SVMediaObject>(layer);
                names << (media ? QUrl(media->mediaFileIdentifier().value_or(QString())).fileName() : QString());
            }
        }
        return names;
    }
};

TEST_F(DropTest, TheWindowTakesLocalFilesWhileTheDocumentIsOpen)
{
    SVMacDocumentWindow *window = document->windowController()->window();
    struct Case {
        const char *name;
        QList<QUrl> urls;
        bool accepted;
    };
    // One remote URL is enough to refuse the whole drop, even beside a local picture; a folder
    // counts as a local file.
    const Case cases[] = {
        {"files", {jpeg("a.jpg"), QUrl::fromLocalFile(folder)}, true},
        {"a web address", {jpeg("b.jpg"), QUrl("https://example.org/c.jpg")}, false},
        {"nothing", {}, false},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(window->canAcceptDrop(*uriList(entry.urls)), entry.accepted);
    }
    QMimeData text;
    text.setText(QStringLiteral("just words"));
    EXPECT_FALSE(window->canAcceptDrop(text));

    // One local JPEG would be taken while the document is open, so the refusal below comes from
    // the closing alone.
    const auto files = uriList({jpeg("d.jpg")});
    appfixtures::closeWithoutAsking(*document);
    EXPECT_FALSE(SVWindowFileDrop::canAccept(*document, *files));
}

TEST_F(DropTest, ADropTheStageRefusesAndAnyWhileTheShowPlaysChangeNothing)
{
    SVMacDocumentWindow *window = document->windowController()->window();
    window->show();
    document->authoringController()->insertBlankSlide(0);
    // Inserting the slide must not count as a step, because canUndo is later read as a sign that a
    // drop changed something.
    document->undoManager()->removeAllActions();
    testsupport::drainMainQueue();
    auto *stage = window->findChild<QWidget *>(QStringLiteral("SVMacAuthoringStageViewController.stageView"));
    ASSERT_TRUE(stage && stage->isVisible());
    struct Case {
        const char *name;
        QWidget *target;
        SVControllerMode mode;
    };
    // Over the stage the drag goes to the stage first, which takes no two files; elsewhere to the window.
    const Case cases[] = {
        {"two files over the stage", stage, SVControllerMode::authoring},
        {"two files over the stage while the show plays", stage, SVControllerMode::playback},
        {"two files beside the stage while the show plays", window, SVControllerMode::playback},
    };
    const auto data = uriList({jpeg("one.jpg"), jpeg("two.jpg")});
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        document->setMode(entry.mode);
        // Event positions are in the coordinates of the widget that receives them, hence the
        // stage's own centre.
        const QPoint at = entry.target == stage ? stage->rect().center() : QPoint(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(entry.target, &enter);
        EXPECT_FALSE(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(entry.target, &dropped);
        EXPECT_FALSE(dropped.isAccepted());
        // The condition is never met, so this spins for the whole 300 ms and gives an import
        // started by mistake time to show itself.
        testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(300));
        testsupport::drainMainQueue();
        EXPECT_EQ(document->slideObjects().size(), 1);
        EXPECT_EQ(layerCount(), 0);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        EXPECT_FALSE(document->undoManager()->canUndo());
        // Each case sets its own mode, but the document goes back to authoring after the last one
        // too.
        document->setMode(SVControllerMode::authoring);
    }
}

TEST_F(DropTest, DroppedFilesBecomeLayersAtThePlayheadInOneUndoStep)
{
    document->authoringController()->insertBlankSlide(0);
    document->authoringController()->insertBlankSlide(1);
    // The playhead stands on the second slide, so layers landing on the first would show that it
    // was ignored.
    document->authoringController()->setPlayhead(1, false, false);
    document->undoManager()->removeAllActions();

    drop({jpeg("first.jpg"), movie("second.mp4")});
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    ASSERT_EQ(layerCount(), 2);
    EXPECT_EQ(document->slideObjects()[0]->countOfVisualObjects(), 0);
    EXPECT_EQ(layerFileNames(), (QStringList{"first.jpg", "second.mp4"}));
    EXPECT_EQ(document->authoringController()->playhead(), 1);
    EXPECT_EQ(document->undoManager()->undoActionName(), QStringLiteral("Insert"));

    // One undo has to take the count from 2 to 0; a step for each file would leave one layer
    // behind.
    document->undoManager()->undo();
    EXPECT_EQ(layerCount(), 0);
}

TEST_F(DropTest, AnUnsupportedFileIsNamedAndLeavesTheDocumentUnchanged)
{
    const qsizetype slides = document->slideObjects().size();
    drop({jpeg("fine.jpg"), file("notes.txt", "words")});
    // One failure for two files: the good picture is held back together with the unsupported one,
    // and no working copy of it stays behind.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().contains(QStringLiteral("notes.txt"))) << failures.front().toStdString();
    EXPECT_EQ(layerCount(), 0);
    EXPECT_EQ(document->slideObjects().size(), slides);
    EXPECT_TRUE(workingFiles().isEmpty());
    EXPECT_FALSE(document->undoManager()->canUndo());
}

TEST_F(DropTest, APhotoCutShortIsNamedAsDamaged)
{
    const QByteArray bytes = mediafixtures::busyJpeg(320, 240);
    // The first half keeps the opening bytes that mark a JPEG, so the file is recognised but its
    // picture data ends early.
    const QUrl cut = file("cut.jpg", bytes.left(bytes.size() / 2));
    drop({cut});
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.front(), QStringLiteral("The file “cut.jpg” is damaged or incomplete. Nothing was imported."));
    EXPECT_EQ(layerCount(), 0);
}

TEST_F(DropTest, AFolderGivesTheLayersOfItsFilesInNameOrder)
{
    const QString dropped = QDir(folder).filePath(QStringLiteral("holiday"));
    ASSERT_TRUE(QDir().mkpath(dropped + "/day 2"));
    // The fixture's file makers write into this folder, so from here on they fill the one that
    // will be dropped.
    folder = dropped;
    // Made in reverse order, so that a.jpg before b.jpg in the result cannot come from the order
    // of creation.
    jpeg("b.jpg");
    jpeg("a.jpg");
    // Inside a folder, unsupported and hidden files are passed over without a failure, unlike an
    // unsupported file dropped by itself.
    file("readme.txt", "left out");
    file(".hidden.jpg", "left out too");
    jpeg("day 2/c.jpg");
    drop({QUrl::fromLocalFile(dropped)});
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(layerFileNames(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
}

} // namespace
