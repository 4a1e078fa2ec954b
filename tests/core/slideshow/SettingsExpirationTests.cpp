// The expiration record the standalone player is made with: defaults, the setters' rules and both roads.
#include "SettingsTestFixture.h"

#include "core/model/ValueObjectsTestSupport.h"

#include "platform/foundation/KVO.h"

#include <QTimeZone>

namespace {

using SettingsExpirationTests = SettingsTestFixture;

// The date is set when the settings are made: 14 days of 86400 seconds are 1209600 seconds from
// then, in whole seconds.
TEST_F(SettingsExpirationTests, NewSettingsExpireNeverAfterThreePlaysOrInTwoWeeks)
{
    const double now = SVSettings::Values::storedDate(QDateTime::currentDateTimeUtc());
    EXPECT_EQ(settings->expirationType(), 0);
    EXPECT_EQ(settings->expirationAllowedPlayCount(), 3);
    EXPECT_EQ(settings->expirationRemainingPlayCount(), 3);
    EXPECT_EQ(settings->expirationDate(), std::floor(settings->expirationDate()));
    // The tolerance covers the time between making the settings and reading the clock, as well as
    // the cut fraction.
    EXPECT_NEAR(settings->expirationDate() - now, 1209600.0, 5.0);

    struct Case {
        qint64 raw;
        bool known;
    };
    // Raw values 0 to 2 name a type; the neighbors on both sides, 3 and -1, give an empty
    // optional.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, false}, Case{-1, false}})
        EXPECT_EQ(SVSettings::Values::expirationTypeFromRaw(c.raw).has_value(), c.known) << c.raw;

    // The reference date is 1 January 2001 at midnight UTC; fractions of a second are cut off.
    const QDateTime date(QDate(2001, 1, 2), QTime(0, 0, 1, 900), QTimeZone::utc());
    // One day is 86400 seconds, and 1.9 seconds are cut to 1, which makes 86401. Converting back
    // therefore gives 00:00:01 without the fraction.
    EXPECT_EQ(SVSettings::Values::storedDate(date), 86401.0);
    EXPECT_EQ(SVSettings::Values::dateFromStored(86401.0),
              QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1), QTimeZone::utc()));
}

// Of the four properties, the type alone is treated as an edit: it is undoable and refused on
// locked settings. The counts and the date can change while locked and leave nothing to undo.
TEST_F(SettingsExpirationTests, TheTypeIsUndoableAndLockedTheCountsAndDateAreNot)
{
    // Declared before the observation, whose callback holds a reference to it, so that it is
    // destroyed after the observation.
    int announced = 0;
    const platform::KVO observation(settings, QStringLiteral("expirationType"), platform::KVO::Options(),
                                    [&](platform::Object &, const platform::KeyValueChange &) { ++announced; });
    settings->setExpirationType(3);
    EXPECT_EQ(settings->expirationType(), 0) << "a type no player knows is not stored";
    settings->setExpirationType(2);
    EXPECT_EQ(settings->expirationType(), 2);
    // Asks for at least one notification, leaving the exact number per change open.
    EXPECT_GE(announced, 1);
    undoManager->undo();
    EXPECT_EQ(settings->expirationType(), 0);
    undoManager->redo();
    EXPECT_EQ(settings->expirationType(), 2);

    settings->setLocked(true);
    // Drops the steps left by the type changes above, so the canUndo check at the end speaks for
    // the four setters that follow.
    undoManager->removeAllActions();
    settings->setExpirationType(1);
    settings->setExpirationAllowedPlayCount(10);
    settings->setExpirationRemainingPlayCount(7);
    // The half second is cut when the date is stored, so 12:30:15 is read back.
    settings->setExpirationDateTime(QDateTime(QDate(2030, 5, 1), QTime(12, 30, 15, 500), QTimeZone::utc()));
    EXPECT_EQ(settings->expirationType(), 2) << "locked settings keep their type";
    EXPECT_EQ(settings->expirationAllowedPlayCount(), 10);
    EXPECT_EQ(settings->expirationRemainingPlayCount(), 7);
    EXPECT_EQ(settings->expirationDateTime(), QDateTime(QDate(2030, 5, 1), QTime(12, 30, 15), QTimeZone::utc()));
    EXPECT_FALSE(undoManager->canUndo());

    // A date that is not finite is ignored and the earlier one stays. Had NaN been stored, the
    // comparison would fail, as NaN equals nothing.
    const double kept = settings->expirationDate();
    settings->setExpirationDate(std::numeric_limits<double>::quiet_NaN());
    settings->setExpirationDate(std::numeric_limits<double>::infinity());
    EXPECT_EQ(settings->expirationDate(), kept);
}

// The record is written once something in it has been chosen, and then type, counts and date come
// back unchanged. Bad stored values are replaced one by one and do not make decoding fail.
TEST_F(SettingsExpirationTests, TheRecordTravelsOnTheStructuredRoadAndBadStoredValuesFallBack)
{
    // Until the author chooses anything the record stays out of the file, which keeps the form of older ones.
    EXPECT_FALSE(valuetests::structuredTree(*settings).contains(QStringLiteral("expirationType")));
    EXPECT_FALSE(settings->plist().contains(QStringLiteral("expirationType")));
    // A date given while the type is none is kept for when the type is chosen, in the file too.
    settings->setExpirationDate(800000000.0);
    EXPECT_EQ(valuetests::decodeStructured<SVSettings>(valuetests::structuredTree(*settings))->expirationDate(),
              800000000.0);

    settings->setExpirationType(1);
    settings->setExpirationAllowedPlayCount(5);
    settings->setExpirationRemainingPlayCount(4);
    settings->setExpirationDate(900000000.0);
    platform::PlistDictionary tree = valuetests::structuredTree(*settings);
    const auto read = valuetests::decodeStructured<SVSettings>(tree);
    EXPECT_EQ(read->expirationType(), 1);
    EXPECT_EQ(read->expirationAllowedPlayCount(), 5);
    EXPECT_EQ(read->expirationRemainingPlayCount(), 4);
    EXPECT_EQ(read->expirationDate(), 900000000.0);
    EXPECT_TRUE(*read == *settings);

    // Type 9 is unknown and becomes 0, and the infinite date is replaced by a finite one. The play
    // count of 5 in the same tree survives, so one bad value does not discard the rest.
    tree.insert(QStringLiteral("expirationType"), qint64(9));
    tree.insert(QStringLiteral("expirationDate"), std::numeric_limits<double>::infinity());
    const auto odd = valuetests::decodeStructured<SVSettings>(tree);
    EXPECT_EQ(odd->expirationType(), 0);
    EXPECT_TRUE(std::isfinite(odd->expirationDate()));
    EXPECT_EQ(odd->expirationAllowedPlayCount(), 5);

    // SVSettings::copy has to carry the expiration too, here onto settings made without a
    // document.
    auto copy = SVModelObject::make<SVSettings>(nullptr);
    SVSettings::copy(settings, copy);
    EXPECT_EQ(copy->expirationType(), 1);
    EXPECT_EQ(copy->expirationDate(), 900000000.0);
}

} // namespace
