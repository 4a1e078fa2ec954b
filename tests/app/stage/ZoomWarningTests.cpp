#include "stage/SVMacZoomWarningPopoverView.h"
#include "storyboard/SVMacStoryboardVisualView.h"

#include "AppFixtures.h"

#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVPopover.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using State = SVMediaObject::AuthoringState;

// One picture layer per entry: its picture's pixel size, its keyframe zooms and its warning state.
struct WarnedLayer {
    QSize pictureSize;
    std::vector<double> zooms;
    State state = State::zoomWarning;
    bool locked = false;
};

// An open document with a slide per layer; nothing of it is on the undo stack.
struct WarnedShow {
    std::shared_ptr<SVMacAuthoringDocument> document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    std::vector<std::shared_ptr<SVImageObject>> layers;
    QWidget anchor;

    explicit WarnedShow(const std::vector<WarnedLayer> &wanted)
    {
        document->didOpen(nullptr);
        testsupport::drainMainQueue();
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (size_t index = 0; index < wanted.size(); ++index) {
            const WarnedLayer &entry = wanted[index];
            QImage picture(entry.pictureSize, QImage::Format_RGB32);
            picture.fill(QColor(40, 120, 200));
            const QString path = testsupport::temporaryFolder() + QStringLiteral("/picture%1.png").arg(index);
            EXPECT_TRUE(picture.save(path, "PNG"));
            auto layer = authoringfixtures::mediaFrom<SVImageObject>(*document, path);
            std::vector<std::shared_ptr<SVTransform>> transforms;
            for (const double zoom : entry.zooms)
                transforms.push_back(SVModelObject::make<SVTransform>(0.0, 0.0, zoom, 0.0));
            layer->setStoredTransforms(transforms);
            auto slide = SVModelObject::make<SVSlideObject>();
            slide->setAnimated(true);
            slide->insertObjectInVisualObjects(layer, 0);
            slides.push_back(slide);
            layers.push_back(layer);
        }
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        for (size_t index = 0; index < wanted.size(); ++index) {
            if (wanted[index].locked)
                layers[index]->setLocked(true);
        }
        testsupport::drainMainQueue();
        // The states last: reading the model works them out anew.
        for (size_t index = 0; index < wanted.size(); ++index)
            layers[index]->setAuthoringState(wanted[index].state);
        undo().removeAllActions();
        anchor.resize(40, 20);
        anchor.show();
    }
    ~WarnedShow()
    {
        platform::HVPopover::closeAll();
        appfixtures::closeWithoutAsking(*document);
    }

    platform::UndoManager &undo() const { return *document->undoManager(); }

    // The popover of the first layer's badge, as the storyboard cell opens it.
    SVMacZoomWarningPopoverView &open(size_t index = 0)
    {
        platform::HVPopover *popover = SVMacZoomWarningPopoverView::showPopover(layers[index], anchor);
        EXPECT_TRUE(popover && popover->isShown());
        return *dynamic_cast<SVMacZoomWarningPopoverView *>(popover->content());
    }
    void click(QPushButton *button)
    {
        button->click();
        testsupport::drainMainQueue();
    }
};

QSize pictureSize(const SVVisualObject &layer)
{
    return QImageReader(layer.workingFileRef()->url()->toLocalFile()).size();
}

std::vector<double> zoomsOf(const SVVisualObject &layer)
{
    std::vector<double> zooms;
    for (const auto &transform : layer.transforms())
        zooms.push_back(transform->zoom());
    return zooms;
}

// The width the layer takes on the stage at each keyframe: its zoom times its picture's width.
std::vector<double> stageWidths(const SVVisualObject &layer)
{
    std::vector<double> widths;
    for (const double zoom : zoomsOf(layer))
        widths.push_back(zoom * pictureSize(layer).width());
    return widths;
}

TEST(ZoomWarning, ScalingOneLayerKeepsItsStageSizeAsOneUndoStep)
{
    // Steps grouped per event, as in the program, and steps grouped only explicitly.
    for (const bool groupsByEvent : {true, false}) {
        SCOPED_TRACE(groupsByEvent);
        WarnedShow show({{QSize(400, 200), {0.5, 0.25}}, {QSize(300, 300), {0.5, 0.5}}});
        show.undo().setGroupsByEvent(groupsByEvent);
        const auto layer = show.layers[0];
        const auto before = layer->workingFileRef();
        const QString oldPath = before->url()->toLocalFile();
        const std::vector<double> widths = stageWidths(*layer);
        const auto other = show.layers[1]->workingFileRef();

        SVMacZoomWarningPopoverView &view = show.open();
        platform::HVPopover *popover = view.popover();
        show.click(view.scaleDownButton());

        EXPECT_NE(layer->workingFileRef(), before);
        EXPECT_EQ(pictureSize(*layer), QSize(200, 100));
        EXPECT_EQ(zoomsOf(*layer), (std::vector<double>{1.0, 0.5}));
        const std::vector<double> after = stageWidths(*layer);
        ASSERT_EQ(after.size(), widths.size());
        for (size_t keyframe = 0; keyframe < widths.size(); ++keyframe)
            EXPECT_NEAR(after[keyframe], widths[keyframe], 0.5) << "keyframe " << keyframe;
        EXPECT_EQ(show.layers[1]->workingFileRef(), other) << "only the warned layer's picture is scaled";
        EXPECT_TRUE(QFile::exists(oldPath)) << "the old file stays for undo";
        EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Scale Down"));
        EXPECT_TRUE(view.errorMessage().isEmpty());
        EXPECT_FALSE(popover->isShown()) << "the popover closes after the action";

        show.undo().undo();
        EXPECT_EQ(layer->workingFileRef(), before);
        EXPECT_EQ(zoomsOf(*layer), (std::vector<double>{0.5, 0.25}));
        EXPECT_FALSE(show.undo().canUndo()) << "the whole action was one step";
        show.undo().redo();
        EXPECT_EQ(pictureSize(*layer), QSize(200, 100));
        EXPECT_EQ(zoomsOf(*layer), (std::vector<double>{1.0, 0.5}));
    }
}

TEST(ZoomWarning, ScalingAllTouchesOnlyWarnedPicturesThatAreShownSmall)
{
    WarnedShow show({
        {QSize(400, 200), {0.5}, State::zoomWarning},       // scaled
        {QSize(200, 200), {0.4}, State::mediaSizeWarning},  // scaled
        {QSize(200, 200), {0.5}, State::ok},                // not warned
        {QSize(200, 200), {0.85}, State::zoomWarning},      // shown large enough
        {QSize(200, 200), {0.5}, State::zoomWarning, true}, // locked
        {QSize(200, 200), {0.5}, State::missingMediaFile},  // another warning
    });
    std::vector<std::shared_ptr<SVMediaFileRef>> files;
    for (const auto &layer : show.layers)
        files.push_back(layer->workingFileRef());

    // Opened from a layer that is not itself due: the action is the show's.
    SVMacZoomWarningPopoverView &view = show.open(3);
    show.click(view.scaleDownAllButton());

    const bool scaled[] = {true, true, false, false, false, false};
    for (size_t index = 0; index < files.size(); ++index)
        EXPECT_EQ(show.layers[index]->workingFileRef() != files[index], scaled[index]) << "layer " << index;
    EXPECT_EQ(zoomsOf(*show.layers[0]), (std::vector<double>{1.0}));
    EXPECT_EQ(zoomsOf(*show.layers[1]), (std::vector<double>{1.0}));
    EXPECT_EQ(pictureSize(*show.layers[1]), QSize(80, 80));
    EXPECT_TRUE(view.errorMessage().isEmpty());
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Scale Down"));

    show.undo().undo();
    for (size_t index = 0; index < files.size(); ++index)
        EXPECT_EQ(show.layers[index]->workingFileRef(), files[index]) << "layer " << index;
    EXPECT_EQ(zoomsOf(*show.layers[1]), (std::vector<double>{0.4}));
    EXPECT_FALSE(show.undo().canUndo());
}

TEST(ZoomWarning, AnActionWithNothingToScaleClosesThePopoverAndLeavesNoStep)
{
    WarnedShow show({{QSize(200, 200), {0.5}, State::ok}});
    SVMacZoomWarningPopoverView &view = show.open();
    platform::HVPopover *popover = view.popover();
    show.click(view.scaleDownAllButton());
    EXPECT_FALSE(popover->isShown());
    EXPECT_FALSE(show.undo().canUndo());
    EXPECT_TRUE(view.errorMessage().isEmpty());
}

TEST(ZoomWarning, AnUnreadablePictureGivesAnErrorAndChangesNothing)
{
    WarnedShow show({{QSize(400, 200), {0.5, 0.25}}});
    const auto layer = show.layers[0];
    const auto before = layer->workingFileRef();
    const QString path = before->url()->toLocalFile();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("this is no picture");
    }
    const bool wasEdited = show.document->isDocumentEdited();

    SVMacZoomWarningPopoverView &view = show.open();
    platform::HVPopover *popover = view.popover();
    show.click(view.scaleDownButton());

    EXPECT_EQ(layer->workingFileRef(), before);
    EXPECT_EQ(zoomsOf(*layer), (std::vector<double>{0.5, 0.25}));
    EXPECT_TRUE(view.errorMessage().contains(QStringLiteral("picture0.png"))) << view.errorMessage().toStdString();
    EXPECT_TRUE(popover->isShown()) << "the popover stays open to show the error";
    EXPECT_FALSE(show.undo().canUndo());
    EXPECT_EQ(show.document->isDocumentEdited(), wasEdited);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("this is no picture")) << "the stored file is as it was";
}

TEST(ZoomWarning, ALayerOutsideAnAuthoringDocumentLeavesThePopoverOpen)
{
    auto loose = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    loose->setStoredTransforms({SVModelObject::make<SVTransform>(0.0, 0.0, 0.5, 0.0)});
    loose->setAuthoringState(State::zoomWarning);
    QWidget anchor;
    anchor.show();
    platform::HVPopover *popover = SVMacZoomWarningPopoverView::showPopover(loose, anchor);
    ASSERT_NE(popover, nullptr);
    auto *view = dynamic_cast<SVMacZoomWarningPopoverView *>(popover->content());
    ASSERT_NE(view, nullptr);
    view->scaleDown();
    view->scaleDownAll();
    testsupport::drainMainQueue();
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(loose->maxZoom(), 0.5);
    platform::HVPopover::closeAll();
}

TEST(ZoomWarning, TheCellWarnsOfPicturesShownBelowSixtyPercentAndItsBadgeOpensThePopover)
{
    struct Case {
        const char *name;
        double zoom;
        State before;
        bool smartGroup;
        bool suppressed;
        State after;
    };
    const Case cases[] = {
        {"shown small", 0.55, State::ok, false, false, State::zoomWarning},
        {"shown large enough", 0.6, State::zoomWarning, false, false, State::ok},
        {"in a smart group", 0.3, State::zoomWarning, true, false, State::ok},
        {"on a slide without warnings", 0.3, State::ok, false, true, State::ok},
        {"an outranking warning stays", 0.3, State::missingMediaFile, false, false, State::missingMediaFile},
        {"the media size warning stays", 0.9, State::mediaSizeWarning, false, false, State::mediaSizeWarning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WarnedShow show({{QSize(100, 100), {c.zoom}, c.before}});
        const auto layer = show.layers[0];
        if (c.smartGroup)
            layer->setStoredSmartGroupUUIDs({QStringLiteral("group")});
        if (c.suppressed)
            std::dynamic_pointer_cast<SVSlideObject>(layer->parent())->setSuppressWarnings(true);
        SVMacStoryboardVisualView cell(layer);
        cell.show();
        cell.updateAuthoringState();
        EXPECT_EQ(layer->authoringState(), c.after);

        platform::HVPopover *popover = cell.clickAlertIcon();
        EXPECT_EQ(popover != nullptr, c.after == State::zoomWarning);
        if (popover) {
            auto *view = dynamic_cast<SVMacZoomWarningPopoverView *>(popover->content());
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->visualObject(), layer);
            EXPECT_TRUE(popover->isShown());
        }
        platform::HVPopover::closeAll();
    }
}

} // namespace
