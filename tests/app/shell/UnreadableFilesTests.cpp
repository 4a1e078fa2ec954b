#include "ShellFixtures.h"

#include "assistants/SVMacLocateMissingMediaFileCell.h"
#include "assistants/SVMacLocateMissingMediaFileList.h"
#include "assistants/SVMacMissingFilesAssistantView.h"
#include "assistants/SVMacMissingFilesAssistantViewController.h"
#include "storyboard/SVStoryboardInsertCommands.h"
#include "window/SVMacDocumentWindowController.h"

#include "controls/SVModalSheetController.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"
#include "platform/media/MediaFixtures.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>

namespace {

using shellfixtures::Prompts;

// Every file of a package with its size and a digest of its bytes: what a refused file must leave as it was.
QStringList packageOnDisk(const QUrl &package)
{
    QStringList entries;
    QDirIterator files(package.toLocalFile(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        entries << QDir(package.toLocalFile()).relativeFilePath(path) + u' ' +
                       QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
    }
    entries.sort();
    return entries;
}

// A track of `count` points on a line across the Alps, written as a recording device writes it.
void writeLongTrack(const QString &path, int count)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><trkseg>\n");
    QByteArray block;
    for (int i = 0; i < count; ++i) {
        block += "<trkpt lat=\"" + QByteArray::number(46.0 + i * 1e-6, 'f', 6) + "\" lon=\"" +
                 QByteArray::number(7.0 + i * 2e-6, 'f', 6) + "\"><ele>" + QByteArray::number(400 + i % 900) +
                 "</ele></trkpt>\n";
        if (block.size() > 1 << 20) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block + "</trkseg></trk></gpx>\n");
}

// Nested entities that would grow to gigabytes if they were expanded.
QByteArray entityBomb()
{
    QByteArray markup = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n<!ENTITY e0 \"lollollollollollollollollollol\">\n";
    for (int level = 1; level <= 9; ++level) {
        markup += "<!ENTITY e" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            markup += "&e" + QByteArray::number(level - 1) + ';';
        markup += "\">\n";
    }
    return markup + "]>\n<gpx version=\"1.1\"><wpt lat=\"46\" lon=\"7\"><name>&e9;</name></wpt></gpx>\n";
}

// A saved show whose slides each hold a photo whose file has gone, each under a path of its own.
QUrl packageMissing(int count)
{
    auto document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    const QString gone = testsupport::temporaryFolder() + QStringLiteral("/gone");
    for (int i = 0; i < count; ++i) {
        auto photo = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        const QUrl file = QUrl::fromLocalFile(gone + QStringLiteral("/photo %1.jpg").arg(i));
        photo->setWorkingFileRef(SVMediaFileRef::make(file));
        photo->setOriginalFileRef(SVAbsoluteFileRef::make(file));
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->insertObjectInVisualObjects(photo, 0);
        slides.push_back(slide);
    }
    document->setSlideObjects(slides);
    document->attachModelAfterReading();
    const QUrl url = QUrl::fromLocalFile(testsupport::temporaryFolder() + QStringLiteral("/Lost photos.svs"));
    EXPECT_TRUE(authoringfixtures::saveAndWait(*document, url).written);
    document->close();
    testsupport::drainMainQueue();
    return url;
}

enum class Through { images, videos, audio, map, opening };

struct Case {
    const char *name; // of the file or package the user picks
    Through through;
    std::function<void(const QString &path)> make;
    const char *why; // the words that tell the reason
};

// A saved show open in its window, with the problems its commands report collected.
class UnreadableFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        showURL = shellfixtures::package(QStringLiteral("Open show"));
        show = controller().openDocument(showURL);
        ASSERT_TRUE(show && show->windowController());
        show->windowController()->reportCommandProblem = [this](const QString &message) { problems << message; };
        commands = show->windowController()->insertCommands();
    }

    static SVMacDocumentController &controller() { return SVMacDocumentController::shared(); }
    // The file the next insert command's file dialog answers with.
    void choose(const QString &path)
    {
        commands->chooseFiles = [path](const SVStoryboardInsertCommands::FileRequest &) {
            return QList<QUrl>{QUrl::fromLocalFile(path)};
        };
    }

    Prompts prompts;
    QUrl showURL;
    std::shared_ptr<SVMacAuthoringDocument> show;
    std::shared_ptr<SVStoryboardInsertCommands> commands;
    QStringList problems;
};

// Files from elsewhere that are not what they claim, each given to the open show through the window's own
// commands: Insert Images, Videos, Audio and Map, and File > Open for damaged packages. The program stays up
// and answers within the time of an ordinary import, names the file and says why, and the open show, its
// undo history and its package on disk stay as they were.
TEST_F(UnreadableFiles, EachIsNamedWithItsReasonAndLeavesTheOpenShowAsItWas)
{
    const QString folder = testsupport::temporaryFolder() + QStringLiteral("/from elsewhere");
    ASSERT_TRUE(QDir().mkpath(folder));

    const auto write = [](const QByteArray &bytes) {
        return [bytes](const QString &path) { mediafixtures::writeFile(path, bytes); };
    };
    const QByteArray photo = mediafixtures::busyJpeg(320, 240);
    const Case cases[] = {
        {"Cut short.jpg", Through::images, write(photo.left(photo.size() / 2)), "damaged or incomplete"},
        {"Enormous.png", Through::images, write(mediafixtures::pngHeaderOnly(100000, 100000)), "cannot be read"},
        {"Silence.mp3", Through::audio, write(QByteArray()), "no sound"},
        {"Letter.mp4", Through::videos, write("Dear friends, the holiday was lovely.\n"), "cannot be read"},
        {"Blank.mov", Through::videos,
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(qint64(1) << 30)); // sparse: a gigabyte of nothing
         },
         "cannot be read"},
        {"Bomb.gpx", Through::map, write(entityBomb()), "cannot be read"},
        {"Cut plist.svs", Through::opening,
         [&](const QString &path) {
             const QUrl whole = shellfixtures::package(QStringLiteral("Whole"));
             ASSERT_TRUE(QDir().rename(whole.toLocalFile(), path));
             QFile plist(path + QStringLiteral("/Slideshow.plist"));
             ASSERT_TRUE(plist.open(QIODevice::ReadWrite));
             ASSERT_TRUE(plist.resize(plist.size() / 2));
         },
         "damaged or incomplete"},
    };

    const qsizetype slides = show->slideObjects().size();
    const QStringList onDisk = packageOnDisk(showURL);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + u'/' + QString::fromUtf8(c.name);
        c.make(path);
        problems.clear();
        prompts.errors.clear();
        choose(path);
        switch (c.through) {
        case Through::images:
        case Through::videos:
        case Through::map: {
            const QStringList types = c.through == Through::images   ? QStringList{QStringLiteral("public.image")}
                                      : c.through == Through::videos ? QStringList{QStringLiteral("public.movie")}
                                                                     : QStringList{QStringLiteral("gpx")};
            auto inserted = commands->insertVisualFiles(types);
            ASSERT_TRUE(testsupport::spinUntil([&] { return inserted.isSettled(); })) << "the import never ends";
            break;
        }
        case Through::audio:
            commands->insertAudioFile();
            break;
        case Through::opening:
            EXPECT_FALSE(controller().openDocumentPresentingError(QUrl::fromLocalFile(path)));
            break;
        }
        testsupport::drainMainQueue();

        const QStringList told = problems + prompts.errors;
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.front().contains(QString::fromUtf8(c.name))) << told.front().toStdString();
        EXPECT_TRUE(told.front().contains(QString::fromUtf8(c.why))) << told.front().toStdString();
        EXPECT_EQ(controller().documents().size(), 1u);
        EXPECT_EQ(show->slideObjects().size(), slides);
        EXPECT_FALSE(show->undoManager()->canUndo());
        EXPECT_FALSE(show->isDocumentEdited());
        EXPECT_EQ(packageOnDisk(showURL), onDisk);
    }
}

// A track of a million points is no fault: it comes in as one map whose route is thinned to what a map can
// show, and undoing it leaves the show as it was.
TEST_F(UnreadableFiles, ATrackOfAMillionPointsBecomesOneMapOfAThinnedRoute)
{
    const QString track = testsupport::temporaryFolder() + QStringLiteral("/Long walk.gpx");
    ASSERT_NO_FATAL_FAILURE(writeLongTrack(track, 1'000'000));
    choose(track);
    const qsizetype slides = show->slideObjects().size();

    auto inserted = commands->insertVisualFiles({QStringLiteral("gpx")});
    ASSERT_TRUE(testsupport::spinUntil([&] { return inserted.isSettled(); }));

    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    std::shared_ptr<SVMapObject> map;
    for (const auto &slide : show->slideObjects())
        for (const auto &layer : slide->visualObjects())
            if (auto found = std::dynamic_pointer_cast<SVMapObject>(layer))
                map = found;
    ASSERT_TRUE(map && map->points());
    EXPECT_GT(map->points()->size(), 1000u);
    EXPECT_LE(map->points()->size(), 2000u);
    EXPECT_DOUBLE_EQ(map->points()->front().latitude, 46.0);
    show->undoManager()->undo();
    EXPECT_EQ(show->slideObjects().size(), slides);
}

// A package naming a thousand files that have gone opens and offers to locate them; the sheet lists every one
// but makes only the rows in view, and the last comes when the list is scrolled to its end.
TEST(MissingFilesOnOpening, APackageNamingAThousandMissingFilesOpensAndOffersToLocateThem)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    constexpr int missing = 1000;
    const QUrl url = packageMissing(missing);
    prompts.alertAnswers = {0}; // Locate Missing Files

    const auto show = controller.openDocumentPresentingError(url);
    ASSERT_TRUE(show);
    ASSERT_TRUE(testsupport::spinUntil([] { return !SVModalSheetController::presentedSheets().empty(); }));
    testsupport::drainMainQueue();

    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    EXPECT_EQ(prompts.asked, (QStringList{QStringLiteral("SVMacAuthoringDocument.open.missingMediaFiles")}));
    EXPECT_EQ(show->slideObjects().size(), missing);
    const auto sheet = std::dynamic_pointer_cast<SVMacMissingFilesAssistantViewController>(
        SVModalSheetController::presentedSheets()[0]);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->mediaObjects().size(), size_t(missing));
    auto *view = static_cast<SVMacMissingFilesAssistantView *>(sheet->view());
    SVMacLocateMissingMediaFileList *list = view->list();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->rowCount(), missing);
    ASSERT_FALSE(list->cells().empty());
    EXPECT_EQ(list->firstMadeRow(), 0);
    EXPECT_EQ(list->cells().front()->mediaObject(), sheet->mediaObjects().front());
    EXPECT_LT(list->cells().size(), 50u) << "rows out of view are made too";

    auto *scroll = view->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    testsupport::drainMainQueue();
    ASSERT_FALSE(list->cells().empty());
    EXPECT_EQ(list->cells().back()->mediaObject(), sheet->mediaObjects().back());
    EXPECT_EQ(list->firstMadeRow() + qsizetype(list->cells().size()), missing);
    EXPECT_TRUE(list->cells().back()->visibleRegion().boundingRect().height() > 0) << "the last row is not in view";
    sheet->dismiss();
    testsupport::drainMainQueue();
}

} // namespace
