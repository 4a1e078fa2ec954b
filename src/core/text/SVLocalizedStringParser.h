#pragma once

#include "SVAttributedString.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class SVSlideObject;

// Localized-text tokens: a run such as <LOCALIZED de="Hallo" en="Hello"> (the word in any case) stands
// for the variant of the user's language, "en" when none of the user's languages is offered. Slide notes
// may also hold the marker "<TITLES>", which stands for the rendered texts of the slide's text layers.
// Stateless; any thread.
class SVLocalizedStringParser {
public:
    static QString tokenRegexString();
    static QString argumentRegexString();
    static constexpr QLatin1String titlesMarker{"<TITLES>"};
    static constexpr QLatin1String fallbackLanguageCode{"en"};

    static bool stringContainsLocalizedTokens(const std::optional<QString> &string);
    // Replaces every token in place; the variant takes the attributes of the token's first character.
    static void localize(SVAttributedString &text);
    static std::optional<SVAttributedString> localize(const std::optional<SVAttributedString> &text);
    static QString localize(const QString &string);
    static std::optional<QString> localize(const std::optional<QString> &string);

    // The notes with their first "<TITLES>" replaced by text(for:) and every token replaced; none without
    // notes.
    static std::optional<SVAttributedString> localizedNotes(const SVSlideObject &slide);
    // The rendered texts of the slide's text layers, in layer order, joined by line feeds.
    static SVAttributedString text(const SVSlideObject &slide);

    // Language code (as written) -> value, from the whole token run; a later code wins.
    static QHash<QString, QString> argumentsWithTokenString(const QString &tokenString);
    static QString preferredLanguageCode(const QStringList &availableCodes);
    // The language codes of the user's preferred languages, in order of preference, each once.
    static QStringList preferredLanguageCodes();

private:
    // The value a whole token run is replaced by.
    static QString replacement(const QString &tokenString);
};
