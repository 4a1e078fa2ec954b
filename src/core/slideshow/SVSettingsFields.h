#pragma once

// The settings' field table and the few names that go with it, shared by the object (SVSettings.cpp) and its
// coding (SVSettingsCoding.cpp). Nothing else includes this header.

#include "SVSettings.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVBackgroundRemovalEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "model/SVColor.h"
#include "model/SVCustomGuide.h"
#include "model/SVFields.h"
#include "model/SVSnippetInfo.h"
#include "model/SVTransform.h"

namespace sv_settings_detail {

using Values = SVSettings::Values;
using Key = SVSettings::Key;

// The snippet info beside the values, so that one table lists every stored field and child in order.
struct StoredSnippet {
    std::shared_ptr<SVSnippetInfo> snippetInfo;
};

using FieldTypes =
    SVFieldTypes<bool, qint64, double, QString, std::optional<QString>, std::vector<qint64>, std::shared_ptr<SVColor>,
                 std::shared_ptr<SVMediaFileRef>, std::shared_ptr<SVTransform>, std::shared_ptr<SVStrokeEffectObject>,
                 std::shared_ptr<SVShadowEffectObject>, std::shared_ptr<SVBackgroundRemovalEffectObject>,
                 std::shared_ptr<SVSnippetInfo>, std::vector<std::shared_ptr<SVCustomGuide>>>;
using Fields = SVFields<SVTypedRecords<FieldTypes, Values, StoredSnippet>>;
using Field = Fields::Field;

inline Key keyOf(const Field &field)
{
    return static_cast<Key>(field.tag);
}

// A change of these regenerates every slide preview.
inline const SVUpdateOptions previews{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile};

inline QString storedKey(const char *name)
{
    return QString::fromLatin1(name);
}

// Every field in key order, with the camera layer's background removal, which no road stores, beside the
// other camera layer effects: the order of the children too.
inline const Fields &fields()
{
    using V = Values;
    const auto tagged = [](Key key, Field field) { return std::move(field).taggedAs(static_cast<int>(key)); };
    const auto handCoded = [&tagged](Key key) { return tagged(key, Field(toString(key))); };
    static const Fields table({
        Field(toString(Key::initialized), &V::initialized).hiddenFromPanels(),
        Field(toString(Key::identifier), &V::identifier).hiddenFromPanels(),
        // Both readers take only a positive extent, the property list's any number. The panels offer whole
        // pixels up to the largest texture side a stage is drawn into.
        tagged(Key::width, Field(toString(Key::width), &V::width)
                               .updating(previews)
                               .ranging(1, SVSettings::maximumStageSide)
                               .stepping(1)
                               .inUnit(QStringLiteral("px"))),
        tagged(Key::height, Field(toString(Key::height), &V::height)
                                .updating(previews)
                                .ranging(1, SVSettings::maximumStageSide)
                                .stepping(1)
                                .inUnit(QStringLiteral("px"))),
        {toString(Key::loops), &V::loops},
        {toString(Key::playbackVariant), &V::playbackVariant},
        // A raw value checked on reading.
        handCoded(Key::resizeBehavior),
        Field(toString(Key::backgroundColor), &V::backgroundColor).updating(previews),
        Field(toString(Key::backgroundFile), &V::backgroundFile).updating(previews),
        Field(toString(Key::backgroundTransform), &V::backgroundTransform).updating(previews),
        Field(toString(Key::backgroundOpacity), &V::backgroundOpacity).updating(previews).ranging(0.0, 1.0).inPercent(),
        {toString(Key::backgroundLocked), &V::backgroundLocked},
        {toString(Key::backgroundHidden), &V::backgroundHidden},
        Field(toString(Key::foregroundFile), &V::foregroundFile).updating(previews),
        Field(toString(Key::foregroundTransform), &V::foregroundTransform).updating(previews),
        Field(toString(Key::foregroundOpacity), &V::foregroundOpacity).updating(previews).ranging(0.0, 1.0).inPercent(),
        {toString(Key::foregroundLocked), &V::foregroundLocked},
        {toString(Key::foregroundHidden), &V::foregroundHidden},
        // The camera layer is edited only in the data-model editor.
        Field(toString(Key::cameraLayerVisible), &V::cameraLayerVisible).hiddenFromPanels(),
        // An array of the two reals on the structured road, the text form in property lists.
        tagged(Key::cameraLayerSize, Field(toString(Key::cameraLayerSize)).hiddenFromPanels()),
        Field(toString(Key::cameraLayerTransform), &V::cameraLayerTransform).hiddenFromPanels(),
        Field(toString(Key::cameraLayerStrokeEffect), &V::cameraLayerStrokeEffect).hiddenFromPanels(),
        Field(toString(Key::cameraLayerShadowEffect), &V::cameraLayerShadowEffect).hiddenFromPanels(),
        Field(storedKey("cameraLayerBackgroundRemovalEffect"), &V::cameraLayerBackgroundRemovalEffect)
            .hiddenFromPanels(),
        {toString(Key::title), &V::title},
        {toString(Key::subtitle), &V::subtitle},
        {toString(Key::notes), &V::notes},
        {toString(Key::author), &V::author},
        {toString(Key::organization), &V::organization},
        {toString(Key::copyright), &V::copyright},
        {toString(Key::url), &V::url},
        {toString(Key::email), &V::email},
        // Stored for the standalone player, which counts plays and honours the date; chosen when it is made.
        // Written only once the author has chosen anything, so that files without it keep their form.
        tagged(Key::expirationType, Field(toString(Key::expirationType), &V::expirationType).hiddenFromPanels()),
        tagged(Key::expirationAllowedPlayCount,
               Field(toString(Key::expirationAllowedPlayCount), &V::expirationAllowedPlayCount).hiddenFromPanels()),
        tagged(Key::expirationRemainingPlayCount,
               Field(toString(Key::expirationRemainingPlayCount), &V::expirationRemainingPlayCount).hiddenFromPanels()),
        tagged(Key::expirationDate, Field(toString(Key::expirationDate), &V::expirationDate).hiddenFromPanels()),
        Field(toString(Key::displayInfo), &V::displayInfo).hiddenFromPanels(),
        {toString(Key::mutedAudioTracks), &V::mutedAudioTracks},
        Field(toString(Key::watermarkString), &V::watermarkString).hiddenFromPanels(),
        // Raised by every write; older files kept it as archived data under "snippetInfo".
        tagged(Key::snippetInfoNew, Field(toString(Key::snippetInfoNew), &StoredSnippet::snippetInfo)),
        // Older files stored plain numbers; guides of the wrong shape are dropped.
        tagged(Key::customHorizontalGuides, Field(toString(Key::customHorizontalGuides), &V::customHorizontalGuides)),
        tagged(Key::customVerticalGuides, Field(toString(Key::customVerticalGuides), &V::customVerticalGuides)),
    });
    return table;
}

} // namespace sv_settings_detail
