/*
 * These tests drive the layer editor as a user would, with clicks, typed text and files picked in
 * a scripted panel, then compare the model, the undo steps and the rows. LayerEditor puts one
 * layer into a slide of a show and opens a view on it, in which rows are found by object name. The
 * editors renew themselves on a later turn of the event loop, so a test calls nextTurn after a
 * change and then looks its widgets up again. The file tests answer through the runner of
 * HVOpenPanel, which is static and is therefore reset with an empty one. The last test needs no
 * editor and works on files alone.
 */
#include "AuthoringFixtures.h"
#include "EditorTestSupport.h"
#include "SVUndoManager.h"
#include "platform/media/MediaFixtures.h"

#include "datamodeleditor/SVFileRefEditViews.h"
#include "datamodeleditor/SVObjectEditViews.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "import/SVDraggedFile.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVTransparentObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVEnvelope.h"
#include "model/SVTransform.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/widgets/HVEditRows.h"
#include "platform/widgets/HVOpenPanel.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

using editortests::named;
using editortests::namedOrFail;
using editortests::nextTurn;

using authoringfixtures::Show;

// Finds the row first and the button inside it second, because the symbol names repeat from row to
// row: plus.circle alone would not tell transforms from animations. Either lookup throws when it
// finds nothing. The tests call this anew for each use instead of keeping the pointer, which a
// renewed row would leave dangling.
HVSymbolButton *button(QWidget *root, const QString &row, const char *symbol)
{
    return namedOrFail<HVSymbolButton>(namedOrFail<QWidget>(root, row), QString::fromLatin1(symbol));
}

// A show whose first slide holds the given layer, with an open editor on it (its inner groups open).
struct LayerEditor : Show {
    std::shared_ptr<SVVisualObject> layer;
    std::shared_ptr<SVEditorState> state = std::make_shared<SVEditorState>();
    // Declared last, so it is destroyed first, while the layer and the state it was built with
    // still exist. It is a pointer because it can be made only once the layer is attached.
    std::unique_ptr<SVObjectEditView> view;

    // The layer joins the slide, the slide the document, and the document is attached before the
    // view is built on it. The undo stack is emptied after that, so that tests can count their own
    // steps from zero.
    explicit LayerEditor(std::shared_ptr<SVVisualObject> shown = SVModelObject::make<SVImageObject>(nullptr, nullptr))
        : layer(std::move(shown))
    {
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->insertObjectInVisualObjects(layer, 0);
        document->setSlideObjects({slide});
        document->attachModelAfterReading();
        undo().removeAllActions();
        // The flags are kept under the layer's uuid and set before the view is made, so that the
        // rows inside these groups are there from the first build.
        for (const char *flag :
             {"isTransformsExpanded", "isAnimationsExpanded", "isInitialPlaceholderTransformsExpanded"})
            state->setExpanded(layer->uuid(), QString::fromLatin1(flag), true);
        view = std::make_unique<SVObjectEditView>(layer, sveditors::visualObject(), state);
        view->show();
    }
};

TEST(LayerEditor, IsTitledByItsClassAndShowsTheSectionOfItsKind)
{
    // The section is null for a kind that adds none of its own to the common ones.
    struct Kind {
        std::shared_ptr<SVVisualObject> layer;
        const char *title;
        const char *section;
    };
    // The transparent layer is the exception among the titles: it goes by SVVisualObject and not
    // by its own class.
    const std::vector<Kind> kinds{
        {SVModelObject::make<SVMapObject>(nullptr, nullptr), "SVMapObject", "mapObjectEditors"},
        {SVModelObject::make<SVTextObject>(nullptr, nullptr), "SVTextObject", "textObjectEditors"},
        {SVModelObject::make<SVImageObject>(nullptr, nullptr), "SVImageObject", nullptr},
        {SVModelObject::make<SVVideoObject>(nullptr, nullptr), "SVVideoObject", "videoObjectEditors"},
        {SVModelObject::make<SVTransparentObject>(nullptr, nullptr), "SVVisualObject", nullptr},
    };
    const QStringList always{QStringLiteral("mediaObjectEditors"), QStringLiteral("visualObjectEditors"),
                             QStringLiteral("animationEditors"),   QStringLiteral("thumbnailEditors"),
                             QStringLiteral("smartGroupEditors"),  QStringLiteral("placeholderEditors"),
                             QStringLiteral("effectsEditors")};
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.title);
        EXPECT_EQ(sveditors::layerTitle(*kind.layer), QString::fromLatin1(kind.title));
        // Each view gets a new state, so nothing expanded for one kind carries over to the next.
        SVObjectEditView view(kind.layer, sveditors::visualObject(), std::make_shared<SVEditorState>());
        QStringList sections;
        for (QWidget *child : view.findChildren<QWidget *>()) {
            if (child->objectName().endsWith(QLatin1String("Editors")))
                sections << child->objectName();
        }
        // The section of the kind comes second, right after the media section. For a map the list
        // starts mediaObjectEditors, mapObjectEditors, visualObjectEditors; for an image it is the
        // common list unchanged.
        QStringList expected = always;
        if (kind.section)
            expected.insert(1, QString::fromLatin1(kind.section));
        EXPECT_EQ(sections, expected);
    }
}

// Every layer's effects section holds a collapsed group for every effect but the background removal, titled
// by its slot, in the section's own order.
TEST(LayerEditor, TheEffectsSectionShowsEveryEffectButTheBackgroundRemovalInItsOrder)
{
    // The same list holds for all five kinds of layer, and a missing, extra or swapped group fails
    // the comparison.
    const QStringList order{
        "effectMask",           "effectBackground", "effectStroke",   "effectShadow", "effectColorCorrection",
        "effectGrayscale",      "effectSepia",      "effectBlur",     "effectComic",  "effectWatercolor",
        "effectEtching",        "effectWoodcut",    "effectVignette", "effectFilm",   "effectVideo",
        "effectLensDistortion", "effectChromaKey",  "effectBlendMode"};
    for (const std::shared_ptr<SVVisualObject> &layer : std::vector<std::shared_ptr<SVVisualObject>>{
             SVModelObject::make<SVImageObject>(nullptr, nullptr), SVModelObject::make<SVTextObject>(nullptr, nullptr),
             SVModelObject::make<SVMapObject>(nullptr, nullptr), SVModelObject::make<SVVideoObject>(nullptr, nullptr),
             SVModelObject::make<SVTransparentObject>(nullptr, nullptr)}) {
        SCOPED_TRACE(layer->instanceClassName().toStdString());
        SVObjectEditView view(layer, sveditors::visualObject(), std::make_shared<SVEditorState>());
        QStringList titles;
        for (const QWidget *child :
             namedOrFail<QWidget>(&view, QStringLiteral("effectsEditors"))->findChildren<QWidget *>()) {
            // Other widgets of the section are passed over. The search goes to any depth, so a
            // disclosure group nested in another would add its title here too.
            if (const auto *group = dynamic_cast<const HVDisclosureGroup *>(child)) {
                titles << group->title();
                EXPECT_FALSE(group->isExpanded()) << group->title().toStdString();
            }
        }
        EXPECT_EQ(titles.join(u' ').toStdString(), order.join(u' ').toStdString());
    }
}

TEST(LayerEditor, MinusKeepsTwoTransformsAndOneAnimationEnvelope)
{
    LayerEditor editor;
    const auto &layer = *editor.layer;
    // A new layer starts at the very counts that minus must keep, which is why both minus buttons
    // are off before anything is added.
    ASSERT_EQ(layer.countOfTransforms(), 2);
    ASSERT_EQ(layer.countOfAnimations(), 1);
    EXPECT_FALSE(button(editor.view.get(), QStringLiteral("transforms"), "minus.circle")->isEnabled());
    EXPECT_FALSE(button(editor.view.get(), QStringLiteral("animations"), "minus.circle")->isEnabled());

    button(editor.view.get(), QStringLiteral("transforms"), "plus.circle")->click();
    button(editor.view.get(), QStringLiteral("animations"), "plus.circle")->click();
    EXPECT_EQ(layer.countOfTransforms(), 3);
    EXPECT_EQ(layer.countOfAnimations(), 2);
    // The new transform must be attached to the document and not merely be in the layer's list.
    EXPECT_EQ(layer.transforms().back()->document(), editor.document);
    nextTurn();
    QStringList captions;
    // Only the ends have names. With three transforms the middle one is captioned with a single
    // space.
    for (const auto &transform : layer.transforms())
        captions << sveditors::transformCaption(layer, *transform);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("start"), QStringLiteral(" "), QStringLiteral("finish")}));

    // Each click takes back one addition, from 3 to 2 transforms and from 2 to 1 envelopes, which
    // brings both rows to their minimum again.
    button(editor.view.get(), QStringLiteral("transforms"), "minus.circle")->click();
    button(editor.view.get(), QStringLiteral("animations"), "minus.circle")->click();
    EXPECT_EQ(layer.countOfTransforms(), 2);
    EXPECT_EQ(layer.countOfAnimations(), 1);
    nextTurn();
    EXPECT_FALSE(button(editor.view.get(), QStringLiteral("transforms"), "minus.circle")->isEnabled());
    EXPECT_FALSE(button(editor.view.get(), QStringLiteral("animations"), "minus.circle")->isEnabled());
    // Four steps, each its own.
    int steps = 0;
    // The bound of ten ends the loop even if the stack never empties, and the count below then
    // fails instead of the test hanging.
    while (editor.undo().canUndo() && steps < 10) {
        editor.undo().undo();
        ++steps;
    }
    // Two clicks on plus and two on minus make four. Had two of them been merged, the count would
    // be lower.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(layer.countOfTransforms(), 2);
}

TEST(LayerEditor, FileReplaceBehaviorTakesOnlyItsCases)
{
    LayerEditor editor;
    auto *picker = namedOrFail<HVIntEnumView>(editor.view.get(), QStringLiteral("fileReplaceBehavior"));
    ASSERT_EQ(picker->popup()->count(), 7);
    EXPECT_EQ(picker->popup()->currentText(), QStringLiteral("fillLayer (default)"));
    EXPECT_EQ(picker->field()->text(), QStringLiteral("4"));
    // With seven cases numbered from 0, 7 and -1 lie just outside either end, and 2.5 is no whole
    // number. A refused commit returns false and puts the stored 4 back into the field.
    for (const char *refused : {"7", "-1", "2.5"}) {
        picker->field()->setText(QString::fromLatin1(refused));
        EXPECT_FALSE(picker->field()->commit()) << refused;
        EXPECT_EQ(editor.layer->fileReplaceBehavior(), 4);
        EXPECT_EQ(picker->field()->text(), QStringLiteral("4"));
    }
    // Writing by key goes past the field, so here it is the model that has to turn the values
    // away.
    for (const qint64 raw : {qint64(7), qint64(-1)}) {
        sveditor::write(*editor.layer, QStringLiteral("fileReplaceBehavior"), raw);
        EXPECT_EQ(editor.layer->fileReplaceBehavior(), 4);
    }
    // Neither the refused commits nor the refused writes may leave a step behind.
    EXPECT_FALSE(editor.undo().canUndo());
    picker->field()->setText(QStringLiteral("1"));
    EXPECT_TRUE(picker->field()->commit());
    EXPECT_EQ(editor.layer->fileReplaceBehavior(), 1);
    nextTurn();
    // The picker is looked up again because the turn may have replaced the row, and the earlier
    // pointer with it.
    picker = namedOrFail<HVIntEnumView>(editor.view.get(), QStringLiteral("fileReplaceBehavior"));
    EXPECT_EQ(picker->popup()->currentText(), QStringLiteral("fitStage"));
    // A change made elsewhere (the stage's menu calls the setter) and its undo show at the next turn.
    for (const auto &[change, shown] : std::vector<std::pair<std::function<void()>, QString>>{
             {[&] { editor.layer->setFileReplaceBehavior(6); }, QStringLiteral("6")},
             {[&] { editor.undo().undo(); }, QStringLiteral("1")}}) {
        // The pairs run in order and the second depends on the first: the setter takes 1 to 6, and
        // the undo takes back that step alone, so the field shows 1 again and not the initial 4.
        change();
        nextTurn();
        EXPECT_EQ(namedOrFail<HVIntEnumView>(editor.view.get(), QStringLiteral("fileReplaceBehavior"))->field()->text(),
                  shown);
    }
}

TEST(LayerEditor, FileReferenceButtonsFollowTheReference)
{
    LayerEditor editor;
    // No working file: only plus; the thumbnail's plus has nothing to make and is off.
    EXPECT_TRUE(button(editor.view.get(), QStringLiteral("workingFileRef"), "plus.circle")->isEnabled());
    // Minus and export both need a reference to act on, and a new image layer has no working file.
    EXPECT_FALSE(button(editor.view.get(), QStringLiteral("workingFileRef"), "minus.circle")->isEnabled());
    EXPECT_FALSE(button(editor.view.get(), QStringLiteral("workingFileRef"), "square.and.arrow.up")->isEnabled());
    EXPECT_FALSE(button(editor.view.get(), QStringLiteral("thumbnailFileRef"), "plus.circle")->isEnabled());
    EXPECT_FALSE(button(editor.view.get(), QStringLiteral("thumbnailFileRef"), "minus.circle")->isEnabled());
    EXPECT_TRUE(button(editor.view.get(), QStringLiteral("originalFileRef"), "plus.circle")->isEnabled());
}

TEST(LayerEditor, AChosenFileThatGivesNoReferenceKeepsTheOriginal)
{
    LayerEditor editor;
    // No file is written at this path; the reference only has to be recognised later as the one
    // that was set.
    const auto kept = SVAbsoluteFileRef::make(QUrl::fromLocalFile(QStringLiteral("/tmp/kept.jpg")));
    editor.layer->setOriginalFileRef(kept);
    // The runner reads this variable by reference, so changing it changes what the panel answers:
    // first a web address, which is no local file, and later nothing.
    std::optional<QUrl> answer = QUrl(QStringLiteral("https://example.com/photo.jpg"));
    platform::HVOpenPanel::setRunner([&](QWidget *, const platform::HVOpenPanel::Options &) {
        return answer ? std::optional<QList<QUrl>>(QList<QUrl>{*answer}) : std::nullopt;
    });
    sveditors::selectOriginalFileRef(editor.layer, nullptr);
    EXPECT_EQ(editor.layer->originalFileRef(), kept);
    // A replacement that imports nothing changes nothing either, and the undo log tells of it.
    auto *undo = dynamic_cast<SVUndoManager *>(&editor.undo());
    ASSERT_TRUE(undo);
    // Emptied so that the single entry expected below can only come from the replacement.
    undo->clearLog();
    sveditors::replaceMediaFile(editor.layer, nullptr);
    EXPECT_EQ(editor.layer->originalFileRef(), kept);
    EXPECT_FALSE(editor.layer->workingFileRef());
    ASSERT_EQ(undo->log().size(), 1u);
    EXPECT_EQ(undo->log().front().kind, SVUndoLogKind::error);
    EXPECT_TRUE(undo->log().front().message.startsWith(QStringLiteral("Replace Media File refused")));
    // With no answer the runner returns nullopt, as a panel does when it is cancelled.
    answer.reset();
    sveditors::selectOriginalFileRef(editor.layer, nullptr);
    EXPECT_EQ(editor.layer->originalFileRef(), kept);
    // The runner refers to a local variable of this test, so it must not outlive it.
    platform::HVOpenPanel::setRunner({});
}

TEST(LayerEditor, AVideoWithoutVolumeEnvelopeGetsOneAttachedAsOneStep)
{
    LayerEditor editor(SVModelObject::make<SVVideoObject>(nullptr, nullptr));
    auto &video = static_cast<SVVideoObject &>(*editor.layer);
    // The test takes the envelope away itself, then clears the undo stack so that only the two
    // clicks are counted. The turn after that lets the row show that the envelope is gone.
    video.setVolumeEnvelope(nullptr);
    editor.undo().removeAllActions();
    nextTurn();
    ASSERT_FALSE(video.volumeEnvelope());
    EXPECT_FALSE(button(editor.view.get(), QStringLiteral("volumeEnvelope"), "minus.circle")->isEnabled());
    button(editor.view.get(), QStringLiteral("volumeEnvelope"), "plus.circle")->click();
    ASSERT_TRUE(video.volumeEnvelope());
    EXPECT_EQ(video.volumeEnvelope()->parent(), editor.layer);
    nextTurn();
    // The attached envelope's points are the layer's: minus removes the last of them.
    const qsizetype points = video.volumeEnvelope()->countOfPoints();
    // Plus has to give an envelope that already holds points, or minus would have nothing to
    // remove.
    ASSERT_GT(points, 0);
    button(editor.view.get(), QStringLiteral("volumeEnvelope"), "minus.circle")->click();
    EXPECT_EQ(video.volumeEnvelope()->countOfPoints(), points - 1);
    // The first undo restores the removed point, the second takes away the whole envelope, and
    // nothing is left. Attaching the envelope with its points is therefore one step.
    editor.undo().undo();
    EXPECT_EQ(video.volumeEnvelope()->countOfPoints(), points);
    editor.undo().undo();
    EXPECT_FALSE(video.volumeEnvelope());
    EXPECT_FALSE(editor.undo().canUndo());
}

TEST(LayerEditor, KindSectionsEditTheirValuesAndKeepReadOnlyOnes)
{
    LayerEditor map(SVModelObject::make<SVMapObject>(nullptr, nullptr));
    auto *lineStyle = namedOrFail<HVIntEnumView>(map.view.get(), QStringLiteral("lineStyle"));
    ASSERT_EQ(lineStyle->popup()->count(), 3);
    EXPECT_EQ(lineStyle->popup()->itemText(2), QStringLiteral("dashed"));
    // Setting the index in code does not emit activated, which Qt keeps for a choice by the user,
    // so the signal is sent by hand to make the editor store the value.
    lineStyle->popup()->setCurrentIndex(2);
    emit lineStyle->popup()->activated(2);
    EXPECT_EQ(static_cast<SVMapObject &>(*map.layer).lineStyle(), 2);
    EXPECT_EQ(lineStyle->field()->text(), QStringLiteral("2"));
    auto *mapType = namedOrFail<HVIntEnumView>(map.view.get(), QStringLiteral("mapType"));
    EXPECT_EQ(mapType->popup()->count(), 4);

    LayerEditor text(SVModelObject::make<SVTextObject>(nullptr, nullptr));
    auto *scale = namedOrFail<QLineEdit>(text.view.get(), QStringLiteral("bitmapScale"));
    const QString shown = scale->text();
    // setText works even on a read-only line edit, so the text does change here. Return must then
    // bring back the old text and leave no undo step.
    scale->setText(QStringLiteral("3"));
    QTest::keyClick(scale, Qt::Key_Return);
    EXPECT_EQ(scale->text(), shown);
    EXPECT_FALSE(text.undo().canUndo());
}

TEST(LayerEditor, AReplacedImageIsImportedWithItsOwnMetadataAsOneStep)
{
    LayerEditor editor;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("replacement.jpg"));
    // The picture carries EXIF data of its own, so there is metadata to be stored on import.
    mediafixtures::writeFile(path,
                             mediafixtures::jpegWithExif(64, 48, "Halvorn", "H1", "2024:05:01 10:00:00", 28, 250));
    platform::HVOpenPanel::setRunner([&](QWidget *, const platform::HVOpenPanel::Options &) {
        return std::optional<QList<QUrl>>(QList<QUrl>{QUrl::fromLocalFile(path)});
    });
    sveditors::replaceMediaFile(editor.layer, nullptr);
    platform::HVOpenPanel::setRunner({});
    ASSERT_TRUE(editor.layer->workingFileRef()) << "the file was not imported";
    EXPECT_EQ(editor.layer->mediaFileIdentifier(), std::optional<QString>(path));
    ASSERT_TRUE(editor.layer->originalFileRef());
    EXPECT_EQ(editor.layer->originalFileRef()->path(), std::optional<QString>(path));
    // The expected value is read from the same file, so two empty results would match as well. The
    // check after it rules that out.
    EXPECT_EQ(editor.layer->metadata(), SVDraggedFile::mediaMetadata(QUrl::fromLocalFile(path)));
    EXPECT_FALSE(editor.layer->metadata().isEmpty()) << "the image's own metadata is not stored";
    EXPECT_EQ(editor.undo().undoActionName(), QStringLiteral("Replace Media File"));
    // One undo has to clear both the working file and the identifier, which shows that the import
    // was grouped into a single step.
    editor.undo().undo();
    EXPECT_FALSE(editor.layer->workingFileRef());
    EXPECT_FALSE(editor.layer->mediaFileIdentifier().has_value());
}

// A file of each kind, written once for the table below.
struct MediaFiles {
    // Must stay the first member: the paths below are built from it when the members are
    // initialised. When it is destroyed, the folder goes with its files.
    QTemporaryDir folder;
    QString picture = folder.filePath(QStringLiteral("picture.png"));
    QString movie = folder.filePath(QStringLiteral("movie.mp4"));
    QString sound = folder.filePath(QStringLiteral("sound.wav"));
    QString text = folder.filePath(QStringLiteral("notes.txt"));

    MediaFiles()
    {
        // QImage picks the format from the suffix of the path, here PNG.
        QImage(8, 6, QImage::Format_RGB32).save(picture);
        mediafixtures::writeMovie(movie, 2, 16, 16);
        mediafixtures::writeTone(sound, 0.1);
        mediafixtures::writeFile(text, "not a picture");
    }
};

TEST(LayerEditor, AReplacementOfAnotherKindThanTheOwnersIsRefusedAndChangesNothing)
{
    const MediaFiles files;
    using Make = std::function<std::shared_ptr<SVMediaObject>()>;
    // The table holds functions and not objects, so that each case gets a new owner with no file
    // yet. They return the media base class, which the layers and the audio object share.
    const Make image = [] { return SVModelObject::make<SVImageObject>(nullptr, nullptr); };
    const Make video = [] { return SVModelObject::make<SVVideoObject>(nullptr, nullptr); };
    const Make text = [] { return SVModelObject::make<SVTextObject>(nullptr, nullptr); };
    const Make map = [] { return SVModelObject::make<SVMapObject>(nullptr, nullptr); };
    const Make transparent = [] { return SVModelObject::make<SVTransparentObject>(nullptr, nullptr); };
    const Make audio = [] { return SVModelObject::make<SVAudioObject>(nullptr, nullptr); };
    // The last two members describe the filter of the panel and not the chosen file: in the case
    // of an image given a movie, the file is an mp4 while the withheld pattern is *.mov.
    struct Case {
        const char *owner;
        Make make;
        QString file;
        bool replaced;
        const char *offered;  // a pattern the panel offers
        const char *withheld; // one it does not
    };
    // Text and transparent layers take a picture just as an image layer does, while a video takes
    // only the movie and an audio object only the sound.
    const std::vector<Case> cases{
        {"image, picture", image, files.picture, true, "*.png", "*.mp4"},
        {"image, movie", image, files.movie, false, "*.jpg", "*.mov"},
        {"image, sound", image, files.sound, false, "*.jpg", "*.wav"},
        {"image, text", image, files.text, false, "*.jpg", "*.txt"},
        {"video, movie", video, files.movie, true, "*.mp4", "*.png"},
        {"video, picture", video, files.picture, false, "*.mov", "*.jpg"},
        {"text, picture", text, files.picture, true, "*.png", "*.mp4"},
        {"text, movie", text, files.movie, false, "*.png", "*.mp4"},
        {"map, movie", map, files.movie, false, "*.png", "*.mp4"},
        {"transparent, picture", transparent, files.picture, true, "*.png", "*.mp4"},
        {"transparent, sound", transparent, files.sound, false, "*.png", "*.wav"},
        {"audio, sound", audio, files.sound, true, "*.wav", "*.png"},
        {"audio, movie", audio, files.movie, false, "*.wav", "*.mp4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.owner);
        // A show of its own for each case keeps the undo steps and log entries of one from being
        // counted in the next.
        Show show;
        auto slide = SVModelObject::make<SVSlideObject>();
        const std::shared_ptr<SVMediaObject> owner = c.make();
        // An audio object is no visual object, so the cast gives null and the owner goes into the
        // slide's audio list. Any owner that is not visual must be audio for the static cast to
        // hold.
        if (auto layer = std::dynamic_pointer_cast<SVVisualObject>(owner))
            slide->insertObjectInVisualObjects(layer, 0);
        else
            slide->insertObjectInAudioObjects(std::static_pointer_cast<SVAudioObject>(owner), 0);
        show.document->setSlideObjects({slide});
        show.document->attachModelAfterReading();
        show.undo().removeAllActions();
        auto *undo = dynamic_cast<SVUndoManager *>(&show.undo());
        ASSERT_TRUE(undo);
        undo->clearLog();

        platform::HVOpenPanel::Options offered;
        // The runner hands over the file whatever the name filters say, so a refusal has to come
        // from the replacement itself and not from the panel. The options are copied out to be
        // checked after the call.
        platform::HVOpenPanel::setRunner([&](QWidget *, const platform::HVOpenPanel::Options &options) {
            offered = options;
            return std::optional<QList<QUrl>>(QList<QUrl>{QUrl::fromLocalFile(c.file)});
        });
        sveditors::replaceMediaFile(owner, nullptr);
        platform::HVOpenPanel::setRunner({});

        EXPECT_EQ(offered.title, QStringLiteral("Replace Media File"));
        EXPECT_EQ(offered.buttonLabel, QStringLiteral("Replace"));
        EXPECT_TRUE(offered.allowedNameFilters.contains(QString::fromLatin1(c.offered)));
        EXPECT_FALSE(offered.allowedNameFilters.contains(QString::fromLatin1(c.withheld)));
        // A replacement that succeeds ends its case here; the checks below are for refusals.
        if (c.replaced) {
            EXPECT_TRUE(owner->workingFileRef());
            EXPECT_EQ(owner->mediaFileIdentifier(), std::optional<QString>(c.file));
            EXPECT_TRUE(show.undo().canUndo());
            continue;
        }
        EXPECT_FALSE(owner->workingFileRef());
        EXPECT_FALSE(owner->originalFileRef());
        EXPECT_FALSE(owner->mediaFileIdentifier().has_value());
        EXPECT_FALSE(show.undo().canUndo());
        // A refusal must be told exactly once, as an error.
        ASSERT_EQ(undo->log().size(), 1u);
        EXPECT_EQ(undo->log().front().kind, SVUndoLogKind::error);
        // The message names the file and why it was refused.
        const QString message = undo->log().front().message;
        EXPECT_TRUE(message.contains(c.file)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("takes only"))) << message.toStdString();
    }
}

TEST(FileReferenceExport, ACopyReplacesTheTargetWholeOrSaysWhyNot)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source.jpg"));
    const QString target = folder.filePath(QStringLiteral("target.jpg"));
    // The target exists beforehand with other content, so the copy has to replace it and not just
    // create it. Each file is closed at the end of its pass, which gets the bytes to disk before
    // the copy reads them.
    for (const auto &[path, content] : {std::pair{source, QByteArray("new")}, std::pair{target, QByteArray("old")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // An empty result means success; otherwise the text is the reason for the failure.
    EXPECT_TRUE(svfilerefs::copyReplacing(source, target).isEmpty());
    QFile copied(target);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("new"));
    // Only the source and the target may be in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2) << "a temporary file is left behind";

    // Two ways to fail: a source that does not exist, and a target whose folder does not exist.
    EXPECT_FALSE(svfilerefs::copyReplacing(folder.filePath(QStringLiteral("missing.jpg")), target).isEmpty());
    EXPECT_FALSE(svfilerefs::copyReplacing(source, folder.filePath(QStringLiteral("no/such/folder.jpg"))).isEmpty());
    // The failed copy from the missing source was aimed at this target, which must still hold the
    // earlier content and be neither emptied nor removed.
    QFile untouched(target);
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_EQ(untouched.readAll(), QByteArray("new"));
}

} // namespace
