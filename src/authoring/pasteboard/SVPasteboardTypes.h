#pragma once

#include <QString>
#include <array>

// The program's private pasteboard types: the clipboard formats under which pasteboard items carry slides,
// layers and audio objects, with the counts and indexes that tell a paste or a drop what the item holds.
namespace SVPasteboardType {

inline const QString prefix = QStringLiteral("com.halvorn.slidovia.pasteboard.");

// Data: the stored form of one slide, an array of layers, one audio object.
inline const QString slideObject = prefix + QStringLiteral("slideObject");
inline const QString visualObjects = prefix + QStringLiteral("visualObjects");
inline const QString audioObject = prefix + QStringLiteral("audioObject");
// Integers.
inline const QString slideObjectCount = prefix + QStringLiteral("slideObjectCount");
inline const QString visualObjectCount = prefix + QStringLiteral("visualObjectCount");
inline const QString audioObjectCount = prefix + QStringLiteral("audioObjectCount");
inline const QString clickedIndex = prefix + QStringLiteral("clickedIndex");
inline const QString trackIndex = prefix + QStringLiteral("trackIndex");
inline const QString slideIndex = prefix + QStringLiteral("slideIndex");
inline const QString lifetime = prefix + QStringLiteral("lifetime");

inline const std::array<QString, 3> dataTypes{slideObject, visualObjects, audioObject};
inline const std::array<QString, 7> integerTypes{slideObjectCount, visualObjectCount, audioObjectCount, clickedIndex,
                                                 trackIndex,       slideIndex,        lifetime};

// A clipboard format holds one value, so several items travel together as one list under this format.
inline const QString itemList = QStringLiteral("application/x-slidovia-pasteboard-items");

} // namespace SVPasteboardType
