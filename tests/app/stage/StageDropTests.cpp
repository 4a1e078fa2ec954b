/*
 * Drives drags and drops onto the authoring stage with synthetic Qt events and checks what they
 * leave in the slide, the undo stack, the dragged-file cache and the failure messages. DropStage
 * sends enter, move, leave and drop either to the stage window or to the widget holding it.
 * Imports finish after the drop event has returned, so the tests spin the event loop until a
 * layer, an undo step or a failure shows up, and only then compare. Tests that look inside a
 * running import hold it back with an atomic flag polled on the import's thread. A last test
 * covers the event shield, which keeps mouse and menu events from a button beneath it.
 */
#include "AuthoringFixtures.h"
#include "StageDragFixture.h"
#include "platform/media/MediaFixtures.h"
#include "platform/media/PdfFixture.h"

#include "stage/SVEventShieldView.h"
#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "window/SVMacDocumentWindowController.h"

#include "SVAuthoringSlideshowController.h"
#include "document/SVMediaFileRef.h"
#include "document/SVProgress.h"
#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "import/HVMediaBrowserObject.h"
#include "import/SVDraggedFile.h"
#include "import/SVFilePromiseReceiver.h"
#include "import/SVMediaImporter.h"
#include "layers/SVMediaObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVRTFCodec.h"

#include "platform/foundation/UndoManager.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <gtest/gtest.h>

namespace {

using playbackfixtures::colouredPhoto;
using stagefixtures::DragStage;

// Its plain text is "Hello from RTF", the string the text test expects in a layer after the drop.
const QByteArray rtfHello = "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0\\fs24 Hello from RTF}";

// Builds a drag of local files as a URL list. The paths are not checked, so a test can also name a
// file that does not exist.
std::unique_ptr<QMimeData> files(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// Puts the bytes under the RTF type as they are, so a test can also offer empty or unreadable text
// under that type.
std::unique_ptr<QMimeData> styled(const QByteArray &rtf)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("text/rtf"), rtf);
    return data;
}

// The file closes when the QFile goes out of scope, so the bytes are on disk before a caller uses
// the returned path. A second call with the same name overwrites the first file.
QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = testsupport::temporaryFolder() + u'/' + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// The stage of DragStage with drags sent as the window system sends them: to the stage window or to the
// widget that holds it.
struct DropStage : DragStage {
    // Messages of failed imports in the order they came. Tests compare its size before and after a
    // drop to tell that an import ended in failure.
    std::vector<QString> failures;

    DropStage()
    {
        // The callback holds a pointer to this fixture, so a DropStage must stay where it was
        // built for as long as its document can report a failure.
        show.document->windowController()->showImportFailure = [this](const QString &message) {
            failures.push_back(message);
        };
    }
    SVAuthoringSlideshowController &controller() const { return show.controller(); }
    std::shared_ptr<SVSlideObject> slide() const { return controller().slideObjects()[0]; }
    qsizetype layers() const { return slide()->countOfVisualObjects(); }
    // Answers a QObject because the two receivers share no nearer type: the stage view is a
    // QWindow, its holder a QWidget. The holder is looked up by its object name and is null if
    // that name changes.
    QObject *receiver(bool container) const
    {
        if (!container)
            return stage->stageView().get();
        return stage->view()->findChild<QWidget *>(QStringLiteral("SVMacAuthoringStageViewController.stageView"));
    }
    // Enters and moves to the stage point; answers whether the stage takes the drag.
    bool over(const QMimeData &data, const QPointF &stagePoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              bool container = true, bool move = true) const
    {
        // Callers speak in stage coordinates and the events in view coordinates. Enter and move
        // events take whole pixels, hence the rounding; the drop event in drop() takes the
        // unrounded point.
        const QPoint point = stage->viewPoint(stagePoint).toPoint();
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(receiver(container), &enter);
        // A refused enter ends the attempt, and no move follows it. With `move` false the answer
        // is the enter's alone, which lets a test drop before the pointer has moved.
        if (!enter.isAccepted() || !move)
            return enter.isAccepted();
        // Once a move is sent, its answer counts: a stage that takes the enter but refuses the
        // move is reported as refusing.
        QDragMoveEvent moved(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(receiver(container), &moved);
        return moved.isAccepted();
    }
    // Ends a drag without a drop. Pass the same `container` as to over(), or the leave reaches a
    // different receiver than the enter did.
    void leave(bool container = true) const
    {
        QDragLeaveEvent left;
        QCoreApplication::sendEvent(receiver(container), &left);
    }
    // Drops at the stage point; answers whether the drop was taken.
    bool drop(const QMimeData &data, const QPointF &stagePoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              bool container = true) const
    {
        // Sends the drop alone, with no enter before it, so callers normally call over() first.
        // The answer says only that the drop was taken; its import may still be running or may
        // fail later.
        QDropEvent dropped(stage->viewPoint(stagePoint), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                           modifiers);
        QCoreApplication::sendEvent(receiver(container), &dropped);
        return dropped.isAccepted();
    }
    // A whole drag ending in a drop, and the import it starts waited for.
    bool dragAndDrop(const QMimeData &data, const QPointF &stagePoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     bool container = true)
    {
        // Taken before the first event, so that a change made while the drop event is handled is
        // seen too. Whichever of the three values moves first ends the wait. A second "Add" on top
        // of an "Add" would move none of them, so callers empty the undo stack first: canUndo()
        // then goes from false to true.
        const QString before = undo()->undoActionName();
        const size_t failuresBefore = failures.size();
        const bool canUndo = undo()->canUndo();
        if (!over(data, stagePoint, modifiers, container) || !drop(data, stagePoint, modifiers, container))
            return false;
        testsupport::spinUntil([&] {
            return undo()->canUndo() != canUndo || undo()->undoActionName() != before ||
                   failures.size() != failuresBefore;
        });
        testsupport::drainMainQueue();
        // True means the drop was taken and waited for, not that the import succeeded; callers
        // look at `failures` for that.
        return true;
    }
    // Answers nothing both for a layer that holds no media and for a media layer without an
    // identifier.
    std::optional<QString> mediaOf(const std::shared_ptr<SVVisualObject> &layer) const
    {
        const auto media = std::dynamic_pointer_cast<SVMediaObject>(layer);
        return media ? media->mediaFileIdentifier() : std::nullopt;
    }
};

// Over the bottom photo only, away from the top one.
const QPointF onBottom(-600, 300);
// Over the top photo.
const QPointF onTop(500, 0);

// Each case gets a stage of its own with two photos, index 0 at the bottom and 1 on top. With
// `replaced` at 1 the count stays 2 and the top layer takes the new media; with -1 a third layer
// appears at the back of the list, which is the top of the stack.
TEST(StageDrop, APhotoVideoOrPDFAddsALayerOrReplacesTheOneUnderItAsOneUndoStep)
{
    struct Case {
        const char *name;
        QPointF at;
        Qt::KeyboardModifiers modifiers;
        bool topIsPlaceholder;
        bool viaContainer;
        // The layer whose media the drop takes; none: a layer is added on top.
        int replaced;
        // The last field has a default so that photo cases can leave it out. The ending decides
        // how the file is made, and the whole name is looked for at the end of the layer's media
        // identifier.
        QString file = QStringLiteral("dropped.png");
    };
    const QString folder = testsupport::temporaryFolder();
    mediafixtures::writeMovie(folder + QStringLiteral("/dropped.mp4"), 3, 32, 18);
    mediafixtures::writePdf(folder + QStringLiteral("/dropped.pdf"), QSizeF(64, 36));
    const Case cases[] = {
        {"on a photo: added on top", onTop, Qt::NoModifier, false, true, -1},
        {"into the stage window itself", onBottom, Qt::NoModifier, false, false, -1},
        {"on a placeholder: replaced", onTop, Qt::NoModifier, true, true, 1},
        {"with Alt on a photo: replaced", onBottom, Qt::AltModifier, false, true, 0},
        {"with Alt on the top photo, through the window", onTop, Qt::AltModifier, false, false, 1},
        {"a video with Alt on a photo: replaced", onBottom, Qt::AltModifier, false, true, 0,
         QStringLiteral("dropped.mp4")},
        {"a video without Alt: added", onBottom, Qt::NoModifier, false, true, -1, QStringLiteral("dropped.mp4")},
        {"a PDF on a placeholder: replaced", onTop, Qt::NoModifier, true, true, 1, QStringLiteral("dropped.pdf")},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        DropStage fixture;
        fixture.top->setIsPlaceholder(entry.topIsPlaceholder);
        // Clears whatever the setup recorded. dragAndDrop() needs the empty stack to notice the
        // new step, and the closing canUndo() check needs it to prove that the drop made a single
        // step.
        fixture.undo()->removeAllActions();
        const std::vector<std::shared_ptr<SVVisualObject>> before = fixture.slide()->visualObjects();
        const std::optional<QString> bottomMedia = fixture.mediaOf(fixture.bottom);
        const std::optional<QString> topMedia = fixture.mediaOf(fixture.top);
        // Kept to show that a drop, even of a video, leaves the slide's animated state as it was.
        const bool animated = fixture.slide()->animated();
        const QString file = entry.file.endsWith(QStringLiteral(".png")) ? colouredPhoto(entry.file, Qt::red)
                                                                         : folder + u'/' + entry.file;

        // The temporary QMimeData lives until the end of the full expression, which covers the
        // enter, the move, the drop and the wait for the import.
        ASSERT_TRUE(fixture.dragAndDrop(*files({file}), entry.at, entry.modifiers, entry.viaContainer));
        EXPECT_TRUE(fixture.failures.empty());
        EXPECT_FALSE(fixture.stage->stageView()->activeDropHandler()) << "the drag has ended";
        EXPECT_TRUE(SVDraggedFileCache::mediaFiles().empty());
        EXPECT_EQ(fixture.slide()->animated(), animated);
        if (entry.replaced < 0) {
            ASSERT_EQ(fixture.layers(), 3);
            const auto added = fixture.slide()->visualObjects().back();
            // A missing identifier becomes an empty string, which does not end in the file's name,
            // so the check fails instead of throwing.
            EXPECT_TRUE(fixture.mediaOf(added).value_or(QString()).endsWith(entry.file));
            EXPECT_TRUE(fixture.controller().isSelected(added));
            EXPECT_TRUE(fixture.controller().isSelected(fixture.slide()));
            EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Add"));
        } else {
            ASSERT_EQ(fixture.layers(), 2);
            const auto target = fixture.slide()->visualObjects()[size_t(entry.replaced)];
            EXPECT_TRUE(fixture.mediaOf(target).value_or(QString()).endsWith(entry.file));
            EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Replace"));
        }

        // One undo takes the whole drop back.
        fixture.undo()->undo();
        testsupport::drainMainQueue();
        // Checked by count and by the media of both photos, because a wrongly undone replacement
        // would keep the count at 2 and show only in the media.
        EXPECT_EQ(fixture.slide()->visualObjects().size(), before.size());
        EXPECT_EQ(fixture.mediaOf(fixture.slide()->visualObjects()[0]), bottomMedia);
        EXPECT_EQ(fixture.mediaOf(fixture.slide()->visualObjects()[1]), topMedia);
        EXPECT_FALSE(fixture.undo()->canUndo());
    }
}

TEST(StageDrop, WhatTheStageRefusesChangesNothing)
{
    DropStage fixture;
    const QString photo = colouredPhoto(QStringLiteral("one.png"), Qt::red);
    const QString other = colouredPhoto(QStringLiteral("two.png"), Qt::blue);
    const QString song = writeFile(QStringLiteral("song.txt"), "just words");
    // Carries two kinds of data at once: the two files are refused as in the first case, but that
    // must not keep the styled text from being taken.
    auto twoWithText = files({photo, other});
    twoWithText->setData(QStringLiteral("text/rtf"), rtfHello);
    auto web = std::make_unique<QMimeData>();
    web->setUrls({QUrl(QStringLiteral("https://example.com/photo.png"))});
    auto garbage = std::make_unique<QMimeData>();
    // The length is spelled out because the bytes contain NULs; without it the array would end at
    // the first one, after two bytes. The 16 are the 15 written characters and the literal's
    // closing NUL.
    garbage->setData(QStringLiteral("text/uri-list"), QByteArray("\xff\xfe\0\0file:%%zz\r\n", 16));
    auto nothing = std::make_unique<QMimeData>();
    // Named variables own the data because the case table holds bare pointers into them;
    // temporaries would be gone before the loop runs.
    const auto twoPhotos = files({photo, other});
    const auto plainText = files({song});

    struct Case {
        const char *name;
        const QMimeData *data;
        bool taken;
    };
    const Case cases[] = {
        {"two photos", twoPhotos.get(), false},
        {"a plain text file", plainText.get(), false},
        {"a web address", web.get(), false},
        {"a garbled URL list", garbage.get(), false},
        {"no data the stage knows", nothing.get(), false},
        {"two photos with styled text: the text is taken", twoWithText.get(), true},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // Sent to the stage window itself: what the stage refuses the window around it may still take.
        EXPECT_EQ(fixture.over(*entry.data, onBottom, Qt::NoModifier, false), entry.taken);
        // Sent after refusals as well, so the next case enters a stage that no drag is over.
        fixture.leave(false);
    }
    EXPECT_EQ(fixture.layers(), 2);
    EXPECT_FALSE(fixture.undo()->canUndo());
    EXPECT_FALSE(fixture.stage->stageView()->activeDropHandler());
    EXPECT_TRUE(SVDraggedFileCache::mediaFiles().empty()) << "a drag that ends without a drop empties the cache";

    // While the show plays nothing is taken, and nothing is even looked at.
    fixture.show.document->setMode(SVControllerMode::playback);
    EXPECT_FALSE(fixture.over(*files({photo}), onBottom, Qt::NoModifier, false));
    EXPECT_TRUE(SVDraggedFileCache::mediaFiles().empty());
    // Sent although the enter was refused: the drop has to be turned down by itself and must not
    // rely on the enter having done so.
    EXPECT_FALSE(fixture.drop(*files({photo}), onBottom, Qt::NoModifier, false));
    fixture.show.document->setMode(SVControllerMode::authoring);
    // Gives an import that was wrongly started the chance to add its layer before the layers are
    // counted.
    testsupport::drainMainQueue();
    EXPECT_EQ(fixture.layers(), 2);
}

TEST(StageDrop, EachEntryChoosesAfreshAndForgetsTheLastTarget)
{
    DropStage fixture;
    fixture.top->setIsPlaceholder(true);
    const QString photo = colouredPhoto(QStringLiteral("again.png"), Qt::green);
    const auto photoData = files({photo});
    const auto text = styled(rtfHello);
    auto *view = fixture.stage->stageView().get();

    // Over the placeholder it lights up; leaving puts every light out and forgets the handler.
    ASSERT_TRUE(fixture.over(*photoData, onTop));
    // Counts the layers lit at this moment. A renderer without a mixin counts as unlit, and the
    // count is read afresh at each call.
    auto highlighted = [&] {
        int count = 0;
        for (const auto &entry : fixture.stage->layerRenderers())
            count += entry.mixin() && entry.mixin()->isHighlighted();
        return count;
    };
    // Exactly one: the photo at the bottom must stay dark while the placeholder above it is the
    // target.
    EXPECT_EQ(highlighted(), 1);
    fixture.leave();
    EXPECT_EQ(highlighted(), 0);
    EXPECT_FALSE(view->activeDropHandler());

    // Re-entering with other data: the text handler takes it, and the cache holds this drag's files only.
    ASSERT_TRUE(fixture.over(*text, onBottom));
    EXPECT_TRUE(view->activeDropHandler());
    // Styled text brings no files, so anything found here would be left over from the photo drag
    // before.
    EXPECT_TRUE(SVDraggedFileCache::mediaFiles().empty());
    fixture.leave();

    // A drop right after entering, without a movement, does not replace the placeholder an earlier drag
    // left under the pointer: the new drag has no target.
    ASSERT_TRUE(fixture.over(*photoData, onTop));
    fixture.leave();
    // Enters over the bottom photo without a move, after the drag before it had ended over the
    // placeholder. A target kept from that drag would turn this drop into a "Replace" with two
    // layers, where an "Add" with three is wanted.
    ASSERT_TRUE(fixture.over(*photoData, onBottom, Qt::NoModifier, true, false));
    ASSERT_TRUE(fixture.drop(*photoData, onBottom));
    ASSERT_TRUE(testsupport::spinUntil([&] { return fixture.layers() == 3; }));
    EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Add"));
    EXPECT_TRUE(fixture.top->isPlaceholder());
}

// The X server ignores a request for the keyboard that carries a time older than its last change of the
// keyboard's owner, and the program stamps its requests with the time of the last X event it read. Windows
// of earlier tests in the same process changed the owner after that, which no user's session has to fear:
// a property change of the window brings a fresh time in, as the pointer's movement over it does for a user.
void refreshWindowSystemTime(QWidget &window)
{
    // Only an X server keeps such a time; the offscreen platform hands the keyboard over at once.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    // Watches the raw events for a property change and only takes note of it. It returns false so
    // that Qt still handles the event and reads the new time from it.
    struct PropertyChangeSeen : QAbstractNativeEventFilter {
        bool seen = false;
        bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
        {
            constexpr unsigned char propertyNotify = 28;
            // The event's kind is in its first byte, whose top bit marks an event another client
            // sent. Masking the bit off makes both forms match: 0x9c & 0x7f is 0x1c, which is 28.
            if (type == "xcb_generic_event_t" &&
                (*static_cast<const unsigned char *>(message) & 0x7f) == propertyNotify)
                seen = true;
            return false;
        }
    } filter;
    QCoreApplication::instance()->installNativeEventFilter(&filter);
    // The added space makes the title differ from the old one; setting an equal title would change
    // no property and bring no event. Each call leaves the title one space longer.
    window.setWindowTitle(window.windowTitle() + QStringLiteral(" "));
    // Waits while the filter is still installed, as the event comes back from the server later. If
    // none comes within ten seconds the test is marked failed but goes on.
    EXPECT_TRUE(testsupport::spinUntil([&] { return filter.seen; }, std::chrono::seconds(10)));
    QCoreApplication::instance()->removeNativeEventFilter(&filter);
}

TEST(StageDrop, AfterADropTheStageHasTheKeyboardAndCtrlZUndoesTheDrop)
{
    DropStage fixture;
    QWidget *window = fixture.stage->view()->window();
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(testsupport::spinUntil([&] { return window->isVisible(); }));
    // The keyboard is elsewhere in the window when the drag comes.
    auto *elsewhere = new QLineEdit(window);
    elsewhere->show();
    elsewhere->setFocus();
    // Must hold before the drag starts, or the later check that the line edit has lost the
    // keyboard would prove nothing.
    ASSERT_TRUE(testsupport::spinUntil([&] { return elsewhere->hasFocus(); }, std::chrono::seconds(10)));
    // The import is held until the keyboard has been looked at: the control bar that shows for the new
    // layer is a window of its own, which some platforms activate when it shows.
    auto released = std::make_shared<std::atomic_bool>(false);
    // Runs on the import's thread, hence the atomic flag. The lambda shares ownership of the flag,
    // so it stays valid for as long as the importer keeps the callback.
    fixture.show.document->windowController()->mediaImporter()->willImportFileInBackground = [released](const QUrl &) {
        while (!*released)
            QThread::msleep(5);
    };
    const auto data = files({colouredPhoto(QStringLiteral("keys.png"), Qt::yellow)});
    // Comes right before the drag, after the focus changes above, so that the stage's own request
    // for the keyboard carries a recent time.
    refreshWindowSystemTime(*window);
    ASSERT_TRUE(fixture.over(*data, onBottom));
    ASSERT_TRUE(fixture.drop(*data, onBottom));
    // The keyboard is the stage window's: the container hands its focus on to the window it holds.
    QWindow *stageWindow = fixture.stage->stageView().get();
    // Focus is compared between windows, not widgets, because the stage view is a QWindow of its
    // own. The line edit must have lost the focus at the same time.
    EXPECT_TRUE(testsupport::spinUntil([&] { return QGuiApplication::focusWindow() == stageWindow; },
                                       std::chrono::seconds(10)));
    EXPECT_FALSE(elsewhere->hasFocus());
    *released = true;
    ASSERT_TRUE(testsupport::spinUntil([&] { return fixture.layers() == 3; }));
    testsupport::drainMainQueue();

    // Ctrl+Z is the window's Undo command.
    QAction *undoCommand = nullptr;
    // Looks through the actions of all top-level widgets and keeps the first that has the
    // platform's standard Undo shortcut. The action is triggered directly, so this shows that the
    // command is bound to the key, not that a key press travels to it.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        for (QAction *action : widget->findChildren<QAction *>()) {
            if (!undoCommand && action->shortcut() == QKeySequence(QKeySequence::Undo))
                undoCommand = action;
        }
    }
    ASSERT_TRUE(undoCommand);
    undoCommand->trigger();
    testsupport::drainMainQueue();
    EXPECT_EQ(fixture.layers(), 2) << "Ctrl+Z takes the whole drop back";
    EXPECT_FALSE(fixture.undo()->canUndo());
    delete elsewhere;
}

TEST(StageDrop, ImageBytesArePromisedWrittenOnlyWhenDroppedAndRemovedOnceImported)
{
    DropStage fixture;
    // The picture is encoded in memory, so the drag carries only image bytes and no URL. A file
    // has to be made from them before they can be imported.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("image/png"), png);

    ASSERT_TRUE(fixture.over(*data, onBottom));
    ASSERT_EQ(SVDraggedFileCache::mediaFiles().size(), 1u);
    // Held weakly on purpose: a shared pointer here would keep the receiver alive, and the wait
    // for its end further down could not succeed.
    const std::weak_ptr<SVDraggedFile> promised = SVDraggedFileCache::mediaFiles().front();
    // The bare pointer outlives the temporary from lock() only because the cache still owns the
    // receiver. It is used before the drop and not after.
    auto *receiver = dynamic_cast<SVFilePromiseReceiver *>(promised.lock().get());
    ASSERT_TRUE(receiver);
    EXPECT_FALSE(receiver->isStarted()) << "nothing is written before the drop";
    ASSERT_TRUE(fixture.drop(*data, onBottom));
    QString written;
    // Catches the path while the receiver is alive, since it goes away once the import is done.
    // Expiry ends the wait as well, so a path that was missed fails at the next assertion instead
    // of using up the whole time.
    ASSERT_TRUE(testsupport::spinUntil([&] {
        const auto alive = std::dynamic_pointer_cast<SVFilePromiseReceiver>(promised.lock());
        if (alive && !alive->receivedFiles().isEmpty())
            written = alive->receivedFiles().front().toLocalFile();
        return !written.isEmpty() || promised.expired();
    }));
    ASSERT_FALSE(written.isEmpty());
    EXPECT_TRUE(written.startsWith(QDir::tempPath()));
    ASSERT_TRUE(testsupport::spinUntil([&] { return fixture.layers() == 3; }));
    EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Add"));
    const auto added = std::dynamic_pointer_cast<SVMediaObject>(fixture.slide()->visualObjects().back());
    ASSERT_TRUE(added);
    // The layer's file is the package's copy; the promised file went with its receiver.
    EXPECT_TRUE(QFileInfo::exists(added->workingFileRef() && added->workingFileRef()->url()
                                      ? added->workingFileRef()->url()->toLocalFile()
                                      : QString()));
    ASSERT_TRUE(testsupport::spinUntil([&] { return promised.expired(); }));
    // Looks at the folder around the written file, so an empty folder left behind counts as a
    // failure too.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !QFileInfo::exists(QFileInfo(written).path()); }))
        << "the promised file stays behind";
}

// In each case the stage takes both the enter and the drop, so the bad content or the missing file
// comes to light only in the import. The layers and the undo stack must then be untouched.
TEST(StageDrop, AFailedImportIsToldAndChangesNothing)
{
    DropStage fixture;
    struct Case {
        const char *name;
        std::unique_ptr<QMimeData> data;
    };
    Case cases[] = {
        {"a photo that is no photo", files({writeFile(QStringLiteral("broken.png"), "not an image at all")})},
        {"an RTF file that does not parse", files({writeFile(QStringLiteral("broken.rtf"), "no RTF in here")})},
        {"a file that went missing", files({testsupport::temporaryFolder() + QStringLiteral("/gone.png")})},
    };
    for (Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // All cases share one stage, so messages pile up and each case compares with its own
        // starting count. After the queue has drained the count must be exactly one higher, which
        // also rules out a failure told twice.
        const size_t before = fixture.failures.size();
        ASSERT_TRUE(fixture.over(*entry.data, onBottom));
        ASSERT_TRUE(fixture.drop(*entry.data, onBottom));
        ASSERT_TRUE(testsupport::spinUntil([&] { return fixture.failures.size() > before; }));
        testsupport::drainMainQueue();
        EXPECT_EQ(fixture.failures.size(), before + 1);
        EXPECT_EQ(fixture.layers(), 2);
        EXPECT_FALSE(fixture.undo()->canUndo());
    }
}

TEST(StageDrop, AVisualDropKeepsAProgressForOneItemWhileItsImportRunsAndEndsItEitherWay)
{
    DropStage fixture;
    const auto view = fixture.stage->stageView();
    auto released = std::make_shared<std::atomic_bool>(false);
    // Holds the import on its own thread until the flag is set, so the progress can be examined at
    // a known moment instead of in a race with a short import.
    fixture.show.document->windowController()->mediaImporter()->willImportFileInBackground = [released](const QUrl &) {
        while (!*released)
            QThread::msleep(5);
    };
    const auto held = files({colouredPhoto(QStringLiteral("held.png"), Qt::green)});
    ASSERT_TRUE(fixture.over(*held, onBottom));
    ASSERT_TRUE(fixture.drop(*held, onBottom));
    // While the photo is imported: one item, the browser's loading reports into it, nothing shown yet.
    const std::shared_ptr<SVProgress> progress = view->progress();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->totalUnitCount(), 1);
    // The browser's parent is reached without any instance, so it is not tied to this stage. That
    // is why its release is checked after both the good and the failed import.
    EXPECT_EQ(HVMediaBrowser::globalParent(), progress);
    EXPECT_EQ(view->progressRetainCount(), 1);
    EXPECT_FALSE(view->isShowingProgress());
    *released = true;
    ASSERT_TRUE(testsupport::spinUntil([&] { return fixture.layers() == 3; }));
    testsupport::drainMainQueue();
    EXPECT_FALSE(view->progress());
    EXPECT_FALSE(HVMediaBrowser::globalParent());
    EXPECT_EQ(view->progressRetainCount(), 0);

    // A failed import ends it as well.
    const auto broken = files({writeFile(QStringLiteral("broken-progress.png"), "not an image")});
    ASSERT_TRUE(fixture.over(*broken, onBottom));
    ASSERT_TRUE(fixture.drop(*broken, onBottom));
    ASSERT_TRUE(testsupport::spinUntil([&] { return !fixture.failures.empty(); }));
    testsupport::drainMainQueue();
    EXPECT_FALSE(view->progress());
    EXPECT_FALSE(HVMediaBrowser::globalParent());
    EXPECT_EQ(view->progressRetainCount(), 0);
}

TEST(StageDrop, TextBecomesATextLayerOrFillsTheTextUnderIt)
{
    const QString rtfFile = writeFile(QStringLiteral("letter.rtf"), rtfHello);
    // An RTFD document is a folder with its text in TXT.rtf, so the drag names a directory rather
    // than a file.
    const QString rtfd = testsupport::temporaryFolder() + QStringLiteral("/folder.rtfd");
    QDir().mkpath(rtfd);
    QFile rtfdText(rtfd + QStringLiteral("/TXT.rtf"));
    ASSERT_TRUE(rtfdText.open(QIODevice::WriteOnly));
    rtfdText.write(rtfHello);
    // Closed by hand because the QFile lives until the end of the test; otherwise the bytes could
    // still sit in its buffer when the import reads the folder.
    rtfdText.close();
    struct Case {
        const char *name;
        std::unique_ptr<QMimeData> data;
        bool onText;
        Qt::KeyboardModifiers modifiers;
        bool placeholder;
        // The expected undo name, which also picks what is checked: "Add" means the new top layer
        // and one layer more, "Replace" the existing text layer and an unchanged count.
        const char *step;
    };
    Case cases[] = {
        {"styled text on a photo", styled(rtfHello), false, Qt::NoModifier, false, "Add"},
        {"an RTF file", files({rtfFile}), false, Qt::NoModifier, false, "Add"},
        {"an RTFD folder", files({rtfd}), false, Qt::NoModifier, false, "Add"},
        {"styled text on a placeholder text", styled(rtfHello), true, Qt::NoModifier, true, "Replace"},
        {"an RTF file with Alt on a text", files({rtfFile}), true, Qt::AltModifier, false, "Replace"},
        {"styled text on a text without Alt", styled(rtfHello), true, Qt::NoModifier, false, "Add"},
    };
    for (Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        DropStage fixture;
        auto text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
        text->setText(SVRTFCodec::read("{\\rtf1 old words}"));
        text->setIsPlaceholder(entry.placeholder);
        // Index 2 puts the text above the two photos, so the stage starts this test with three
        // layers: an "Add" ends at four, a "Replace" stays at three.
        fixture.controller().insert(text, fixture.slide(), 2);
        // Drawn now: the layer's size is its picture's.
        text->bitmapImage();
        fixture.stage->view()->resize(1088, 668);
        testsupport::drainMainQueue();
        // Inserting the text may have recorded a step; with the stack emptied, the drop's step is
        // the only one to wait for and to undo.
        fixture.undo()->removeAllActions();
        // The text lies at the stage's centre, above both photos.
        const QPointF at = entry.onText ? QPointF(0, 0) : onBottom;
        const qsizetype before = fixture.layers();

        ASSERT_TRUE(fixture.dragAndDrop(*entry.data, at, entry.modifiers));
        EXPECT_TRUE(fixture.failures.empty());
        EXPECT_EQ(fixture.undo()->undoActionName(), QString::fromLatin1(entry.step));
        const auto shown = std::dynamic_pointer_cast<SVTextObject>(
            QString::fromLatin1(entry.step) == QLatin1String("Add") ? fixture.slide()->visualObjects().back() : text);
        ASSERT_TRUE(shown);
        // A layer without text yields an empty string here, which fails the comparison instead of
        // throwing.
        EXPECT_EQ(shown->text().value_or(SVAttributedString()).string(), QStringLiteral("Hello from RTF"));
        EXPECT_EQ(fixture.layers(), before + (QString::fromLatin1(entry.step) == QLatin1String("Add") ? 1 : 0));
        fixture.undo()->undo();
        testsupport::drainMainQueue();
        EXPECT_EQ(fixture.layers(), before);
        // Holds for both outcomes: after an "Add" the old text must never have been touched, after
        // a "Replace" the undo must have brought it back.
        EXPECT_EQ(text->text().value_or(SVAttributedString()).string(), QStringLiteral("old words"));
    }
}

// The stage takes the drag on the strength of its type, even for empty bytes. Whether the text can
// be read is settled at the drop, which is then refused without starting an import.
TEST(StageDrop, StyledTextThatDoesNotReadIsRefusedAtTheDrop)
{
    DropStage fixture;
    for (const QByteArray &bytes : {QByteArray(), QByteArray("plain words, no RTF")}) {
        SCOPED_TRACE(bytes.toStdString());
        const auto data = styled(bytes);
        ASSERT_TRUE(fixture.over(*data, onBottom));
        EXPECT_FALSE(fixture.drop(*data, onBottom));
    }
    testsupport::drainMainQueue();
    EXPECT_EQ(fixture.layers(), 2);
    EXPECT_FALSE(fixture.undo()->canUndo());
}

} // namespace

namespace {

// A snippet of slides with the given numbers of photo layers, the first slide named "Welcome" (unless
// `unnamed`) and its bottom layer discardable when asked.
QString writeSnippet(const QString &name, std::initializer_list<int> layers, bool discardableBottom = false,
                     bool unnamed = false)
{
    const QUrl url = QUrl::fromLocalFile(testsupport::temporaryFolder() + u'/' + name);
    authoringfixtures::Show snippet;
    snippet.build(layers);
    if (!unnamed)
        snippet.slide(0)->setName(QStringLiteral("Welcome"));
    // The first layer in the list is the bottom one. Asking for this needs a first slide with at
    // least one layer, and that layer must be a media object.
    if (discardableBottom)
        std::dynamic_pointer_cast<SVMediaObject>(snippet.slide(0)->visualObjects().front())->setDiscardable(true);
    EXPECT_FALSE(authoringfixtures::saveAndWait(*snippet.document, url).error);
    // The snippet's own document is closed and the queue drained before the path is handed out, so
    // the tests work with the saved file alone.
    snippet.document->documentWillClose();
    testsupport::drainMainQueue();
    return url.toLocalFile();
}

TEST(StageDrop, AOneSlideSnippetMergesIntoTheSlideShownAsOneStep)
{
    struct Case {
        const char *name;
        QString snippet;
        // Layers the slide gains; the discardable one stays out of a slide that has layers.
        int gained;
        // Nothing changes: no step is named, none is left to undo.
        bool changes = true;
    };
    // The snippets are written here, once, before the first stage is built. On a stage with two
    // layers the cases end at 4, 3 and 2 layers.
    const Case cases[] = {
        {"two layers", writeSnippet(QStringLiteral("two.svs"), {2}), 2},
        {"a discardable bottom layer", writeSnippet(QStringLiteral("discardable.svs"), {2}, true), 1},
        {"an empty unnamed slide", writeSnippet(QStringLiteral("empty.svs"), {0}, false, true), 0, false},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        DropStage fixture;
        const std::vector<std::shared_ptr<SVVisualObject>> before = fixture.slide()->visualObjects();
        const auto nameBefore = fixture.slide()->name();
        // An earlier step that a drop changing nothing must leave as it is.
        fixture.undo()->beginUndoGrouping();
        fixture.transform()->setX(510);
        fixture.undo()->endUndoGrouping();
        fixture.undo()->setActionName(QStringLiteral("Earlier"));
        // A precondition: if the earlier step had not taken this name, the later checks that it is
        // still on top would mean nothing.
        ASSERT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Earlier"));
        ASSERT_TRUE(fixture.over(*files({entry.snippet}), onBottom));
        ASSERT_TRUE(fixture.drop(*files({entry.snippet}), onBottom));
        // A drop that changes nothing shows nothing to wait for: it is given the time a change takes.
        testsupport::spinUntil([&] { return entry.gained > 0 && fixture.layers() == 2 + entry.gained; },
                               std::chrono::seconds(entry.changes ? 60 : 2));
        testsupport::drainMainQueue();
        EXPECT_TRUE(fixture.failures.empty());
        EXPECT_EQ(fixture.layers(), 2 + entry.gained);
        if (!entry.changes) {
            EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Earlier")) << "another step was renamed";
            EXPECT_EQ(fixture.slide()->name(), nameBefore);
            // The checks below are about a step that was made; here an undo would take back the
            // earlier move instead.
            continue;
        }
        EXPECT_EQ(fixture.slide()->name(), QStringLiteral("Welcome"));
        EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Insert"));
        // What was inserted is selected, nothing else.
        for (const auto &layer : fixture.slide()->visualObjects()) {
            // Compares objects, not contents: a layer that was not in the list before the drop
            // came with the snippet. Both old photos must therefore be deselected.
            const bool inserted = std::find(before.begin(), before.end(), layer) == before.end();
            EXPECT_EQ(fixture.controller().isSelected(layer), inserted);
        }
        fixture.undo()->undo();
        testsupport::drainMainQueue();
        // The same objects in the same order, not equal copies. With "Earlier" on top again after
        // one undo, the layers and the slide's name are shown to have changed in a single step.
        EXPECT_EQ(fixture.slide()->visualObjects(), before);
        EXPECT_EQ(fixture.slide()->name(), nameBefore);
        EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Earlier"));
    }
}

TEST(StageDrop, ASnippetOfSeveralSlidesIsNotTheStages)
{
    DropStage fixture;
    // Three slides with one photo each. The file is written the same way as the one-slide snippets
    // the stage does take, so the number of slides is what sets it apart.
    const auto data = files({writeSnippet(QStringLiteral("three.svs"), {1, 1, 1})});
    EXPECT_FALSE(fixture.over(*data, onBottom, Qt::NoModifier, false));
    fixture.leave(false);
    EXPECT_EQ(fixture.layers(), 2);
    EXPECT_FALSE(fixture.undo()->canUndo());
}

} // namespace

namespace {

TEST(EventShield, NothingBeneathTheShieldReactsToClicksOrAsksForAMenu)
{
    QWidget window;
    window.resize(200, 100);
    auto *button = new QPushButton(QStringLiteral("Beneath"), &window);
    button->setGeometry(0, 0, 200, 100);
    // With this policy the button answers a menu request with a signal, which can be counted,
    // instead of opening a menu.
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    int clicks = 0;
    int menus = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(button, &QWidget::customContextMenuRequested, [&] { ++menus; });
    // A sibling of the button, made after it and therefore stacked above it. It is made before the
    // window is shown so that it appears along with it; childAt() passes over hidden widgets.
    auto *shield = new SVEventShieldView(&window);
    shield->setGeometry(0, 0, 200, 100);
    window.show();

    // Events go where the window system sends them: to the widget under the pointer, the shield.
    QWidget *under = window.childAt(50, 50);
    ASSERT_EQ(under, shield);
    const QPointF point(50, 50);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}) {
        // The buttons argument is the state after the event: the left button is down during press
        // and move and up at the release.
        QMouseEvent event(type, point, window.mapToGlobal(point), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(under, &event);
    }
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(50, 50), window.mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(under, &menu);
    testsupport::drainMainQueue();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(menus, 0);
    EXPECT_TRUE(menu.isAccepted()) << "the menu request went past the shield";

    // Without the shield the same events reach the button.
    delete shield;
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, point, window.mapToGlobal(point), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.childAt(50, 50), &event);
    }
    EXPECT_EQ(clicks, 1);
}

} // namespace
