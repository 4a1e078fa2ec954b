#include "SVLocalizedStringParser.h"

#include "layers/SVTextObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/Localization.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Compiled once: the patterns are matched for every text drawn.
const QRegularExpression &tokenPattern()
{
    static const QRegularExpression pattern(SVLocalizedStringParser::tokenRegexString(),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &argumentPattern()
{
    static const QRegularExpression pattern(SVLocalizedStringParser::argumentRegexString(),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Every token begins with these characters: most texts hold none and need no pattern at all.
bool mayHoldTokens(const QString &string)
{
    return string.contains(QLatin1String("<LOCALIZED "), Qt::CaseInsensitive);
}

} // namespace

QString SVLocalizedStringParser::tokenRegexString()
{
    return QStringLiteral("<LOCALIZED ([^>]*)>");
}

QString SVLocalizedStringParser::argumentRegexString()
{
    return QStringLiteral("([a-z]{2}) *= *[\"|\u201C]([^\"\u201D]*)[\"|\u201D]");
}

bool SVLocalizedStringParser::stringContainsLocalizedTokens(const std::optional<QString> &string)
{
    if (!string || !mayHoldTokens(*string))
        return false;
    const QRegularExpression &token = tokenPattern();
    return token.isValid() && token.match(*string).hasMatch();
}

QString SVLocalizedStringParser::replacement(const QString &tokenString)
{
    const QHash<QString, QString> arguments = argumentsWithTokenString(tokenString);
    return arguments.value(preferredLanguageCode(arguments.keys()));
}

void SVLocalizedStringParser::localize(SVAttributedString &text)
{
    if (!mayHoldTokens(text.string()))
        return;
    const QRegularExpression &token = tokenPattern();
    if (!token.isValid())
        return;
    // Every search starts again at the beginning: each replacement removes one '>' that no value can hold,
    // so the loop ends.
    for (QRegularExpressionMatch match = token.match(text.string()); match.hasMatch();
         match = token.match(text.string())) {
        text.replaceCharacters({match.capturedStart(0), match.capturedLength(0)}, replacement(match.captured(0)));
    }
}

std::optional<SVAttributedString> SVLocalizedStringParser::localize(const std::optional<SVAttributedString> &text)
{
    if (!text)
        return std::nullopt;
    SVAttributedString copy = *text;
    localize(copy);
    return copy;
}

QString SVLocalizedStringParser::localize(const QString &string)
{
    if (!mayHoldTokens(string))
        return string;
    const QRegularExpression &token = tokenPattern();
    if (!token.isValid())
        return string;
    QString result = string;
    for (QRegularExpressionMatch match = token.match(result); match.hasMatch(); match = token.match(result))
        result.replace(match.capturedStart(0), match.capturedLength(0), replacement(match.captured(0)));
    return result;
}

std::optional<QString> SVLocalizedStringParser::localize(const std::optional<QString> &string)
{
    if (!string)
        return std::nullopt;
    return localize(*string);
}

std::optional<SVAttributedString> SVLocalizedStringParser::localizedNotes(const SVSlideObject &slide)
{
    const std::optional<SVAttributedString> &notes = slide.notes();
    if (!notes)
        return std::nullopt;
    SVAttributedString copy = *notes;
    if (const qsizetype at = copy.string().indexOf(titlesMarker); at >= 0)
        copy.replaceCharacters({at, titlesMarker.size()}, text(slide).string());
    localize(copy);
    return copy;
}

SVAttributedString SVLocalizedStringParser::text(const SVSlideObject &slide)
{
    SVAttributedString result;
    for (const auto &layer : slide.visualObjects()) {
        const auto textLayer = std::dynamic_pointer_cast<SVTextObject>(layer);
        if (!textLayer)
            continue;
        if (const std::optional<SVAttributedString> rendered = textLayer->textForRendering()) {
            if (!result.isEmpty())
                result.append(QStringLiteral("\n"));
            result.append(*rendered);
        }
    }
    return result;
}

QHash<QString, QString> SVLocalizedStringParser::argumentsWithTokenString(const QString &tokenString)
{
    QHash<QString, QString> arguments;
    const QRegularExpression &argument = argumentPattern();
    if (!argument.isValid())
        return arguments;
    for (auto matches = argument.globalMatch(tokenString); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        if (match.lastCapturedIndex() < 2 || match.capturedStart(1) < 0 || match.capturedStart(2) < 0)
            continue;
        arguments.insert(match.captured(1), match.captured(2));
    }
    return arguments;
}

QStringList SVLocalizedStringParser::preferredLanguageCodes()
{
    QStringList codes;
    for (QString language : platform::Localization::shared().languages()) {
        language.replace(u'-', u'_');
        const QString code = language.section(u'_', 0, 0).toLower();
        if (!code.isEmpty() && code != u"c" && !codes.contains(code))
            codes.append(code);
    }
    return codes;
}

QString SVLocalizedStringParser::preferredLanguageCode(const QStringList &availableCodes)
{
    for (const QString &code : preferredLanguageCodes()) {
        if (availableCodes.contains(code))
            return code;
    }
    return QString(fallbackLanguageCode);
}
