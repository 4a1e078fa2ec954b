#pragma once

#include "model/SVModelObject.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

// The stored forms of one model object on each coding road, as files hold them, and the rewriting of a
// stored form: read it into an object and write that object again. Fixture files of these forms, written
// once by an earlier build, prove that a change to the coding reads what older files hold and writes
// them back byte for byte.
namespace storedforms {

struct Road {
    // The file name's ending: "structured.plist", "plist" or "archive".
    const char *suffix;
    // The reader gives the objects new identities (the archive road), so rewriting keeps all but those.
    bool newIdentities;
    std::function<QByteArray(const std::shared_ptr<SVModelObject> &)> write;
    // Throws or answers an empty array when the form does not read back.
    std::function<QByteArray(const QByteArray &)> rewrite;
};

struct Case {
    const char *name;
    std::function<std::shared_ptr<SVModelObject>()> make;
    std::vector<Road> roads;
    // What writing itself changes in the stored form as text (a counter of saves); none for most classes.
    std::function<QString(QString)> afterWriting = {};
};

inline QByteArray structuredForm(const SVModelObject &object)
{
    return platform::PropertyList::writeBinary(platform::StructuredEncoder::encodeToValue(object));
}

inline QByteArray plistForm(const SVModelObject &object)
{
    return platform::PropertyList::writeBinary(platform::PlistValue(object.plist()));
}

inline QByteArray archiveForm(const std::shared_ptr<SVModelObject> &object)
{
    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(object);
    return archiver.encodedData();
}

// The roads of class T; `archiveClass` names the class the archive reader accepts, none for a class that
// does not travel the archive.
template <class T> std::vector<Road> roadsOf(const std::optional<QString> &archiveClass)
{
    std::vector<Road> roads{
        {"structured.plist", false,
         [](const std::shared_ptr<SVModelObject> &object) { return structuredForm(*object); },
         [](const QByteArray &stored) {
             const auto read =
                 platform::StructuredDecoder(platform::PropertyList::read(stored)).decode<std::shared_ptr<T>>();
             return read ? structuredForm(*read) : QByteArray();
         }},
        {"plist", false, [](const std::shared_ptr<SVModelObject> &object) { return plistForm(*object); },
         [](const QByteArray &stored) {
             const auto read =
                 SVModelObject::make<T>(platform::PropertyList::read(stored).toDictionary(), nullptr, nullptr);
             return read ? plistForm(*read) : QByteArray();
         }}};
    if (archiveClass) {
        const QString allowed = *archiveClass;
        roads.push_back({"archive", true, archiveForm, [allowed](const QByteArray &stored) {
                             if constexpr (requires { T::registerArchiveClass(); })
                                 T::registerArchiveClass();
                             else
                                 SVModelObject::registerArchiveClass<T>();
                             const auto read = std::dynamic_pointer_cast<T>(platform::KeyedUnarchiver::codingObject(
                                 platform::KeyedUnarchiver::unarchivedObject(stored, {allowed})));
                             return read ? archiveForm(read) : QByteArray();
                         }});
    }
    return roads;
}

// The stored form as XML text, each identity replaced by the same word where `maskIdentities`.
inline QString comparable(const QByteArray &stored, bool maskIdentities)
{
    QString text = QString::fromUtf8(platform::PropertyList::writeXML(platform::PropertyList::read(stored)));
    if (maskIdentities) {
        static const QRegularExpression identity(
            QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
        text.replace(identity, QStringLiteral("identity"));
    }
    return text;
}

// What rewriting the stored form must give, as text to compare with comparable(rewritten): the form itself
// changed only by writing.
inline QString expectedRewrite(const Case &storedCase, const Road &road, const QByteArray &stored)
{
    const QString text = comparable(stored, road.newIdentities);
    return storedCase.afterWriting ? storedCase.afterWriting(text) : text;
}

// Reads the stored form and writes it again: the same bytes where the road keeps identities and writing
// changes nothing, else the same text but for those.
inline void expectRewriteKeeps(const Case &storedCase, const Road &road, const QByteArray &stored)
{
    const QByteArray rewritten = road.rewrite(stored);
    if (!road.newIdentities && !storedCase.afterWriting) {
        EXPECT_EQ(rewritten, stored);
    }
    EXPECT_EQ(comparable(rewritten, road.newIdentities), expectedRewrite(storedCase, road, stored));
}

inline QString fixturePath(const Case &storedCase, const Road &road)
{
    return testsupport::testDataPath(QStringLiteral("stored/%1.%2"))
        .arg(QString::fromLatin1(storedCase.name), QString::fromLatin1(road.suffix));
}

// The fixture's bytes; none when the file cannot be read.
inline std::optional<QByteArray> fixture(const Case &storedCase, const Road &road)
{
    QFile file(fixturePath(storedCase, road));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace storedforms
