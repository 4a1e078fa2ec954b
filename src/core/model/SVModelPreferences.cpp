/*
 * Builds the table of model preferences once and hands it out as a shared, read-only object. The
 * constructor declares a row with key, default and type for each setting, and the class's
 * reference members bind straight to those rows. The transition defaults come from a local list
 * instead; their rows go into a vector that transition() indexes by enum value, so the order of
 * that list matters.
 */
#include "SVModelPreferences.h"

#include "audio/SVAudioPlayer.h"
#include "document/SVFileEncryptionController.h"
#include "slideshow/SVSlideObject.h"

namespace {

using Type = platform::PropertyValueType;
using Key = SVTransitionObject::Key;

QString slideKey(const char *property)
{
    return SVModelObject::prefsKey<SVSlideObject>(QString::fromLatin1(property));
}

} // namespace

const SVModelPreferences &SVModelPreferences::shared()
{
    // C++ runs this initialisation once, even when several threads make the first call. The object
    // is never deleted, so its row references can still be used while other statics are destroyed
    // at exit.
    static const SVModelPreferences *table = new SVModelPreferences(); // lives as long as the process
    return *table;
}

SVModelPreferences::SVModelPreferences()
    : PreferenceTable(QStringLiteral("model")),
      fileEncryptionFirstSeed(add(SVFileEncryptionController::firstSeedKey,
                                  qlonglong(SVFileEncryptionController::defaultFirstSeed), Type::integer)
                                  .hidden()
                                  .registered()),
      fileEncryptionSecondSeed(add(SVFileEncryptionController::secondSeedKey,
                                   qlonglong(SVFileEncryptionController::defaultSecondSeed), Type::integer)
                                   .hidden()
                                   .registered()),
      masterVolume(add(QString::fromLatin1(SVAudioPlayer::masterVolumeKey), 1.0, Type::real)
                       .range(0.0, 1.0)
                       .inPercent()
                       .registered()),
      slideDuration(add(slideKey("duration"), 8.0, Type::real).range(0.5, 60.0).unit(QStringLiteral(" s"))),
      slideAnimated(add(slideKey("animated"), true, Type::boolean)),
      slideContinueType(add(slideKey("continueType"), qint64(0), Type::integer)),
      slideshowSettings(add(QStringLiteral("SVSettings-%1"), {}, Type::any)),
      audioVolume(add(QStringLiteral("volume"), 1.0, Type::real).range(0.01, 1.0).inPercent()),
      themeType(add(QStringLiteral("SVThemeType"), qint64(0), Type::integer).hidden()),
      debugRendering(add(QStringLiteral("debugRendering"), false, Type::boolean))
{
    struct TransitionRow {
        Key key;
        QVariant defaultValue;
        Type valueType;
        bool registered = false;
    };
    // The per-type keys hold a dictionary from the transition type's name to its value.
    const TransitionRow rows[] = {
        {Key::type, qint64(SVTransitionType(SVTransitionType::dissolve).rawValue()), Type::integer},
        {Key::duration, 1.0, Type::real},
        {Key::angle, QVariantMap(), Type::any},
        {Key::softness, QVariantMap(), Type::any},
        {Key::amount, QVariantMap(), Type::any},
        {Key::direction, QVariantMap(), Type::any},
        {Key::option, QVariantMap(), Type::any},
        {Key::color, QVariantMap(), Type::any},
        {Key::pageCurlAngle, 285.0, Type::real, true},
        {Key::pageCurlShadow, 0.5, Type::real, true},
        {Key::pageCurlBacksideColor, SVTransitionObject::archivedPageCurlBacksideFallback(), Type::color, true},
    };
    for (const TransitionRow &row : rows) {
        // A row's place in the list must equal its enum value: Key::angle stands third, so its
        // value has to be 2. Where assertions are compiled out, a misplaced row would make
        // transition() answer with another key's default.
        Q_ASSERT(static_cast<std::size_t>(row.key) == m_transitionRows.size());
        RowDeclaration added =
            add(SVModelObject::prefsKey<SVTransitionObject>(toString(row.key)), row.defaultValue, row.valueType);
        if (row.registered)
            added.registered();
        // Only the address is kept, so a row must stay where it is while later rows are added.
        m_transitionRows.push_back(&static_cast<const Row &>(added));
    }
}

const platform::PreferenceRow &SVModelPreferences::transition(SVTransitionObject::Key key) const
{
    // at() throws std::out_of_range for a key without a row instead of reading past the end.
    return *m_transitionRows.at(static_cast<std::size_t>(key));
}
