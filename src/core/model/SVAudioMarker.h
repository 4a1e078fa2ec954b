#pragma once

#include "SVModelInfoProtocol.h"
#include "SVModelObject.h"

#include <QString>
#include <memory>
#include <optional>

class SVAudioObject;

// A mark at a time of an audio item, which can time the advance to the next slide. An inactive marker
// stays in the item's list but is left out where only active markers count.
class SVAudioMarker : public SVModelObject, public SVModelInfoProtocol {
public:
    struct Values {
        double time = 0.0;
        bool active = true;
        std::optional<QString> name;

        // Times closer than 0.001 s count as equal.
        bool operator==(const Values &other) const;
    };

    enum class Key { time, active, name };
    friend QString toString(Key key);
    static std::optional<Key> keyFromString(const QString &text);

    explicit SVAudioMarker(double time = 0.0, bool active = true, std::optional<QString> name = std::nullopt);
    // A new marker, without document or parent, holding the values.
    explicit SVAudioMarker(const Values &values);

    // Structured road: a mistyped entry fails with the decoder's error; missing ones keep (0, active, no name).
    explicit SVAudioMarker(const platform::StructuredDecoder &decoder);
    // Property-list road; never fails: missing or mistyped entries keep the defaults.
    SVAudioMarker(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                  const std::shared_ptr<platform::Object> &parent);
    // Keyed-archive road: a missing time reads as 0 and a missing flag as inactive.
    explicit SVAudioMarker(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // Direct access to the record: no lock test, no announcement, no undo.
    const Values &values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    // Writes are ignored while locked, otherwise announced and undoable. A change of time or of the flag
    // drops the item's cached marker times and is announced on the parent as "audioMarkers-time" or
    // "audioMarkers-active".
    double time() const { return m_values.time; }
    void setTime(double time);
    bool active() const { return m_values.active; }
    void setActive(bool active);
    std::optional<QString> name() const { return m_values.name; }
    void setName(const std::optional<QString> &name);

    // The position in the parent audio item's marker list, by identity; none when it is not there.
    std::optional<qint64> index() const override;
    // The neighbours in the parent's list; none at the ends and for a marker not in a list.
    std::shared_ptr<SVAudioMarker> prev() const;
    std::shared_ptr<SVAudioMarker> succ() const;

    bool operator==(const SVAudioMarker &other) const { return m_values == other.m_values; }
    // The time rounded to thousandths: "1.235" for 1.23456 s.
    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    // Keyed archives know markers from here on; called by every reader that may meet one.
    static void registerArchiveClass();

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    std::shared_ptr<SVAudioObject> audioObject() const;
    std::shared_ptr<SVAudioMarker> neighbour(qsizetype offset) const;
    // Drops the item's cached times and announces the change under `key` on the parent.
    void timingDidChange(const QString &key);

    Values m_values;
};
