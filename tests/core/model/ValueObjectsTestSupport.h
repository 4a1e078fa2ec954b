#pragma once

#include "document/SVDocument.h"
#include "model/SVModelObject.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/UndoManager.h"

#include <functional>
#include <memory>
#include <vector>

// Coding roads and a document with undo for the tests of the small model classes.
namespace valuetests {

inline platform::CodingUserInfo purpose(SVModelObject::CodingPurpose purpose)
{
    return SVModelObject::codingUserInfo(purpose);
}

inline platform::PlistDictionary structuredTree(const SVModelObject &object, platform::CodingUserInfo userInfo = {})
{
    return platform::StructuredEncoder::encodeToValue(object, std::move(userInfo)).toDictionary();
}

template <class T>
std::shared_ptr<T> decodeStructured(const platform::PlistDictionary &tree, platform::CodingUserInfo userInfo = {})
{
    return platform::StructuredDecoder(platform::PlistValue(tree), std::move(userInfo)).decode<std::shared_ptr<T>>();
}

inline platform::PlistDictionary with(platform::PlistDictionary dictionary, const QString &key,
                                      const platform::PlistValue &value)
{
    if (value.isNull())
        dictionary.remove(key);
    else
        dictionary.insert(key, value);
    return dictionary;
}

inline QByteArray archived(const std::shared_ptr<platform::KeyedCoding> &root)
{
    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(root);
    return archiver.encodedData();
}

// The root object when it is a T; `allowed` are the classes the reader accepts.
template <class T> std::shared_ptr<T> unarchived(const QByteArray &data, const QString &allowed)
{
    T::registerArchiveClass();
    return std::dynamic_pointer_cast<T>(
        platform::KeyedUnarchiver::codingObject(platform::KeyedUnarchiver::unarchivedObject(data, {allowed})));
}

// The root object's own dictionary inside an archive.
inline platform::PlistDictionary archivedRootFields(const QByteArray &data)
{
    const platform::PlistDictionary archive = platform::PropertyList::read(data).toDictionary();
    const platform::PlistArray &objects = archive.find(QStringLiteral("$objects"))->toArray();
    const quint64 root =
        archive.value(QStringLiteral("$top")).toDictionary().value(QStringLiteral("root")).toUid().value;
    return objects[root].toDictionary();
}

// An archive whose root object has the given fields (written next to "$class"), of the class `className`.
inline QByteArray archiveWithFields(const QString &className, const platform::PlistDictionary &fields)
{
    platform::PlistDictionary root = fields;
    root.insert(QStringLiteral("$class"), platform::PlistValue(platform::PlistUid{2}));
    platform::PlistDictionary classInfo{
        {QStringLiteral("$classname"), className},
        {QStringLiteral("$classes"),
         platform::PlistArray{className, QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}}};
    platform::PlistDictionary archive{
        {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
        {QStringLiteral("$version"), 100000},
        {QStringLiteral("$objects"), platform::PlistArray{QStringLiteral("$null"), root, classInfo}},
        {QStringLiteral("$top"), platform::PlistDictionary{{QStringLiteral("root"), platform::PlistUid{1}}}}};
    return platform::PropertyList::write(platform::PlistValue(archive), platform::PropertyList::Format::xml);
}

// One road's reader of stored entries: the structured decoder, the property-list reader or the keyed
// unarchiver (the entries as the root object's own).
template <class T> struct NamedRead {
    const char *name;
    std::function<std::shared_ptr<T>(const platform::PlistDictionary &stored)> read;
};

// Each road reading the same stored entries into a T, archived as `className`.
template <class T> std::vector<NamedRead<T>> readsOnEveryRoad(const QString &className)
{
    return {
        {"structured", [](const platform::PlistDictionary &stored) { return decodeStructured<T>(stored); }},
        {"plist",
         [](const platform::PlistDictionary &stored) { return SVModelObject::make<T>(stored, nullptr, nullptr); }},
        {"archive",
         [className](const platform::PlistDictionary &stored) {
             return unarchived<T>(archiveWithFields(className, stored), className);
         }},
    };
}

// A document with an undo manager that makes every registration a step of its own.
inline std::shared_ptr<SVDocument> documentWithUndo()
{
    auto document = std::make_shared<SVDocument>();
    auto undoManager = std::make_shared<platform::UndoManager>();
    undoManager->setGroupsByEvent(false);
    document->setUndoManager(undoManager);
    return document;
}

} // namespace valuetests
