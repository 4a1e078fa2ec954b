#pragma once

#include "SVAudioObject.h"

#include <QString>
#include <array>
#include <memory>
#include <span>

class SVDocument;

namespace platform {
class KeyedArchiver;
class KeyedDecodingContainer;
class KeyedEncodingContainer;
class KeyedUnarchiver;
class Object;
class PlistDictionary;
} // namespace platform

// The stored form of the sound settings that audio items and movie layers share: one table of stored keys
// over the fields of SVAudioObject::Values and ::Options. Each owner writes the fields in its own order and
// reads the fields it keeps; keys that are absent (or, off the structured road, of another kind) leave the
// field as it was.
class SVAudioValuesCoding {
public:
    using Values = SVAudioObject::Values;
    using Options = SVAudioObject::Options;

    enum class Field {
        volume,
        volumeEnvelope,
        duckingEnabled,
        duckingFactor,
        fadeinAutomatic,
        fadeinOffset,
        fadeinDuration,
        fadeoutAutomatic,
        fadeoutOffset,
        fadeoutDuration,
        inPoint,
        outPoint,
        playbackSpeed,
        audioMarkers,
        loops,
        linkedToSlides,
        lockedTiming,
    };
    using Fields = std::span<const Field>;
    friend QString toString(Field field);

    // The level, ducking, fades and trim that both owners write first, in this order.
    static constexpr std::array<Field, 12> levelFadesAndTrim{
        Field::volume,          Field::volumeEnvelope,  Field::duckingEnabled, Field::duckingFactor,
        Field::fadeinAutomatic, Field::fadeinOffset,    Field::fadeinDuration, Field::fadeoutAutomatic,
        Field::fadeoutOffset,   Field::fadeoutDuration, Field::inPoint,        Field::outPoint,
    };

    // How the owners' older stored forms differ.
    struct ReadRules {
        // Property lists: "loops" may also be a number (older lists).
        bool loopsMayBeANumber = false;
        // Keyed archives: an archive without "volumeEnvelope" gives no envelope; otherwise only a stored
        // null does.
        bool missingEnvelopeIsNone = false;
    };

    // The envelope only when there is one, markers as a list, everything else as plain values.
    static void encode(platform::KeyedEncodingContainer &container, const Values &values, const Options &options,
                       Fields fields);
    static void insert(platform::PlistDictionary &dictionary, const Values &values, const Options &options,
                       Fields fields);
    // The envelope as an object (a null object when there is none).
    static void archive(platform::KeyedArchiver &archiver, const Values &values, const Options &options, Fields fields);

    // Throws the decoder's error for a value of the wrong type.
    static void decode(const platform::KeyedDecodingContainer &container, Values &values, Options &options,
                       Fields fields);
    // The envelope and markers are made with `document` and `parent`.
    static void read(const platform::PlistDictionary &dictionary, Values &values, Options &options, Fields fields,
                     const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent,
                     ReadRules rules);
    static void unarchive(platform::KeyedUnarchiver &coder, Values &values, Options &options, Fields fields,
                          ReadRules rules);
};
