#pragma once

#include "SVAudioObject.h"

#include "model/SVFields.h"

#include <QString>
#include <memory>

class SVDocument;

// The stored form of the sound settings that audio items and movie layers share: one field table over
// SVAudioObject::Values and ::Options. Each owner writes the fields in its own order (the table reordered)
// and reads the fields it keeps; keys that are absent (or, off the structured road, of another kind) leave
// the field as it was. The roads that code the envelope or "loops" by hand go through this class; the
// others use the tables directly.
class SVAudioValuesCoding {
public:
    using Values = SVAudioObject::Values;
    using Options = SVAudioObject::Options;
    using Fields = SVFields<SVRecords<Values, Options>>;

    // Every sound field in the audio item's stored order: level, ducking, fades, trim, speed, markers, options.
    static const Fields &itemFields();
    // The audio item's property list holds the envelope first.
    static const Fields &itemListFields();
    // The movie layer's: level, ducking, fades and trim, then looping, speed and markers.
    static const Fields &movieFields();

    // How the owners' older stored forms differ.
    struct ReadRules {
        // Property lists: "loops" may also be a number (older lists).
        bool loopsMayBeANumber = false;
        // Keyed archives: an archive without "volumeEnvelope" gives no envelope; otherwise only a stored
        // null does.
        bool missingEnvelopeIsNone = false;
    };

    // The envelope as an object (a null object when there is none).
    static void archive(platform::KeyedArchiver &archiver, const Values &values, const Options &options,
                        const Fields &fields);
    // Throws the decoder's error for a value of the wrong type; a stored null is no envelope.
    static void decode(const platform::KeyedDecodingContainer &container, Values &values, Options &options,
                       const Fields &fields);
    // The envelope and markers are made with `document`.
    static void read(const platform::PlistDictionary &dictionary, Values &values, Options &options,
                     const Fields &fields, const std::shared_ptr<SVDocument> &document, ReadRules rules);
    static void unarchive(platform::KeyedUnarchiver &coder, Values &values, Options &options, const Fields &fields,
                          ReadRules rules);
};
