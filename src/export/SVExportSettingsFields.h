#pragma once

#include "SVExportSettings.h"

#include "platform/foundation/PropertyTraits.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The export settings as an editor meets them, one row a field, declared once: its key, its kind (the
// traits' value type: a whole number, a choice of `options`, a flag, a real number), its bounds and
// options, how it is read and written as a raw value, when it is shown and when it takes input, and how it
// is stored. The options pages build, bind and refresh their fields from these rows; the settings' JSON
// coding and the preferences' export defaults read and write the members through them.
struct SVExportSettingsField {
    // How a member of the settings is kept: in the JSON coding, under its part's object by the part of the
    // row's key after the dot ("render.width" is "width" of "render"), and as a preferences' default.
    struct Stored {
        enum class Kind {
            integer, // a whole number
            real,    // a finite number
            flag,
            choice, // the raw value of one of the row's options
            url,    // a URL, left out while there is none
        };
        Kind kind = Kind::integer;
        // The preferences' key of the field's default; empty for a field without a default (the files).
        QString defaultKey;
        // The range a stored default is read within where the page offers the values as choices only:
        // what the movie writer can make. Otherwise the row's bounds.
        std::optional<std::pair<double, double>> defaultRange;
        // The row's lower bound itself is no value (a pixel has a width).
        bool aboveMinimum = false;
        // Whether the "document.export" usage event carries the member (usageProperties()).
        bool inUsageEvent = true;
        // The member itself, as a qint64 (a choice's raw value), a double, a bool or a QUrl (no value for
        // none); `set` takes a value of that type.
        QVariant (*get)(const SVExportSettings &settings) = nullptr;
        void (*set)(SVExportSettings &settings, const QVariant &value) = nullptr;
    };

    // The stage the show is drawn on: whether letterbox or crop matters depends on its shape.
    struct Stage {
        int64_t width = 0;
        int64_t height = 0;
    };

    // "render.width", "video.codec": the part of the settings and the member.
    QString key;
    platform::PropertyTraits traits;
    double (*get)(const SVExportSettings &settings);
    // Writes a value within the bounds (or one of the options); what else the value brings goes with it.
    void (*set)(SVExportSettings &settings, double value);
    // Whether the field shows for these settings on this stage; none: always.
    bool (*shown)(const SVExportSettings &settings, Stage stage) = nullptr;
    // Whether the field takes input; none: always.
    bool (*enabled)(const SVExportSettings &settings) = nullptr;
    // How the member the row stands for is stored; none for a page's own view of a member (the simplified
    // page's size and whole frame rates).
    std::optional<Stored> stored = std::nullopt;

    bool isShown(const SVExportSettings &settings, Stage stage) const { return !shown || shown(settings, stage); }
    bool isEnabled(const SVExportSettings &settings) const { return !enabled || enabled(settings); }

    // The custom movie's fields, in the order its options page shows them.
    static const std::vector<SVExportSettingsField> &all();
    // Every stored member of the settings, one row each: the custom movie's fields, then those no page
    // edits (the files, the fade). The JSON coding and the preferences' defaults read this table.
    static const std::vector<SVExportSettingsField> &storedFields();
    // The simplified page's fields in its order: the four 16:9 sizes, four whole frame rates and the fit;
    // the ProRes form adds the three ProRes codecs before them and anti-aliasing after.
    static const std::vector<SVExportSettingsField> &simplified(bool prores);
    // The properties of the "document.export" usage event, in the stored table's order, each as its key and
    // its value as text: the width and height as one "render.size" ("1920 x 1080"), a choice by its option's
    // title, a flag as true or false.
    static std::vector<std::pair<QString, QString>> usageProperties(const SVExportSettings &settings);
    // The part of the settings (the JSON object) and the member's key within it.
    std::pair<QStringView, QStringView> storedPath() const;
    // The row of a key in a table (the custom movie's by default); none for a key no field has.
    static const SVExportSettingsField *find(QStringView key);
    static const SVExportSettingsField *find(const std::vector<SVExportSettingsField> &table, QStringView key);

    // Whether the export frame has another shape than the stage (letterbox or crop matters).
    static bool shapesDiffer(const SVExportSettings &settings, Stage stage);
    // Whether the stage is not 16:9, so that letterbox or crop matters for the four 16:9 sizes.
    static bool stageIsNot16by9(Stage stage);
    // The size class of a height: 480, 720, 1080 or 2160.
    static int sizeClass(int64_t height);
};
