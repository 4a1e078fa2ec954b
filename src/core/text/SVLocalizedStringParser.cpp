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

// Every token begins with these characters, in any case, and ends at the first '>' after them.
const QLatin1String tokenOpening("<LOCALIZED ");

// Most texts hold no token and need no search at all.
bool mayHoldTokens(const QString &string)
{
    return string.contains(tokenOpening, Qt::CaseInsensitive);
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
    if (!mayHoldTokens(text.string()) || !tokenPattern().isValid())
        return;
    // The result is that of searching again from the beginning after every replacement, reached in one
    // pass: the text before a replaced token holds no token, so the next one begins at the earliest an
    // opening's length before the inserted value. Those characters and the value are searched again,
    // joined to the source that follows; the rest of the text is searched once.
    const QString &source = text.string();
    const qsizetype reach = tokenOpening.size() - 1;
    SVAttributedStringSplicer splicer(text);
    // Where in the result a token may begin again; none before the first value.
    std::optional<qsizetype> reopened;
    bool replaced = false;
    for (;;) {
        SVAttributedString &result = splicer.result();
        if (reopened) {
            const qsizetype tail = result.length() - *reopened;
            const QString window = result.string().mid(*reopened) + source.mid(splicer.position(), reach);
            const qsizetype at = window.indexOf(tokenOpening, 0, Qt::CaseInsensitive);
            if (at >= 0 && at < tail) {
                // The closing '>' lies in the source: neither a value nor what precedes it by less than an
                // opening can hold one after the opening.
                const qsizetype start = *reopened + at;
                const qsizetype close = source.indexOf(
                    u'>', splicer.position() + std::max<qsizetype>(0, start + tokenOpening.size() - result.length()));
                if (close < 0)
                    break;
                const QString token =
                    result.string().mid(start) + source.mid(splicer.position(), close + 1 - splicer.position());
                const SVTextAttributes attributes = result.truncate(start);
                splicer.skipTo(close + 1);
                const QString value = replacement(token);
                splicer.insert(value, attributes);
                reopened = std::max<qsizetype>(0, result.length() - value.size() - reach);
                continue;
            }
        }
        reopened.reset();
        const qsizetype found = source.indexOf(tokenOpening, splicer.position(), Qt::CaseInsensitive);
        const qsizetype close = found < 0 ? -1 : source.indexOf(u'>', found + tokenOpening.size());
        if (close < 0)
            break;
        splicer.copyTo(found);
        const SVTextAttributes attributes = splicer.attributesHere();
        splicer.skipTo(close + 1);
        const QString value = replacement(source.mid(found, close + 1 - found));
        splicer.insert(value, attributes);
        reopened = std::max<qsizetype>(0, result.length() - value.size() - reach);
        replaced = true;
    }
    if (replaced)
        text = splicer.finish();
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
    SVAttributedString text(string);
    localize(text);
    return text.string();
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
