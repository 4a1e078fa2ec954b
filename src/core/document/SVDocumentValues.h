#pragma once

#include "SVDocumentWeight.h"

#include "platform/coding/CodingTraits.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PropertyList.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class StructuredDecoder;
class StructuredEncoder;
} // namespace platform

class SVSettings;
class SVSlideObject;

// The record at the top of "Slideshow.plist" on the structured road: the model, the free-form optional
// data and the identification of the program and library that wrote it.
struct SVDocumentValues {
    enum class Key {
        settings,
        slideObjects,
        optionalData,
        applicationIdentifier,
        fileFormatVersion,
        applicationVersion,
        frameworkVersion,
        languageCode,
        playbackVariant,
    };
    friend QString toString(Key key);
    static std::optional<Key> keyFromString(const QString &text);

    // The initial values: no settings, no slides, the running program's identifier, version 6, "en".
    SVDocumentValues();
    // Settings and slides are required; the rest keep their initial values when absent. Throws the
    // decoder's CodingError (logged) for a missing required key, a value of the wrong type or a model
    // object that cannot be read.
    explicit SVDocumentValues(const platform::StructuredDecoder &decoder);
    // The record read from property-list data as the constructor reads it, except that each slide is decoded
    // as soon as the parser has read it and its tree let go: a large show is never held whole as a tree
    // beside its model. Each slide is first weighed against the memory free (SVDocumentWeight): a show that
    // could not fit stops the read before its next slide is built. Throws as the constructor does (logged),
    // and SVDocumentException (tooLargeForMemory).
    static SVDocumentValues fromData(const QByteArray &data, const platform::CodingUserInfo &userInfo,
                                     const platform::PropertyList::Limits &limits,
                                     qint64 availableMemory = SVDocumentWeight::availableMemory());
    // Throws the encoder's CodingError (logged).
    void encode(platform::StructuredEncoder &encoder) const;

    std::shared_ptr<SVSettings> settings;
    std::vector<std::shared_ptr<SVSlideObject>> slideObjects;
    platform::PlistDictionary optionalData;
    QString applicationIdentifier;
    qint64 applicationVersion = 0;
    qint64 frameworkVersion = 0;
    qint64 fileFormatVersion = 6;
    QString languageCode = QStringLiteral("en");
    std::optional<QString> playbackVariant;

    // What the running program says of itself: its desktop identifier (empty when unset), its version text
    // and the core library's revision text (none when unset).
    static QString bundleIdentifier();
    static std::optional<QString> bundleVersionText();
    static std::optional<QString> frameworkRevisionText();
    // The leading decimal number of the text (0 for none or no number); with `countMarkedBuild` a text
    // ending in "M" counts one more (a build made from changed sources is newer than its base).
    static qint64 versionNumber(const std::optional<QString> &text, bool countMarkedBuild);
    // The user's language ("en", "de"), "en" when the system names none.
    static QString preferredLanguageCode();
};
