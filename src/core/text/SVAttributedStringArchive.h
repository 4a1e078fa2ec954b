#pragma once

#include "SVAttributedString.h"

#include <QByteArray>
#include <QColor>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace platform {
class KeyedUnarchiver;
}

// The keyed archive of a styled text in the platform's layout: an "NSAttributedString" whose "NSString"
// holds the characters, "NSAttributes" one attribute dictionary (or a list of them) and "NSAttributeInfo"
// the runs (pairs of variable-length integers: length, dictionary index). Fonts are "NSFont" by name and
// size, colours "NSColor" with RGB or white components, paragraph styles "NSParagraphStyle" with their
// alignment.
//
// Reading admits exactly the classes stored texts may hold; anything else (links, attachments, shadows)
// makes the archive unreadable. Writing therefore drops the attributes that would not read back.
class SVAttributedStringArchive {
public:
    static const QStringList &allowedClasses();

    // Throws the archiver's CodingError when the text cannot be archived (a character the list cannot
    // hold), so that no save stores an empty text in its place.
    static QByteArray archivedData(const SVAttributedString &text);
    // None for anything but a readable archive of a styled text.
    static std::optional<SVAttributedString> fromArchivedData(const QByteArray &data);
    // The characters of an archived text even when its attributes cannot be read; none when the data is
    // no archive of a text at all.
    static std::optional<QString> plainStringInArchivedData(const QByteArray &data);
    // The names of every archived font, in the order of first appearance.
    static QStringList usedFontNames(const QByteArray &data);
    // The text as an object inside another keyed archive (only what reads back), and its reader: the text
    // classes are admitted for that one entry. None when the entry is missing or unreadable.
    static QVariant archiveObject(const SVAttributedString &text);
    static std::optional<SVAttributedString> decodeObject(platform::KeyedUnarchiver &coder, const QString &key);
    // A colour alone as the root object of a keyed archive ("NSColor"); empty data for an invalid colour.
    static QByteArray archivedColorData(const QColor &color);
    // None unless the data is an archive whose root is exactly one colour.
    static std::optional<QColor> colorFromArchivedData(const QByteArray &data);
    // A round trip through the archive; an empty text when that fails.
    static SVAttributedString deepCopy(const SVAttributedString &text);
};
