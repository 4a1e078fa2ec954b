/*
 * Builds the fixed table of stage sizes and derives from it a flat preset list, the menu entries
 * and the property-list records. The flat list, the menu values and the custom index count presets
 * in the same order, category by category, so the value of a built-in menu entry can be used
 * directly as a position in allPresets(). The built-in lists are made on first use and then kept,
 * so references to them stay valid while the program runs. Each encoded() has a decoded()
 * counterpart that returns nothing rather than a half-filled value.
 */
#include "SVStageSize.h"

#include "SVMacDocumentChooserStrings.h"

namespace {

// The order here fixes the preset indices: Horizontal takes 0 to 2, Vertical 3 to 5, Instagram 6
// to 9 and Custom 10. Inserting or moving a preset shifts the indices of those after it. Custom
// carries 0 by 0 because its size is typed later; its flag, not its size, identifies it.
std::vector<SVStageSizeCategory> builtInCategories()
{
    const QString instagram = QStringLiteral("(Instagram)");
    return {
        {chooserText("Horizontal"),
         {{QStringLiteral("16:9"), 3840, 2160, QStringLiteral("(4K UHD)")},
          {QStringLiteral("3:2"), 3240, 2160, std::nullopt},
          {QStringLiteral("4:3"), 2880, 2160, std::nullopt}}},
        {chooserText("Vertical"),
         {{QStringLiteral("9:16"), 2160, 3840, std::nullopt},
          {QStringLiteral("2:3"), 2160, 3240, std::nullopt},
          {QStringLiteral("3:4"), 2160, 2880, std::nullopt}}},
        {chooserText("Instagram"),
         {{chooserText("Story"), 1080, 1920, instagram},
          {chooserText("Square"), 1080, 1080, instagram},
          {chooserText("Horizontal"), 1080, 608, instagram},
          {chooserText("Vertical"), 1080, 1350, instagram}}},
        {std::nullopt, {{chooserText("Custom"), 0, 0, std::nullopt, true}}},
    };
}

} // namespace

const std::vector<SVStageSizeCategory> &SVStageSize::categories()
{
    // A function-local static: made once, even when two threads ask at the same time.
    static const std::vector<SVStageSizeCategory> list = builtInCategories();
    return list;
}

const std::vector<SVStageSizePreset> &SVStageSize::allPresets()
{
    static const std::vector<SVStageSizePreset> presets = [] {
        std::vector<SVStageSizePreset> all;
        for (const SVStageSizeCategory &category : categories())
            all.insert(all.end(), category.presets.begin(), category.presets.end());
        return all;
    }();
    return presets;
}

HVMenuItemSpecs SVStageSize::menuItems()
{
    return menuItems(categories());
}

int SVStageSize::customIndex()
{
    static const int index = customIndex(allPresets());
    return index;
}

HVMenuItemSpecs SVStageSize::menuItems(const std::vector<SVStageSizeCategory> &list)
{
    HVMenuItemSpecs items;
    // Runs on across categories and does not restart. Headings and separators take no number, so
    // the first Vertical entry gets 3 although a heading and a separator stand between it and the
    // last Horizontal one.
    int index = 0;
    for (const SVStageSizeCategory &category : list) {
        // Testing the output instead of the category position keeps a separator from opening the
        // menu.
        if (!items.empty())
            items.push_back(HVMenuItemSpec::separator());
        if (category.name)
            items.push_back(HVMenuItemSpec::sectionHeading(*category.name));
        for (const SVStageSizePreset &preset : category.presets) {
            HVMenuItemSpec item;
            item.title = preset.name;
            item.value = index++;
            items.push_back(std::move(item));
        }
    }
    return items;
}

int SVStageSize::customIndex(const std::vector<SVStageSizePreset> &presets)
{
    for (std::size_t index = 0; index < presets.size(); ++index)
        if (presets[index].isCustom)
            return static_cast<int>(index);
    return 0;
}

platform::PlistDictionary SVStageSizePreset::encoded() const
{
    platform::PlistDictionary record;
    record.insert(QStringLiteral("name"), name);
    record.insert(QStringLiteral("width"), width);
    record.insert(QStringLiteral("height"), height);
    // The key is left out when there is no note, and decoded() reads a missing key back as none,
    // so a preset survives the round trip unchanged.
    if (description)
        record.insert(QStringLiteral("description"), *description);
    record.insert(QStringLiteral("isCustom"), isCustom);
    return record;
}

std::optional<SVStageSizePreset> SVStageSizePreset::decoded(const platform::PlistDictionary &record)
{
    const auto name = record.decodeIfPresent<QString>(QStringLiteral("name"));
    const auto width = record.decodeIfPresent<qint64>(QStringLiteral("width"));
    const auto height = record.decodeIfPresent<qint64>(QStringLiteral("height"));
    const auto isCustom = record.decodeIfPresent<bool>(QStringLiteral("isCustom"));
    // The required fields are tested for presence alone, not for range: a width and height of 0
    // must pass, since the Custom preset is stored that way.
    if (!name || !width || !height || !isCustom)
        return std::nullopt;
    return SVStageSizePreset{*name, *width, *height, record.decodeIfPresent<QString>(QStringLiteral("description")),
                             *isCustom};
}

platform::PlistDictionary SVStageSizeCategory::encoded() const
{
    platform::PlistDictionary record;
    if (name)
        record.insert(QStringLiteral("name"), *name);
    platform::PlistArray list;
    for (const SVStageSizePreset &preset : presets)
        list.push_back(platform::PlistValue(preset.encoded()));
    record.insert(QStringLiteral("presets"), platform::PlistValue(std::move(list)));
    return record;
}

std::optional<SVStageSizeCategory> SVStageSizeCategory::decoded(const platform::PlistDictionary &record)
{
    const platform::PlistValue *list = record.find(QStringLiteral("presets"));
    if (!list || !list->arrayIf())
        return std::nullopt;
    SVStageSizeCategory category{record.decodeIfPresent<QString>(QStringLiteral("name")), {}};
    for (const platform::PlistValue &entry : *list->arrayIf()) {
        const platform::PlistDictionary *preset = entry.dictionaryIf();
        std::optional<SVStageSizePreset> decoded = preset ? SVStageSizePreset::decoded(*preset) : std::nullopt;
        // One unreadable preset rejects the whole category, since dropping it would shift the
        // positions of the later ones. An empty list is accepted and gives a category without
        // presets.
        if (!decoded)
            return std::nullopt;
        category.presets.push_back(std::move(*decoded));
    }
    return category;
}
