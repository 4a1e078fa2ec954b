/*
 * Exercises the image section of the options sidebar over two layers: its layout, the list and
 * summary of effects, the lock, and the Copy, Paste and Reset entries of the Effects menu. Tests
 * change layers directly, outside undo, and then act through the widgets, so the undo stack holds
 * only what the widgets did. The main queue is drained after most of these actions, before the
 * widgets or layers are read. Values are read back through the shared pasteboard, whose content
 * the reading helper puts back.
 */
#include "EnvelopeFixtures.h"
#include "UiFixtures.h"
#include "VisibleTexts.h"

#include "optionsviews/SVMacEffectInspectors.h"
#include "optionsviews/SVMacImageOptionsView.h"
#include "optionsviews/SVMacLockButton.h"
#include "optionsviews/SVMacOpacityInspector.h"
#include "optionsviews/SVMacOptionsGroupView.h"
#include "optionsviews/SVMacOptionsSectionView.h"
#include "optionsviews/SVOptionsGroupActions.h"
#include "platform/widgets/HVIndentationView.h"

#include "controllers/SVImageObjectsController.h"
#include "layers/SVVisualObject.h"
#include "pasteboard/SVModelPasteboard.h"
#include "theme/SVMacActionPopup.h"

#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// The options column of the sidebar as a new window lays it out, inside its tab view and beside the
// vertical scroll bar.
constexpr int narrowestOptionsColumn = 250;

// The image section over the two image layers of one slide, both selected, expanded.
struct ImageSection : envelopetests::EnvelopePanel {
    SVMacOptionsSectionView *section = nullptr;
    // The section reads and writes this flag through the two functions of its binding, which hold
    // the fixture's address.
    bool expanded = true;

    ImageSection() : EnvelopePanel(2)
    {
        selectAll();
        section = place(new SVMacOptionsSectionView(SVMacOptionsSectionView::Kind::image,
                                                    platform::Binding<bool>([this] { return expanded; },
                                                                            [this](const bool &on) { expanded = on; })),
                        QSize(320, 400));
    }
    // The indexes count the panel's two layers and not the present selection: the copy test
    // selects 0 and afterwards 1.
    void select(std::initializer_list<int> indexes)
    {
        std::vector<std::shared_ptr<SVVisualObject>> layers;
        for (const int i : indexes)
            layers.push_back(selectedLayers()[i]);
        controller->select({}, layers, {}, false);
        // Queued work runs here, so a test that selects layers finds the section already settled
        // on them.
        testsupport::drainMainQueue();
    }
    // Chooses the entry of the Effects group's menu, the group opened first.
    void chooseEffectsAction(const QString &title)
    {
        SVMacOptionsGroupView *group = section->imageOptions()->effectsGroup();
        // A click on the disclosure button toggles the group. A test that chooses two entries in a
        // row would close the group with the second click if its state were not checked first.
        if (!group->isExpanded()) {
            uitests::click(group->disclosureButton());
            testsupport::drainMainQueue();
        }
        EXPECT_TRUE(uitests::chooseFromMenu(group->actionPopup(), title)) << title.toStdString();
        testsupport::drainMainQueue();
    }
    // The values of the layer at the key paths, as the pasteboard keeps them.
    SVModelPasteboard::Storage valuesOf(int layer, const QStringList &keyPaths)
    {
        // A selection controller of its own, holding just this layer, lets the values be read
        // without touching the selection the section works on.
        HVSelectionController only(nullptr);
        only.setSelectedObjects({selectedLayers()[layer]}, false);
        SVModelPasteboard &pasteboard = SVModelPasteboard::shared();
        const SVModelPasteboard::Storage saved = pasteboard.storage();
        // Emptied first, so the result holds only the requested key paths and nothing that was
        // copied before.
        pasteboard.setStorage({});
        pasteboard.copyValues(keyPaths, std::nullopt, only);
        SVModelPasteboard::Storage read = pasteboard.storage();
        // The earlier content goes back, so reading values between a Copy and a Paste does not
        // change what would be pasted.
        pasteboard.setStorage(saved);
        return read;
    }
    // Written without undo registration, so the setup adds no step to those a test counts.
    void turnOn(int layer, const char *keyPath)
    {
        undo().makeChangesWithoutUndoRegistration(
            [&] { selectedLayers()[layer]->setValue(true, QString::fromLatin1(keyPath)); });
    }
};

// Opened all the way (Animation and every effect included) the section still fits the narrowest sidebar's
// pane, and none of its texts is a key of the string tables.
TEST(ImageOptionsSection, OpenedWhollyItFitsTheNarrowestPaneAndShowsNoKey)
{
    ImageSection s;
    // The callback runs the queued work while the groups are being opened, as the other tests do
    // after opening one and before they look at its content.
    uitests::discloseAll(*s.section, [] { testsupport::drainMainQueue(); });
    ASSERT_TRUE(s.section->imageOptions()->effectsGroup()->isExpanded());
    EXPECT_LE(s.section->minimumSizeHint().width(), narrowestOptionsColumn);
    const QStringList texts = uitests::visibleTexts(*s.section);
    // The keys found are joined and compared with an empty string, so a failure prints the
    // offending texts and not just their number.
    EXPECT_EQ(uitests::keysAmong(texts).join(u'|').toStdString(), "");
}

TEST(ImageOptionsSection, TheEffectsSummaryNamesEveryEffectOnInAnySelectedLayerInInspectorOrder)
{
    struct Case {
        std::vector<std::pair<int, const char *>> on;
        QString summary;
    };
    // Each pair is a layer index and the switch turned on in it. Shadow in layer 1 and then Mask
    // in layer 0 still read "Mask, Shadow", since the inspectors' order counts, and Blur on in
    // both layers is named once.
    const std::vector<Case> cases{
        {{}, "None"},
        {{{1, "effectShadow.enabled"}, {0, "effectMask.enabled"}}, "Mask, Shadow"},
        {{{0, "effectBlur.enabled"}, {1, "effectBlur.enabled"}}, "Blur"},
        // Named even where their inspectors are not listed.
        {{{0, "pseudo3DLayer"}, {1, "effectBackgroundRemoval.enabled"}, {0, "effectFilm.enabled"}},
         "Film, Background Removal, Pseudo 3D"},
    };
    for (const Case &c : cases) {
        ImageSection s;
        for (const auto &[layer, keyPath] : c.on)
            s.turnOn(layer, keyPath);
        // This test does not drain the main queue, so it brings the summary up to date with a
        // direct call.
        s.section->imageOptions()->refresh();
        EXPECT_EQ(s.section->imageOptions()->effectsSummary(), c.summary);
        EXPECT_EQ(s.section->imageOptions()->effectsGroup()->summaryLabel()->text(), c.summary);
    }
}

// The opened Effects group lists the effect inspectors in their order, each over the selected layers.
TEST(ImageOptionsSection, TheOpenedEffectsGroupListsItsInspectorsInOrderOverTheSelectedLayers)
{
    ImageSection s;
    SVMacOptionsGroupView *group = s.section->imageOptions()->effectsGroup();
    uitests::click(group->disclosureButton());
    testsupport::drainMainQueue();
    ASSERT_NE(group->contentView(), nullptr);
    QStringList titles;
    SVMacEffectBlurInspector *blur = nullptr;
    // findChildren() goes through nested widgets too, in the order their parents hold them, so the
    // titles are gathered in the order of the list. The casts skip the labels, buttons and other
    // widgets in between.
    for (QWidget *child : group->contentView()->findChildren<QWidget *>()) {
        if (auto *inspector = dynamic_cast<SVMacEffectInspector *>(child))
            titles << inspector->title();
        if (auto *found = dynamic_cast<SVMacEffectBlurInspector *>(child))
            blur = found;
    }
    EXPECT_EQ(titles, (QStringList{"Mask", "Border", "Shadow", "Color Correction", "Grayscale", "Sepia", "Vignette",
                                   "Lens Distortion", "Film", "Video", "Blur", "Comic", "Watercolor", "Etching",
                                   "Woodcut", "Chroma Key", "Blend Mode", "Background Removal"}));
    ASSERT_NE(blur, nullptr);
    // The call goes to one inspector, yet both layers must have the effect afterwards, since it
    // edits the whole selection.
    blur->autoEnable();
    EXPECT_TRUE(s.selectedLayers()[0]->value(QStringLiteral("effectBlur.enabled")).toBool());
    EXPECT_TRUE(s.selectedLayers()[1]->value(QStringLiteral("effectBlur.enabled")).toBool());
}

// The pseudo-3D section is listed last, and only while the program's preference asks for it.
TEST(ImageOptionsSection, ThePseudo3DSectionIsListedOnlyWhileThePreferenceIsOn)
{
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        ImageSection s;
        // The context is copied and the copy is installed, so the other settings stay as the panel
        // had them and the original object is left unchanged.
        auto context = std::make_shared<SVOptionsContext>(*SVOptionsContext::of(&s.panel));
        context->showsPseudo3D = [shown] { return shown; };
        // The new context has to be in place before the group is opened by the click below, as the
        // list is looked at right after opening.
        SVOptionsContext::install(&s.panel, context);
        SVMacOptionsGroupView *group = s.section->imageOptions()->effectsGroup();
        uitests::click(group->disclosureButton());
        testsupport::drainMainQueue();
        ASSERT_NE(group->contentView(), nullptr);
        QString last;
        for (QWidget *child : group->contentView()->findChildren<QWidget *>()) {
            if (auto *inspector = dynamic_cast<SVMacEffectInspector *>(child))
                last = inspector->title();
        }
        // One comparison serves both passes: with the preference on the last title must be "Pseudo
        // 3D", and with it off it must be anything else.
        EXPECT_EQ(last == QStringLiteral("Pseudo 3D"), shown) << last.toStdString();
    }
}

TEST(ImageOptionsSection, ALockedLayerDisablesTheGroupsAndLeavesTheLockUsable)
{
    ImageSection s;
    EXPECT_TRUE(s.section->opacityInspector()->isEnabled());
    // Only the second layer is locked, so the lock shows the mixed state. One locked layer is
    // enough to disable the controls for both.
    s.undo().makeChangesWithoutUndoRegistration([&] { s.selectedLayers()[1]->setLocked(true); });
    testsupport::drainMainQueue();
    EXPECT_EQ(s.section->lockButton()->state(), SVMacLockButton::State::mixed);
    EXPECT_FALSE(s.section->opacityInspector()->isEnabled());
    EXPECT_FALSE(s.section->imageOptions()->isEnabled());

    // A click on a mixed lock locks both layers; it does not unlock the one that was locked.
    uitests::click(s.section->lockButton());
    testsupport::drainMainQueue();
    EXPECT_TRUE(s.selectedLayers()[0]->locked() && s.selectedLayers()[1]->locked());
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Locked"));
    s.undo().undo();
    testsupport::drainMainQueue();
    // Undo restores each layer's own state: the first was unlocked and the second locked before
    // the click.
    EXPECT_FALSE(s.selectedLayers()[0]->locked());
    EXPECT_TRUE(s.selectedLayers()[1]->locked());

    // Nothing selected: disabled too, and the lock shows nothing.
    s.controller->select({}, std::vector<std::shared_ptr<SVVisualObject>>{}, {}, false);
    testsupport::drainMainQueue();
    EXPECT_FALSE(s.section->imageOptions()->isEnabled());
    EXPECT_EQ(s.section->lockButton()->state(), SVMacLockButton::State::none);
}

// These are values that Copy, Paste and Reset leave alone. Tests read them next to the covered
// ones to show that they stay unchanged.
const QStringList notCovered{"effectFilm.enabled", "effectFilm.grain", "effectVideo.enabled",
                             "effectBackgroundRemoval.enabled", "pseudo3DLayer"};

// Every effect of the first layer on and away from its default.
void unusualEffects(ImageSection &s)
{
    s.undo().makeChangesWithoutUndoRegistration([&] {
        const auto layer = s.selectedLayers()[0];
        // The table of defaults serves only as a list of key paths here: the switches among them
        // are turned on, and their default values are ignored.
        for (const auto &[keyPath, value] : effectsGroupDefaults(SVEffectHolder::image)) {
            if (keyPath.endsWith(QLatin1String(".enabled")))
                layer->setValue(true, keyPath);
        }
        // The numbers differ from the defaults that the reset test expects, for example 0.3
        // against 1.0 for this radius and 40 against 20 for the shadow's blur, so a value that was
        // not reset shows up.
        layer->setValue(0.3, QStringLiteral("effectVignette.radius"));
        layer->setValue(40.0, QStringLiteral("effectShadow.blurRadius"));
        layer->setValue(5.0, QStringLiteral("effectShadow.offset.x"));
        layer->setValue(0.2, QStringLiteral("effectStroke.color.g"));
        layer->setValue(qint64(3), QStringLiteral("effectMask.maskType"));
        layer->setValue(qint64(1), QStringLiteral("effectComic.algorithm"));
        layer->setValue(0.7, QStringLiteral("effectChromaKey.despillFactor"));
        // The table of defaults does not hold these effects, so the loop above has not turned them
        // on.
        layer->setValue(true, QStringLiteral("effectFilm.enabled"));
        layer->setValue(0.9, QStringLiteral("effectFilm.grain"));
        layer->setValue(true, QStringLiteral("effectVideo.enabled"));
        layer->setValue(true, QStringLiteral("effectBackgroundRemoval.enabled"));
        layer->setValue(true, QStringLiteral("pseudo3DLayer"));
    });
}

TEST(ImageOptionsSection, EveryEffectValueTheMenuCoversIsOneTheLayersHave)
{
    ImageSection s;
    const SVModelPasteboard::KeyPathValues defaults = effectsGroupDefaults(SVEffectHolder::image);
    const QStringList keyPaths = SVEffectDefaultValues::keyPaths(defaults);
    QStringList unique = keyPaths;
    unique.removeDuplicates();
    // A key path listed twice would make the list without duplicates shorter.
    EXPECT_EQ(unique.size(), keyPaths.size());
    // Equal sizes show that the first layer gave a value for each key path; one that it lacks
    // would leave the result shorter than the list.
    EXPECT_EQ(s.valuesOf(0, keyPaths).size(), keyPaths.size());
    for (const char *left : {"effectFilm", "effectVideo", "effectBackgroundRemoval", "pseudo3D"}) {
        for (const QString &keyPath : keyPaths)
            EXPECT_FALSE(keyPath.startsWith(QLatin1String(left))) << keyPath.toStdString();
    }
}

TEST(ImageOptionsSection, CopyAndPasteCarryTheCoveredEffectsToEverySelectedLayerAsOneStep)
{
    // The pasteboard is shared by the whole program, so the test empties it at the start and again
    // at the end to keep its values from other tests.
    SVModelPasteboard::shared().setStorage({});
    ImageSection s;
    unusualEffects(s);
    const QStringList covered = SVEffectDefaultValues::keyPaths(effectsGroupDefaults(SVEffectHolder::image));
    // Both readings have to be taken before Paste: before is compared after the undo, and kept
    // right after the paste.
    const SVModelPasteboard::Storage before = s.valuesOf(1, covered + notCovered);
    const SVModelPasteboard::Storage kept = s.valuesOf(1, notCovered);
    // If the two layers agreed in these values, the later check that Paste left them alone would
    // prove nothing.
    ASSERT_NE(kept, s.valuesOf(0, notCovered));
    s.select({0});
    s.chooseEffectsAction(QStringLiteral("Copy"));
    // Copy only reads the layers, so it must leave no undo step.
    EXPECT_FALSE(s.undo().canUndo());
    s.select({1});
    s.chooseEffectsAction(QStringLiteral("Paste"));
    EXPECT_EQ(s.valuesOf(1, covered), s.valuesOf(0, covered));
    // Film, Video, Background Removal and Pseudo 3D keep theirs.
    EXPECT_EQ(s.valuesOf(1, notCovered), kept);
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Effects"));
    // undoAll() returns how many steps it took back; 1 means that the many values pasted were
    // written in one group.
    EXPECT_EQ(s.undoAll(), 1);
    EXPECT_EQ(s.valuesOf(1, covered + notCovered), before);
    SVModelPasteboard::shared().setStorage({});
}

TEST(ImageOptionsSection, ResetWritesTheInspectorsDefaultsIntoEverySelectedLayerAsOneStep)
{
    ImageSection s;
    unusualEffects(s);
    // unusualEffects() changes only the first layer. This moves the second away from its default
    // as well, so it can be seen that Reset reaches both.
    s.undo().makeChangesWithoutUndoRegistration(
        [&] { s.selectedLayers()[1]->setValue(0.1, QStringLiteral("effectBlur.radius")); });
    const QStringList all = SVEffectDefaultValues::keyPaths(effectsGroupDefaults(SVEffectHolder::image)) + notCovered;
    // The covered and the excluded values of both layers are kept, to be compared in full once the
    // reset is undone.
    const SVModelPasteboard::Storage before[] = {s.valuesOf(0, all), s.valuesOf(1, all)};
    s.chooseEffectsAction(QStringLiteral("Reset"));
    struct Case {
        const char *keyPath;
        QVariant value;
    };
    // The first entries are defaults that Reset must write; the last three are what
    // unusualEffects() had set and Reset must not touch.
    const std::vector<Case> cases{
        {"effectMask.enabled", false},
        {"effectMask.maskType", 1},
        {"effectMask.width", 1080},
        {"effectShadow.blurRadius", 20.0},
        {"effectShadow.offset.x", 0.0},
        {"effectShadow.offset.y", -10.0},
        {"effectStroke.color.g", 1.0},
        {"effectStroke.width", 20.0},
        {"effectBlur.radius", 20.0},
        {"effectComic.algorithm", 2},
        {"effectWatercolor.colorSteps", 10.0},
        {"effectVignette.radius", 1.0},
        {"effectChromaKey.despillFactor", 0.0},
        {"effectColorCorrection.tint.r", 1.0},
        {"effectBlendMode.enabled", false},
        // Left as they were.
        {"effectFilm.enabled", true},
        {"effectFilm.grain", 0.9},
        {"pseudo3DLayer", true},
    };
    for (const Case &c : cases) {
        const QVariant value = s.selectedLayers()[0]->value(QString::fromLatin1(c.keyPath));
        // Switches, whole numbers and fractions are compared as doubles, so true counts as 1.0 and
        // a difference between number types does not matter.
        EXPECT_EQ(value.toDouble(), c.value.toDouble()) << c.keyPath;
    }
    // The second layer's radius was 0.1; it now has to equal the first layer's, which the table
    // above puts at 20.
    EXPECT_EQ(s.valuesOf(1, {"effectBlur.radius"}), s.valuesOf(0, {"effectBlur.radius"}));
    // Reset turns the covered effects off, so the summary names just the four that it leaves on.
    EXPECT_EQ(s.section->imageOptions()->effectsSummary(),
              QStringLiteral("Film, Video, Background Removal, Pseudo 3D"));
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Effects"));
    EXPECT_EQ(s.undoAll(), 1);
    // After the single undo both layers must match the readings taken before Reset, including the
    // second layer's radius of 0.1.
    EXPECT_EQ(s.valuesOf(0, all), before[0]);
    EXPECT_EQ(s.valuesOf(1, all), before[1]);
}

} // namespace
