/*
 * Builds the tables that tie each stored sound key to a member of the shared records, and runs
 * four storage roads over whichever table the caller passes in. The list and movie tables are
 * reorderings of the item table, so a key is bound to its member in one place. archive, decode,
 * read and unarchive give the table a callback that is asked about a field: true means the
 * callback has dealt with it, false leaves it to the table's own handling. The callbacks pick out
 * their field by tag, which is why only the envelope and "loops" entries are tagged.
 */
#include "SVAudioValuesCoding.h"

#include "model/SVAudioMarker.h"
#include "model/SVEnvelope.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

namespace {

using Values = SVAudioValuesCoding::Values;
using Options = SVAudioValuesCoding::Options;
using Fields = SVAudioValuesCoding::Fields;
using Field = Fields::Field;

// The two fields some roads code by hand, told apart by their tags.
enum class HandCoded { volumeEnvelope, loops };

// The enumerators are 0 and 1, so this relies on an untagged field carrying some other tag;
// otherwise plain fields would be coded as the envelope or as "loops".
bool is(const Field &field, HandCoded which)
{
    return field.tag == static_cast<int>(which);
}

const QString &volumeEnvelopeKey()
{
    static const QString key = QStringLiteral("volumeEnvelope");
    return key;
}

const QString &loopsKey()
{
    static const QString key = QStringLiteral("loops");
    return key;
}

// The order of this list becomes the stored order. The twelve shared keys come first and `rest`
// follows them.
QStringList keysWithLevelFadesAndTrim(const QStringList &rest)
{
    QStringList keys{QStringLiteral("volume"),          volumeEnvelopeKey(),
                     QStringLiteral("duckingEnabled"),  QStringLiteral("duckingFactor"),
                     QStringLiteral("fadeinAutomatic"), QStringLiteral("fadeinOffset"),
                     QStringLiteral("fadeinDuration"),  QStringLiteral("fadeoutAutomatic"),
                     QStringLiteral("fadeoutOffset"),   QStringLiteral("fadeoutDuration"),
                     QStringLiteral("inPoint"),         QStringLiteral("outPoint")};
    keys.append(rest);
    return keys;
}

} // namespace

const Fields &SVAudioValuesCoding::itemFields()
{
    using V = Values;
    using O = Options;
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid. A new sound field is added here; the movie table takes it up only if its key is
    // listed there too.
    static const Fields table({
        {QStringLiteral("volume"), &V::volume},
        Field(volumeEnvelopeKey(), &V::volumeEnvelope).taggedAs(static_cast<int>(HandCoded::volumeEnvelope)),
        {QStringLiteral("duckingEnabled"), &V::duckingEnabled},
        {QStringLiteral("duckingFactor"), &V::duckingFactor},
        {QStringLiteral("fadeinAutomatic"), &V::fadeinAutomatic},
        {QStringLiteral("fadeinOffset"), &V::fadeinOffset},
        {QStringLiteral("fadeinDuration"), &V::fadeinDuration},
        {QStringLiteral("fadeoutAutomatic"), &V::fadeoutAutomatic},
        {QStringLiteral("fadeoutOffset"), &V::fadeoutOffset},
        {QStringLiteral("fadeoutDuration"), &V::fadeoutDuration},
        {QStringLiteral("inPoint"), &V::inPoint},
        {QStringLiteral("outPoint"), &V::outPoint},
        {QStringLiteral("playbackSpeed"), &V::playbackSpeed},
        // An archived list with an entry that is not a marker is not taken.
        Field(QStringLiteral("markers"), &V::audioMarkers).wholeArchivedListOnly(),
        Field(loopsKey(), &O::loops).taggedAs(static_cast<int>(HandCoded::loops)),
        {QStringLiteral("linkedToSlides"), &O::linkedToSlides},
        {QStringLiteral("lockedTiming"), &O::lockedTiming},
    });
    return table;
}

const Fields &SVAudioValuesCoding::itemListFields()
{
    static const Fields table = [] {
        QStringList keys = itemFields().keys();
        // The envelope sits at index 1 behind "volume", so the move gives volumeEnvelope, volume,
        // duckingEnabled and so on. The key must be in the item table, since indexOf would
        // otherwise give -1.
        keys.move(keys.indexOf(volumeEnvelopeKey()), 0);
        return itemFields().reordered(keys);
    }();
    return table;
}

const Fields &SVAudioValuesCoding::movieFields()
{
    // Fifteen of the seventeen item keys are named; "linkedToSlides" and "lockedTiming" are left
    // out.
    static const Fields table = itemFields().reordered(
        keysWithLevelFadesAndTrim({loopsKey(), QStringLiteral("playbackSpeed"), QStringLiteral("markers")}));
    return table;
}

void SVAudioValuesCoding::archive(platform::KeyedArchiver &archiver, const Values &values, const Options &options,
                                  const Fields &fields)
{
    fields.archive(archiver, values, options, [&](const Field &field) {
        if (!is(field, HandCoded::volumeEnvelope))
            return false;
        // Written even when the pointer is null, so the key is present and unarchive can tell "no
        // envelope" from an archive that lacks the entry.
        archiver.encode(field.key, values.volumeEnvelope);
        return true;
    });
}

void SVAudioValuesCoding::decode(const platform::KeyedDecodingContainer &container, Values &values, Options &options,
                                 const Fields &fields)
{
    // Two levels of absence matter here: an empty optional means the key is missing and the old
    // envelope stays, while an optional holding a null pointer replaces it with none.
    fields.decode(container, values, options, [&](const Field &field) {
        if (!is(field, HandCoded::volumeEnvelope))
            return false;
        if (auto envelope = container.decodeIfPresent<std::shared_ptr<SVEnvelope>>(field.key))
            values.volumeEnvelope = std::move(*envelope);
        return true;
    });
}

void SVAudioValuesCoding::read(const platform::PlistDictionary &dictionary, Values &values, Options &options,
                               const Fields &fields, const std::shared_ptr<SVDocument> &document, ReadRules rules)
{
    fields.read(dictionary, values, options, document, [&](const Field &field) {
        if (!rules.loopsMayBeANumber || !is(field, HandCoded::loops))
            return false;
        // A boolean is taken as it is and a number counts as true unless it is zero: 2 and 0.5
        // give true, 0 gives false. A value of another kind leaves the option unchanged.
        if (const platform::PlistValue *stored = dictionary.find(field.key)) {
            if (stored->type() == platform::PlistValue::Type::boolean)
                options.loops = stored->toBool();
            else if (stored->isNumber())
                options.loops = stored->toReal() != 0.0;
        }
        // True even when nothing was found or taken, so the table does not try the same key again.
        return true;
    });
}

void SVAudioValuesCoding::unarchive(platform::KeyedUnarchiver &coder, Values &values, Options &options,
                                    const Fields &fields, ReadRules rules)
{
    // With the key missing and missingEnvelopeIsNone false, the envelope keeps its earlier value.
    // In the other cases the field is assigned, and an object that is not an SVEnvelope becomes
    // null through the cast. The loopsMayBeANumber rule plays no part on this road.
    fields.unarchive(coder, values, options, [&](const Field &field) {
        if (!is(field, HandCoded::volumeEnvelope))
            return false;
        // A stored null is no envelope.
        if (coder.containsValue(field.key) || rules.missingEnvelopeIsNone)
            values.volumeEnvelope = std::dynamic_pointer_cast<SVEnvelope>(platform::KeyedUnarchiver::codingObject(
                coder.decodeObjectIfPresent(field.key, {QStringLiteral("SVEnvelope")})));
        return true;
    });
}
