/*
 * Translates between stored font names, installed families and QFont. Names are compared in a
 * compact form, without blanks and in lower case, against a table of installed families that is
 * filled on first use and shared under a lock. installedFamily does this lookup, and both
 * isInstalled and fromName build on it. Traits travel as a style suffix after the last dash:
 * postScriptName writes it and fromName reads it back.
 */
#include "SVTextFont.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

QString withoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

// Font names are looked up for every run and every stored text; the installed families do not change
// while the program runs.
QHash<QString, QString> familiesByCompactName()
{
    static QMutex lock;
    static QHash<QString, QString> families;
    const QMutexLocker guard(&lock);
    // Emptiness is the only sign that the table is unfilled, so a call that finds no families
    // leaves the next one to ask again.
    if (families.isEmpty()) {
        for (const QString &family : QFontDatabase::families())
            families.insert(withoutBlanks(family).toLower(), family);
    }
    // Copied while the lock is still held. The copy shares its data with the table, so it is cheap
    // and callers search it without locking.
    return families;
}

} // namespace

QString SVTextFont::postScriptName() const
{
    QString name = withoutBlanks(family);
    if (bold && italic)
        name += QStringLiteral("-BoldItalic");
    else if (bold)
        name += QStringLiteral("-Bold");
    else if (italic)
        name += QStringLiteral("-Italic");
    return name;
}

QString SVTextFont::installedFamily(const QString &fontName)
{
    const QHash<QString, QString> families = familiesByCompactName();
    const QString whole = withoutBlanks(fontName).toLower();
    // The whole name goes first, so that a family with a dash of its own is not cut.
    // "DejaVuSans-Bold" misses here, then "dejavusans" finds "DejaVu Sans" below.
    if (const auto found = families.find(whole); found != families.end())
        return *found;
    const qsizetype dash = fontName.lastIndexOf(QLatin1Char('-'));
    if (dash > 0) {
        if (const auto found = families.find(withoutBlanks(fontName.left(dash)).toLower()); found != families.end())
            return *found;
    }
    return QString();
}

bool SVTextFont::isInstalled(const QString &fontName)
{
    return !installedFamily(fontName).isEmpty();
}

SVTextFont SVTextFont::fromName(const QString &name, double pointSize)
{
    SVTextFont font;
    font.pointSize = pointSize;
    QString familyPart = name;
    QString style;
    const qsizetype dash = name.lastIndexOf(QLatin1Char('-'));
    // A name spelled exactly like an installed family stays whole, dash included. A leading dash
    // is no separator, as it would leave an empty family.
    if (dash > 0 && installedFamily(name) != name) {
        familyPart = name.left(dash);
        style = name.mid(dash + 1).toLower();
    }
    // Substrings count, so "boldoblique" sets both traits and "semibold" is taken as bold.
    font.bold = style.contains(QLatin1String("bold")) || style.contains(QLatin1String("black")) ||
                style.contains(QLatin1String("heavy"));
    font.italic = style.contains(QLatin1String("italic")) || style.contains(QLatin1String("oblique"));
    const QString installed = installedFamily(familyPart);
    // A family that is not installed keeps the spelling of the name, so the stored choice is not
    // lost.
    font.family = installed.isEmpty() ? familyPart : installed;
    return font;
}

QFont SVTextFont::toQFont() const
{
    QFont font(family);
    font.setPointSizeF(pointSize > 0.0 ? pointSize : 12.0);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

SVTextFont SVTextFont::fromQFont(const QFont &font)
{
    SVTextFont result;
    result.family = font.family();
    // QFont answers -1 for a size that was set in pixels; the default of 12 stands in for it.
    result.pointSize = font.pointSizeF() > 0.0 ? font.pointSizeF() : 12.0;
    result.bold = font.bold();
    result.italic = font.italic();
    return result;
}

QString SVTextFont::faceName() const
{
    if (bold && italic)
        return QStringLiteral("Bold Italic");
    if (bold)
        return QStringLiteral("Bold");
    if (italic)
        return QStringLiteral("Italic");
    return QStringLiteral("Regular");
}

void SVTextFont::setFaceName(const QString &face)
{
    const QString lower = face.toLower();
    const bool isBold = lower.contains(QLatin1String("bold"));
    const bool isItalic = lower.contains(QLatin1String("italic")) || lower.contains(QLatin1String("oblique"));
    // Families name their plain face in several ways.
    static const QStringList plain{QStringLiteral("regular"), QStringLiteral("book"), QStringLiteral("roman"),
                                   QStringLiteral("normal"), QStringLiteral("plain")};
    // Plain names must match in full, the others by substring. "Regular" clears both traits, while
    // "Light" returns here and leaves them as they were.
    if (!isBold && !isItalic && !plain.contains(lower))
        return;
    bold = isBold;
    italic = isItalic;
}
