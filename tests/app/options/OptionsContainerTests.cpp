/*
 * Checks how the options column follows the selection, the document mode and the closing of its
 * document, and how the view behaves on a bare state object. In the container tests a selection
 * change reaches the expanded flags only when the main queue runs, so they change the selection,
 * drain the queue and then read the flags and widgets. The header buttons work the other way and
 * write into the same state. The view tests need no document: they build the state themselves and
 * pass it to the view or to a binding.
 */
#include "AppFixtures.h"
#include "support/ToolbarTestEvents.h"

#include "optionsviews/SVMacOptionsContainerViewController.h"
#include "optionsviews/SVMacOptionsDivider.h"
#include "optionsviews/SVMacOptionsView.h"
#include "optionsviews/SVOptionsContext.h"
#include "sidebar/SVMacSidebarViewController.h"

#include "SVAuthoringSlideshowController.h"
#include "SVSlideshowSelectionController.h"

#include "controllers/SVImageObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "document/SVDocument.h"
#include "layers/SVImageObject.h"
#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// This file's own names, apart from those of the test files compiled with it.
namespace options_container_tests {

namespace {

using Tab = SVMacSidebarViewController::Tab;
using Kind = SVMacOptionsSectionView::Kind;
using Flag = SVMacOptionsContainerViewControllerState::Flag;

// A shown document window with three slides of two photo layers each, on the given sidebar tab.
struct Window {
    std::shared_ptr<SVMacAuthoringDocument> document = appfixtures::documentWithWindow();
    std::shared_ptr<SVAuthoringSlideshowController> controller;

    Window()
    {
        document->setSlideObjects(authoringfixtures::slidesWithLayers({2, 2, 2}));
        document->attachModelAfterReading();
        controller = authoringSlideshowController(*document);
        auto *window = document->windowController()->window();
        window->resize(1280, 800);
        window->show();
        testsupport::drainMainQueue();
    }
    // The closing test depends on this: destroying its Window is what closes the document.
    ~Window() { appfixtures::closeWithoutAsking(*document); }

    SVMacSidebarViewController &sidebar() const { return *document->windowController()->sidebarViewController(); }
    SVMacOptionsContainerViewController &container() const { return *sidebar().optionsContainerViewController(); }
    SVMacOptionsContainerViewControllerState &state() const { return *container().state(); }
    // Drains after switching because showing the tab leaves work on the main queue, and callers
    // read the flags straight away.
    void showTab(Tab tab) const
    {
        sidebar().setSelectedTab(tab);
        testsupport::drainMainQueue();
    }
    std::shared_ptr<SVImageObject> photo(int slide, int layer) const
    {
        return std::dynamic_pointer_cast<SVImageObject>(document->slideObjects()[slide]->visualObjects()[layer]);
    }
    // Leaves the queue undrained, so a test can select before the tab is shown or decide itself
    // when the change is processed.
    void selectPhotos(const platform::ObjectList &photos) const
    {
        controller->imageObjectsController()->setSelectedObjects(photos, false);
    }
    // The expanded flags of the seven sections, in the column's order.
    std::vector<bool> expanded() const
    {
        std::vector<bool> flags;
        // Walks allKinds, so an index in the result is an index in that array, and the expected
        // vectors must use the same order.
        for (const Kind kind : SVMacOptionsSectionView::allKinds)
            flags.push_back(state().value(SVMacOptionsView::expandedFlag(kind)));
        return flags;
    }
    SVMacOptionsSectionView *section(Kind kind) const { return container().hostingView()->section(kind); }
};

// The image section is third in the column, hence the single true at index 2.
const std::vector<bool> onlyImage{false, false, true, false, false, false, false};
const std::vector<bool> none(7, false);

TEST(OptionsContainer, TheTabOpensWithExactlyTheSelectedKindsExpandedInItsOwnContext)
{
    Window w;
    // Selected before the tab is first shown: opening must read the selection that already exists,
    // not just wait for changes to it.
    w.selectPhotos({w.photo(0, 0)});
    EXPECT_EQ(w.container().hostingView(), nullptr) << "nothing is built before the tab shows";
    w.showTab(Tab::options);

    SVMacOptionsView *hosting = w.container().hostingView();
    ASSERT_NE(hosting, nullptr);
    EXPECT_EQ(hosting->objectName(), QStringLiteral("SVMacOptionsView"));
    EXPECT_EQ(hosting->parentWidget(), w.container().view());
    EXPECT_EQ(hosting->size(), w.container().view()->size()) << "the hosting view fills the tab";
    EXPECT_EQ(w.expanded(), onlyImage);
    EXPECT_TRUE(w.section(Kind::image)->body()->isVisible());
    EXPECT_FALSE(w.section(Kind::slide)->body()->isVisible());

    // Looked up from the header button, a widget inside the section, to show that the context
    // reaches the section's inner widgets.
    const auto context = SVOptionsContext::of(w.section(Kind::image)->headerButton());
    ASSERT_TRUE(context);
    // The context's members are read through lock(), so one that had expired would come back null
    // and fail the comparison.
    EXPECT_EQ(context->authoringController.lock(), w.controller);
    EXPECT_EQ(context->imageObjectsController.lock(), w.controller->imageObjectsController());
    EXPECT_EQ(context->transitionObjectsController.lock(), w.controller->transitionObjectsController());
    EXPECT_EQ(context->settings.lock(), w.document->settings());
    EXPECT_EQ(context->undoManager.lock(), w.document->sharedUndoManager());
    EXPECT_EQ(context->transitionDurationController.lock(),
              w.controller->transitionObjectsController()->propertyController<double>(QStringLiteral("duration")));
    EXPECT_TRUE(w.document->controllers().contains(QStringLiteral("SVMacOptionsContainerViewController")));
}

TEST(OptionsContainer, ASectionFollowsTheChangesOfItsOwnKindOnly)
{
    Window w;
    w.selectPhotos({w.photo(0, 0)});
    w.showTab(Tab::options);
    HVDisclosureButton *header = w.section(Kind::image)->headerButton();
    // A point near the left edge, halfway down. The click collapses the section, which gives the
    // first step below something to re-open.
    toolbartests::click(header, QPointF(4, header->height() / 2.0));
    EXPECT_FALSE(w.state().isImageExpanded()) << "the header writes into the container's state";
    EXPECT_FALSE(w.section(Kind::image)->body()->isVisible());

    struct Step {
        const char *what;
        std::function<void()> change;
        std::vector<bool> expanded;
    };
    // The steps run on one window and build on each other. The second expects the image flag still
    // true from the first, and the third expects the slide flag still true from the second while
    // the image flag falls.
    const std::vector<Step> steps = {
        {"another photo re-opens the collapsed section", [&] { w.selectPhotos({w.photo(1, 1)}); }, onlyImage},
        {"a slide opens its own section and leaves the image section",
         [&] { w.controller->slideObjectsController()->setSelectedObjects({w.document->slideObjects()[2]}, false); },
         {true, false, true, false, false, false, false}},
        {"no photo closes it", [&] { w.selectPhotos({}); }, {true, false, false, false, false, false, false}},
    };
    for (const Step &step : steps) {
        // Names the step in a failure message, since all steps share the one expectation below.
        SCOPED_TRACE(step.what);
        step.change();
        testsupport::drainMainQueue();
        EXPECT_EQ(w.expanded(), step.expanded);
    }
}

// A click on a layer selects its slide and transition with it: their sections open as well.
TEST(OptionsContainer, AClickOnAPhotoLayerOpensTheSectionsOfWhatItSelected)
{
    Window w;
    w.showTab(Tab::options);
    EXPECT_EQ(w.expanded(), none);
    // Goes through the selection controller as a layer click does, instead of setting the photo
    // selection directly, so that the slide and transition selections can change with it.
    w.controller->selectionController()->modifySelectionAccordingToCurrentMode(w.document->slideObjects()[1],
                                                                               w.photo(1, 0));
    testsupport::drainMainQueue();
    // The first two flags are taken from the controllers' own selections, so the test demands that
    // sections and selection agree and does not fix what the click selects beyond the photo.
    EXPECT_EQ(w.expanded(), (std::vector<bool>{w.controller->slideObjectsController()->hasSelection(),
                                               w.controller->transitionObjectsController()->hasSelection(), true, false,
                                               false, false, false}));
    EXPECT_EQ(w.section(Kind::image)->headerButton()->contentOpacity(), 1.0);
    // No video is selected, so that title is dimmed while the image title is at full opacity.
    EXPECT_EQ(w.section(Kind::video)->headerButton()->contentOpacity(), SVMacOptionsSectionView::emptySelectionOpacity);
}

TEST(OptionsContainer, ABurstOfSelectionChangesSetsTheFlagOnceFromTheLastSelection)
{
    Window w;
    w.showTab(Tab::options);
    // Counts writes to the flag, not its value, because several writes could still end in the
    // right value.
    int transitionSets = 0;
    auto token = w.state().publisher(Flag::isTransitionExpanded).sink([&](bool) { ++transitionSets; });
    const auto transitions = w.controller->transitionObjectsController();
    const auto first = w.document->slideObjects()[1]->transitionObject();
    const auto second = w.document->slideObjects()[2]->transitionObject();
    // Four changes in one turn: one transition, none, another, then both. Handled one by one they
    // would set the flag true, false, true, true; handled together, the last selection alone
    // decides and sets it true.
    transitions->setSelectedObjects({first}, false);
    transitions->setSelectedObjects({}, false);
    transitions->setSelectedObjects({second}, false);
    transitions->setSelectedObjects({first, second}, false);
    // The zero also shows that subscribing does not itself call the sink, so the count of one
    // below is a real write.
    EXPECT_EQ(transitionSets, 0) << "nothing before the main queue runs";
    testsupport::drainMainQueue();
    EXPECT_EQ(transitionSets, 1);
    EXPECT_TRUE(w.state().isTransitionExpanded());
}

TEST(OptionsContainer, EveryShowingOfTheTabReplacesTheSelectionObserversAndResetsTheSections)
{
    Window w;
    w.showTab(Tab::options);
    // One for each of the seven sections. The number is compared again after the tab has been left
    // and shown twice more.
    EXPECT_EQ(w.container().observerCount(), 7u);
    SVMacOptionsView *hosting = w.container().hostingView();
    // Opened by hand with no audio selected: nothing in the selection supports it, so the next
    // showing must close it again and leave just the image section open.
    w.state().setIsAudioExpanded(true);
    w.selectPhotos({w.photo(2, 0)});
    testsupport::drainMainQueue();

    w.showTab(Tab::images);
    w.showTab(Tab::options);
    w.showTab(Tab::audio);
    w.showTab(Tab::options);
    EXPECT_EQ(w.container().observerCount(), 7u) << "not seven more for each showing";
    EXPECT_EQ(w.container().hostingView(), hosting) << "the view is built once";
    EXPECT_EQ(w.expanded(), onlyImage);

    // Counts one further selection change after three showings in all. An observer left over from
    // an earlier showing could add a second write, even if the observer count looked right.
    int imageSets = 0;
    auto token = w.state().publisher(Flag::isImageExpanded).sink([&](bool) { ++imageSets; });
    w.selectPhotos({w.photo(0, 1)});
    testsupport::drainMainQueue();
    EXPECT_EQ(imageSets, 1);
}

TEST(OptionsContainer, ThePanelIsDisabledInPlaybackAndKeepsItsSections)
{
    Window w;
    w.selectPhotos({w.photo(0, 0)});
    w.showTab(Tab::options);
    QWidget *column = w.container().hostingView()->column();
    struct Step {
        SVControllerMode mode;
        bool disabled;
    };
    // Playback comes twice with an enabled mode after each, so both directions of the switch are
    // tested, and export is shown to leave the panel enabled like authoring.
    for (const Step &step : {Step{SVControllerMode::playback, true}, Step{SVControllerMode::authoring, false},
                             Step{SVControllerMode::playback, true}, Step{SVControllerMode::export_, false}}) {
        SCOPED_TRACE(static_cast<int>(step.mode));
        w.document->setMode(step.mode);
        // Read without draining the queue: the mode change must reach the state and the column at
        // once.
        EXPECT_EQ(w.state().isDisabled(), step.disabled);
        EXPECT_EQ(column->isEnabled(), !step.disabled);
        HVDisclosureButton *header = w.section(Kind::image)->headerButton();
        toolbartests::click(header, QPointF(4, header->height() / 2.0));
        // In playback the click must have done nothing. In the other modes it has collapsed the
        // image section, and a second click opens it again, so each round ends as it began and the
        // next can expect the same flags.
        if (step.disabled)
            EXPECT_EQ(w.expanded(), onlyImage) << "a disabled header does not toggle";
        else
            toolbartests::click(header, QPointF(4, header->height() / 2.0));
        EXPECT_EQ(w.expanded(), onlyImage);
    }
}

TEST(OptionsContainer, ClosingDisablesThePanelRemovesItsViewAndStopsFollowingTheSelection)
{
    // Held by pointer so that the test can close the document halfway through and still go on.
    auto window = std::make_unique<Window>();
    window->showTab(Tab::options);
    // Taken while the window exists, because they are used after it is gone and could no longer be
    // reached through it.
    const auto container = window->sidebar().optionsContainerViewController();
    const auto images = window->controller->imageObjectsController();
    const auto photo = window->photo(0, 0);
    window.reset();

    EXPECT_TRUE(container->state()->isDisabled());
    EXPECT_EQ(container->hostingView(), nullptr);
    EXPECT_EQ(container->observerCount(), 0u);
    // The image controller still accepts a selection after closing. Draining next gives an update
    // that was wrongly still scheduled the chance to run before the flag is read.
    images->setSelectedObjects({photo}, false);
    testsupport::drainMainQueue();
    EXPECT_FALSE(container->state()->isImageExpanded()) << "no flag changes after closing";
}

TEST(OptionsContainer, AnEditOfOneTransitionValueAnnouncesOnlyThatValue)
{
    Window w;
    w.showTab(Tab::options);
    const auto transitions = w.controller->transitionObjectsController();
    const auto transition = w.document->slideObjects()[1]->transitionObject();
    transitions->setSelectedObjects({transition}, false);
    testsupport::drainMainQueue();
    // The controller's general announcement is off for ordinary property edits; the counters below
    // show what is announced instead.
    EXPECT_FALSE(transitions->shouldPublishObjectWillChange());

    // Each key must lead to a property controller of one of the four value types. A key that finds
    // none would leave its control with nothing to follow.
    for (const QString &key : SVMacOptionsContainerViewController::transitionPropertyKeys())
        EXPECT_TRUE(transitions->propertyController<double>(key) || transitions->propertyController<qint64>(key) ||
                    transitions->propertyController<bool>(key) ||
                    transitions->propertyController<std::shared_ptr<SVColor>>(key))
            << key.toStdString();

    int selectionAnnouncements = 0;
    int softnessAnnouncements = 0;
    int typeAnnouncements = 0;
    auto selection = transitions->objectWillChange().sink([&] { ++selectionAnnouncements; });
    auto softness = transitions->propertyController<double>(QStringLiteral("softness"))->objectWillChange().sink([&] {
        ++softnessAnnouncements;
    });
    auto type = transitions->propertyController<qint64>(QStringLiteral("type"))->objectWillChange().sink([&] {
        ++typeAnnouncements;
    });
    // Adding to the present value ensures a real change whatever the transition starts with.
    transition->setSoftness(transition->softness() + 0.25);
    testsupport::drainMainQueue();
    // One edit may announce more than once, so just the lower bound is checked; what matters is
    // that the other two counters stay at zero.
    EXPECT_GE(softnessAnnouncements, 1);
    EXPECT_EQ(selectionAnnouncements, 0);
    EXPECT_EQ(typeAnnouncements, 0);

    // Picks 1 when the type is already 2 and otherwise 2, so the value is different in either
    // case.
    transition->setTypeValue(transition->typeValue() == 2 ? 1 : 2);
    testsupport::drainMainQueue();
    EXPECT_GE(typeAnnouncements, 1);
    // Unlike softness, a new type is also announced by the transitions controller itself, so its
    // observers hear of it as well as those of the type property.
    EXPECT_GE(selectionAnnouncements, 1);
}

TEST(OptionsView, TheColumnHoldsTheSevenSectionsAndSixDividersWhateverIsSelected)
{
    auto state = std::make_shared<SVMacOptionsContainerViewControllerState>();
    SVMacOptionsView view(state);
    const std::vector<QWidget *> widgets = view.columnWidgets();
    // Seven sections with a divider between neighbours: 7 + 6 = 13. This is an ASSERT because the
    // loop and the divider check after it index the vector.
    ASSERT_EQ(widgets.size(), 13u);
    for (std::size_t index = 0; index < widgets.size(); ++index) {
        // Sections sit at even positions and dividers at odd ones, so index / 2 gives the
        // section's kind: position 4 holds allKinds[2].
        if (index % 2 == 1) {
            EXPECT_TRUE(dynamic_cast<SVMacOptionsDivider *>(widgets[index])) << index;
            continue;
        }
        auto *section = dynamic_cast<SVMacOptionsSectionView *>(widgets[index]);
        ASSERT_TRUE(section) << index;
        EXPECT_EQ(section->kind(), SVMacOptionsSectionView::allKinds[index / 2]);
        EXPECT_EQ(section->headerButton()->contentOpacity(), SVMacOptionsSectionView::emptySelectionOpacity)
            << "a kind without selection dims its title";
    }
    // The rule reaches 20 beyond the content on both sides: x goes from 0 to -20 and the width
    // from 300 to 300 + 40 = 340, while the height stays 1.
    EXPECT_EQ(SVMacOptionsDivider::ruleRect(QRectF(0, 0, 300, 1)), QRectF(-20, 0, 340, 1));
    EXPECT_EQ(widgets[1]->height(), 1);
}

TEST(OptionsView, TheColumnsTextTakesTheContentColourOfTheSchemeItIsShownIn)
{
    auto state = std::make_shared<SVMacOptionsContainerViewControllerState>();
    QWidget window;
    // The window is the parent and deletes the view; the view must not be deleted by hand.
    auto *view = new SVMacOptionsView(state, &window);
    // Dark comes again after light, so the colour has to follow a change in both directions and
    // not just the first one.
    for (const HVColorScheme scheme : {HVColorScheme::dark, HVColorScheme::light, HVColorScheme::dark}) {
        HVColorTheme::setColorScheme(&window, scheme);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, scheme == HVColorScheme::dark ? Qt::black : Qt::white);
        window.setPalette(palette);
        // Compared without draining the queue, so the column's palette must already be right when
        // setPalette returns.
        EXPECT_EQ(view->column()->palette().color(QPalette::WindowText),
                  HVColorTheme::defaultTheme().contentColor(scheme, true, 1.0))
            << static_cast<int>(scheme);
    }
}

TEST(OptionsView, TheExpandedBindingsReadFalseAndIgnoreWritesOnceTheStateIsGone)
{
    auto state = std::make_shared<SVMacOptionsContainerViewControllerState>();
    const auto binding = SVMacOptionsView::binding(state, Flag::isMapExpanded);
    binding.setValue(true);
    EXPECT_TRUE(state->isMapExpanded());
    EXPECT_TRUE(binding.value());
    // Drops the last owner. If the binding held the state strongly, it would live on and the next
    // read would still give true.
    state.reset();
    EXPECT_FALSE(binding.value());
    // Neither crashes nor is remembered: the following read is still false.
    binding.setValue(true);
    EXPECT_FALSE(binding.value());
}

} // namespace

} // namespace options_container_tests
