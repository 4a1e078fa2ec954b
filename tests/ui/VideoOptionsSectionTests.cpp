/*
 * Checks the options section of movie layers against a real document and controller: the order of
 * its groups, their summaries, the undo steps of edits, and the copy, paste and reset menu. The
 * tests build a fresh fixture, which makes the slide, prepares the movies without undo, selects
 * two of them and only then places the section. Edits go through the widgets by clicks and typed
 * text, and the results are read from the movies themselves. Work posted to the main queue has to
 * be drained between an action and a look at the widgets, which the fixture's helpers do.
 */
#include "OptionsPanelFixtures.h"
#include "UiFixtures.h"
#include "VisibleTexts.h"
#include "authoring/AuthoringFixtures.h"

#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/SVMacAnimationInspector.h"
#include "optionsviews/SVMacAudioRangeInspector.h"
#include "optionsviews/SVMacAudioVolumeInspector.h"
#include "optionsviews/SVMacLockButton.h"
#include "optionsviews/SVMacMediaFileInspector.h"
#include "optionsviews/SVMacOpacityInspector.h"
#include "optionsviews/SVMacOptionsGroupView.h"
#include "optionsviews/SVMacOptionsSectionView.h"
#include "optionsviews/SVMacVideoOptionsView.h"
#include "optionsviews/SVOptionsContext.h"

#include "controllers/SVVideoObjectsController.h"
#include "controls/SVNumberFormatter.h"
#include "controls/SVNumericTextField.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVSlideObject.h"
#include "theme/SVMacActionPopup.h"

#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace video_options_section_tests {

namespace {

using Video = std::shared_ptr<SVVideoObject>;

// A slide of three movie layers, the first two selected, and the video section over them, expanded.
struct VideoSection : authoringfixtures::Show {
    // A member of the derived struct, so it is destroyed before the document and controller that
    // the base holds.
    QWidget panel;
    SVMacOptionsSectionView *section = nullptr;
    bool expanded = true;
    std::vector<Video> videos;

    // Builds the model first and the section last, so that the section finds its movies prepared
    // and selected. The function given is called for all three movies with their index, also for
    // the third, which is not selected.
    explicit VideoSection(const std::function<void(SVVideoObject &, int)> &prepare = {})
    {
        auto slide = SVModelObject::make<SVSlideObject>();
        for (int i = 0; i < 3; ++i) {
            videos.push_back(SVModelObject::make<SVVideoObject>(nullptr, nullptr));
            slide->insertObjectInVisualObjects(videos.back(), i);
        }
        document->setSlideObjects({slide});
        document->attachModelAfterReading();
        // The prepared values are the starting point of a test, not edits, and must not become
        // undo steps.
        undo().makeChangesWithoutUndoRegistration([&] {
            for (int i = 0; i < 3; ++i) {
                if (prepare)
                    prepare(*videos[i], i);
            }
        });
        select({0, 1});
        // Drops whatever the setup may still have registered. Tests that count steps or ask
        // canUndo rely on an empty stack.
        undo().removeAllActions();

        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = document->sharedUndoManager();
        context->videoObjectsController = controller->videoObjectsController();
        context->slideObjectsController = controller->slideObjectsController();
        section = uitests::placeSection(panel, context, SVMacOptionsSectionView::Kind::video, expanded);
    }
    // Replaces the selection by the movies at these indexes, which must be 0 to 2, and lets the
    // queued updates run so that the section shows them on return.
    void select(std::initializer_list<int> indexes)
    {
        std::vector<std::shared_ptr<SVVisualObject>> layers;
        for (const int i : indexes)
            layers.push_back(videos[i]);
        controller->select({}, layers, {}, false);
        testsupport::drainMainQueue();
    }
    // Dereferences without a check, which holds because the fixture places a section of the video
    // kind.
    SVMacVideoOptionsView &view() const { return *section->videoOptions(); }
    // Leaves an open group alone, since a click on its disclosure button would close it.
    void open(SVMacOptionsGroupView *group)
    {
        if (!group->isExpanded())
            uitests::click(group->disclosureButton());
        testsupport::drainMainQueue();
    }
    // Opens the group before using its menu. A missing or disabled entry fails the test but does
    // not stop it.
    void choose(SVMacOptionsGroupView *group, const QString &title)
    {
        open(group);
        EXPECT_TRUE(uitests::chooseFromMenu(group->actionPopup(), title)) << title.toStdString();
        testsupport::drainMainQueue();
    }
};

// Sums a movie up in one string for comparing: looping, with an offset of 2.5, full volume and no
// mask, it reads "1 2.5 1 0".
QString state(const SVVideoObject &video)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(video.loops())
        .arg(video.fadeinOffset())
        .arg(video.volume())
        .arg(video.effectMask()->enabled());
}

// Opened all the way, the section's texts and tool tips are words: none is a key of the string tables.
TEST(VideoOptionsSection, OpenedWhollyItShowsNoKey)
{
    VideoSection s;
    // The queue is drained after each opening, because a group may build its rows late and these
    // can hold further disclosures.
    uitests::discloseAll(*s.section, [] { testsupport::drainMainQueue(); });
    // Joined into one string, so that a failure prints the keys found.
    EXPECT_EQ(uitests::keysAmong(uitests::visibleTexts(*s.section)).join(u'|').toStdString(), "");
}

TEST(VideoOptionsSection, TheGroupsStandInOrderAndThePreviewIsAlwaysThePlaceholder)
{
    // The movies get a thumbnail on purpose: without one, a preview showing none would prove
    // nothing.
    VideoSection s([](SVVideoObject &video, int) {
        QImage frame(64, 36, QImage::Format_ARGB32);
        frame.fill(Qt::blue);
        video.setThumbnailImage(frame);
    });
    s.select({0});
    // The layout's own order is what counts here. An item that is not a widget would enter the
    // list as null and also change its size.
    auto *column = s.view().layout();
    std::vector<QWidget *> order;
    for (int i = 0; i < column->count(); ++i)
        order.push_back(column->itemAt(i)->widget());
    // An assertion that stops the test, since the lines below index up to 4.
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], s.view().fileInspector());
    // The volume and range inspectors share one container, the second item of the column.
    EXPECT_TRUE(s.view().volumeInspector() && order[1]->isAncestorOf(s.view().volumeInspector()));
    EXPECT_TRUE(s.view().rangeInspector() && order[1]->isAncestorOf(s.view().rangeInspector()));
    EXPECT_EQ(order[2], s.view().optionsGroup());
    // The opacity group, then the animation group without the deflicker row movies have no use for.
    EXPECT_TRUE(order[3]->isAncestorOf(s.section->opacityInspector()));
    ASSERT_NE(s.section->animationInspector(), nullptr);
    EXPECT_TRUE(order[3]->isAncestorOf(s.section->animationInspector()));
    // Its rows are made as it opens.
    uitests::click(s.section->animationInspector()->disclosureButton());
    testsupport::drainMainQueue();
    EXPECT_NE(s.section->animationInspector()->envelopeView(), nullptr);
    EXPECT_EQ(s.section->animationInspector()->deflickerModeRow(), nullptr);
    EXPECT_EQ(order[4], s.view().effectsGroup());
    // Asks whether the button would be visible if the panel were shown, so the panel need not be
    // on screen.
    EXPECT_TRUE(s.section->lockButton()->isVisibleTo(&s.panel));

    uitests::click(s.view().fileInspector()->disclosureButton());
    testsupport::drainMainQueue();
    SVMacMediaFilePreview &preview = *s.view().filePreview();
    EXPECT_FALSE(preview.showsThumbnail());
    EXPECT_EQ(preview.previewRect().size(), QSize(160, 90));
    // Centres in whole pixels are rounded, hence the tolerance of one.
    EXPECT_NEAR(preview.previewRect().center().x(), preview.width() / 2, 1);
}

// Compares the summaries for the two selected movies. Options that differ between them read
// "Multiple", while effects are gathered from both.
TEST(VideoOptionsSection, TheSummariesOfTheCollapsedGroups)
{
    struct Case {
        const char *what;
        std::function<void(SVVideoObject &, int)> prepare;
        QString options;
        QString effects;
    };
    // Taken from the formatter, so the expected texts do not depend on how seconds are written.
    const QString twoSeconds = SVNumberFormatter::seconds().string(2.0);
    const std::vector<Case> cases{
        {"nothing set", {}, "None", "None"},
        {"all looping", [](SVVideoObject &v, int) { v.setLoops(true); }, "Loops", "None"},
        {"looping with an offset",
         [](SVVideoObject &v, int) {
             v.setLoops(true);
             v.setFadeinOffset(2.0);
         },
         twoSeconds + ", Loops", "None"},
        {"an offset alone", [](SVVideoObject &v, int) { v.setFadeinOffset(2.0); }, twoSeconds, "None"},
        {"one looping", [](SVVideoObject &v, int i) { v.setLoops(i == 0); }, "Multiple", "None"},
        {"a negative offset stored as none", [](SVVideoObject &v, int) { v.setFadeinOffset(-3.0); }, "None", "None"},
        // Movies have no background removal to name; Pseudo 3D counts though its inspector is hidden.
        {"effects",
         [](SVVideoObject &v, int i) {
             // Movie 0 gets the background removal and movie 1 Pseudo 3D, while both get the mask.
             // The summary names the mask once, adds Pseudo 3D although one movie alone has it,
             // and leaves the removal out.
             v.setValue(true,
                        i == 0 ? QStringLiteral("effectBackgroundRemoval.enabled") : QStringLiteral("pseudo3DLayer"));
             v.setValue(true, QStringLiteral("effectMask.enabled"));
         },
         "None", "Mask, Pseudo 3D"},
    };
    for (const Case &c : cases) {
        // A new fixture for each case, so no value carries over from the one before.
        VideoSection s(c.prepare);
        EXPECT_EQ(s.view().optionsSummary(), c.options) << c.what;
        // The label has to show the same text as the method returns, without the group being
        // opened.
        EXPECT_EQ(s.view().optionsGroup()->summaryLabel()->text(), c.options) << c.what;
        EXPECT_EQ(s.view().effectsSummary(), c.effects) << c.what;
    }
}

// Runs each edit on its own fixture through the widget a user would touch, then checks the movies,
// the step's name and the undo.
TEST(VideoOptionsSection, EachEditWritesEverySelectedMovieAsOneNamedStepThatUndoRestores)
{
    struct Case {
        const char *undoName;
        std::function<void(VideoSection &)> edit;
        std::function<bool(const SVVideoObject &)> holds;
    };
    // The value checked is the stored one, not the typed one: 40 typed as the volume is stored as
    // 0.4, compared with a tolerance because the conversion need not be exact.
    const std::vector<Case> cases{
        {"Loops",
         [](VideoSection &s) {
             s.open(s.view().optionsGroup());
             // Movie 0 does not loop and movie 1 does, so the box starts out mixed, and one click
             // has to turn looping on for both.
             s.view().loopsRow()->checkBox()->click();
         },
         [](const SVVideoObject &v) { return v.loops(); }},
        {"Start Offset",
         [](VideoSection &s) {
             s.open(s.view().optionsGroup());
             uitests::typeIn(s.view().startOffsetRow()->field(), QStringLiteral("4"));
         },
         [](const SVVideoObject &v) { return v.fadeinOffset() == 4.0; }},
        {"Volume", [](VideoSection &s) { uitests::typeIn(s.view().volumeInspector()->volumeRow()->field(), "40"); },
         [](const SVVideoObject &v) { return std::abs(v.volume() - 0.4) < 1e-9; }},
        {"Locked", [](VideoSection &s) { uitests::click(s.section->lockButton()); },
         [](const SVVideoObject &v) { return v.locked(); }},
    };
    for (const Case &c : cases) {
        // The movies start out different, with offsets 0, 1 and 2. An edit that reached one movie
        // alone, or an undo that gave both the same value, would show.
        VideoSection s([](SVVideoObject &video, int i) {
            video.setLoops(i == 1);
            video.setFadeinOffset(i);
        });
        // The 2 stands for the movies the fixture selects, the first two in the list. The third is
        // passed along as well.
        uitests::expectOneNamedStep<SVVideoObject>(
            s.undo(), s.videos, 2, QString::fromLatin1(c.undoName), [&] { c.edit(s); }, c.holds, state);
    }
}

// Follows both values through the menu: copied from movie 0, pasted into 1 and 2, then reset in 0
// and 1.
TEST(VideoOptionsSection, TheOptionsMenuCopiesPastesAndResetsLoopsAndStartOffsetTogether)
{
    VideoSection s([](SVVideoObject &video, int i) {
        if (i == 0) {
            video.setLoops(true);
            video.setFadeinOffset(2.5);
        }
    });
    s.select({0});
    s.choose(s.view().optionsGroup(), QStringLiteral("Copy"));
    // Copying changes no movie and so leaves nothing to undo.
    EXPECT_FALSE(s.undo().canUndo());
    s.select({1, 2});
    s.choose(s.view().optionsGroup(), QStringLiteral("Paste"));
    for (const int i : {1, 2}) {
        EXPECT_TRUE(s.videos[i]->loops()) << i;
        EXPECT_EQ(s.videos[i]->fadeinOffset(), 2.5) << i;
    }
    EXPECT_EQ(s.view().optionsSummary(), SVNumberFormatter::seconds().string(2.5) + ", Loops");

    // Movie 2 is left out, so it must still hold the pasted values after the reset.
    s.select({0, 1});
    s.choose(s.view().optionsGroup(), QStringLiteral("Reset"));
    for (const int i : {0, 1}) {
        EXPECT_FALSE(s.videos[i]->loops()) << i;
        EXPECT_EQ(s.videos[i]->fadeinOffset(), 0.0) << i;
    }
    EXPECT_TRUE(s.videos[2]->loops());
    // The paste and the reset, one step each.
    EXPECT_EQ(s.undoAll(), 2);
    // With both steps undone the movies are back at their prepared values: the first loops, the
    // others do not.
    EXPECT_TRUE(s.videos[0]->loops());
    EXPECT_FALSE(s.videos[1]->loops() || s.videos[2]->loops());
}

} // namespace

} // namespace video_options_section_tests
