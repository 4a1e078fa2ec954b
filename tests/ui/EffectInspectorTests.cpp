/*
 * Exercises the effect inspectors end to end: a test types into a field, clicks a switch or picks
 * a menu entry, then reads the values back from the slide's layers. The Inspector fixture ties
 * this together by holding the selected layers, the view and its expanded state. Starting values
 * are written to the layers without undo, after which the view has to be refreshed, so the undo
 * stack holds just what the user action produced. Many tests then check the step's name and undo
 * it. The pasteboard is shared by all inspectors and is emptied whenever a new one is built.
 */
#include "EnvelopeFixtures.h"
#include "UiFixtures.h"

#include "optionsviews/AIBadgeView.h"
#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/HVMultiValueTextField.h"
#include "optionsviews/SVEnvelopeEditing.h"
#include "optionsviews/SVMacEffectInspectors.h"
#include "optionsviews/SVMultiValueEnvelopeView.h"

#include "controls/SVNumericTextField.h"
#include "model/SVTint.h"
#include "pasteboard/SVModelPasteboard.h"
#include "slideshow/SVSlideObject.h"
#include "theme/SVColorTheme.h"
#include "theme/SVMacActionPopup.h"

#include "platform/foundation/ChildObjects.h"
#include "platform/foundation/VariantConverter.h"
#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVPopupMenu.h"
#include "platform/widgets/HVSlider.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <array>
#include <gtest/gtest.h>

namespace {

using envelopetests::EnvelopePanel;
using envelopetests::Points;
using envelopetests::pointsOf;

// A flat envelope at full amount over the whole range. Reset is expected to leave it behind, and
// so is the Constant preset.
const Points constant{{0, 1}, {1, 1}};

// One effect inspector over the image layers of one slide, all selected, expanded.
struct Inspector : EnvelopePanel {
    // Set once by the constructor; the helpers below use it without a null check.
    SVMacEffectInspector *view = nullptr;
    // Lives in the fixture, not in the view: the view reads and writes it through the binding
    // passed in the constructor, so a test can see a collapse here.
    bool expanded = true;

    // Builds the panel with the given number of layers, three unless a test asks for fewer. The
    // selection is made before the view, so the view starts out over the selected layers.
    explicit Inspector(SVEffectInspectorKind kind, int layers = 3) : EnvelopePanel(layers)
    {
        selectAll();
        // The pasteboard outlives a single test, so an amount copied earlier could otherwise be
        // pasted here. Building a second inspector therefore also discards what was copied in the
        // first.
        SVModelPasteboard::shared().setStorage({});
        SVModelPasteboard::shared().setLastKnownEnvelopePoints(std::nullopt);
        // The closures capture this fixture by pointer, so it must stay where it is for as long as
        // the view can call them. The kind is moved into the view; tests read it back with
        // view->kind().
        view =
            place(new SVMacEffectInspector(
                      std::move(kind),
                      [this] { return std::shared_ptr<HVSelectionController>(controller->imageObjectsController()); },
                      platform::Binding<bool>([this] { return expanded; }, [this](const bool &on) { expanded = on; })),
                  QSize(300, 260));
    }
    // Chooses the entry of the action menu with the title, as a user does.
    void choose(const QString &title)
    {
        // A missing title is recorded as a failure without ending the test. The queue is drained
        // afterwards so that work the choice has queued is done before the caller reads any value.
        EXPECT_TRUE(uitests::chooseFromMenu(view->actionPopup(), title)) << title.toStdString();
        testsupport::drainMainQueue();
    }
    QVariant value(int layer, const QString &keyPath) const
    {
        // The index counts within selectedLayers() and is not checked against its size, so callers
        // must stay below the layer count they built the fixture with.
        return selectedLayers()[std::size_t(layer)]->value(keyPath);
    }
    // The value at the key path of every layer, set without undo.
    void set(const QString &keyPath, const QVariant &value)
    {
        // Leaving these writes out of the undo stack lets a test claim that one undo empties it.
        undo().makeChangesWithoutUndoRegistration([&] {
            for (const auto &layer : selectedLayers())
                layer->setValue(value, keyPath);
        });
        // Makes the view read the layers again, since the values were written directly to them and
        // not through its rows.
        view->refresh();
    }
    // Reads one boolean per selected layer, in layer order, so a whole selection can be compared
    // with a vector in one check. A value that cannot be read as a boolean counts as false.
    std::vector<bool> flags(const QString &keyPath) const
    {
        std::vector<bool> all;
        for (int i = 0; i < int(selectedLayers().size()); ++i)
            all.push_back(value(i, keyPath).toBool());
        return all;
    }
    // The conversion can fail, or succeed with a null pointer. Both cases give an empty list,
    // which equals none of the curves the tests expect, so a missing amount shows up as a failed
    // comparison.
    Points amount(int layer, const QString &slot) const
    {
        const auto envelope = platform::VariantConverter<std::shared_ptr<SVEnvelope>>::fromVariant(
            value(layer, slot + QStringLiteral(".amount")));
        return envelope && *envelope ? pointsOf(**envelope) : Points{};
    }
};

// The four looks that blur excludes; the blur test walks this list to check that each is off after
// an edit.
const QStringList stylizeSlots{QStringLiteral("effectComic"), QStringLiteral("effectWatercolor"),
                               QStringLiteral("effectEtching"), QStringLiteral("effectWoodcut")};

// Moves the values away from their defaults, resets, and compares every layer; then a single undo
// must bring back the state from before the reset.
TEST(EffectInspector, ResetWritesTheKindsDefaultsToEverySelectedLayerInOneStepNamedAfterTheEffect)
{
    struct Case {
        SVEffectInspectorKind kind;
        std::vector<std::pair<const char *, double>> changed; // written before, back at the default after
        const char *undoName;
    };
    const std::vector<Case> cases = {
        {SVEffectKinds::blur(), {{"radius", 40.0}}, "Blur"},
        {SVEffectKinds::lensDistortion(), {{"factor", -0.6}}, "Lens Distortion"},
        {SVEffectKinds::vignette(), {{"factor", 1.5}, {"radius", 0.7}, {"feather", 0.9}}, "Vignette"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.undoName);
        Inspector inspector(c.kind);
        const QString slot = c.kind.slot;
        // Starts switched on because Reset is expected to switch the effect off, which would prove
        // nothing on an effect that was already off.
        inspector.set(slot + QStringLiteral(".enabled"), true);
        for (const auto &[field, value] : c.changed)
            inspector.set(slot + QLatin1Char('.') + QLatin1String(field), value);
        inspector.choose(QStringLiteral("Reset"));

        // Taken from the kind itself, so the loop below checks that Reset writes what the kind
        // declares and needs no second list of numbers here.
        const SVModelPasteboard::KeyPathValues defaults = c.kind.defaults();
        for (int layer = 0; layer < 3; ++layer) {
            EXPECT_FALSE(inspector.value(layer, slot + QStringLiteral(".enabled")).toBool());
            EXPECT_EQ(inspector.amount(layer, slot), constant);
            for (const auto &[keyPath, value] : defaults) {
                // Other types are passed over: the comparison is made for doubles, while the
                // switch and the amount have their own checks above.
                if (value.typeId() == QMetaType::Double) {
                    EXPECT_DOUBLE_EQ(inspector.value(layer, keyPath).toDouble(), value.toDouble())
                        << keyPath.toStdString();
                }
            }
        }
        EXPECT_EQ(inspector.undo().undoActionName(), QString::fromLatin1(c.undoName));
        inspector.undo().undo();
        EXPECT_EQ(inspector.flags(slot + QStringLiteral(".enabled")), std::vector<bool>(3, true));
        // Looks at the last layer and the first changed field; for blur, the radius of layer 2
        // must be 40 again.
        EXPECT_DOUBLE_EQ(
            inspector.value(2, slot + QLatin1Char('.') + QLatin1String(c.changed.front().first)).toDouble(),
            c.changed.front().second)
            << "one undo restores every layer";
        // The preparation registered no undo, so an empty stack after one undo shows that the
        // reset was a single step for three layers.
        EXPECT_FALSE(inspector.undo().canUndo());
    }
}

// Blur shuts out the stylize looks when an edit switches it on, and a click on its switch does so whatever
// state the click gives; the vignette, which excludes nothing, leaves them on.
TEST(EffectInspector, AnEditSwitchesTheEffectOnAndItsRivalsOffAsItBeginsInOneStep)
{
    // Three layers with the comic look on, so the typed radius has a rival to switch off.
    Inspector blur(SVEffectKinds::blur());
    blur.set(QStringLiteral("effectComic.enabled"), true);
    // The first row is the radius, stored as typed: 120 becomes 120.0. Percentage rows behave
    // differently, as with the vignette below, where 30 becomes 0.3.
    uitests::typeIn(blur.view->valueRows().front()->field(), QStringLiteral("120"));
    EXPECT_EQ(blur.flags(QStringLiteral("effectBlur.enabled")), std::vector<bool>(3, true));
    for (const QString &slot : stylizeSlots)
        EXPECT_EQ(blur.flags(slot + QStringLiteral(".enabled")), std::vector<bool>(3, false)) << slot.toStdString();
    EXPECT_DOUBLE_EQ(blur.value(1, QStringLiteral("effectBlur.radius")).toDouble(), 120.0);
    EXPECT_EQ(blur.undo().undoActionName(), QStringLiteral("Blur"));
    // Reverts the radius, the blur switch and the rival's switch together; the comic look has to
    // be on again and blur off.
    blur.undo().undo();
    EXPECT_EQ(blur.flags(QStringLiteral("effectComic.enabled")), std::vector<bool>(3, true));
    EXPECT_EQ(blur.flags(QStringLiteral("effectBlur.enabled")), std::vector<bool>(3, false));
    EXPECT_FALSE(blur.undo().canUndo()) << "the switching and the value are one step";

    // Switching blur off with its own switch still switches the rivals off.
    blur.set(QStringLiteral("effectBlur.enabled"), true);
    // Written straight to the layers, which goes past the exclusion, so blur and woodcut can be on
    // together here.
    blur.set(QStringLiteral("effectWoodcut.enabled"), true);
    // Blur is on, so this click turns it off. The woodcut must go off as well, although the click
    // gives blur the state off.
    blur.view->enableToggle()->checkBox()->click();
    EXPECT_EQ(blur.flags(QStringLiteral("effectBlur.enabled")), std::vector<bool>(3, false));
    EXPECT_EQ(blur.flags(QStringLiteral("effectWoodcut.enabled")), std::vector<bool>(3, false));

    Inspector vignette(SVEffectKinds::vignette());
    vignette.set(QStringLiteral("effectComic.enabled"), true);
    // The last row is the feather, shown as a percentage: 30 is stored as 0.3.
    uitests::typeIn(vignette.view->valueRows().back()->field(), QStringLiteral("30"));
    EXPECT_EQ(vignette.flags(QStringLiteral("effectVignette.enabled")), std::vector<bool>(3, true));
    EXPECT_EQ(vignette.flags(QStringLiteral("effectComic.enabled")), std::vector<bool>(3, true));
    EXPECT_DOUBLE_EQ(vignette.value(0, QStringLiteral("effectVignette.feather")).toDouble(), 0.3);
}

// Applies each of the three presets to a blur that is off while the comic look is on. A preset
// writes the curve without the switching that an edit of a value row brings with it.
TEST(EffectInspector, APresetWritesTheAmountAloneAndTheEffectStaysAsItWas)
{
    struct Case {
        const char *title;
        Points points;
    };
    for (const Case &c :
         {Case{"Ease in", {{0.1, 0}, {0.9, 1}}}, Case{"Ease out", {{0.1, 1}, {0.9, 0}}}, Case{"Constant", constant}}) {
        SCOPED_TRACE(c.title);
        Inspector blur(SVEffectKinds::blur());
        blur.set(QStringLiteral("effectComic.enabled"), true);
        // Starts from a flat amount of 0.5, which differs from all three presets, so that even
        // Constant has something to change and leaves a step to check.
        blur.undo().makeChangesWithoutUndoRegistration([&] {
            for (const auto &layer : blur.selectedLayers())
                layer->setValue(platform::VariantConverter<std::shared_ptr<SVEnvelope>>::toVariant(
                                    std::make_shared<SVEnvelope>(envelopetests::newPoints({{0, 0.5}, {1, 0.5}}))),
                                QStringLiteral("effectBlur.amount"));
        });
        blur.choose(QString::fromLatin1(c.title));
        for (int layer = 0; layer < 3; ++layer)
            EXPECT_EQ(blur.amount(layer, QStringLiteral("effectBlur")), c.points);
        // Blur was off and the comic look on before the choice; both must read the same after it.
        EXPECT_EQ(blur.flags(QStringLiteral("effectBlur.enabled")), std::vector<bool>(3, false));
        EXPECT_EQ(blur.flags(QStringLiteral("effectComic.enabled")), std::vector<bool>(3, true));
        EXPECT_EQ(blur.undo().undoActionName(), QStringLiteral("Blur"));
    }
}

// The amount copied in one inspector pastes onto the amount of another; values of keys the other does not
// have stay where they are.
TEST(EffectInspector, AnAmountCopiedInOneInspectorPastesIntoAnotherAndNothingElse)
{
    Inspector blur(SVEffectKinds::blur(), 1);
    // Remembered before the paste, to show later that the blur's own radius was left alone.
    const QVariant radius = blur.value(0, QStringLiteral("effectBlur.radius"));
    // Both inspectors have to exist before anything is copied, because building one empties the
    // shared pasteboard.
    Inspector vignette(SVEffectKinds::vignette(), 1);
    // Copied along with the amount, but blur has no value under this key, so it must have no
    // effect on the paste.
    vignette.set(QStringLiteral("effectVignette.factor"), 1.7);
    // Gives the vignette a curve that differs from the constant one, so the pasted points can be
    // recognised in the blur.
    vignette.choose(QStringLiteral("Ease out"));
    vignette.choose(QStringLiteral("Copy"));

    blur.choose(QStringLiteral("Paste"));
    EXPECT_EQ(blur.amount(0, QStringLiteral("effectBlur")), (Points{{0.1, 1}, {0.9, 0}}));
    EXPECT_EQ(blur.value(0, QStringLiteral("effectBlur.radius")), radius);
    EXPECT_EQ(blur.undo().undoActionName(), QStringLiteral("Blur"));
}

// A reset or paste over no selection changes nothing: it leaves no step and does not rename the one before.
TEST(EffectInspector, AnActionThatChangesNothingLeavesTheStepBeforeAsItWasNamed)
{
    Inspector blur(SVEffectKinds::blur());
    // Makes one real undo step, whose name the later actions could overwrite by mistake.
    uitests::typeIn(blur.view->valueRows().front()->field(), QStringLiteral("60"));
    blur.undo().setActionName(QStringLiteral("Typing"));
    // Clears the selection, so the actions below have no layer to write to.
    blur.controller->select({}, {}, {}, false);
    // Named again after the selection change, so the loop starts from a known name whatever that
    // change did.
    blur.undo().setActionName(QStringLiteral("Typing"));
    testsupport::drainMainQueue();
    // One entry resets and the other writes a preset, which covers two ways in which an action
    // without layers could rename the last step.
    for (const char *title : {"Reset", "Constant"}) {
        blur.choose(QString::fromLatin1(title));
        EXPECT_EQ(blur.undo().undoActionName(), QStringLiteral("Typing")) << title;
    }
}

// The stylize looks: no amount and no presets; a reset also restores the values they show no row for.
TEST(EffectInspector, AStylizeLookResetsItsWholeValueSetAndExcludesTheOtherLooksAndBlur)
{
    struct Case {
        SVEffectInspectorKind kind;
        std::vector<std::pair<const char *, double>> hidden; // fields without a row, at their default after Reset
        QStringList rivals;
    };
    // The numbers are the defaults expected after Reset, in stored units. The rivals are a sample
    // for each look, chosen so that other looks and blur both occur.
    const std::vector<Case> cases = {
        {SVEffectKinds::comic(), {{"detail", 0.5}, {"colorSteps", 5.5}}, {"effectEtching", "effectBlur"}},
        {SVEffectKinds::watercolor(),
         {{"detail", 0.5}, {"inkStroke", 0.0}, {"colorSteps", 10.0}},
         {"effectComic", "effectWoodcut"}},
        {SVEffectKinds::etching(), {{"smoothing", 0.0}, {"detail", 1.0}}, {"effectWatercolor", "effectBlur"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.title);
        Inspector look(c.kind, 2);
        // These looks have no amount, so the view returns null here and callers must check before
        // using it.
        EXPECT_EQ(look.view->amountView(), nullptr);
        // The value 0.77 is none of the defaults in the table, so a field that Reset skips keeps
        // it and fails the check below.
        for (const auto &[field, value] : c.hidden)
            look.set(c.kind.slot + QLatin1Char('.') + QLatin1String(field), 0.77);
        look.choose(QStringLiteral("Reset"));
        // Read from the second layer, so a reset that reached just the first would be noticed.
        for (const auto &[field, value] : c.hidden)
            EXPECT_DOUBLE_EQ(look.value(1, c.kind.slot + QLatin1Char('.') + QLatin1String(field)).toDouble(), value)
                << field;
        // The helper returns false when the menu has no such entry, which is how an absent preset
        // is tested.
        EXPECT_FALSE(uitests::chooseFromMenu(look.view->actionPopup(), QStringLiteral("Ease in")));

        // Switched on after the reset and without undo, so that the edit which follows has
        // something to switch off.
        for (const QString &rival : c.rivals)
            look.set(rival + QStringLiteral(".enabled"), true);
        // An edit in the first row is enough to switch the look on and the listed rivals off, on
        // both layers.
        uitests::typeIn(look.view->valueRows().front()->field(), QStringLiteral("40"));
        EXPECT_EQ(look.flags(c.kind.slot + QStringLiteral(".enabled")), std::vector<bool>(2, true));
        for (const QString &rival : c.rivals)
            EXPECT_EQ(look.flags(rival + QStringLiteral(".enabled")), std::vector<bool>(2, false))
                << rival.toStdString();
    }
}

// The woodcut's first row is named after the detail but moves the ink stroke.
TEST(EffectInspector, TheWoodcutsDetailRowMovesItsInkStroke)
{
    Inspector woodcut(SVEffectKinds::woodcut(), 1);
    // Brings the detail to its default of 1.0 first, so the last check can show that the row did
    // not move it.
    woodcut.choose(QStringLiteral("Reset"));
    // The row is a percentage: 80 is stored as an ink stroke of 0.8.
    uitests::typeIn(woodcut.view->valueRows().front()->field(), QStringLiteral("80"));
    EXPECT_DOUBLE_EQ(woodcut.value(0, QStringLiteral("effectWoodcut.inkStroke")).toDouble(), 0.8);
    EXPECT_DOUBLE_EQ(woodcut.value(0, QStringLiteral("effectWoodcut.detail")).toDouble(), 1.0);
}

// The comic's algorithm is chosen in its action menu: the menu marks the common one (none for two), and a
// choice writes it to every selected layer alone, the effect staying as it was.
TEST(EffectInspector, TheComicAlgorithmIsChosenInTheMenuAndSwitchesNothingOn)
{
    Inspector comic(SVEffectKinds::comic(), 2);
    // Gives the two layers different algorithms, 1 and 2, so that there is no common one for the
    // menu to mark.
    comic.undo().makeChangesWithoutUndoRegistration([&] {
        comic.selectedLayers()[0]->setValue(qint64(1), QStringLiteral("effectComic.algorithm"));
        comic.selectedLayers()[1]->setValue(qint64(2), QStringLiteral("effectComic.algorithm"));
    });
    std::vector<QString> checked;
    // Replaces the running of the menu with a function that just inspects its entries, so the
    // click below does not wait for a user. It holds a reference to the local list, so it has to
    // be taken out again before that list goes away.
    hvpopupmenu::setExec([&](QMenu &menu, const QPoint &) {
        for (QAction *action : menu.actions()) {
            if (action->isChecked())
                checked.push_back(action->text());
        }
    });
    uitests::click(comic.view->actionPopup());
    hvpopupmenu::setExec({});
    EXPECT_TRUE(checked.empty()) << "two algorithms: none is marked";

    // Writes algorithm 1 to both layers. The first already had it, so the change and its undo are
    // visible in the second: 2, then 1, then 2 again.
    comic.choose(QStringLiteral("Classic"));
    EXPECT_EQ(comic.value(0, QStringLiteral("effectComic.algorithm")).toLongLong(), 1);
    EXPECT_EQ(comic.value(1, QStringLiteral("effectComic.algorithm")).toLongLong(), 1);
    EXPECT_EQ(comic.flags(QStringLiteral("effectComic.enabled")), std::vector<bool>(2, false));
    EXPECT_EQ(comic.undo().undoActionName(), QStringLiteral("Comic"));
    comic.undo().undo();
    EXPECT_EQ(comic.value(1, QStringLiteral("effectComic.algorithm")).toLongLong(), 2);
    // Chosen once more because the undo put the second layer back to 2; Copy then has a common
    // value that it must leave at 1.
    comic.choose(QStringLiteral("Classic"));
    comic.choose(QStringLiteral("Copy"));
    EXPECT_EQ(comic.value(1, QStringLiteral("effectComic.algorithm")).toLongLong(), 1) << "Copy writes no algorithm";
}

// A placement or blend mode chosen from its pop-up switches the effect on for every selected layer and
// writes the same value to all, one step named after the effect; differing values show mixed.
TEST(EffectInspector, AChoiceFromAPopUpSwitchesTheEffectOnAndWritesItToEveryLayer)
{
    struct Case {
        SVEffectInspectorKind kind;
        const char *field;
        const char *title;
        qint64 value;
        qint64 other; // held by the second layer before
    };
    // In both cases the chosen value differs from what the second layer holds: 2 replaces 0 for
    // the placement, 1 replaces 3 for the mode.
    for (const Case &c : {Case{SVEffectKinds::stroke(), "placement", "Outside", 2, 0},
                          Case{SVEffectKinds::blendMode(), "mode", "Add", 1, 3}}) {
        SCOPED_TRACE(c.kind.title);
        Inspector inspector(c.kind, 2);
        const QString path = c.kind.slot + QLatin1Char('.') + QLatin1String(c.field);
        // The first layer's effect is off (a blend mode that is off reads as normal), the second's on.
        inspector.undo().makeChangesWithoutUndoRegistration([&] {
            inspector.selectedLayers()[1]->setValue(true, c.kind.slot + QStringLiteral(".enabled"));
            inspector.selectedLayers()[1]->setValue(QVariant(c.other), path);
        });
        // The direct writes above have not gone through the view, and the pop-up can report mixed
        // values just after it has read them again.
        inspector.view->refresh();
        HVMultiValueIntInspectorView *popUp = nullptr;
        // otherRows() hands out plain widgets, so the pop-up is found by its type and not by its
        // position.
        for (QWidget *row : inspector.view->otherRows()) {
            if (auto *found = dynamic_cast<HVMultiValueIntInspectorView *>(row))
                popUp = found;
        }
        ASSERT_NE(popUp, nullptr);
        EXPECT_TRUE(popUp->isMixed());
        // Stops the case if the title is not offered, since the value checks below would then
        // describe a choice that never took place.
        ASSERT_TRUE(uitests::chooseFromMenu(popUp->button(), QString::fromLatin1(c.title)));
        testsupport::drainMainQueue();
        EXPECT_EQ(inspector.value(0, path).toLongLong(), c.value);
        EXPECT_EQ(inspector.value(1, path).toLongLong(), c.value);
        EXPECT_EQ(inspector.flags(c.kind.slot + QStringLiteral(".enabled")), std::vector<bool>(2, true));
        // The name is compared with the view's own title, so the check holds for both kinds
        // without a column in the table.
        EXPECT_EQ(inspector.undo().undoActionName(), inspector.view->title());
        EXPECT_FALSE(popUp->isMixed());
    }
}

// Every choice row offers the options of its field in their order, under the English titles of the
// inspector's strings, and shows the title of the value the layers hold (the chroma key's "Result over grey"
// is view 7, offered second).
TEST(EffectInspector, EveryChoiceRowOffersItsFieldsOptionsUnderTheirEnglishTitles)
{
    struct Case {
        // A function and not a finished kind, so the table holds plain pointers and the loop
        // builds a fresh kind for each case.
        SVEffectInspectorKind (*kind)();
        const char *field;
        std::vector<QString> titles;
        qint64 held;
        const char *shown;
    };
    // For four of the rows the held value is also the position of its title. The chroma key breaks
    // this: position 7 would be "Source", but value 7 must show "Result over grey", so the title
    // has to be found by value.
    const Case cases[] = {
        {&SVEffectKinds::stroke, "placement", {"Inside", "Centered", "Outside"}, 2, "Outside"},
        {&SVEffectKinds::backgroundRemoval, "quality", {"Accurate", "Balanced", "Fast"}, 1, "Balanced"},
        {&SVEffectKinds::chromaKey,
         "debug",
         {"Result", "Result over grey", "Mask", "Hue mask", "Saturation mask", "Luma mask", "Despill", "Source"},
         7,
         "Result over grey"},
        {&SVEffectKinds::background,
         "shape",
         {"Box", "Speech bubble", "Thought bubble", "Action bubble"},
         2,
         "Thought bubble"},
        {&SVEffectKinds::blendMode, "mode", {"Normal", "Add", "Subtract", "Lighten", "Darken"}, 3, "Lighten"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        Inspector inspector(c.kind(), 1);
        // Read back from the view because the kind was built in the constructor call and is not
        // kept in a variable here.
        const QString slot = inspector.view->kind().slot;
        // The blend mode reads as normal while it is off.
        inspector.set(slot + QStringLiteral(".enabled"), true);
        // Stored directly on the layer and refreshed by the helper, so the pop-up's text comes
        // from the model and not from a choice made in the menu.
        inspector.set(slot + QLatin1Char('.') + QLatin1String(c.field), QVariant(c.held));
        HVMultiValueIntInspectorView *popUp = nullptr;
        for (QWidget *row : inspector.view->otherRows()) {
            if (auto *found = dynamic_cast<HVMultiValueIntInspectorView *>(row))
                popUp = found;
        }
        ASSERT_NE(popUp, nullptr);
        std::vector<QString> titles;
        for (const HVMenuItemSpec &item : popUp->items())
            titles.push_back(item.title);
        // Comparing the whole list checks number, order and wording at once; an additional option
        // fails it too.
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(popUp->button()->text(), QString::fromLatin1(c.shown));
    }
}

// The border resets its colour, placement and width; its amount takes no points copied in another effect.
// The blend mode's menu offers Copy, Paste and Reset alone, and its reset leaves the amount it does not show.
TEST(EffectInspector, TheBorderAndTheBlendModeResetWhatTheyShowAndPasteNoOtherEffectsAmount)
{
    Inspector border(SVEffectKinds::stroke(), 1);
    // Both values are moved off their defaults: the width goes from 55 back to 20, the placement
    // from 0 back to 1.
    border.set(QStringLiteral("effectStroke.width"), 55.0);
    border.set(QStringLiteral("effectStroke.placement"), qint64(0));
    border.choose(QStringLiteral("Reset"));
    EXPECT_DOUBLE_EQ(border.value(0, QStringLiteral("effectStroke.width")).toDouble(), 20.0);
    EXPECT_EQ(border.value(0, QStringLiteral("effectStroke.placement")).toLongLong(), 1);
    EXPECT_EQ(border.undo().undoActionName(), QStringLiteral("Border"));
    // Imitates an amount copied in another effect. The stored values are still empty since the
    // constructor, so these points are the one thing that Paste could take.
    SVModelPasteboard::shared().setLastKnownEnvelopePoints(std::vector<SVPoint::Values>{{0.1, 1}, {0.9, 0}});
    EXPECT_FALSE(uitests::chooseFromMenu(border.view->actionPopup(), QStringLiteral("Paste")))
        << "nothing of the border copied, and no other effect's amount pastes";
    // Unlike the blur, the border has no presets in its menu.
    EXPECT_FALSE(uitests::chooseFromMenu(border.view->actionPopup(), QStringLiteral("Ease in")));

    Inspector blend(SVEffectKinds::blendMode(), 1);
    EXPECT_EQ(blend.view->amountView(), nullptr);
    std::vector<QString> titles;
    // Collects the texts without running anything. A separator would appear as an empty text and
    // make the exact comparison below fail.
    hvpopupmenu::setExec([&](QMenu &menu, const QPoint &) {
        for (QAction *action : menu.actions())
            titles.push_back(action->text());
    });
    uitests::click(blend.view->actionPopup());
    hvpopupmenu::setExec({});
    EXPECT_EQ(titles, (std::vector<QString>{"Copy", "Paste", "Reset"}));
    // Read before the reset, because the expectation is that the amount stays what it was, not
    // that it has a certain shape.
    const Points amount = blend.amount(0, QStringLiteral("effectBlendMode"));
    blend.set(QStringLiteral("effectBlendMode.mode"), qint64(4));
    blend.choose(QStringLiteral("Reset"));
    EXPECT_EQ(blend.value(0, QStringLiteral("effectBlendMode.mode")).toLongLong(), 0);
    EXPECT_EQ(blend.amount(0, QStringLiteral("effectBlendMode")), amount);
}

// The shadow's offset shows as a distance and an angle from straight up; each is changed in place on every
// selected layer's point. A new distance switches the shadow on, a new angle does not; a zero offset leaves
// the angle unusable.
TEST(EffectInspector, TheShadowOffsetIsEditedAsADistanceAndAnAngle)
{
    Inspector shadow(SVEffectKinds::shadow(), 2);
    // A layer without a point gives NaN for both coordinates. NaN is near no number, so the
    // comparisons below fail instead of mistaking a missing point for a zero offset.
    const auto offset = [&](int layer) {
        const auto point = platform::VariantConverter<std::shared_ptr<SVPoint>>::fromVariant(
                               shadow.value(layer, QStringLiteral("effectShadow.offset")))
                               .value_or(nullptr);
        return point ? point->values() : SVPoint::Values{NAN, NAN};
    };
    // Puts a new point on one layer without undo and refreshes the view, so the distance and angle
    // rows show it at once.
    const auto place = [&](int layer, double x, double y) {
        shadow.undo().makeChangesWithoutUndoRegistration([&] {
            shadow.selectedLayers()[std::size_t(layer)]->setValue(
                platform::VariantConverter<std::shared_ptr<SVPoint>>::toVariant(std::make_shared<SVPoint>(x, y)),
                QStringLiteral("effectShadow.offset"));
        });
        shadow.view->refresh();
    };
    // Rows are taken by position: the distance is the second value row and the angle the last of
    // the other rows. A new row in this inspector may shift both.
    HVMultiValueDoubleInspectorView *distance = shadow.view->valueRows().at(1);
    QWidget *angle = shadow.view->otherRows().back();
    auto *angleField = platform::childOfType<HVMultiValueTextField>(*angle);
    ASSERT_NE(angleField, nullptr);

    // Angles count from straight up, where y is positive: (0, -10) points down and is 180 at
    // distance 10, while (10, 0) is 90 at the same distance.
    place(0, 0, -10);
    place(1, 10, 0);
    EXPECT_FALSE(distance->isMixed()) << "both 10 away";
    EXPECT_TRUE(angleField->isMixed()) << "180 and 90";

    // Narrows the selection to the first layer, so the edits below start from one known offset,
    // (0, -10).
    shadow.controller->select({}, {shadow.selectedLayers()[0]}, {}, false);
    testsupport::drainMainQueue();
    // Keeps the direction and changes the length: 20 at 180 degrees is (0, -20).
    uitests::typeIn(distance->field(), QStringLiteral("20"));
    EXPECT_NEAR(offset(0).x, 0.0, 1e-9);
    EXPECT_NEAR(offset(0).y, -20.0, 1e-9);
    EXPECT_TRUE(shadow.value(0, QStringLiteral("effectShadow.enabled")).toBool()) << "a new distance switches it on";
    // Switched off again without undo, because the distance edit has just switched it on and would
    // hide what the angle edit does.
    shadow.undo().makeChangesWithoutUndoRegistration(
        [&] { shadow.selectedLayers()[0]->setValue(false, QStringLiteral("effectShadow.enabled")); });
    // Keeps the length and turns the point: 20 at 90 degrees is (20, 0). The checks allow a tiny
    // difference because the offset is computed in floating point.
    uitests::typeIn(angleField, QStringLiteral("90"));
    EXPECT_NEAR(offset(0).x, 20.0, 1e-9);
    EXPECT_NEAR(offset(0).y, 0.0, 1e-9);
    EXPECT_FALSE(shadow.value(0, QStringLiteral("effectShadow.enabled")).toBool()) << "a new angle switches nothing on";
    EXPECT_EQ(shadow.undo().undoActionName(), QStringLiteral("Shadow"));

    place(0, 0, 0);
    EXPECT_FALSE(angle->isEnabled()) << "a zero offset has no direction";
    // With no direction to keep, the new distance is laid straight up: 5 gives a y of 5. The
    // offset then has a direction and the angle can be edited again.
    uitests::typeIn(distance->field(), QStringLiteral("5"));
    EXPECT_NEAR(offset(0).y, 5.0, 1e-9);
    EXPECT_TRUE(angle->isEnabled());

    // The default offset points straight down at distance 10, hence a y of -10.
    shadow.choose(QStringLiteral("Reset"));
    EXPECT_NEAR(offset(0).y, -10.0, 1e-9);
    EXPECT_DOUBLE_EQ(shadow.value(0, QStringLiteral("effectShadow.blurRadius")).toDouble(), 20.0);
}

// The colour correction resets all six of its values, the tint to neutral; its contrast does not go below
// 1, the value Reset writes.
TEST(EffectInspector, TheColourCorrectionResetsItsTintAndKeepsTheContrastAtOneOrMore)
{
    Inspector correction(SVEffectKinds::colorCorrection(), 2);
    // A missing tint reads as three zeros, which differs from the neutral 1, 1, 1 and so cannot
    // pass for a reset one.
    const auto tint = [&](int layer) {
        const auto held = platform::VariantConverter<std::shared_ptr<SVTint>>::fromVariant(
                              correction.value(layer, QStringLiteral("effectColorCorrection.tint")))
                              .value_or(nullptr);
        return held ? std::array<double, 3>{held->r(), held->g(), held->b()} : std::array<double, 3>{};
    };
    // Each layer gets a different value out of place, the tint on the first and the saturation on
    // the second, so the reset has to cover both fields on both layers.
    correction.undo().makeChangesWithoutUndoRegistration([&] {
        correction.selectedLayers()[0]->setValue(
            platform::VariantConverter<std::shared_ptr<SVTint>>::toVariant(std::make_shared<SVTint>(1.0, 0.2, 0.2)),
            QStringLiteral("effectColorCorrection.tint"));
        correction.selectedLayers()[1]->setValue(0.3, QStringLiteral("effectColorCorrection.saturation"));
    });
    // Makes sure that the coloured tint really reached the layer; otherwise the reset would seem
    // to work on a tint that was neutral all along.
    ASSERT_EQ(tint(0), (std::array<double, 3>{1.0, 0.2, 0.2}));
    correction.choose(QStringLiteral("Reset"));
    for (int layer = 0; layer < 2; ++layer) {
        EXPECT_EQ(tint(layer), (std::array<double, 3>{1.0, 1.0, 1.0})) << layer;
        EXPECT_DOUBLE_EQ(correction.value(layer, QStringLiteral("effectColorCorrection.saturation")).toDouble(), 1.0);
    }
    EXPECT_EQ(correction.undo().undoActionName(), QStringLiteral("Color Correction"));

    // The second row is the contrast. The typed 50 lies below the lowest value allowed, so 1.0 is
    // stored, which is also what the reset had left.
    uitests::typeIn(correction.view->valueRows().at(1)->field(), QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(correction.value(0, QStringLiteral("effectColorCorrection.contrast")).toDouble(), 1.0);
    // The edit counts as one even though the contrast ends at the value it had: the effect is on
    // for both layers.
    EXPECT_EQ(correction.flags(QStringLiteral("effectColorCorrection.enabled")), std::vector<bool>(2, true));
}

// Background removal and an image mask give a layer one mask: with an image mask on every selected layer
// the switch is unusable, and choosing a quality turns those masks into masks of no shape, still on; with
// masks on some layers only, nothing of the masks changes.
TEST(EffectInspector, BackgroundRemovalGivesWayToImageMasksOnEveryLayerAndTakesTheirPlace)
{
    struct Case {
        const char *what;
        std::vector<bool> imageMasks; // per layer: an image mask on
        bool usable;
        std::vector<qint64> typesAfter;
    };
    // With image masks on both layers, both types become 0. With one image mask, the types stay as
    // prepared, 3 and 1.
    const std::vector<Case> cases{
        {"every layer", {true, true}, false, {0, 0}},
        {"one layer", {true, false}, true, {3, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Inspector removal(SVEffectKinds::backgroundRemoval(), 2);
        removal.undo().makeChangesWithoutUndoRegistration([&] {
            for (int layer = 0; layer < 2; ++layer) {
                const auto object = removal.selectedLayers()[std::size_t(layer)];
                // The mask is on for both layers in both cases; what varies is its type, 3 for an
                // image mask and 1 for a mask of another type.
                object->setValue(true, QStringLiteral("effectMask.enabled"));
                object->setValue(qint64(c.imageMasks[std::size_t(layer)] ? 3 : 1),
                                 QStringLiteral("effectMask.maskType"));
            }
        });
        removal.view->refresh();
        // The switch depends on the masks alone: it is unusable when both layers carry an image
        // mask and usable when just one does.
        EXPECT_EQ(removal.view->enableToggle()->isEnabled(), c.usable);
        // The quality pop-up is the first of the other rows. It works even where the switch does
        // not, which is how the removal can still be turned on.
        auto *quality = dynamic_cast<HVMultiValueIntInspectorView *>(removal.view->otherRows().front());
        ASSERT_NE(quality, nullptr);
        ASSERT_TRUE(uitests::chooseFromMenu(quality->button(), QStringLiteral("Fast")));
        testsupport::drainMainQueue();
        for (int layer = 0; layer < 2; ++layer) {
            EXPECT_TRUE(removal.value(layer, QStringLiteral("effectBackgroundRemoval.enabled")).toBool());
            EXPECT_EQ(removal.value(layer, QStringLiteral("effectBackgroundRemoval.quality")).toLongLong(), 2);
            EXPECT_TRUE(removal.value(layer, QStringLiteral("effectMask.enabled")).toBool());
            // Compares the type per layer, so a change that touched just the image mask in the
            // mixed case would be caught as well.
            EXPECT_EQ(removal.value(layer, QStringLiteral("effectMask.maskType")).toLongLong(),
                      c.typesAfter[std::size_t(layer)]);
        }
        // Takes back the switch and the quality, but not the change of mask types made by the
        // choice above.
        removal.choose(QStringLiteral("Reset"));
        EXPECT_FALSE(removal.value(0, QStringLiteral("effectBackgroundRemoval.enabled")).toBool());
        EXPECT_EQ(removal.value(0, QStringLiteral("effectBackgroundRemoval.quality")).toLongLong(), 0);
        EXPECT_TRUE(removal.value(0, QStringLiteral("effectMask.enabled")).toBool()) << "Reset leaves the masks";
    }
}

TEST(EffectInspector, TheAIMarkIsYellowInTheDarkSchemeAndBlueInTheLightOne)
{
    QWidget dark;
    // The scheme is set on the parent before the badge is made, and on a single widget, so dark
    // and light can be tested side by side.
    HVColorTheme::setColorScheme(&dark, HVColorScheme::dark);
    auto *onDark = new AIBadgeView(&dark);
    EXPECT_EQ(onDark->color(), QColor(Qt::yellow));
    QWidget light;
    HVColorTheme::setColorScheme(&light, HVColorScheme::light);
    auto *onLight = new AIBadgeView(&light);
    EXPECT_EQ(onLight->color(), Color::svblue());
    EXPECT_EQ(onLight->text(), QStringLiteral("AI"));
}

// The chroma key's windows only slide along their axes, over their colours: the saturation and luma axes
// follow the mean hue of the common hue window, red when the layers' windows differ. A view chosen switches
// nothing on; an edit of the despill does.
TEST(EffectInspector, TheChromaKeyWindowsLieOverTheColoursOfTheirAxes)
{
    Inspector key(SVEffectKinds::chromaKey(), 2);
    // Filled in the order in which the rows are found; the checks below rely on hue first, then
    // saturation, then luma.
    std::vector<SVMultiValueEnvelopeView *> windows;
    HVMultiValueIntInspectorView *view = nullptr;
    for (QWidget *row : key.view->otherRows()) {
        if (auto *found = dynamic_cast<HVMultiValueIntInspectorView *>(row))
            view = found;
        // The curves sit inside their rows, so the children have to be searched, while the pop-up
        // is a row itself.
        for (QWidget *child : row->findChildren<QWidget *>()) {
            if (auto *curve = dynamic_cast<SVMultiValueEnvelopeView *>(child))
                windows.push_back(curve);
        }
    }
    // Guards the fixed indexes used below; a missing window ends the test here.
    ASSERT_EQ(windows.size(), 3u);
    ASSERT_NE(view, nullptr);
    for (SVMultiValueEnvelopeView *window : windows) {
        // Points can be neither added nor moved up and down, which leaves sliding along the axis.
        EXPECT_FALSE(window->options().allowAddingPoints);
        EXPECT_FALSE(window->options().allowMovingVertically);
    }
    EXPECT_EQ(windows[0]->options().background, SVChromaKeyGradients::hue());
    EXPECT_FALSE(windows[1]->options().duration.has_value());
    // Both layers hold the fresh key's window of greens: its mean hue is green.
    key.choose(QStringLiteral("Reset"));
    // The mean of the window's four positions: 1.44 / 4 = 0.36 of the colour circle, about 130
    // degrees, which is a green.
    const double green = (0.22 + 0.27 + 0.45 + 0.50) / 4;
    EXPECT_EQ(windows[1]->options().background, SVChromaKeyGradients::saturation(green));
    // The last colour of the saturation axis is the strongest one: full green with little red and
    // a limited share of blue.
    const QColor pure = windows[1]->options().background.back();
    EXPECT_EQ(pure.green(), 255);
    EXPECT_LT(pure.red(), 40);
    EXPECT_LT(pure.blue(), 160);
    // Gives the second layer a window with a mean of 1.0 / 4 = 0.25, while the first keeps 0.36.
    // With no common window, the axes fall back to hue 0, which is red.
    key.undo().makeChangesWithoutUndoRegistration([&] {
        key.selectedLayers()[1]->setValue(platform::VariantConverter<std::shared_ptr<SVEnvelope>>::toVariant(
                                              svenvelope::curve({{0.1, 0}, {0.2, 1}, {0.3, 1}, {0.4, 0}})),
                                          QStringLiteral("effectChromaKey.maskHue"));
    });
    key.view->refresh();
    EXPECT_EQ(windows[2]->options().background, SVChromaKeyGradients::luma(0.0)) << "windows differ: red";
    // The second colour of the luma axis is the pure hue, so the fallback shows there as plain
    // red.
    EXPECT_EQ(windows[2]->options().background[1], QColor::fromRgbF(1, 0, 0));

    ASSERT_TRUE(uitests::chooseFromMenu(view->button(), QStringLiteral("Mask")));
    testsupport::drainMainQueue();
    EXPECT_EQ(key.value(0, QStringLiteral("effectChromaKey.debug")).toLongLong(), 1);
    // Choosing a view writes the value 1 but leaves both layers' effect off, as the reset had put
    // it.
    EXPECT_EQ(key.flags(QStringLiteral("effectChromaKey.enabled")), std::vector<bool>(2, false));
    // The first value row is the despill; typing there does switch the effect on.
    uitests::typeIn(key.view->valueRows().front()->field(), QStringLiteral("40"));
    EXPECT_EQ(key.flags(QStringLiteral("effectChromaKey.enabled")), std::vector<bool>(2, true));
}

// The background shape shows the measurements of the bubble every selected layer has, and none for mixed
// shapes or a box; the three bubbles edit one stored measurement under three names.
TEST(EffectInspector, TheBackgroundShowsTheRowsOfTheCommonBubble)
{
    Inspector shape(SVEffectKinds::background(), 2);
    // Lists the labels of the rows that are not hidden. isVisibleTo asks whether a row would show
    // if the inspector did, so the answer does not depend on a window being on screen.
    const auto shownLabels = [&] {
        QStringList labels;
        for (HVMultiValueDoubleInspectorView *row : shape.view->valueRows()) {
            if (row->isVisibleTo(shape.view))
                labels << row->label();
        }
        return labels;
    };
    HVMultiValueIntInspectorView *popUp = nullptr;
    for (QWidget *row : shape.view->otherRows()) {
        if (auto *found = dynamic_cast<HVMultiValueIntInspectorView *>(row))
            popUp = found;
    }
    ASSERT_NE(popUp, nullptr);
    // Changes just the second layer, so the shapes differ and no bubble is common to both.
    shape.undo().makeChangesWithoutUndoRegistration(
        [&] { shape.selectedLayers()[1]->setValue(qint64(1), QStringLiteral("effectBackground.shape")); });
    shape.view->refresh();
    EXPECT_TRUE(popUp->isMixed());
    // The two paddings belong to every shape and stay visible even when the shapes are mixed.
    EXPECT_EQ(shownLabels(), (QStringList{"Padding across", "Padding down"}));

    // Gives both layers the same bubble, which switches the background on and brings up the three
    // spike rows.
    ASSERT_TRUE(uitests::chooseFromMenu(popUp->button(), QStringLiteral("Action bubble")));
    testsupport::drainMainQueue();
    EXPECT_EQ(shape.flags(QStringLiteral("effectBackground.enabled")), std::vector<bool>(2, true));
    EXPECT_EQ(shownLabels(),
              (QStringList{"Padding across", "Padding down", "Spike width", "Spike length", "Spike jitter"}));
    // Written while the action bubble is shown. The change to the speech bubble must keep the 40,
    // since the shape decides which rows show and not what is stored.
    shape.set(QStringLiteral("effectBackground.cornerRadius"), 40.0);
    ASSERT_TRUE(uitests::chooseFromMenu(popUp->button(), QStringLiteral("Speech bubble")));
    testsupport::drainMainQueue();
    EXPECT_EQ(shownLabels(),
              (QStringList{"Padding across", "Padding down", "Corner radius", "Arrow width", "Arrow bend"}));
    EXPECT_DOUBLE_EQ(shape.value(0, QStringLiteral("effectBackground.cornerRadius")).toDouble(), 40.0);

    // The reset also puts the shape back to a box, so the bubble rows disappear.
    shape.choose(QStringLiteral("Reset"));
    EXPECT_EQ(shownLabels(), (QStringList{"Padding across", "Padding down"})) << "a box again";
    // Read from the second layer. The vector and width of the arrow must have their defaults
    // although the box shows no row for them.
    const auto arrow = platform::VariantConverter<std::shared_ptr<SVPoint>>::fromVariant(
                           shape.value(1, QStringLiteral("effectBackground.arrowVector")))
                           .value_or(nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->values(), (SVPoint::Values{-100.0, -100.0}));
    EXPECT_DOUBLE_EQ(shape.value(1, QStringLiteral("effectBackground.arrowWidth")).toDouble(), 25.0);
}

// The pseudo-3D section edits two plain properties: the factor leaves the flag as it was, the switch writes
// one value to layers that differ; it has no menu, and its steps are named "Pseudo 3D".
TEST(EffectInspector, ThePseudo3DSectionEditsItsFlagAndFactorApart)
{
    // Two layers, with the flag off on both at the start.
    Inspector depth(SVEffectKinds::pseudo3D(), 2);
    EXPECT_FALSE(depth.view->actionPopup()->isVisible());
    // This section has no slot in front of its fields: the key path is the bare property name,
    // where blur would have effectBlur.radius.
    EXPECT_EQ(depth.view->keyPath("pseudo3DFactor"), QStringLiteral("pseudo3DFactor"));
    // The factor is stored as typed, so 4 becomes 4.0, and unlike the edits of the other effects
    // it does not switch anything on.
    uitests::typeIn(depth.view->valueRows().front()->field(), QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(depth.value(1, QStringLiteral("pseudo3DFactor")).toDouble(), 4.0);
    EXPECT_EQ(depth.flags(QStringLiteral("pseudo3DLayer")), std::vector<bool>(2, false));
    EXPECT_EQ(depth.undo().undoActionName(), QStringLiteral("Pseudo 3D"));

    // Turns the flag on for one layer, so that the switch has two different states to show.
    depth.undo().makeChangesWithoutUndoRegistration(
        [&] { depth.selectedLayers()[0]->setValue(true, QStringLiteral("pseudo3DLayer")); });
    depth.view->refresh();
    EXPECT_TRUE(depth.view->enableToggle()->isMixed());
    // A click on the mixed switch gives both layers the same state, on; it does not invert each
    // layer's own flag.
    depth.view->enableToggle()->checkBox()->click();
    EXPECT_EQ(depth.flags(QStringLiteral("pseudo3DLayer")), std::vector<bool>(2, true));
    EXPECT_DOUBLE_EQ(depth.value(0, QStringLiteral("pseudo3DFactor")).toDouble(), 4.0);
}

// The switch stays reachable while the section is collapsed, so an effect can be turned on or off
// without opening it.
TEST(EffectInspector, CollapsingHidesTheMenuAndTheRowsAndKeepsTheSwitch)
{
    Inspector lens(SVEffectKinds::lensDistortion(), 1);
    EXPECT_TRUE(lens.view->actionPopup()->isVisible());
    EXPECT_TRUE(lens.view->amountView()->isVisible());
    // The click reaches the fixture through the binding, so the flag checked next is the one the
    // view itself reads.
    uitests::click(lens.view->disclosureButton());
    EXPECT_FALSE(lens.expanded);
    EXPECT_FALSE(lens.view->actionPopup()->isVisible());
    EXPECT_FALSE(lens.view->valueRows().front()->isVisible());
    EXPECT_TRUE(lens.view->enableToggle()->isVisible());
}

} // namespace

namespace {

// How many pixels of the widget, drawn as it shows now, are near the colour.
int pixelsNear(QWidget *widget, QColor colour)
{
    // The grabbed image is measured in device pixels and can be larger than the widget on a dense
    // display, so the loops use the image's own size.
    const QImage image = widget->grab().toImage();
    int near = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            // A pixel counts when its differences in red, green and blue add up to less than 90.
            // Against pure red, (230, 20, 20) differs by 65 and counts, while (200, 40, 40)
            // differs by 135 and does not. This lets in softened edges but not other colours.
            near += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                                std::abs(c.blue() - colour.blue()) <
                            90
                        ? 1
                        : 0;
        }
    }
    return near;
}

} // namespace

// The grayscale weights' sliders fill their tracks with their channel's colour; sepia's tone keeps the
// accent colour.
TEST(EffectInspector, TheGrayscaleWeightsSlidersAreTintedWithTheirChannelsColour)
{
    struct Case {
        SVEffectInspectorKind (*kind)();
        // One entry per value row, in row order; an empty entry means that the slider has no tint
        // of its own.
        std::vector<std::optional<QColor>> tints;
    };
    const Case cases[] = {
        {&SVEffectKinds::grayscale, {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}},
        {&SVEffectKinds::sepia, {std::nullopt}},
    };
    for (const Case &c : cases) {
        Inspector inspector(c.kind());
        // Stops on a different number of rows, since the loop uses one index for the rows and for
        // the expected tints.
        ASSERT_EQ(inspector.view->valueRows().size(), c.tints.size());
        for (std::size_t i = 0; i < c.tints.size(); ++i) {
            HVSlider *slider = inspector.view->valueRows()[i]->slider();
            EXPECT_EQ(slider->tint(), c.tints[i]) << inspector.view->valueRows()[i]->label().toStdString();
            // Drawn with the knob at the end, the filled track shows the tint.
            if (c.tints[i]) {
                // The kind's list of rows runs parallel to the view's value rows, so index i gives
                // the field behind slider i. At 1.0 the filled part covers the whole track.
                inspector.set(inspector.view->keyPath(inspector.view->kind().rows[i].field), 1.0);
                // Asks for more than 10 matching pixels and not for an exact number, because the
                // count changes with the slider's size and the display's pixel density.
                EXPECT_GT(pixelsNear(slider, *c.tints[i]), 10);
            }
        }
    }
}
