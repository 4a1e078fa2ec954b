#include "SVAudioValuesCoding.h"

#include "model/SVAudioMarker.h"
#include "model/SVEnvelope.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

namespace {

using Field = SVAudioValuesCoding::Field;
using Values = SVAudioValuesCoding::Values;
using Options = SVAudioValuesCoding::Options;

// Where each plain field lives; null for the fields of another kind.
double Values::*realField(Field field)
{
    switch (field) {
    case Field::volume:
        return &Values::volume;
    case Field::duckingFactor:
        return &Values::duckingFactor;
    case Field::fadeinOffset:
        return &Values::fadeinOffset;
    case Field::fadeinDuration:
        return &Values::fadeinDuration;
    case Field::fadeoutOffset:
        return &Values::fadeoutOffset;
    case Field::fadeoutDuration:
        return &Values::fadeoutDuration;
    case Field::inPoint:
        return &Values::inPoint;
    case Field::outPoint:
        return &Values::outPoint;
    case Field::playbackSpeed:
        return &Values::playbackSpeed;
    default:
        return nullptr;
    }
}

bool Values::*flagField(Field field)
{
    switch (field) {
    case Field::duckingEnabled:
        return &Values::duckingEnabled;
    case Field::fadeinAutomatic:
        return &Values::fadeinAutomatic;
    case Field::fadeoutAutomatic:
        return &Values::fadeoutAutomatic;
    default:
        return nullptr;
    }
}

bool Options::*optionField(Field field)
{
    switch (field) {
    case Field::loops:
        return &Options::loops;
    case Field::linkedToSlides:
        return &Options::linkedToSlides;
    case Field::lockedTiming:
        return &Options::lockedTiming;
    default:
        return nullptr;
    }
}

// A Boolean of either record.
bool *flag(Values &values, Options &options, Field field)
{
    if (bool Values::*member = flagField(field))
        return &(values.*member);
    if (bool Options::*member = optionField(field))
        return &(options.*member);
    return nullptr;
}

bool flagValue(const Values &values, const Options &options, Field field)
{
    if (bool Values::*member = flagField(field))
        return values.*member;
    return options.*optionField(field);
}

} // namespace

QString toString(SVAudioValuesCoding::Field field)
{
    switch (field) {
    case Field::volume:
        return QStringLiteral("volume");
    case Field::volumeEnvelope:
        return QStringLiteral("volumeEnvelope");
    case Field::duckingEnabled:
        return QStringLiteral("duckingEnabled");
    case Field::duckingFactor:
        return QStringLiteral("duckingFactor");
    case Field::fadeinAutomatic:
        return QStringLiteral("fadeinAutomatic");
    case Field::fadeinOffset:
        return QStringLiteral("fadeinOffset");
    case Field::fadeinDuration:
        return QStringLiteral("fadeinDuration");
    case Field::fadeoutAutomatic:
        return QStringLiteral("fadeoutAutomatic");
    case Field::fadeoutOffset:
        return QStringLiteral("fadeoutOffset");
    case Field::fadeoutDuration:
        return QStringLiteral("fadeoutDuration");
    case Field::inPoint:
        return QStringLiteral("inPoint");
    case Field::outPoint:
        return QStringLiteral("outPoint");
    case Field::playbackSpeed:
        return QStringLiteral("playbackSpeed");
    case Field::audioMarkers:
        return QStringLiteral("markers");
    case Field::loops:
        return QStringLiteral("loops");
    case Field::linkedToSlides:
        return QStringLiteral("linkedToSlides");
    case Field::lockedTiming:
        return QStringLiteral("lockedTiming");
    }
    return QString();
}

// ---- Writing ----

void SVAudioValuesCoding::encode(platform::KeyedEncodingContainer &container, const Values &values,
                                 const Options &options, Fields fields)
{
    for (const Field field : fields) {
        const QString key = toString(field);
        if (field == Field::volumeEnvelope)
            container.encodeIfPresent(key, values.volumeEnvelope);
        else if (field == Field::audioMarkers)
            container.encode(key, values.audioMarkers);
        else if (double Values::*member = realField(field))
            container.encode(key, values.*member);
        else
            container.encode(key, flagValue(values, options, field));
    }
}

void SVAudioValuesCoding::insert(platform::PlistDictionary &dictionary, const Values &values, const Options &options,
                                 Fields fields)
{
    for (const Field field : fields) {
        const QString key = toString(field);
        if (field == Field::volumeEnvelope) {
            if (values.volumeEnvelope)
                dictionary.insert(key, platform::PlistValue(values.volumeEnvelope->plist()));
        } else if (field == Field::audioMarkers) {
            platform::PlistArray markers;
            for (const auto &marker : values.audioMarkers) {
                if (marker)
                    markers.push_back(platform::PlistValue(marker->plist()));
            }
            dictionary.insert(key, platform::PlistValue(std::move(markers)));
        } else if (double Values::*member = realField(field)) {
            dictionary.insert(key, values.*member);
        } else {
            dictionary.insert(key, flagValue(values, options, field));
        }
    }
}

void SVAudioValuesCoding::archive(platform::KeyedArchiver &archiver, const Values &values, const Options &options,
                                  Fields fields)
{
    for (const Field field : fields) {
        const QString key = toString(field);
        if (field == Field::volumeEnvelope) {
            archiver.encode(key, values.volumeEnvelope);
        } else if (field == Field::audioMarkers) {
            QVariantList markers;
            for (const auto &marker : values.audioMarkers)
                markers.append(platform::KeyedArchiver::objectVariant(marker));
            archiver.encode(key, QVariant(markers));
        } else if (double Values::*member = realField(field)) {
            archiver.encode(key, values.*member);
        } else {
            archiver.encode(key, flagValue(values, options, field));
        }
    }
}

// ---- Reading ----

void SVAudioValuesCoding::decode(const platform::KeyedDecodingContainer &container, Values &values, Options &options,
                                 Fields fields)
{
    for (const Field field : fields) {
        const QString key = toString(field);
        if (field == Field::volumeEnvelope) {
            if (auto envelope = container.decodeIfPresent<std::shared_ptr<SVEnvelope>>(key))
                values.volumeEnvelope = std::move(*envelope);
        } else if (field == Field::audioMarkers) {
            if (auto markers = container.decodeIfPresent<std::vector<std::shared_ptr<SVAudioMarker>>>(key))
                values.audioMarkers = std::move(*markers);
        } else if (double Values::*member = realField(field)) {
            if (const std::optional<double> value = container.decodeIfPresent<double>(key))
                values.*member = *value;
        } else if (const std::optional<bool> value = container.decodeIfPresent<bool>(key)) {
            *flag(values, options, field) = *value;
        }
    }
}

void SVAudioValuesCoding::read(const platform::PlistDictionary &dictionary, Values &values, Options &options,
                               Fields fields, const std::shared_ptr<SVDocument> &document,
                               const std::shared_ptr<platform::Object> &parent, ReadRules rules)
{
    for (const Field field : fields) {
        const platform::PlistValue *stored = dictionary.find(toString(field));
        if (!stored)
            continue;
        if (field == Field::volumeEnvelope) {
            if (const platform::PlistDictionary *envelope = stored->dictionaryIf())
                values.volumeEnvelope = SVModelObject::make<SVEnvelope>(*envelope, document, parent);
        } else if (field == Field::audioMarkers) {
            if (const platform::PlistArray *list = stored->arrayIf()) {
                std::vector<std::shared_ptr<SVAudioMarker>> markers;
                for (const platform::PlistValue &entry : *list) {
                    if (const platform::PlistDictionary *marker = entry.dictionaryIf())
                        markers.push_back(SVModelObject::make<SVAudioMarker>(*marker, document, parent));
                }
                values.audioMarkers = std::move(markers);
            }
        } else if (double Values::*member = realField(field)) {
            if (stored->isNumber())
                values.*member = stored->toReal();
        } else if (stored->type() == platform::PlistValue::Type::boolean) {
            *flag(values, options, field) = stored->toBool();
        } else if (field == Field::loops && rules.loopsMayBeANumber && stored->isNumber()) {
            options.loops = stored->toReal() != 0.0;
        }
    }
}

void SVAudioValuesCoding::unarchive(platform::KeyedUnarchiver &coder, Values &values, Options &options, Fields fields,
                                    ReadRules rules)
{
    SVAudioMarker::registerArchiveClass();
    const auto object = [&coder](const QString &key, const QStringList &classes) {
        return coder.decodeObjectIfPresent(key, classes);
    };
    for (const Field field : fields) {
        const QString key = toString(field);
        const bool present = coder.containsValue(key);
        if (field == Field::volumeEnvelope) {
            // A stored null is no envelope.
            if (present || rules.missingEnvelopeIsNone)
                values.volumeEnvelope = std::dynamic_pointer_cast<SVEnvelope>(
                    platform::KeyedUnarchiver::codingObject(object(key, {QStringLiteral("SVEnvelope")})));
            continue;
        }
        // Absent entries keep the values as they are: an archive without "volume" must not play silent.
        if (!present)
            continue;
        if (field == Field::audioMarkers) {
            const QVariant stored = object(key, {QStringLiteral("NSArray"), QStringLiteral("SVAudioMarker")});
            if (stored.metaType() != QMetaType::fromType<QVariantList>())
                continue;
            std::vector<std::shared_ptr<SVAudioMarker>> markers;
            bool allMarkers = true;
            for (const QVariant &entry : stored.toList()) {
                auto marker = std::dynamic_pointer_cast<SVAudioMarker>(platform::KeyedUnarchiver::codingObject(entry));
                allMarkers = allMarkers && marker;
                markers.push_back(std::move(marker));
            }
            if (allMarkers)
                values.audioMarkers = std::move(markers);
            continue;
        }
        if (double Values::*member = realField(field)) {
            if (const std::optional<double> number = coder.decodeIfPresent<double>(key))
                values.*member = *number;
        } else if (const std::optional<bool> on = coder.decodeIfPresent<bool>(key)) {
            *flag(values, options, field) = *on;
        }
    }
}
