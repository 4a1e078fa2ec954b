#include "SVStageSize.h"

#include "platform/foundation/Localization.h"

namespace {

QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacDocumentChooserView"));
}

std::vector<SVStageSizeCategory> builtInCategories()
{
    const QString instagram = QStringLiteral("(Instagram)");
    return {
        {text("Horizontal"),
         {{QStringLiteral("16:9"), 3840, 2160, QStringLiteral("(4K UHD)")},
          {QStringLiteral("3:2"), 3240, 2160, std::nullopt},
          {QStringLiteral("4:3"), 2880, 2160, std::nullopt}}},
        {text("Vertical"),
         {{QStringLiteral("9:16"), 2160, 3840, std::nullopt},
          {QStringLiteral("2:3"), 2160, 3240, std::nullopt},
          {QStringLiteral("3:4"), 2160, 2880, std::nullopt}}},
        {text("Instagram"),
         {{text("Story"), 1080, 1920, instagram},
          {text("Square"), 1080, 1080, instagram},
          {text("Horizontal"), 1080, 608, instagram},
          {text("Vertical"), 1080, 1350, instagram}}},
        {std::nullopt, {{text("Custom"), 0, 0, std::nullopt, true}}},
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
    int index = 0;
    for (const SVStageSizeCategory &category : list) {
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
