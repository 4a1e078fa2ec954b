/*
 * Builds a one-slide show, hosts the options panel's text section over it, and checks what the
 * section displays and what it writes back. Each test starts from a TextSection, whose constructor
 * makes the layers, selects the first few and empties the undo history. Edits then go through
 * clicks, typing, bindings or the view's own copy, paste and reset methods, and the results are
 * read from the layers, the controller or the text objects controller. The main queue is drained
 * after most selections and edits, because the views and the model settle through queued work.
 * Undo tests rely on the emptied history, so that a count of 1 means the edit under test made
 * exactly one step.
 */
#include "UiFixtures.h"
#include "VisibleTexts.h"
#include "authoring/AuthoringFixtures.h"

#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/HVMultiValueGridColorPickerView.h"
#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/HVMultiValueTextField.h"
#include "optionsviews/SVMacLockButton.h"
#include "optionsviews/SVMacOptionsGroupView.h"
#include "optionsviews/SVMacOptionsSectionView.h"
#include "optionsviews/SVMacTextOptionsView.h"
#include "optionsviews/SVMacTextSpacingView.h"
#include "optionsviews/SVMultiValueColorPickerView.h"
#include "optionsviews/SVOptionsContext.h"
#include "optionsviews/SVTextAlignmentView.h"

#include "controllers/SVTextObjectsController.h"
#include "controls/SVJogWheelStrip.h"
#include "controls/SVNumericTextField.h"
#include "layers/SVTextObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "text/SVAttributedString.h"

#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVPopupMenu.h"
#include "platform/widgets/HVSlider.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using Layer = std::shared_ptr<SVTextObject>;

// What a text layer is made of: its family, kerning and leading.
struct LayerText {
    // Empty means the first installed family, so a case that does not care about fonts can write
    // {}.
    QString family;
    double kern = 0;
    double leading = 0;
};

// Clamps the index to the last family, so with a single font installed index 1 gives the same name
// as index 0. A test that needs two fonts must therefore assert that the names differ. The index
// must not be negative; with no fonts at all the answer is "Sans".
QString installedFamily(int index)
{
    const QStringList families = QFontDatabase::families();
    return families.isEmpty() ? QStringLiteral("Sans") : families[std::min<qsizetype>(index, families.size() - 1)];
}

// A show of one slide with a text layer for each of `texts`, the first `selected` of them selected, and the text
// section over them as the options panel hosts it, expanded.
struct TextSection : authoringfixtures::Show {
    // Becomes the parent of the section through its layout and so deletes it; `section` is a plain
    // pointer that must not be deleted or used after the panel is gone.
    QWidget panel;
    SVMacOptionsSectionView *section = nullptr;
    // Storage behind the section's expansion binding. The binding's lambdas capture `this`, so the
    // fixture has to stay at the address where it was built.
    bool expanded = true;
    std::vector<Layer> layers;

    // `selected` counts layers from the front and 0 gives an empty selection. It must not exceed
    // the number of texts.
    TextSection(const std::vector<LayerText> &texts, int selected)
    {
        auto slide = SVModelObject::make<SVSlideObject>();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SVTextAttributes attributes;
            // Every layer gets size 36, so sizes agree across the selection even where families,
            // kerning or leading differ.
            attributes.font = SVTextFont{texts[i].family.isEmpty() ? installedFamily(0) : texts[i].family, 36};
            attributes.foregroundColor = QColor(Qt::white);
            attributes.kern = texts[i].kern;
            SVTextAttributes::ParagraphStyle style;
            style.lineSpacing = texts[i].leading;
            attributes.paragraphStyle = style;
            auto layer = SVModelObject::make<SVTextObject>(nullptr, nullptr);
            layer->setTextValues({SVAttributedString(QStringLiteral("Hello"), attributes), std::nullopt});
            slide->insertObjectInVisualObjects(layer, static_cast<qsizetype>(i));
            layers.push_back(layer);
        }
        // The slide is complete before the document takes it, and the model is attached before
        // anything is selected.
        document->setSlideObjects({slide});
        document->attachModelAfterReading();
        select(selected);
        // Forgets whatever the setup registered. Without this, undoAll() could count setup steps
        // and canUndo() could be true before a test has edited anything.
        undo().removeAllActions();

        // The context hands the view the same undo manager and controllers that the tests inspect,
        // so an edit made in the panel shows up in the fixture's own undo() and controller. It is
        // installed on the panel before the section is created and placed there.
        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = document->sharedUndoManager();
        context->authoringController = controller;
        context->textObjectsController = controller->textObjectsController();
        SVOptionsContext::install(&panel, context);
        section = new SVMacOptionsSectionView(
            SVMacOptionsSectionView::Kind::text,
            platform::Binding<bool>([this] { return expanded; }, [this](const bool &on) { expanded = on; }));
        auto *layout = new QVBoxLayout(&panel);
        layout->addWidget(section);
        panel.resize(320, 900);
        panel.show();
        testsupport::drainMainQueue();
    }
    // Replaces the selection with `count` layers starting at `first`: select(1, 2) picks only the
    // third layer, select(2, 1) the second and third. The indices are not checked, so first +
    // count must stay within the layers.
    void select(int count, int first = 0)
    {
        platform::ObjectList chosen;
        for (int i = first; i < first + count; ++i)
            chosen.push_back(layers[static_cast<std::size_t>(i)]);
        controller->textObjectsController()->setSelectedObjects(chosen, false);
        testsupport::drainMainQueue();
    }
    SVMacTextOptionsView &view() const { return *section->textOptions(); }
    // The disclosure button is clicked only while the group is closed, since a second click would
    // close it again. A test calls this before it reaches for the kerning wheel.
    void openSpacing()
    {
        if (!view().spacingGroup()->isExpanded())
            uitests::click(view().spacingGroup()->disclosureButton());
        testsupport::drainMainQueue();
    }
    // Writes at the key path of the given layers, without undo.
    template <class T> void set(const QString &keyPath, const T &value, std::initializer_list<int> which)
    {
        // Keeps preparation out of the history, so that a later undoAll() neither counts these
        // writes nor reverts them: undoing an edit brings back the prepared values.
        undo().makeChangesWithoutUndoRegistration([&] {
            for (const int i : which)
                layers[static_cast<std::size_t>(i)]->setValue(platform::VariantConverter<T>::toVariant(value), keyPath);
        });
        testsupport::drainMainQueue();
    }
    // Collects the different kerning values over all attribute runs of layer i. Comparing with a
    // set of one value therefore demands that the entire text has that kerning, and a layer
    // without text gives an empty set.
    std::set<double> kerning(int i) const
    {
        const auto text = layers[static_cast<std::size_t>(i)]->text();
        std::set<double> values;
        if (text)
            text->enumerate(std::nullopt, [&](const SVTextAttributes &a, SVAttributedString::Range) {
                // A run without a kerning attribute counts as 0, the same as an explicit zero.
                values.insert(a.kern.value_or(0.0));
            });
        return values;
    }
};

// Opened all the way, the section's texts and tool tips are words: none is a key of the string tables.
TEST(TextOptionsSection, OpenedWhollyItShowsNoKey)
{
    TextSection s({{}, {}}, 2);
    uitests::discloseAll(*s.section, [] { testsupport::drainMainQueue(); });
    // Comparing the joined list with an empty string, rather than testing for emptiness, makes a
    // failure print the offending keys.
    EXPECT_EQ(uitests::keysAmong(uitests::visibleTexts(*s.section)).join(u'|').toStdString(), "");
}

TEST(TextOptionsSection, TheKerningWheelTurnsAnEighthOfTheKerningAndTheLeadingWheelTheLeadingItself)
{
    // A kerning of 16 puts the wheel at 16 / 8 = 2, while the field beside it still reads in
    // points. The leading of 4 appears on its wheel as 4.
    TextSection s({{{}, 16, 4}, {{}, 16, 4}}, 2);
    s.openSpacing();
    ASSERT_NE(s.view().kerningView(), nullptr);
    EXPECT_EQ(s.view().kerningView()->wheel()->value(), 2.0);
    EXPECT_EQ(s.view().kerningView()->field()->text(), QStringLiteral("16.0 pt"));
    EXPECT_EQ(s.view().leadingView()->wheel()->value(), 4.0);
    // The binding speaks in wheel units, so writing 3 stores 3 × 8 = 24 points in both selected
    // layers.
    s.view().kerningBinding().setValue(3.0);
    testsupport::drainMainQueue();
    EXPECT_EQ(s.kerning(0), std::set<double>{24.0});
    EXPECT_EQ(s.kerning(1), std::set<double>{24.0});
    EXPECT_EQ(s.view().kerningView()->field()->text(), QStringLiteral("24.0 pt"));
    s.view().leadingBinding().setValue(6.0);
    EXPECT_EQ(s.controller->leadingValues(), std::set<double>{6.0});
    // The two speeds nearly cancel the difference in scale: one point of drag changes kerning by
    // 0.03 × 8 = 0.24 and leading by 0.3.
    EXPECT_EQ(s.view().kerningView()->wheel()->speed(), 0.03);
    EXPECT_EQ(s.view().leadingView()->wheel()->speed(), 0.3);
}

TEST(TextOptionsSection, ADragOfASpacingWheelIsOneNamedUndoStep)
{
    TextSection s({{{}, 8, 2}, {{}, 8, 2}}, 2);
    s.openSpacing();
    SVJogWheelStrip *wheel = s.view().kerningView()->wheel();
    // Two moves before the release let the test see that intermediate changes join into one step:
    // the first turns the wheel by 20 × 0.03 = 0.6, the second by another 0.9. From a kerning of 8
    // this ends at 8 + 1.5 × 8 = 20.
    uitests::sendMouse(wheel, QEvent::MouseButtonPress, QPointF(10, 4));
    uitests::sendMouse(wheel, QEvent::MouseMove, QPointF(30, 4));
    uitests::sendMouse(wheel, QEvent::MouseMove, QPointF(60, 4));
    uitests::sendMouse(wheel, QEvent::MouseButtonRelease, QPointF(60, 4));
    testsupport::drainMainQueue();
    // 50 points at 0.03 turn the wheel by 1.5, eight times that in kerning.
    EXPECT_EQ(s.kerning(0), std::set<double>{20.0});
    EXPECT_EQ(s.kerning(1), std::set<double>{20.0});
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Kerning"));
    // A step for every move would give 2 here. Undoing the single step has to bring back 8, not
    // the value after the first move.
    EXPECT_EQ(s.undoAll(), 1);
    EXPECT_EQ(s.kerning(0), std::set<double>{8.0});
    EXPECT_EQ(s.kerning(1), std::set<double>{8.0});
}

TEST(TextOptionsSection, TheSpacingSummaryNamesTheSingleValuesThatAreNotZero)
{
    struct Case {
        const char *what;
        std::vector<LayerText> texts;
        int selected;
        QString summary;
    };
    // A part is left out when its value is 0 or when the selected layers disagree on it. With
    // kerning 1 and 2 but leading 3 in both, only the leading is named. The -3 case shows that the
    // test is for nonzero, not for positive, and an empty selection names nothing although its
    // layer has both values.
    const std::vector<Case> cases{
        {"both", {{{}, 16, 4}}, 1, "Kerning 16.0 pt, Leading 4.0 pt"},
        {"kerning 0", {{{}, 0, 2}}, 1, "Leading 2.0 pt"},
        {"leading 0", {{{}, -3, 0}}, 1, "Kerning -3.0 pt"},
        {"different kerning", {{{}, 1, 3}, {{}, 2, 3}}, 2, "Leading 3.0 pt"},
        {"nothing", {{{}, 0, 0}}, 1, ""},
        {"nothing selected", {{{}, 5, 5}}, 0, ""},
    };
    for (const Case &c : cases) {
        TextSection s(c.texts, c.selected);
        EXPECT_EQ(s.view().spacingSummary(), c.summary) << c.what;
        // The label in the group's header has to agree with the computed text without the group
        // having been opened by a click.
        EXPECT_EQ(s.view().spacingGroup()->summaryLabel()->text(), c.summary) << c.what;
    }
}

TEST(TextOptionsSection, TheSpacingClipboardCopiesOneKerningAndOneLeading)
{
    // The first two layers share a leading of 3 but differ in kerning, which is enough to forbid
    // copying. The third, unselected at first, serves as the source with 12 and 6.
    TextSection s({{{}, 1, 3}, {{}, 2, 3}, {{}, 12, 6}}, 2);
    EXPECT_FALSE(s.view().canCopySpacingValues()) << "the kerning differs";
    EXPECT_FALSE(s.view().canPasteSpacingValues());
    s.select(1, 2);
    ASSERT_TRUE(s.view().canCopySpacingValues());
    s.view().copySpacingValues();
    EXPECT_EQ(s.view().copiedKerningValue(), 12.0);
    EXPECT_EQ(s.view().copiedLeadingValue(), 6.0);
    // Back to the first two layers: the copied pair now replaces their differing kerning as well
    // as their common leading.
    s.select(2);
    s.view().pasteSpacingValues();
    EXPECT_EQ(s.controller->kerningValues(), std::set<double>{12.0});
    EXPECT_EQ(s.controller->leadingValues(), std::set<double>{6.0});
    // The copy stays for another paste.
    EXPECT_TRUE(s.view().canPasteSpacingValues());
    // Reset writes zeros to the selection and does not depend on the copied values.
    s.view().resetSpacingValues();
    EXPECT_EQ(s.controller->kerningValues(), std::set<double>{0.0});
    EXPECT_EQ(s.controller->leadingValues(), std::set<double>{0.0});
    // A copy from a mixed selection clears the copied kerning, and paste then does nothing.
    TextSection mixed({{{}, 1, 3}, {{}, 2, 3}}, 1);
    // This first copy, from one layer, fills in a kerning of 1. The missing kerning after the
    // second copy therefore proves that it was cleared, not that it had never been set.
    mixed.view().copySpacingValues();
    mixed.select(2);
    mixed.view().copySpacingValues();
    EXPECT_FALSE(mixed.view().copiedKerningValue());
    // Both layers have a leading of 3, so that half is still copied. Paste needs both halves and
    // ignores a leading on its own.
    EXPECT_EQ(mixed.view().copiedLeadingValue(), 3.0);
    mixed.view().pasteSpacingValues();
    // An abandoned paste must not leave even an empty step behind.
    EXPECT_FALSE(mixed.undo().canUndo());
}

TEST(TextOptionsSection, TheEffectsSummaryNamesEveryEffectThatOneSelectedLayerHasOn)
{
    struct Case {
        const char *what;
        std::function<void(TextSection &)> prepare;
        QString summary;
    };
    const std::vector<Case> cases{
        {"mask and shadow",
         [](TextSection &s) {
             // The shadow is switched on before the mask, yet the summary starts with Mask: the
             // order of names is fixed and does not follow the order of enabling.
             s.set(QStringLiteral("effectShadow.enabled"), true, {0});
             s.set(QStringLiteral("effectMask.enabled"), true, {0});
         },
         "Mask, Shadow"},
        {"one each",
         [](TextSection &s) {
             // The effects sit on different layers, and the summary joins them: one selected layer
             // having an effect on is enough. The stroke effect appears under the name Border.
             s.set(QStringLiteral("effectBlur.enabled"), true, {1});
             s.set(QStringLiteral("effectStroke.enabled"), true, {0});
         },
         "Border, Blur"},
        {"none", [](TextSection &) {}, "None"},
        {"pseudo 3D without its inspector",
         [](TextSection &s) {
             // Pseudo 3D is a flag on the layer itself rather than an effect with an `enabled`
             // key, but it is listed along with the others.
             s.set(QStringLiteral("effectBlendMode.enabled"), true, {1});
             s.set(QStringLiteral("pseudo3DLayer"), true, {0});
         },
         "Blend Mode, Pseudo 3D"},
        {"an unselected layer's effect", [](TextSection &s) { s.set(QStringLiteral("effectFilm.enabled"), true, {2}); },
         "None"},
    };
    for (const Case &c : cases) {
        // Layers 0 and 1 are selected and layer 2 is not, so an effect set at index 2 must stay
        // out of the summary.
        TextSection s({{}, {}, {}}, 2);
        c.prepare(s);
        EXPECT_EQ(s.view().effectsSummary(), c.summary) << c.what;
    }
}

TEST(TextOptionsSection, TheEffectValuesAreThoseOfSixEffectsWithNewObjectsEachTime)
{
    const SVModelPasteboard::KeyPathValues first = SVMacTextOptionsView::effectsDefaultValues();
    const SVModelPasteboard::KeyPathValues second = SVMacTextOptionsView::effectsDefaultValues();
    ASSERT_EQ(first.size(), 33u);
    QStringList groups;
    for (const auto &[keyPath, value] : first) {
        const QString group = keyPath.section(u'.', 0, 0);
        // Only a change of group adds a name, so the 33 key paths shrink to six names. If the keys
        // of one effect were not next to each other, its name would appear twice and the
        // comparison would fail.
        if (groups.isEmpty() || groups.back() != group)
            groups << group;
    }
    EXPECT_EQ(groups, (QStringList{"effectMask", "effectBackground", "effectStroke", "effectShadow", "effectBlur",
                                   "effectBlendMode"}));
    EXPECT_EQ(SVMacTextOptionsView::effectsKeyPaths().size(), 33);
    // An absent key path gives an invalid QVariant, which reads as 0 or as a null pointer in the
    // checks that follow.
    const auto valueOf = [](const SVModelPasteboard::KeyPathValues &values, const char *keyPath) {
        for (const auto &[path, value] : values) {
            if (path == QLatin1String(keyPath))
                return value;
        }
        return QVariant();
    };
    // The arrow width is the effect's own default.
    EXPECT_EQ(valueOf(first, "effectBackground.arrowWidth").toDouble(), 25.0);
    // These values are model objects, so they are compared by identity and not by content: two
    // calls must not hand out the same instance. A key path missing from both lists would give two
    // null pointers and fail as well.
    for (const char *keyPath : {"effectMask.amount", "effectBackground.color", "effectShadow.offset"}) {
        const QVariant a = valueOf(first, keyPath);
        const QVariant b = valueOf(second, keyPath);
        EXPECT_NE(a.value<platform::ObjectPointer>(), b.value<platform::ObjectPointer>()) << keyPath;
    }
}

TEST(TextOptionsSection, ResetRestoresTheSixEffectsAndTheSpacingAsOneStep)
{
    TextSection s({{{}, 5, 7}, {{}, 5, 7}}, 2);
    // Some values are changed on both layers and some on only one, so the reset has to deal with
    // mixed values too. Film and pseudo 3D are switched on to show that they survive it.
    s.set(QStringLiteral("effectMask.enabled"), true, {0, 1});
    s.set(QStringLiteral("effectMask.width"), qint64(300), {0, 1});
    s.set(QStringLiteral("effectStroke.width"), 4.0, {0});
    s.set(QStringLiteral("effectBlur.radius"), 30.0, {1});
    s.set(QStringLiteral("effectBackground.arrowWidth"), 60.0, {0});
    s.set(QStringLiteral("effectFilm.enabled"), true, {0});
    s.set(QStringLiteral("pseudo3DLayer"), true, {1});
    s.view().resetEffectsValues();
    testsupport::drainMainQueue();
    const auto texts = s.controller->textObjectsController();
    // values() lists each different value of the selection once, so a vector of one element means
    // that both layers agree. The arrow width, for example, was 60 on the first layer only and
    // must now be 25 on both.
    EXPECT_EQ(texts->values<bool>(QStringLiteral("effectMask.enabled")), std::vector<bool>{false});
    EXPECT_EQ(texts->values<qint64>(QStringLiteral("effectMask.width")), std::vector<qint64>{1080});
    EXPECT_EQ(texts->values<qint64>(QStringLiteral("effectMask.height")), std::vector<qint64>{1080});
    EXPECT_EQ(texts->values<double>(QStringLiteral("effectStroke.width")), std::vector<double>{20.0});
    EXPECT_EQ(texts->values<double>(QStringLiteral("effectBlur.radius")), std::vector<double>{20.0});
    EXPECT_EQ(texts->values<double>(QStringLiteral("effectBackground.arrowWidth")), std::vector<double>{25.0});
    const auto offsets = texts->values<std::shared_ptr<SVPoint>>(QStringLiteral("effectShadow.offset"));
    ASSERT_EQ(offsets.size(), 1u);
    EXPECT_EQ(offsets.front()->values(), (SVPoint::Values{0.0, -10.0}));
    EXPECT_EQ(s.controller->kerningValues(), std::set<double>{0.0});
    EXPECT_EQ(s.controller->leadingValues(), std::set<double>{0.0});
    // Film and pseudo 3D are no part of it.
    EXPECT_TRUE(s.layers[0]->value(QStringLiteral("effectFilm.enabled")).toBool());
    EXPECT_TRUE(s.layers[1]->value(QStringLiteral("pseudo3DLayer")).toBool());
    // The spacing was reset too, but it belongs to the same step and gets no name of its own.
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Effects"));
    EXPECT_EQ(s.undoAll(), 1);
    // One undo brings back the prepared state, including the spacing and the values that differed
    // between the layers, since set() wrote them outside the history.
    EXPECT_EQ(texts->values<qint64>(QStringLiteral("effectMask.width")), std::vector<qint64>{300});
    EXPECT_EQ(s.controller->kerningValues(), std::set<double>{5.0});
    EXPECT_EQ(s.layers[0]->value(QStringLiteral("effectBackground.arrowWidth")).toDouble(), 60.0);
}

TEST(TextOptionsSection, PasteWritesTheCopiedEffectsAndSpacingAndNamesOnlyWhatItPasted)
{
    TextSection s({{{}, 9, 2}, {{}, 0, 0}, {{}, 1, 1}}, 1);
    s.set(QStringLiteral("effectShadow.enabled"), true, {0});
    s.set(QStringLiteral("effectShadow.blurRadius"), 7.0, {0});
    // Nothing copied yet: Paste cannot be chosen, and run anyway it pastes nothing and leaves the name of the
    // step before it alone.
    SVModelPasteboard::shared().setStorage({});
    // Both checks read the shared pasteboard, which has just been emptied so that nothing copied
    // by an earlier test in the same process can affect them.
    EXPECT_FALSE(s.view().canPasteEffectsValues());
    // A step with a recognisable name, made on an unselected layer, reveals whether the empty
    // paste renames the latest step.
    s.step([&] { s.layers[2]->setValue(QVariant(true), QStringLiteral("effectBlur.enabled")); },
           QStringLiteral("Earlier"));
    s.view().pasteEffectsValues();
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Earlier"));
    // Takes the "Earlier" step back, so that the count after the real paste starts from zero and
    // the blur on layer 2 is off again.
    s.undo().undo();
    EXPECT_FALSE(s.undo().canUndo());

    ASSERT_TRUE(s.view().canCopyEffectsValues());
    s.view().copyEffectsValues();
    // Selects layers 1 and 2 and leaves out the source. Their kerning differs, 0 and 1, which does
    // not stop a paste: both end at the copied 9.
    s.select(2, 1);
    ASSERT_TRUE(s.view().canPasteEffectsValues());
    s.view().pasteEffectsValues();
    testsupport::drainMainQueue();
    for (const int i : {1, 2}) {
        EXPECT_TRUE(s.layers[i]->value(QStringLiteral("effectShadow.enabled")).toBool()) << i;
        EXPECT_EQ(s.layers[i]->value(QStringLiteral("effectShadow.blurRadius")).toDouble(), 7.0) << i;
        EXPECT_EQ(s.kerning(i), std::set<double>{9.0}) << i;
    }
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Effects"));
    // Effects and spacing of both layers make up one step, and undoing it returns layer 2 to its
    // own kerning of 1.
    EXPECT_EQ(s.undoAll(), 1);
    EXPECT_FALSE(s.layers[1]->value(QStringLiteral("effectShadow.enabled")).toBool());
    EXPECT_EQ(s.kerning(2), std::set<double>{1.0});
    // Selected layers of different kerning cannot be copied from, though their effects could.
    EXPECT_FALSE(s.view().canCopyEffectsValues());
}

TEST(TextOptionsSection, TheFormattingRowsShowTheCurrentTextAndWriteItAsOneStep)
{
    const QString a = installedFamily(0);
    const QString b = installedFamily(1);
    ASSERT_NE(a, b) << "the tests need two font families";
    TextSection s({{a}, {b}}, 2);
    EXPECT_EQ(s.view().fontFamilies(), s.controller->fontFamilies());
    // The font row is mixed because the layers have different families. The size row is not, since
    // the fixture gives both the same size.
    EXPECT_TRUE(s.view().fontRow()->isMixed());
    EXPECT_EQ(s.view().sizeRow()->slider()->minimumValue(), 10.0);
    EXPECT_EQ(s.view().sizeRow()->slider()->maximumValue(), 240.0);
    EXPECT_FALSE(s.view().sizeRow()->isMixed());
    bool chosen = false;
    // Takes over from showing the menu, which would wait for a user, and triggers the entry named
    // `b` instead. The `chosen` flag keeps a second entry with the same text from being triggered.
    hvpopupmenu::setExec([&](QMenu &menu, const QPoint &) {
        for (QAction *action : menu.actions()) {
            if (!chosen && action->text() == b) {
                chosen = true;
                action->trigger();
            }
        }
    });
    uitests::click(s.view().fontRow()->button());
    // The handler refers to local variables, so it is removed as soon as the click is done and
    // cannot outlive them or serve another test's menu.
    hvpopupmenu::setExec({});
    // Without this check, a menu that lacks the family would only show up later as a confusing
    // mismatch of values.
    ASSERT_TRUE(chosen);
    testsupport::drainMainQueue();
    EXPECT_EQ(s.controller->fontFamilyValues(), std::set<QString>{b});
    EXPECT_EQ(s.view().fontRow()->button()->text(), b);
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Font"));
    EXPECT_EQ(s.undoAll(), 1);
    // Undo has to give each layer its own family back, not one common family.
    EXPECT_EQ(s.controller->fontFamilyValues(), (std::set<QString>{a, b}));
}

TEST(TextOptionsSection, ALockedOrEmptySelectionDisablesTheRowsButNotTheLock)
{
    TextSection s({{}, {}}, 2);
    EXPECT_TRUE(s.view().isEnabled());
    EXPECT_EQ(s.section->headerButton()->contentOpacity(), 1.0);
    // Locking one layer of two is enough to disable the rows. The lock button reports the
    // disagreement as mixed and stays usable, since it is the way out of this state.
    s.set(QStringLiteral("locked"), true, {1});
    EXPECT_FALSE(s.view().isEnabled());
    EXPECT_EQ(s.section->lockButton()->state(), SVMacLockButton::State::mixed);
    EXPECT_TRUE(s.section->lockButton()->isEnabled());
    // Starting from mixed, two clicks are made before the rows are expected to be enabled again.
    uitests::click(s.section->lockButton());
    testsupport::drainMainQueue();
    uitests::click(s.section->lockButton());
    testsupport::drainMainQueue();
    EXPECT_TRUE(s.view().isEnabled());
    // Collapses the section, which hides the lock button. isVisibleTo() asks about visibility
    // relative to the panel, so the answer does not depend on the panel itself being on screen.
    uitests::click(s.section->headerButton());
    testsupport::drainMainQueue();
    EXPECT_FALSE(s.section->lockButton()->isVisibleTo(&s.panel));

    // With nothing selected the header is also faded, unlike the full opacity seen above with a
    // selection.
    TextSection empty({{}}, 0);
    EXPECT_FALSE(empty.view().isEnabled());
    EXPECT_EQ(empty.section->headerButton()->contentOpacity(), SVMacOptionsSectionView::emptySelectionOpacity);
}

TEST(TextOptionsSection, EachFormattingEditWritesTheWholeSelectionAsOneNamedStepThatUndoRestores)
{
    // `edit` works through the row's widget and `shown` reads the result from the controller as
    // text, so one loop can check values of different types.
    struct Case {
        const char *undoName;
        std::function<void(TextSection &)> edit;
        std::function<QString(TextSection &)> shown;
    };
    // The controller returns each different value once, so agreement gives a single word and
    // disagreement gives words separated by spaces. The check for a space further down rests on
    // this.
    const auto sizes = [](TextSection &s) {
        QStringList shown;
        for (const double size : s.controller->fontSizeValues())
            shown << QString::number(size);
        return shown.join(u' ');
    };
    const std::vector<Case> cases{
        {"Size",
         [](TextSection &s) {
             // Selecting the old number first makes the typed 48 replace it instead of being
             // inserted into it.
             s.view().sizeRow()->field()->selectAll();
             uitests::typeIn(s.view().sizeRow()->field(), QStringLiteral("48"));
         },
         sizes},
        {"Alignment", [](TextSection &s) { s.view().alignmentRow()->select(2); },
         [](TextSection &s) {
             QStringList shown;
             for (const int code : s.controller->alignmentValues())
                 shown << QString::number(code);
             return shown.join(u' ');
         }},
        {"Color",
         [](TextSection &s) {
             uitests::click(s.view().colorRow()->disclosureButton());
             testsupport::drainMainQueue();
             // The colour row is opened by the click before its grid is looked up. The cast gives
             // null for another kind of style picker; the assertion then leaves only this lambda,
             // and the loop goes on to its own checks.
             auto *grid = dynamic_cast<HVMultiValueGridColorPickerView *>(s.view().colorRow()->picker()->stylePicker());
             ASSERT_NE(grid, nullptr);
             uitests::click(grid, grid->squareRect(2, 4).center());
         },
         [](TextSection &s) {
             QStringList shown;
             // name() gives the form #rrggbb, which contains no space and leaves out the opacity.
             for (const QColor &color : s.controller->textColorValues())
                 shown << color.name();
             return shown.join(u' ');
         }},
    };
    for (const Case &c : cases) {
        TextSection s({{}, {}, {}}, 2);
        // The layers are built alike, so this is a single value, and undo must reproduce exactly
        // this text.
        const QString before = c.shown(s);
        c.edit(s);
        testsupport::drainMainQueue();
        const QString after = c.shown(s);
        EXPECT_NE(after, before) << c.undoName;
        EXPECT_FALSE(after.contains(u' '))
            << c.undoName << ": one value for the whole selection, " << after.toStdString();
        EXPECT_EQ(s.undo().undoActionName(), QString::fromLatin1(c.undoName));
        EXPECT_EQ(s.undoAll(), 1) << c.undoName;
        EXPECT_EQ(c.shown(s), before) << c.undoName;
    }
}

} // namespace
