#pragma once

#include "platform/foundation/PreferenceTable.h"

// What the map assistant remembers between sheets and runs of the program.
class SVMapAssistantPreferences : public platform::PreferenceTable {
public:
    using Row = platform::PreferenceRow;
    using Type = platform::PropertyValueType;

    static const SVMapAssistantPreferences &shared();

    // The room around the stage area that a new map starts with.
    const Row &defaultZoomRange =
        add(QStringLiteral("SVMacMapAssistantViewController.defaultZoomRange"), 0.1, Type::real).range(0.0, 1.0);
    // The map type (raw SVMapType) a new map starts with; a custom map starts as standard light.
    const Row &defaultMapType =
        add(QStringLiteral("SVMacMapAssistantViewController.defaultMapType"), qint64(0), Type::integer)
            .options({{0, QStringLiteral("Standard (Light)")},
                      {1, QStringLiteral("Standard (Dark)")},
                      {2, QStringLiteral("Satellite")},
                      {3, QStringLiteral("Hybrid")},
                      {4, QStringLiteral("Custom")}});
    const Row &defaultShowPOI =
        add(QStringLiteral("SVMacMapAssistantViewController.defaultShowPOI"), false, Type::boolean);
    const Row &isQuickHelpExpanded =
        add(QStringLiteral("SVMacMapAssistantViewController.isQuickHelpExpanded"), true, Type::boolean);
    // The starting area of a new map: minX, maxX, minY and maxY in map points; nothing stored at first.
    const Row &mapRect = add(QStringLiteral("SVMacMapAssistantViewController-mapRect"), {}, Type::none).hidden();

private:
    SVMapAssistantPreferences() : PreferenceTable(QStringLiteral("mapassistant")) {}
};
