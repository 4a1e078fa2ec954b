/*
 * Runs a window's commands for media files (info, reveal, replace, quick look) on files that the
 * fixture writes. A test typically gets a layer through the importer and the authoring controller,
 * calls a command, and then looks at the window that opened or at what a callback received.
 * Functions set on the commands object take the place of the file manager, the file dialog and the
 * error message, so nothing waits for a user. The preview window is shared and the info window is
 * reached through the document's commands; both are deleted after a test, before the base
 * fixture's own teardown.
 */
#include "ImportFixtures.h"

#include "import/SVMediaImporter.h"
#include "importviews/SVMediaFileCommands.h"
#include "importviews/SVMediaFileInfoView.h"
#include "importviews/SVMediaPreviewWindow.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "document/SVTypeIdentifier.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/PlistValue.h"
#include "platform/foundation/ChildObjects.h"
#include "platform/foundation/UndoManager.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLocale>

namespace {

using importfixtures::ImportTest;

// The windows are removed here and not in the test bodies, because a failed ASSERT leaves a body
// at once and would skip a cleanup at its end.
class MediaFileTest : public ImportTest {
protected:
    // Reached through the document's window controller, so it can be used only while the document
    // has one.
    SVMediaFileCommands &commands() const { return *document->windowController()->mediaFileCommands(); }
    void TearDown() override
    {
        // A preview left over would be found by the next test, and the quick look test takes
        // shared() as the sign that its command opened one.
        if (SVMediaPreviewWindow *preview = SVMediaPreviewWindow::shared())
            delete preview;
        if (QWidget *info = commands().infoWindow())
            delete info;
        // Comes last because commands() above still needs the document and its window.
        ImportTest::TearDown();
    }

    // A layer of the file, placed on a slide of the show.
    template <class Layer = SVMediaObject> std::shared_ptr<Layer> placed(const QUrl &url)
    {
        const auto layer = document->windowController()->mediaImporter()->visualObject(url);
        EXPECT_TRUE(layer);
        const auto controller = document->authoringController();
        // The index is the count of slide objects, so the insertion starts behind the ones already
        // there.
        controller->insert(std::vector<std::shared_ptr<SVVisualObject>>{layer}, controller->countOfSlideObjects(), 0,
                           SVAuthoringSlideshowController::Options::fillBlankSlides);
        // Null if the importer made a layer of another class, so the template argument has to fit
        // the file, as SVImageObject does for a picture.
        return std::dynamic_pointer_cast<Layer>(layer);
    }
    // Null both when no info window is open and when the open one holds no info view, so a single
    // ASSERT_TRUE covers both.
    SVMediaFileInfoView *shownInfo() const
    {
        QWidget *window = commands().infoWindow();
        return window ? platform::childOfType<SVMediaFileInfoView>(*window) : nullptr;
    }
};

TEST_F(MediaFileTest, InfoOfALayerShowsItsFileInATitledPanelOrBesideAView)
{
    const QUrl url = jpeg("portrait.jpg", 40, 30);
    const auto layer = placed<SVImageObject>(url);
    // The date has the EXIF form with colons between year, month and day; the row must show it as
    // 1 May 2024, 10:00, in the short form of the locale.
    layer->setMetadata({{"copyright", platform::PlistValue(QStringLiteral("Ann"))},
                        {"exifCaptureDate", platform::PlistValue(QStringLiteral("2024:05:01 10:00:00"))}});
    commands().showInfo(layer);
    SVMediaFileInfoView *info = shownInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(commands().infoWindow()->windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(info->value("Source"), QStringLiteral("portrait.jpg"));
    // Only the start is fixed, since the file size in the brackets depends on the JPEG encoder.
    EXPECT_TRUE(info->value("Size").startsWith(QStringLiteral("40×30 (")));
    EXPECT_EQ(info->value("Date"),
              QLocale().toString(QDateTime(QDate(2024, 5, 1), QTime(10, 0)), QLocale::ShortFormat));
    EXPECT_EQ(info->value("Copyright"), QStringLiteral("Ann"));

    // With the original gone the package copy is shown.
    QFile::remove(url.toLocalFile());
    QWidget anchor;
    anchor.show();
    // With a view to stand beside, the info comes up as a popup; the call without one gave a
    // titled panel.
    commands().showInfo(layer, &anchor);
    info = shownInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->url(), layer->workingFileRef()->url());
    EXPECT_TRUE(commands().infoWindow()->windowType() == Qt::Popup);
    // The QPointer turns null when the window is deleted, so the last check holds whether the
    // first popover was deleted or only hidden. The queue is drained before it because either may
    // happen in a later turn.
    QPointer<QWidget> first = commands().infoWindow();
    // A second popover takes the place of the first.
    commands().showInfo(layer, &anchor);
    testsupport::drainMainQueue();
    EXPECT_TRUE(!first || !first->isVisible());
}

TEST_F(MediaFileTest, InfoOfASoundPassesItsTitleArtistsAlbumAndOrigin)
{
    auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    audio->setWorkingFileRef(document->importMediaFile(tone("song.wav")));
    // Read, changed and set again, so the fields not named here keep their values.
    SVAudioObject::Metadata metadata = audio->metadata();
    metadata.name = QStringLiteral("Morning");
    metadata.artists = QStringList{"Ann", "Bo"};
    metadata.album = QStringLiteral("Days");
    metadata.urls = QStringList{"https://example.org/song"};
    audio->setMetadata(metadata);
    commands().showInfo(audio);
    SVMediaFileInfoView *info = shownInfo();
    ASSERT_TRUE(info);
    // The whole list is compared, which fixes the order of the rows and also that there is no
    // other row.
    EXPECT_EQ(info->labels(),
              (QStringList{"Title", "Source", "Artist", "Album", "Duration", "Size", "Format", "Bitrate"}));
    EXPECT_EQ(info->value("Title"), QStringLiteral("Morning"));
    // Of the two artists only the first is shown. The source likewise shows only the host, while
    // its link keeps the whole address.
    EXPECT_EQ(info->value("Artist"), QStringLiteral("Ann"));
    EXPECT_EQ(info->value("Album"), QStringLiteral("Days"));
    EXPECT_EQ(info->value("Source"), QStringLiteral("example.org"));
    EXPECT_EQ(info->link("Source"), QUrl(QStringLiteral("https://example.org/song")));
    // The title shows the sound's file in the file manager.
    std::optional<QUrl> revealed;
    commands().openInFileManager = [&](const QUrl &folderURL) { revealed = folderURL; };
    EXPECT_TRUE(info->activate("Title"));
    // The callback gets the folder around the file, not the file itself.
    EXPECT_EQ(revealed, QUrl::fromLocalFile(QFileInfo(info->url().toLocalFile()).absolutePath()));
}

TEST_F(MediaFileTest, TheShowInfoNotificationOpensAPanelForItsFile)
{
    // The file is never written: the panel has to open for the address alone.
    SVMediaFileCommands::postShowInfo(QUrl::fromLocalFile(folder + "/missing.jpg"));
    // This post carries no file and must not disturb the panel that the post before it asks for.
    platform::NotificationCenter::defaultCenter().post(SVMediaFileCommands::showInfoNotification);
    testsupport::drainMainQueue();
    ASSERT_TRUE(testsupport::spinUntil([&] { return shownInfo() != nullptr; }));
    EXPECT_EQ(shownInfo()->url().fileName(), QStringLiteral("missing.jpg"));
    EXPECT_FALSE(commands().infoWindow()->windowType() == Qt::Popup);
}

TEST_F(MediaFileTest, RevealOpensTheOriginalsFolderOrWithOptionThePackageCopy)
{
    QList<QUrl> opened;
    commands().openInFileManager = [&](const QUrl &folderURL) { opened << folderURL; };
    const QUrl url = jpeg("shown.jpg");
    const auto layer = placed(url);
    const QUrl originalFolder = QUrl::fromLocalFile(folder);
    const QUrl packageFolder =
        QUrl::fromLocalFile(QFileInfo(layer->workingFileRef()->url()->toLocalFile()).absolutePath());

    // Four calls, three folders: the original's folder, the package folder by the option, the
    // package folder again because the original is gone although the option is off, and nothing
    // for the call without a file.
    commands().revealMediaFile(layer, false);
    commands().revealMediaFile(layer, true);
    QFile::remove(url.toLocalFile());
    commands().revealMediaFile(layer, false);
    commands().revealMediaFile(std::optional<QUrl>());
    EXPECT_EQ(opened, (QList<QUrl>{originalFolder, packageFolder, packageFolder}));
}

TEST_F(MediaFileTest, ReplaceOffersTheObjectsKindAndPutsTheChosenFileInPlace)
{
    std::vector<SVMediaFileCommands::MediaFileChoice> asked;
    // Empty means that the dialog was cancelled. The callback captures it by reference, so setting
    // it later decides what the next dialog returns.
    std::optional<QUrl> answer;
    commands().chooseMediaFile = [&](const SVMediaFileCommands::MediaFileChoice &choice) {
        asked.push_back(choice);
        return answer;
    };
    std::vector<std::exception_ptr> presented;
    commands().presentError = [&](std::exception_ptr error) { presented.push_back(error); };
    int completions = 0;
    std::exception_ptr completedWith;
    auto completion = [&](std::exception_ptr error) {
        ++completions;
        completedWith = error;
    };

    const auto video = placed(movie("clip.mp4"));
    const auto image = placed(jpeg("photo.jpg"));
    auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    auto text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    const std::pair<std::shared_ptr<SVMediaObject>, QString> kinds[] = {
        {video, SVTypeIdentifier::movie},
        {image, SVTypeIdentifier::image},
        {audio, SVTypeIdentifier::audio},
        {text, SVTypeIdentifier::image},
    };
    for (const auto &[object, type] : kinds) {
        commands().replaceMediaFile(object, completion);
        ASSERT_FALSE(asked.empty());
        // Neighbouring cases expect different types, so a question left over from the round before
        // would not pass for a new one.
        EXPECT_EQ(asked.back().allowedType, type);
    }
    // The first question was for the video, whose original lies in the fixture's folder, so its
    // dialog starts there.
    EXPECT_EQ(asked.front().startFolder, QUrl::fromLocalFile(folder));
    EXPECT_EQ(asked.front().message, QStringLiteral("Select New Media File"));
    EXPECT_EQ(asked.front().buttonTitle, QStringLiteral("Replace"));
    EXPECT_EQ(completions, 0); // cancelled every time

    const auto before = image->workingFileRef();
    // A sound chosen for a picture has to fail: the error reaches the completion and the error
    // message once each, and the layer keeps the file it had.
    answer = tone("not-a-picture.wav");
    commands().replaceMediaFile(image, completion);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(completedWith);
    EXPECT_EQ(presented.size(), 1u);
    EXPECT_EQ(image->workingFileRef(), before);

    const QUrl replacement = jpeg("better.jpg");
    answer = replacement;
    commands().replaceMediaFile(image, completion);
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(completedWith);
    // The layer now works with another file reference, while its original reference names the
    // chosen file itself.
    EXPECT_NE(image->workingFileRef(), before);
    EXPECT_EQ(image->originalFileRef()->url(), replacement);
    EXPECT_EQ(document->undoManager()->undoActionName(), QStringLiteral("File"));
}

TEST_F(MediaFileTest, ThePreviewShowsAPictureOrAMoviesFirstFrame)
{
    struct Case {
        const char *name;
        QUrl url;
        bool hasPicture;
    };
    const Case cases[] = {
        {"photo", jpeg("p.jpg", 20, 10), true},
        {"movie", movie("m.mp4"), true},
        {"song", tone("s.wav"), false},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // A null image is the answer for a file with nothing to show, such as a sound.
        EXPECT_EQ(!SVMediaPreviewWindow::previewImage(entry.url).isNull(), entry.hasPicture);
    }
    SVMediaPreviewWindow *window = SVMediaPreviewWindow::show({cases[0].url, cases[1].url});
    ASSERT_TRUE(window);
    EXPECT_EQ(window->image().size(), QSize(20, 10));
    // sendEvent delivers to the window directly and returns once the event is handled, so the
    // window needs no focus and the new index can be read at once.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(window, &right);
    EXPECT_EQ(window->currentIndex(), 1);
    EXPECT_EQ(window->image().size(), QSize(32, 24));
}

TEST_F(MediaFileTest, QuickLookShowsTheSelectedLayers)
{
    const QUrl url = jpeg("chosen.jpg");
    // Asked for as the base class because select() takes a list of model objects.
    const auto layer = placed<SVModelObject>(url);
    document->authoringController()->select(std::vector<std::shared_ptr<SVModelObject>>{layer}, false);
    commands().showQuicklookPanel();
    ASSERT_TRUE(SVMediaPreviewWindow::shared());
    // The panel lists the address of the original, which still exists here, and not that of the
    // package copy.
    EXPECT_EQ(SVMediaPreviewWindow::shared()->urls(), QList<QUrl>{url});
}

} // namespace
