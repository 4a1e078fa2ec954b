#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class SVMediaFileRef;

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

    enum class Key { type, enabled, amount, quality, fileRef };
    friend QString toString(Key key);

    using SVEffectKind::SVEffectKind;
    // A stored quality outside 0 … 2 keeps the starting one.
    explicit SVBackgroundRemovalEffectObject(const platform::StructuredDecoder &decoder);
    // A stored quality outside 0 … 2 reads as accurate.
    SVBackgroundRemovalEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                                    const std::shared_ptr<platform::Object> &parent);
    explicit SVBackgroundRemovalEffectObject(platform::KeyedUnarchiver &coder);

    // "enabled" and "amount"; the quality and the file follow by hand.
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();
    // "enabled", "amount", "quality", "fileRef".
    static QStringList allObservableKeys();
    // Its file reference's class as well: an unarchiver knows only the classes registered before it was made.
    static void registerChildArchiveClasses();

    void setEnabled(bool enabled);
    // The stored quality's raw value while enabled, 0 while disabled. Writing compares with the stored
    // quality, whatever `enabled` is, and ignores values outside 0 … 2.
    qint64 quality() const;
    void setQuality(qint64 quality);
    std::shared_ptr<SVMediaFileRef> fileRef() const { return m_values.fileRef; }
    void setFileRef(const std::shared_ptr<SVMediaFileRef> &fileRef);

    // The amount envelope and the file reference, which get the effect's document, parent and closing
    // notice alike.
    std::vector<std::shared_ptr<SVModelObject>> childObjects() const override;
    // Nothing to bring up to date: answers false and asks no child.
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;
    // Lists the quality and the file, not the amount.
    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
};
