/*
 * Drives SVPropertyEditorFactory with traits read from two real property tables, that of
 * SVTransform and that of the Swatch fixture, and checks the editors that come back. A key path is
 * looked up through traitsOf, the traits go to the factory, and the result is narrowed with
 * dynamic_cast to the editor class the test expects. The first test fixes which kind goes with
 * which property, the second how a number field is configured, the third how an option menu is
 * filled and how it treats a value it does not offer.
 */
#include "UiFixtures.h"
#include "support/TestSupport.h"

#include "editors/SVCheckBoxEditor.h"
#include "editors/SVColorWellEditor.h"
#include "editors/SVNumberEditor.h"
#include "editors/SVNumberField.h"
#include "editors/SVOptionMenuEditor.h"
#include "editors/SVPointEditor.h"
#include "editors/SVPropertyEditorFactory.h"
#include "model/SVTransform.h"

#include <QComboBox>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using Kind = SVPropertyEditorFactory::Kind;
using uitests::Swatch;

namespace {

// Looks up the traits by key path. A missing property is recorded as a failure, but EXPECT does
// not stop the test, so an empty static object is returned to keep the reference valid for the
// caller.
const platform::PropertyTraits &traitsOf(const platform::PropertyTable &table, const char *keyPath)
{
    const platform::PropertyTraits *traits = table.traits(QString::fromLatin1(keyPath));
    EXPECT_NE(traits, nullptr) << keyPath;
    static const platform::PropertyTraits none;
    return traits ? *traits : none;
}

// Checks kindFor and makeEditor against the same table, so the two cannot drift apart: a property
// without a kind must also yield a null editor.
TEST(PropertyEditorFactory, theTraitsOfAPropertyChooseItsEditor)
{
    struct Case {
        const platform::PropertyTable &table;
        const char *keyPath;
        std::optional<Kind> kind;
    };
    const platform::PropertyTable &transform = SVTransform::staticPropertyTable();
    const platform::PropertyTable &swatch = Swatch::staticPropertyTable();
    const Case cases[] = {
        {transform, "x", Kind::number},       {transform, "zoom", Kind::percent},
        {transform, "rotation", Kind::angle}, {swatch, "duration", Kind::time},
        {swatch, "visible", Kind::checkBox},  {swatch, "quality", Kind::optionMenu},
        {swatch, "count", Kind::number},      {swatch, "color", Kind::colorWell},
        {swatch, "anchor", Kind::point},      {swatch, "opacity", Kind::percent},
        {swatch, "name", std::nullopt},       {swatch, "identifier", std::nullopt}, // text; hidden
        {transform, "uuid", std::nullopt},    {transform, "locked", Kind::checkBox},
    };
    // Declared outside the loop so that it outlives the editors that are made with it as parent.
    QWidget parent;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyPath);
        const platform::PropertyTraits &traits = traitsOf(c.table, c.keyPath);
        EXPECT_EQ(SVPropertyEditorFactory::kindFor(traits), c.kind);
        SVPropertyEditor *editor = SVPropertyEditorFactory::makeEditor(traits, &parent);
        EXPECT_EQ(editor != nullptr, c.kind.has_value());
        // Properties without an editor end here; past this point both the editor pointer and the
        // optional kind can be dereferenced.
        if (!editor || !c.kind)
            continue;
        // Four numeric kinds share SVNumberEditor, so the cast alone cannot tell a percentage from
        // an angle; the comparison with kindFor above does that.
        switch (*c.kind) {
        case Kind::number:
        case Kind::percent:
        case Kind::angle:
        case Kind::time:
            EXPECT_NE(dynamic_cast<SVNumberEditor *>(editor), nullptr);
            break;
        case Kind::checkBox:
            EXPECT_NE(dynamic_cast<SVCheckBoxEditor *>(editor), nullptr);
            break;
        case Kind::optionMenu:
            EXPECT_NE(dynamic_cast<SVOptionMenuEditor *>(editor), nullptr);
            break;
        case Kind::colorWell:
            EXPECT_NE(dynamic_cast<SVColorWellEditor *>(editor), nullptr);
            break;
        case Kind::point:
            EXPECT_NE(dynamic_cast<SVPointEditor *>(editor), nullptr);
            break;
        }
    }
}

// The number fields take their range, step, decimals and unit from the traits; an open bound reaches the
// field's widest, and a percentage shows its fraction times a hundred.
TEST(PropertyEditorFactory, aNumberFieldIsSetUpFromTheTraits)
{
    struct Case {
        const platform::PropertyTable &table;
        const char *keyPath;
        double minimum;
        double maximum;
        double step;
        int decimals;
        const char *suffix;
    };
    const double open = SVNumberField::openBound;
    const platform::PropertyTable &transform = SVTransform::staticPropertyTable();
    const platform::PropertyTable &swatch = Swatch::staticPropertyTable();
    // Bounds are written as the field shows them, not as the model stores them: an opacity of 0 to
    // 1 appears here as 0 to 100, and the smallest zoom is multiplied by 100 in the same way.
    const Case cases[] = {
        {transform, "x", -open, open, 1.0, 2, " px"},
        {transform, "zoom", SVTransform::minimumZoom() * 100.0, open, 1.0, 2, " %"},
        {transform, "rotation", -open, open, 1.0, 2, " °"},
        {swatch, "opacity", 0.0, 100.0, 5.0, 2, " %"},
        {swatch, "duration", 0.0, open, 1.0, 2, " s"},
        {swatch, "count", 1.0, 10.0, 1.0, 0, ""},
    };
    QWidget parent;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyPath);
        auto *editor =
            dynamic_cast<SVNumberEditor *>(SVPropertyEditorFactory::makeEditor(traitsOf(c.table, c.keyPath), &parent));
        // The cast gives null both for no editor and for one of another class; the test stops here
        // because the field is read through the pointer next.
        ASSERT_NE(editor, nullptr);
        const SVNumberField *field = editor->field();
        EXPECT_DOUBLE_EQ(field->minimum(), c.minimum);
        EXPECT_DOUBLE_EQ(field->maximum(), c.maximum);
        EXPECT_DOUBLE_EQ(field->singleStep(), c.step);
        EXPECT_EQ(field->decimals(), c.decimals);
        // The suffixes go through fromUtf8 because the degree sign takes two bytes in UTF-8, which
        // fromLatin1 would turn into two characters.
        EXPECT_EQ(field->suffix(), QString::fromUtf8(c.suffix));
    }
}

TEST(PropertyEditorFactory, anOptionMenuOffersTheOptionsInTheirOrderWithTheirValues)
{
    QWidget parent;
    auto *editor = dynamic_cast<SVOptionMenuEditor *>(
        SVPropertyEditorFactory::makeEditor(traitsOf(Swatch::staticPropertyTable(), "quality"), &parent));
    ASSERT_NE(editor, nullptr);
    const QComboBox *menu = editor->menu();
    // Stops on a wrong count, since the checks below read items by fixed index.
    ASSERT_EQ(menu->count(), 3);
    EXPECT_EQ(menu->itemText(0), QStringLiteral("Accurate"));
    EXPECT_EQ(menu->itemText(2), QStringLiteral("Fast"));
    EXPECT_EQ(menu->itemData(1).toLongLong(), 1);
    // A value the menu does not offer shows no choice rather than a wrong one.
    editor->showSelectionValue({platform::SelectionValue::Kind::value, QVariant::fromValue(qint64(7))});
    // An index of -1 is how QComboBox reports that nothing is chosen; the 7 shown just before
    // matches none of the three items.
    EXPECT_EQ(menu->currentIndex(), -1);
    // With no choice the editor reports an invalid variant, so the 7 is not read back and neither
    // is the value of some item.
    EXPECT_FALSE(editor->value().isValid());
}

} // namespace
