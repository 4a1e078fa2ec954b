#pragma once

#include "platform/coding/PlistDictionary.h"
#include "platform/widgets/HVMenuItemSpec.h"

#include <QString>
#include <optional>
#include <vector>

// One stage size the program offers: a name for the menu, the size in pixels, an optional note shown
// dimmed beside the size, and whether it is the entry through which any size is typed.
struct SVStageSizePreset {
    QString name;
    qint64 width = 0;
    qint64 height = 0;
    std::optional<QString> description;
    bool isCustom = false;

    bool matches(qint64 otherWidth, qint64 otherHeight) const { return width == otherWidth && height == otherHeight; }
    bool operator==(const SVStageSizePreset &) const = default;

    // The named form: "name", "width", "height", "description" (only when there is one) and "isCustom".
    platform::PlistDictionary encoded() const;
    // None for a record without a text "name", whole "width" and "height" or a flag "isCustom".
    static std::optional<SVStageSizePreset> decoded(const platform::PlistDictionary &record);
};

// Presets shown under one heading; a category without a name has no heading.
struct SVStageSizeCategory {
    std::optional<QString> name;
    std::vector<SVStageSizePreset> presets;

    // The named form: "name" (only when there is one) and "presets".
    platform::PlistDictionary encoded() const;
    // None for a record whose "presets" is no list of preset records.
    static std::optional<SVStageSizeCategory> decoded(const platform::PlistDictionary &record);
};

// The built-in stage sizes. A preset index is a position in allPresets(): the presets of all categories in
// category order. The list is made once, on first use, with its names localized at that moment.
class SVStageSize {
public:
    static const std::vector<SVStageSizeCategory> &categories();
    static const std::vector<SVStageSizePreset> &allPresets();
    // Headings, separators between categories and one entry per preset whose value is its preset index.
    static HVMenuItemSpecs menuItems();
    // The index of the first custom preset; 0 when there is none.
    static int customIndex();

    // The entries for a list of categories, as menuItems() makes them for the built-in one.
    static HVMenuItemSpecs menuItems(const std::vector<SVStageSizeCategory> &categories);
    static int customIndex(const std::vector<SVStageSizePreset> &presets);
};
