#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include "document/SVMediaFileRef.h"

#include <QStringList>
#include <array>
#include <memory>
#include <optional>

enum class SVBackgroundRemovalQuality : qint64 { accurate = 0, balanced = 1, fast = 2 };

struct SVBackgroundRemovalEffectValues : EffectValuesProtocol {
    SVBackgroundRemovalQuality quality = SVBackgroundRemovalQuality::accurate;
    std::shared_ptr<SVMediaFileRef> fileRef;
};

// Removes the background behind the people in a layer, with the person mask computed at one of three
// quality levels.
class SVBackgroundRemovalEffectObject
    : public SVEffectKind<SVBackgroundRemovalEffectObject, SVBackgroundRemovalEffectValues> {
public:
    static constexpr SVEffectType effectType = SVEffectType::backgroundRemoval;

    using Quality = SVBackgroundRemovalQuality;
    static constexpr std::array<Quality, 3> allQualities{Quality::accurate, Quality::balanced, Quality::fast};
    // The quality of a raw value in 0 … 2; nothing otherwise.
    static std::optional<Quality> qualityFromRawValue(qint64 rawValue);
    // "accurate", "balanced", "fast".
    static QString name(Quality quality);

    using Fields = SVEffectFields<Values, SVStoredFieldTypesAnd<std::shared_ptr<SVMediaFileRef>>>;

    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "quality" (a stored number outside 0 … 2 keeps the starting one) and "fileRef".
    static const Fields &fields();
    static const platform::PropertyTable &staticPropertyTable();
    // Its file reference's class as well: an unarchiver knows only the classes registered before it was made.
    static void registerChildArchiveClasses();

    void setEnabled(bool enabled);
    // The stored quality's raw value while enabled, 0 while disabled. Writing compares with the stored
    // quality, whatever `enabled` is, and ignores values outside 0 … 2.
    qint64 quality() const;
    void setQuality(qint64 quality);
    std::shared_ptr<SVMediaFileRef> fileRef() const { return m_values.fileRef; }
    void setFileRef(const std::shared_ptr<SVMediaFileRef> &fileRef);

    // Nothing to bring up to date: answers false and asks no child.
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;
    // Lists the quality and the file, not the amount.
    QString description() const override;
};
