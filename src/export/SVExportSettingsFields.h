#pragma once

#include "SVExportSettings.h"

#include "platform/foundation/PropertyTraits.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

// The export settings as an editor meets them, one row a field, declared once: its key, its kind (the
// traits' value type: a whole number, a choice of `options`, a flag, a real number), its bounds and
// options, how it is read and written as a raw value, and when it is shown. The custom movie's options page
// builds, binds and refreshes its fields from these rows.
struct SVExportSettingsField {
    // "render.width", "video.codec": the part of the settings and the member.
    QString key;
    platform::PropertyTraits traits;
    int64_t (*get)(const SVExportSettings &settings);
    // Writes a value within the bounds (or one of the options); what else the value brings goes with it.
    void (*set)(SVExportSettings &settings, int64_t value);
    // Whether the field shows for these settings; none: always.
    bool (*shown)(const SVExportSettings &settings) = nullptr;

    bool isShown(const SVExportSettings &settings) const { return !shown || shown(settings); }

    // In the order the options page shows them.
    static const std::vector<SVExportSettingsField> &all();
    // The row of a key; none for a key no field has.
    static const SVExportSettingsField *find(QStringView key);
};
