/*
 * Checks the choice of a stage size from the preset tables up to the control on screen: finding a
 * preset by its pixels, building the menu, writing and reading records, and choosing or typing a
 * size. The position of a preset in the full list ties these together, as it is also the menu
 * value, the selected index and what the handler receives; position 10 is the custom entry. The
 * tests of the control bind it to a local Size, so whatever it writes can be read from that
 * struct. They show the view before checking visibility, and showing it is also what makes it look
 * up the preset of the bound size.
 */
#include "chooser/SVMacStageSizeView.h"
#include "chooser/SVStageSize.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Storage behind the two bindings of makeView. Its defaults are the size of preset 0.
struct Size {
    qint64 width = 3840;
    qint64 height = 2160;
};

// The bindings keep a reference to size, so it must outlive the view; the tests declare it first,
// which destroys it last. The view has no parent, and the caller owns the returned pointer.
SVMacStageSizeView *makeView(Size &size, std::function<void(int)> handler = {})
{
    return new SVMacStageSizeView(
        platform::Binding<qint64>([&size] { return size.width; }, [&size](const qint64 &value) { size.width = value; }),
        platform::Binding<qint64>([&size] { return size.height; },
                                  [&size](const qint64 &value) { size.height = value; }),
        std::move(handler));
}

// Sends one key press per character instead of setting the text, so the field can refuse
// characters as it does for a user. Selecting everything first lets the first accepted character
// replace the old text.
void type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    for (const QChar character : text) {
        // The key code is 0; the character travels in the event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(field, &press);
    }
}

TEST(StageSize, TheBuiltInListHasElevenPresetsWithTheCustomEntryLast)
{
    const auto &presets = SVStageSize::allPresets();
    // Must stop the test on a shorter list, since entries up to presets[10] are read below.
    ASSERT_EQ(presets.size(), 11u);
    EXPECT_EQ(SVStageSize::customIndex(), 10);
    EXPECT_TRUE(presets[10].isCustom);
    // Covers positions 0 to 9; the custom entry was checked above. A null description stands for a
    // preset that has none, which is not the same as an empty one.
    const struct {
        int index;
        const char *name;
        qint64 width, height;
        const char *description;
    } rows[] = {{0, "16:9", 3840, 2160, "(4K UHD)"},
                {1, "3:2", 3240, 2160, nullptr},
                {2, "4:3", 2880, 2160, nullptr},
                {3, "9:16", 2160, 3840, nullptr},
                {4, "2:3", 2160, 3240, nullptr},
                {5, "3:4", 2160, 2880, nullptr},
                {6, "Story", 1080, 1920, "(Instagram)"},
                {7, "Square", 1080, 1080, "(Instagram)"},
                {8, "Horizontal", 1080, 608, "(Instagram)"},
                {9, "Vertical", 1080, 1350, "(Instagram)"}};
    for (const auto &row : rows) {
        const SVStageSizePreset &preset = presets[static_cast<std::size_t>(row.index)];
        EXPECT_EQ(preset.name, QString::fromLatin1(row.name)) << row.index;
        EXPECT_EQ(preset.width, row.width) << row.index;
        EXPECT_EQ(preset.height, row.height) << row.index;
        EXPECT_EQ(preset.description,
                  row.description ? std::optional<QString>(QString::fromLatin1(row.description)) : std::nullopt)
            << row.index;
        EXPECT_FALSE(preset.isCustom) << row.index;
    }
}

TEST(StageSize, PresetIndexFindsTheFirstExactMatchAndOtherwiseTheCustomEntry)
{
    // Both sides must match in order and to the pixel: 2160 by 3840 is preset 3 and not 0, and
    // 1080 by 607 misses preset 8 by one. Proportions do not count, so 1920 by 1080 is custom
    // although it is 16:9.
    const struct {
        qint64 width, height;
        int index;
    } cases[] = {{3840, 2160, 0},  {2160, 3840, 3}, {1080, 1080, 7}, {1080, 608, 8}, {1080, 607, 10},
                 {1920, 1080, 10}, {0, 0, 10},      {-1, -1, 10},    {2160, 3240, 4}};
    for (const auto &row : cases)
        EXPECT_EQ(SVMacStageSizeView::presetIndex(row.width, row.height), row.index) << row.width << "x" << row.height;
}

TEST(StageSize, MenuEntriesHaveHeadingsPerNamedCategoryAndSeparatorsBetweenCategories)
{
    QStringList read;
    // Flattens the menu into one line that can be compared whole: a dash for a separator, brackets
    // for a heading, title=value for an entry.
    for (const HVMenuItemSpec &item : SVStageSize::menuItems()) {
        if (item.isSeparator)
            read << QStringLiteral("-");
        else if (item.isSectionHeading)
            read << QStringLiteral("[%1]").arg(item.title);
        else
            read << QStringLiteral("%1=%2").arg(item.title).arg(item.value);
    }
    // Values run on across categories and do not start again: the Instagram entries begin at 6.
    // "Horizontal" is both a heading and an entry.
    EXPECT_EQ(read.join(u' '), QStringLiteral("[Horizontal] 16:9=0 3:2=1 4:3=2 - [Vertical] 9:16=3 2:3=4 3:4=5 - "
                                              "[Instagram] Story=6 Square=7 Horizontal=8 Vertical=9 - Custom=10"));

    // Made from other lists the same way: no separator before the first category, none without a heading.
    const std::vector<SVStageSizeCategory> unnamedFirst = {
        {std::nullopt, {{QStringLiteral("A"), 1, 1, std::nullopt}}},
        {QStringLiteral("B"), {{QStringLiteral("b"), 2, 2, std::nullopt}}}};
    const HVMenuItemSpecs items = SVStageSize::menuItems(unnamedFirst);
    // These are A, a separator, the heading B, and b. The value of b is 1 because A took 0.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0].isRegular());
    EXPECT_TRUE(items[1].isSeparator);
    EXPECT_TRUE(items[2].isSectionHeading);
    EXPECT_EQ(items[3].value, 1);
    EXPECT_EQ(SVStageSize::customIndex(std::vector<SVStageSizePreset>{{QStringLiteral("A"), 1, 1, std::nullopt}}), 0);
}

TEST(StageSize, ThePopupShowsHeadingsThatCannotBeChosen)
{
    Size size;
    std::unique_ptr<SVMacStageSizeView> view(makeView(size));
    const auto *picker = view->picker();
    ASSERT_EQ(picker->count(), 17); // 11 presets, 3 headings, 3 separators
    EXPECT_EQ(picker->itemText(0), QStringLiteral("Horizontal"));
    EXPECT_FALSE(picker->itemData(0).isValid());
    // Rows and preset positions differ, since headings and separators take rows too: position 10
    // sits in row 16, the last of 17.
    EXPECT_EQ(picker->rowOfValue(10), 16);
}

TEST(StageSize, ChoosingAPresetWritesItsSizeAndTellsTheHandler)
{
    const struct {
        Size before;
        int chosen;
        Size after;
        bool fieldsShown;
    } cases[] = {
        {{3840, 2160}, 4, {2160, 3240}, false},
        // The custom entry leaves the size in force, and the fields start from it.
        {{3840, 2160}, 10, {3840, 2160}, true},
        {{1920, 1080}, 7, {1080, 1080}, false},
    };
    for (const auto &row : cases) {
        // A copy, because the view writes its choice into it while the table stays constant.
        Size size = row.before;
        QList<int> handled;
        std::unique_ptr<SVMacStageSizeView> view(makeView(size, [&handled](int index) { handled << index; }));
        view->show();
        view->choose(row.chosen);
        EXPECT_EQ(size.width, row.after.width) << row.chosen;
        EXPECT_EQ(size.height, row.after.height) << row.chosen;
        // The whole list is compared, so the handler must have been called exactly once.
        EXPECT_EQ(handled, QList<int>{row.chosen});
        EXPECT_EQ(view->selectedIndex(), row.chosen);
        EXPECT_EQ(view->customFields()->isVisible(), row.fieldsShown) << row.chosen;
        if (row.fieldsShown) {
            EXPECT_EQ(view->widthField()->text(), QString::number(row.after.width));
            EXPECT_EQ(view->heightField()->text(), QString::number(row.after.height));
        }
    }
}

TEST(StageSize, TheControlShowsThePresetOfTheBoundSizeEachTimeItComesOnScreen)
{
    const struct {
        Size size;
        int index;
        const char *shown;
        const char *description;
    } cases[] = {{{3840, 2160}, 0, "3840px \u00d7 2160px", "(4K UHD)"},
                 {{1080, 1080}, 7, "1080px \u00d7 1080px", "(Instagram)"},
                 {{2160, 2880}, 5, "2160px \u00d7 2880px", nullptr},
                 {{1920, 1080}, 10, nullptr, nullptr}};
    for (const auto &row : cases) {
        Size size = row.size;
        std::unique_ptr<SVMacStageSizeView> view(makeView(size));
        view->show();
        EXPECT_EQ(view->selectedIndex(), row.index);
        // The item data holds the preset position, not the row in the popup.
        EXPECT_EQ(view->picker()->currentData().toInt(), row.index);
        EXPECT_EQ(view->sizeLabel()->isVisible(), row.shown != nullptr);
        if (row.shown) {
            EXPECT_EQ(view->sizeLabel()->text(), QString::fromUtf8(row.shown));
        } else {
            // Only the 1920 by 1080 case has no text to show, so its numbers can stand here
            // directly.
            EXPECT_EQ(view->widthField()->text(), QStringLiteral("1920"));
            EXPECT_EQ(view->heightField()->text(), QStringLiteral("1080"));
        }
        EXPECT_EQ(view->descriptionLabel()->isVisible(), row.description != nullptr);
        if (row.description) {
            EXPECT_EQ(view->descriptionLabel()->text(), QString::fromUtf8(row.description));
        }
    }
}

TEST(StageSize, TypedCustomSizesGoStraightToTheBindingWithoutMovingTheSelection)
{
    Size size{1920, 1080};
    std::unique_ptr<SVMacStageSizeView> view(makeView(size));
    view->show();
    ASSERT_EQ(view->selectedIndex(), 10);
    // From here on the size is already 1080 by 1080, the size of preset 7, because the height was
    // 1080 from the start.
    type(view->widthField(), QStringLiteral("1080"));
    // Taken key by key, this leaves 1, 0, 8 and 0.
    type(view->heightField(), QStringLiteral("1 080x"));
    EXPECT_EQ(size.width, 1080);
    EXPECT_EQ(size.height, 1080) << "the space and the letter are not taken";
    EXPECT_EQ(view->selectedIndex(), 10) << "a typed size equal to a preset leaves the selection";
    // Coming on screen again finds the preset.
    view->hide();
    view->show();
    EXPECT_EQ(view->selectedIndex(), 7);
}

} // namespace

// Sends each category through encoded and decoded and compares the parts, then spoils one key at a
// time in a good record, so that each refusal can be put down to that key.
TEST(StageSize, EveryBuiltInCategoryComesBackFromItsNamedFormAndIncompleteRecordsAreRefused)
{
    for (const SVStageSizeCategory &category : SVStageSize::categories()) {
        const auto back = SVStageSizeCategory::decoded(category.encoded());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->name, category.name);
        EXPECT_EQ(back->presets, category.presets);
    }
    // A preset without a description writes none; "isCustom" must be there and a flag.
    const SVStageSizePreset plain{QStringLiteral("Square"), 2160, 2160, std::nullopt, false};
    EXPECT_FALSE(plain.encoded().contains(QStringLiteral("description")));
    platform::PlistDictionary missing = plain.encoded();
    // Replaces the flag with text: the key is still there, but its type is wrong, and the record
    // must be refused instead of being read as not custom.
    missing.insert(QStringLiteral("isCustom"), platform::PlistValue(QStringLiteral("no")));
    EXPECT_FALSE(SVStageSizePreset::decoded(missing).has_value());
    platform::PlistDictionary category = SVStageSizeCategory{std::nullopt, {plain}}.encoded();
    EXPECT_FALSE(category.contains(QStringLiteral("name")));
    // A number where a preset record belongs: one bad element is enough to refuse the whole
    // category.
    category.insert(QStringLiteral("presets"), platform::PlistValue(platform::PlistArray{platform::PlistValue(1)}));
    EXPECT_FALSE(SVStageSizeCategory::decoded(category).has_value());
}
