/*
 * Runs the stage's menu and layer commands and checks what they do to the slide, the pasteboard
 * and the undo manager. TwoLayers supplies a document with two layers and an empty undo stack; a
 * test copies through one stage and pastes through the same or another document's stage. Copied
 * items travel in two ways: as live objects on the shared pasteboard inside the program, and as
 * clipboard bytes, which the last tests read, alter and put back. Undo is checked per document,
 * since a paste is recorded where it lands.
 */
#include "PasteboardFixtures.h"
#include "PlaybackFixtures.h"

#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "window/SVMacDocumentWindowController.h"
#include "window/SVWindowMenuTable.h"

#include "controllers/SVVisualObjectsController.h"
#include "controls/SVNumericTextField.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVVisualObject.h"
#include "model/SVEnvelope.h"
#include "model/SVTransform.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PropertyList.h"
#include "platform/foundation/ChildObjects.h"
#include "platform/foundation/UndoManager.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>
#include <utility>

namespace {

using pasteboardfixtures::ClipboardGuard;
using playbackfixtures::WindowShow;
using Stage = SVMacAuthoringStageViewController;

// The clipboard type of a copied layer. Its bytes are a property list with a "slide" entry and a
// "media" entry, whose "working" value names the layer's file; the tests below alter these.
const QString layersType = QStringLiteral("application/x-slidovia-layers");

// A slide with two photo layers; the top one is selected and the container's target.
struct TwoLayers {
    // Declared first, so it is built before the document and destroyed after it, and spans all
    // clipboard use of a test.
    ClipboardGuard clipboard;
    WindowShow show{1};
    std::shared_ptr<Stage> stage = show.document->windowController()->leftStageViewController();
    std::shared_ptr<SVMacAuthoringStageContainerViewController> container =
        show.document->windowController()->authoringStageContainerViewController();
    std::shared_ptr<SVSlideObject> slide = show.controller().slideObjects()[0];
    std::shared_ptr<SVVisualObject> bottom = slide->visualObjects().front();
    std::shared_ptr<SVVisualObject> top;

    // Keyframes 0 and 1 get fresh transforms, so positions start at 0 and zooms at 1. Inserting at
    // index 1 puts the photo above the existing layer. The undo stack is cleared last, because
    // inserting and selecting may have recorded steps.
    TwoLayers()
    {
        show.controller().setPlayhead(0, false, false);
        auto photo = authoringfixtures::photo(*show.document, QStringLiteral("menus-top.jpg"));
        photo->setImageValues(SVImageObject::ImageValues{QSizeF(1920, 1080), 0});
        photo->setStoredTransforms({SVModelObject::make<SVTransform>(), SVModelObject::make<SVTransform>()});
        top = photo;
        show.controller().insert(top, slide, 1);
        show.selectLayers({top});
        undo().removeAllActions();
    }
    platform::UndoManager &undo() const { return *show.document->undoManager(); }
    // The stage's handler, validated and run as the main menu does.
    const HVMenuItemHandler &handler(const HVMenuItemHandlers &handlers, const char *identifier) const
    {
        // The result refers to an entry of the list passed in, so callers keep the list in a local
        // variable; one taken from a temporary would dangle. An unknown identifier throws, because
        // there is no entry to refer to.
        for (const auto &entry : handlers)
            if (entry.identifier == QLatin1String(identifier))
                return entry;
        throw std::runtime_error(identifier);
    }
};

std::shared_ptr<SVTransform> transform(const SVVisualObject &layer, int index = 0)
{
    return layer.objectInTransformsAtIndex(index);
}

TEST(StageMenuCommands, TheStageServesItsEightCommandsInOrder)
{
    TwoLayers fixture;
    QStringList identifiers;
    for (const auto &handler : fixture.stage->menuItemHandlers())
        identifiers << handler.identifier;
    EXPECT_EQ(identifiers, (QStringList{"edit.pin-layer-selection", "edit.select-counterpart-layer",
                                        "edit.edit-geometry", "edit.copy-geometry", "edit.paste-geometry",
                                        "edit.sync-geometry", "edit.copy-animation", "edit.paste-animation"}));
    // The document gathered them: its table runs them.
    QAction item;
    // The table finds the command by the action's object name, so a bare QAction is enough to
    // stand for the menu item.
    item.setObjectName(QStringLiteral("edit.copy-geometry"));
    EXPECT_TRUE(fixture.show.document->windowController()->menuTable().validate(item));
}

// The counterpart title names the keyframe the command would go to: from index 0 to the finish,
// from index 1 to the start. Without a target it reads "Start" and the command is disabled.
TEST(StageMenuCommands, PinAndCounterpartFollowTheContainer)
{
    TwoLayers fixture;
    const auto handlers = fixture.stage->menuItemHandlers();
    const auto &pin = fixture.handler(handlers, "edit.pin-layer-selection");
    const auto &counterpart = fixture.handler(handlers, "edit.select-counterpart-layer");
    QAction item;
    EXPECT_EQ(pin.state(item), HVMenuItemHandler::State::off);
    pin.action(item);
    EXPECT_EQ(pin.state(item), HVMenuItemHandler::State::on) << "a pinned layer carries the check mark";
    // Unpinned again, so that the selections made below can change the target.
    pin.action(item);

    const struct {
        bool withTarget;
        int keyframe;
        const char *title;
    } cases[] = {
        {true, 0, "Select Layer at Finish"}, {true, 1, "Select Layer at Start"}, {false, 0, "Select Layer at Start"}};
    for (const auto &row : cases) {
        fixture.show.selectLayers(row.withTarget ? std::vector{fixture.top}
                                                 : std::vector<std::shared_ptr<SVVisualObject>>{});
        // The empty selection has to reach the container before its keyframe index is read below.
        if (!row.withTarget) {
            fixture.container->syncTargetObjectsNow();
        }
        if (fixture.container->targetKeyframeIndex() != row.keyframe)
            fixture.container->setTargetKeyframeIndex(row.keyframe);
        fixture.container->syncTargetObjectsNow();
        EXPECT_EQ(counterpart.title(item).value_or(QString()), QString::fromLatin1(row.title));
        EXPECT_EQ(counterpart.isEnabled(item), row.withTarget);
        EXPECT_EQ(pin.isEnabled(item), row.withTarget) << "no pin without a target transform";
    }
}

// Copying stores the transform object, not its numbers. Changing the source's x from 10 to 111
// after the copy therefore shows up in the paste, along with the y, zoom and rotation set earlier.
TEST(StageMenuCommands, PasteGeometryTakesPositionZoomAndRotationAsTheyAreAtPasteTime)
{
    TwoLayers fixture;
    const auto source = transform(*fixture.top);
    source->setX(10);
    source->setY(20);
    source->setZoom(0.5);
    source->setRotation(30);
    const auto target = transform(*fixture.bottom);
    const SVTransform::Values before = target->values();
    const auto handlers = fixture.stage->menuItemHandlers();
    QAction item;
    EXPECT_FALSE(fixture.handler(handlers, "edit.paste-geometry").isEnabled(item)) << "nothing copied yet";
    fixture.handler(handlers, "edit.copy-geometry").action(item);
    source->setX(111);

    // The command pastes into the selected layer's transform, so the selection has to move from
    // the source to the bottom layer first.
    fixture.show.selectLayers({fixture.bottom});
    ASSERT_TRUE(fixture.handler(handlers, "edit.paste-geometry").isEnabled(item));
    fixture.undo().removeAllActions();
    fixture.handler(handlers, "edit.paste-geometry").action(item);
    EXPECT_DOUBLE_EQ(target->x(), 111) << "the pasteboard holds the transform itself";
    EXPECT_DOUBLE_EQ(target->y(), 20);
    EXPECT_DOUBLE_EQ(target->zoom(), 0.5);
    EXPECT_DOUBLE_EQ(target->rotation(), 30);
    EXPECT_EQ(fixture.undo().undoActionName(), QStringLiteral("Paste Geometry"));
    fixture.undo().undo();
    EXPECT_EQ(target->values(), before);
    EXPECT_FALSE(fixture.undo().canUndo()) << "one step";
}

// The fields write to the sheet's own copy, so the layer's x is still 0 after "42" is committed.
// OK then writes both values as one undo step, with "50 %" becoming a zoom of 0.5.
TEST(StageMenuCommands, EditGeometryOpensASheetThatWritesOneStep)
{
    TwoLayers fixture;
    const auto target = transform(*fixture.top);
    fixture.stage->editGeometry();
    QDialog *sheet = fixture.stage->geometrySheet();
    ASSERT_TRUE(sheet);
    for (const auto &[name, typed] : {std::pair{"x", "42"}, {"zoom", "50 %"}}) {
        auto *field = platform::childOfType<SVNumericTextField>(*sheet, QString::fromLatin1(name));
        ASSERT_TRUE(field) << name;
        field->setText(QString::fromLatin1(typed));
        field->commit();
    }
    EXPECT_DOUBLE_EQ(target->x(), 0) << "the sheet edits a copy until OK";
    sheet->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    EXPECT_DOUBLE_EQ(target->x(), 42);
    EXPECT_DOUBLE_EQ(target->zoom(), 0.5);
    EXPECT_EQ(fixture.undo().undoActionName(), QStringLiteral("Edit Geometry"));
    fixture.undo().undo();
    EXPECT_DOUBLE_EQ(target->x(), 0);
    EXPECT_DOUBLE_EQ(target->zoom(), 1);
    // Runs whatever closing the sheet has queued while the fixture still exists.
    testsupport::drainMainQueue();
}

// The source has two keyframes and the target three, so only indexes 0 and 1 are written and the
// 99 at index 2 stays. The envelope is copied, because it has a parent and sharing it would tie
// one object to two layers.
TEST(StageMenuCommands, PasteAnimationGivesTheTargetItsOwnEnvelopeAndTheCommonKeyframes)
{
    TwoLayers fixture;
    fixture.top->setAnimations({SVModelObject::make<SVEnvelope>(0.1, 0.2, 0.3, 0.9)});
    const auto envelope = fixture.top->animations().front();
    transform(*fixture.top, 0)->setX(5);
    transform(*fixture.top, 1)->setX(7);
    // The target has three keyframes: the third is left alone.
    fixture.bottom->setTransforms({SVModelObject::make<SVTransform>(), SVModelObject::make<SVTransform>(),
                                   SVModelObject::make<SVTransform>(99.0)});
    fixture.bottom->setAnimations({SVModelObject::make<SVEnvelope>()});
    const auto ownEnvelope = fixture.bottom->animations().front();

    fixture.stage->copyAnimation(fixture.top);
    fixture.undo().removeAllActions();
    fixture.stage->pasteAnimation(fixture.bottom);
    const auto pasted = fixture.bottom->animations().front();
    EXPECT_NE(pasted, envelope) << "each envelope keeps one owner";
    EXPECT_DOUBLE_EQ(pasted->start(), 0.1);
    EXPECT_EQ(envelope->parent(), fixture.top);
    EXPECT_EQ(pasted->parent(), fixture.bottom);
    EXPECT_DOUBLE_EQ(transform(*fixture.bottom, 0)->x(), 5);
    EXPECT_DOUBLE_EQ(transform(*fixture.bottom, 1)->x(), 7);
    EXPECT_DOUBLE_EQ(transform(*fixture.bottom, 2)->x(), 99);
    EXPECT_EQ(fixture.undo().undoActionName(), QStringLiteral("Paste Animation"));
    fixture.undo().undo();
    // Undo brings back the very envelope object the layer had before, not an equal copy.
    EXPECT_EQ(fixture.bottom->animations().front(), ownEnvelope);
    EXPECT_DOUBLE_EQ(transform(*fixture.bottom, 0)->x(), 0);
    EXPECT_FALSE(fixture.undo().canUndo());

    // A layer without envelopes copies nothing: the earlier animation stays on the pasteboard; pasted onto
    // it, it gets the envelope.
    fixture.bottom->setAnimations({});
    fixture.stage->copyAnimation(fixture.bottom);
    ASSERT_TRUE(SVMacPasteboard::shared().canPaste<Stage::AnimationParams>());
    // The pasteboard still refers to the source layer's envelope itself; the copy is made when
    // pasting.
    EXPECT_EQ(SVMacPasteboard::shared().items<Stage::AnimationParams>().front()->speed, envelope);
    fixture.stage->pasteAnimation(fixture.bottom);
    ASSERT_EQ(fixture.bottom->countOfAnimations(), 1);
    EXPECT_DOUBLE_EQ(fixture.bottom->animations().front()->start(), 0.1);
}

// Copy, cut and delete work on exactly one selected layer, so two are refused just like none.
// Paste depends only on the pasteboard, which is filled once before the loop and stays usable
// under all three selections.
TEST(StageMenuCommands, LayerCommandsNeedOneSelectedLayerButPasteOnlyALayerToPaste)
{
    TwoLayers fixture;
    const struct {
        std::vector<std::shared_ptr<SVVisualObject>> selection;
        bool single;
    } cases[] = {{{fixture.top}, true}, {{fixture.top, fixture.bottom}, false}, {{}, false}};
    fixture.stage->copyLayer(fixture.bottom);
    for (const auto &row : cases) {
        fixture.show.selectLayers(row.selection);
        EXPECT_EQ(fixture.stage->canCopyLayer(), row.single);
        EXPECT_EQ(fixture.stage->canCutLayer(), row.single);
        EXPECT_EQ(fixture.stage->canDeleteLayer(), row.single);
        EXPECT_TRUE(fixture.stage->canPasteLayer());
    }
}

// Two pastes put the copies at indexes 2 and 3, above bottom at 0 and top at 1. The second paste
// has to make its own object with its own uuid, although both come from one copy.
TEST(StageMenuCommands, CopiedLayersPasteAsIndependentCopiesOnTopAndCutAndDeleteUndo)
{
    TwoLayers fixture;
    fixture.stage->copyLayer(fixture.bottom);
    fixture.stage->pasteLayer(fixture.slide);
    fixture.stage->pasteLayer(fixture.slide);
    ASSERT_EQ(fixture.slide->countOfVisualObjects(), 4);
    const auto first = fixture.slide->visualObjects()[2];
    const auto second = fixture.slide->visualObjects()[3];
    EXPECT_NE(first, fixture.bottom);
    EXPECT_NE(first, second);
    EXPECT_NE(first->uuid(), second->uuid());
    EXPECT_EQ(first->workingFileRef()->url(), fixture.bottom->workingFileRef()->url())
        << "in its own document a copy shares the file";
    EXPECT_EQ(fixture.undo().undoActionName(), QStringLiteral("Paste Layer"));
    EXPECT_FALSE(fixture.show.controller().isSelected(first)) << "the selection stays as it was";

    const struct {
        void (Stage::*command)(const std::shared_ptr<SVVisualObject> &);
        const char *name;
        bool copies;
    } commands[] = {{&Stage::cutLayer, "Cut Layer", true}, {&Stage::deleteLayer, "Delete Layer", false}};
    for (const auto &row : commands) {
        // Puts a known layer on the pasteboard before each command. Cutting replaces it with top,
        // while deleting must leave it there.
        fixture.stage->copyLayer(second);
        ((*fixture.stage).*row.command)(fixture.top);
        EXPECT_EQ(fixture.slide->countOfVisualObjects(), 3);
        EXPECT_EQ(fixture.undo().undoActionName(), QString::fromLatin1(row.name));
        EXPECT_EQ(SVMacPasteboard::shared().items<SVVisualObject>().front(), row.copies ? fixture.top : second);
        fixture.undo().undo();
        ASSERT_EQ(fixture.slide->countOfVisualObjects(), 4);
        // The undo has to return the same object to its old place in the stack, not append it on
        // top.
        EXPECT_EQ(fixture.slide->visualObjects()[1], fixture.top);
    }
}

// Within one document a copy may share its file, but here the target document needs its own, so
// the pasted layer's file must exist inside that document's working folder.
TEST(StageMenuCommands, ALayerPastedIntoAnotherDocumentBringsItsMediaIntoThatPackage)
{
    TwoLayers fixture;
    WindowShow other{1};
    const auto otherStage = other.document->windowController()->leftStageViewController();
    const auto otherSlide = other.controller().slideObjects()[0];
    fixture.stage->copyLayer(fixture.top);
    otherStage->pasteLayer(otherSlide);
    ASSERT_EQ(otherSlide->countOfVisualObjects(), 2);
    const auto pasted = otherSlide->visualObjects().back();
    const auto url = pasted->workingFileRef()->url();
    ASSERT_TRUE(url);
    const QString folder = other.document->workingDirectoryURL()->toLocalFile();
    // The added slash keeps a neighbouring folder whose name merely begins the same from matching.
    EXPECT_TRUE(url->toLocalFile().startsWith(folder + u'/')) << url->toLocalFile().toStdString();
    EXPECT_TRUE(QFileInfo::exists(url->toLocalFile()));
    EXPECT_EQ(other.document->undoManager()->undoActionName(), QStringLiteral("Paste Layer"));
    EXPECT_EQ(fixture.slide->countOfVisualObjects(), 2) << "the source is left alone";
}

// The geometry paste fills keyframe 0 only; the animation paste then brings keyframe 1's y of -8
// and the envelope. The new envelope must belong to the receiving document, and the undo steps
// must be recorded there and not at the source.
TEST(StageMenuCommands, GeometryAndAnimationPasteIntoAnotherDocument)
{
    TwoLayers fixture;
    WindowShow other{1};
    const auto otherStage = other.document->windowController()->leftStageViewController();
    const auto target = other.controller().slideObjects()[0]->visualObjects().front();
    fixture.top->setAnimations({SVModelObject::make<SVEnvelope>(0.2, 0.2, 0.3, 0.8)});
    transform(*fixture.top, 0)->setX(12);
    transform(*fixture.top, 0)->setRotation(15);
    transform(*fixture.top, 1)->setY(-8);
    fixture.undo().removeAllActions();

    fixture.stage->copyGeometry(transform(*fixture.top, 0));
    otherStage->pasteGeometry(transform(*target, 0));
    EXPECT_DOUBLE_EQ(transform(*target, 0)->x(), 12);
    EXPECT_DOUBLE_EQ(transform(*target, 0)->rotation(), 15);

    fixture.stage->copyAnimation(fixture.top);
    // Removes the geometry paste's step, so the action name checked below comes from the animation
    // paste.
    other.document->undoManager()->removeAllActions();
    otherStage->pasteAnimation(target);
    ASSERT_EQ(target->countOfAnimations(), 1);
    const auto envelope = target->animations().front();
    EXPECT_NE(envelope, fixture.top->animations().front());
    EXPECT_EQ(envelope->document(), other.document) << "the copy belongs to the document it was pasted into";
    EXPECT_EQ(fixture.top->animations().front()->document(), fixture.show.document);
    EXPECT_DOUBLE_EQ(transform(*target, 1)->y(), -8);
    EXPECT_EQ(other.document->undoManager()->undoActionName(), QStringLiteral("Paste Animation"));
    EXPECT_FALSE(fixture.undo().canUndo()) << "the source document recorded nothing";
}

// The first half pastes from the bytes alone and has to restore the layer and its file without
// reporting a problem. The second keeps the slide entry and swaps the media entry, so the only
// difference is that the named file does not exist.
TEST(StageMenuCommands, ALayerFromAnotherProgramPastesWithItsMediaAndAGoneFileChangesNothing)
{
    TwoLayers fixture;
    fixture.stage->copyLayer(fixture.top);
    const QByteArray bytes = pasteboardfixtures::clipboardBytes(layersType);
    ASSERT_FALSE(bytes.isEmpty());
    QStringList problems;
    fixture.show.document->windowController()->reportCommandProblem = [&problems](const QString &message) {
        problems << message;
    };

    pasteboardfixtures::putOnClipboard(layersType, bytes);
    // Drops the live layer held inside the program, so the paste has to read the clipboard bytes.
    SVMacPasteboard::shared().clear();
    fixture.stage->pasteLayer(fixture.slide);
    ASSERT_EQ(fixture.slide->countOfVisualObjects(), 3);
    const auto url = fixture.slide->visualObjects().back()->workingFileRef()->url();
    ASSERT_TRUE(url);
    EXPECT_TRUE(QFileInfo::exists(url->toLocalFile()));
    EXPECT_TRUE(problems.isEmpty());

    // The same record naming a file of the program's working folder that has gone.
    platform::PlistValue root = platform::PropertyList::read(bytes);
    platform::PlistDictionary record = root.toDictionary();
    platform::PlistDictionary media;
    const QString folder = fixture.show.document->workingDirectoryURL()->toLocalFile();
    media.insert(QStringLiteral("working"), folder + QStringLiteral("/Files/slidovia-gone-file.jpg"));
    record.insert(QStringLiteral("media"), media);
    pasteboardfixtures::putOnClipboard(layersType, platform::PropertyList::writeBinary(record));
    fixture.undo().removeAllActions();
    fixture.stage->pasteLayer(fixture.slide);
    EXPECT_EQ(fixture.slide->countOfVisualObjects(), 3);
    EXPECT_FALSE(fixture.undo().canUndo());
    // The failed paste is reported once and names the file, while the slide and the undo stack
    // stay as they were.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.front().contains(QStringLiteral("slidovia-gone-file.jpg")));
}

// Each row puts unusable bytes under one of the three types. The can-paste checks must all refuse,
// and the paste commands, called regardless, must change no layer and record no undo step.
TEST(StageMenuCommands, MalformedClipboardBytesPasteNothing)
{
    TwoLayers fixture;
    platform::PlistDictionary noSlide;
    noSlide.insert(QStringLiteral("media"), platform::PlistDictionary());
    const auto outside = [&fixture] {
        // The comma expression runs copyLayer first, so the bytes read are those of the fresh
        // copy. The record is well formed apart from its media path, which names an existing file
        // that is not in the document's working folder, and it still must not paste.
        platform::PlistDictionary record =
            platform::PropertyList::read(
                (fixture.stage->copyLayer(fixture.top), pasteboardfixtures::clipboardBytes(layersType)))
                .toDictionary();
        platform::PlistDictionary media;
        media.insert(QStringLiteral("working"),
                     playbackfixtures::colouredPhoto(QStringLiteral("user-file.png"), Qt::red));
        record.insert(QStringLiteral("media"), media);
        SVMacPasteboard::shared().clear();
        return platform::PropertyList::writeBinary(record);
    }();
    platform::PlistDictionary badSlide;
    badSlide.insert(QStringLiteral("slide"), QStringLiteral("not a slide"));
    badSlide.insert(QStringLiteral("media"), platform::PlistDictionary());
    // The first row passes its length explicitly, because the data starts with a zero byte and
    // would otherwise end there. The rows also vary whether the bytes count as another owner's.
    const struct {
        const char *type;
        QByteArray bytes;
        bool foreignOwner;
    } cases[] = {
        {"application/x-slidovia-layers", QByteArray("\x00\x01garbage", 9), true},
        {"application/x-slidovia-layers", QByteArray(), false},
        {"application/x-slidovia-layers", platform::PropertyList::writeXML(platform::PlistArray{1, 2}), true},
        {"application/x-slidovia-layers", platform::PropertyList::writeBinary(noSlide), false},
        {"application/x-slidovia-layers", platform::PropertyList::writeBinary(badSlide), true},
        {"application/x-slidovia-layers", outside, true},
        {"application/x-slidovia-geometry", QByteArray("{x: 1}"), true},
        {"application/x-slidovia-animation", platform::PropertyList::writeBinary(noSlide), true},
    };
    // A valid geometry is copied before the loop, so the rows also show that new clipboard content
    // displaces an earlier copy instead of leaving it available for pasting.
    fixture.stage->copyGeometry(transform(*fixture.bottom));
    const SVTransform::Values values = transform(*fixture.top)->values();
    for (const auto &row : cases) {
        pasteboardfixtures::putOnClipboard(QString::fromLatin1(row.type), row.bytes, row.foreignOwner);
        fixture.undo().removeAllActions();
        EXPECT_FALSE(fixture.stage->canPasteLayer()) << row.type;
        EXPECT_FALSE(fixture.stage->canPasteGeometry()) << row.type;
        EXPECT_FALSE(fixture.stage->canPasteAnimation()) << row.type;
        fixture.stage->pasteLayer(fixture.slide);
        fixture.stage->pasteGeometry();
        fixture.stage->pasteAnimation();
        EXPECT_EQ(fixture.slide->countOfVisualObjects(), 2);
        EXPECT_EQ(transform(*fixture.top)->values(), values);
        EXPECT_FALSE(fixture.undo().canUndo()) << row.type;
    }
}

} // namespace
