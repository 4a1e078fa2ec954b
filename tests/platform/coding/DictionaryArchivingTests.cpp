/*
 * Checks how a dictionary of variants is turned into archive data and read back. The round trip
 * covers plain and nested values; the other tests hold that failure is all or nothing, with one
 * unsuitable value or damaged input giving an empty result rather than a partial one. Marker and
 * readMarker supply an archivable object whose class name each test chooses.
 */
#include "platform/coding/DictionaryArchiving.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PropertyList.h"
#include "platform/foundation/LogCategories.h"

#include <QVariantList>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Stands in for a class of the kind that the dictionaries may or may not hold.
class Marker : public KeyedCoding {
public:
    // The name given here becomes the first entry of the class chain, so one C++ type can be
    // archived under different class names.
    explicit Marker(QString className) : className_(std::move(className)) {}
    QStringList archiveClassChain() const override { return {className_, "NSObject"}; }
    void encodeWith(KeyedArchiver &archiver) const override { archiver.encode("mark", 1); }

private:
    QString className_;
};

std::shared_ptr<KeyedCoding> readMarker(const QString &className, KeyedUnarchiver &unarchiver)
{
    // An object comes back only if the archived mark was read as 1, so a non-null result also
    // shows that the contents were decoded.
    return unarchiver.decodeInteger("mark") == 1 ? std::make_shared<Marker>(className) : nullptr;
}

} // namespace

TEST(DictionaryArchiving, RoundTrip)
{
    const QVariantMap dictionary{{"title", "Holiday"},
                                 {"rating", 4},
                                 {"created", QDateTime::fromMSecsSinceEpoch(1'500'000'000'000, Qt::UTC)},
                                 {"thumbnail", QByteArray("\x89PNG", 4)},
                                 {"tags", QStringList{"sea", "sun"}},
                                 {"nested", QVariantMap{{"visible", true}, {"opacity", 0.75}}}};
    const QByteArray data = archiveData(dictionary);
    ASSERT_FALSE(data.isEmpty());
    EXPECT_EQ(PropertyList::detectFormat(data), PropertyList::Format::binary);
    // A string list comes back as a list of variants, so that entry differs from what went in; the
    // others must return unchanged.
    QVariantMap expected = dictionary;
    expected["tags"] = QVariantList{"sea", "sun"};
    EXPECT_EQ(dictionaryFromArchiveData(data), expected);
    EXPECT_EQ(dictionaryFromArchiveData(archiveData({})), QVariantMap());
}

TEST(DictionaryArchiving, UnstorableDictionaryGivesEmptyDataAndALogLine)
{
    QStringList messages;
    const auto id = logGeneral().addDestination(
        [&](HVLogger::Level, const QString &message, const HVLogger::Location &) { messages.append(message); });
    const QByteArray data = archiveData({{"ok", 1}, {"point", QPointF(1, 2)}});
    // The destination writes to a local list by reference, so it is removed before the assertions,
    // one of which can leave the test early.
    logGeneral().removeDestination(id);
    EXPECT_TRUE(data.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("QPointF")) << messages.first().toStdString();
}

TEST(DictionaryArchiving, ForeignOrUnreadableDataGivesAnEmptyDictionary)
{
    const QByteArray plainList = PropertyList::writeXML(PlistDictionary{{"a", 1}});
    const QByteArray archivedList = KeyedArchiver::archivedData(QVariantList{1, 2});
    const QByteArray archivedString = KeyedArchiver::archivedData(QStringLiteral("text"));
    // Cut short by three bytes below, this gives an archive that starts properly but has a damaged
    // end. The other inputs are empty, no property list, a property list that is no archive, and
    // archives whose root is not a dictionary.
    const QByteArray good = archiveData({{"a", 1}});
    for (const QByteArray &data :
         {QByteArray(), QByteArray("garbage"), plainList, archivedList, archivedString, good.left(good.size() - 3)})
        EXPECT_EQ(dictionaryFromArchiveData(data), QVariantMap());
}

TEST(DictionaryArchiving, OnlyTheAllowedClassesAreRead)
{
    // Both classes get a working reader, so the different results below come from which classes
    // the dictionary reader allows, not from a missing registration.
    KeyedUnarchiver::registerClass({"SVColorMarker", "NSObject"},
                                   [](KeyedUnarchiver &u) { return readMarker("SVColorMarker", u); });
    KeyedUnarchiver::registerClass({"NSAttributedString", "NSObject"},
                                   [](KeyedUnarchiver &u) { return readMarker("NSAttributedString", u); });
    const auto holding = [](const QString &className) {
        return archiveData({{"value", KeyedArchiver::objectVariant(std::make_shared<Marker>(className))}});
    };
    // The disallowed object costs the whole dictionary, not just its own key.
    EXPECT_EQ(dictionaryFromArchiveData(holding("SVColorMarker")), QVariantMap());
    const QVariantMap text = dictionaryFromArchiveData(holding("NSAttributedString"));
    ASSERT_TRUE(text.contains("value"));
    EXPECT_TRUE(KeyedUnarchiver::codingObject(text.value("value")));
}
