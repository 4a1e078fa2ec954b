/*
 * Translates between the font database's families and faces and the font names that texts store.
 * members() builds a name for each style of a family, and faceOf() goes back by comparing a given
 * name with those built names, so both directions depend on the same naming rule. The display
 * functions rest on faceOf() and fall back to the name they were given. font() takes family and
 * face directly and reduces them to the bold and italic flags of a text font.
 */
#include "SVFontCatalog.h"

#include <QFont>
#include <QFontDatabase>

#include <algorithm>

namespace {

// Key for comparing names regardless of blanks and case: "Bold Oblique" and "boldoblique" give the
// same key.
QString compact(QString text)
{
    text.remove(QLatin1Char(' '));
    return text.toLower();
}

// Answers with the database's own spelling, which the later style queries are made with; an empty
// string when nothing matches.
QString installedFamilyNamed(const QString &family)
{
    for (const QString &installed : QFontDatabase::families()) {
        if (installed.compare(family, Qt::CaseInsensitive) == 0)
            return installed;
    }
    return QString();
}

} // namespace

bool SVFontCatalog::isRegularFace(const QString &face)
{
    // The whole face name has to match: "Book" is regular, "Book Oblique" is not, since its key is
    // "bookoblique".
    static const QStringList regular{QStringLiteral("regular"), QStringLiteral("book"), QStringLiteral("roman"),
                                     QStringLiteral("normal"), QStringLiteral("plain")};
    return regular.contains(compact(face));
}

QStringList SVFontCatalog::families()
{
    return QFontDatabase::families();
}

QList<SVFontCatalog::Member> SVFontCatalog::members(const QString &family)
{
    QList<Member> result;
    const QString installed = installedFamilyNamed(family);
    if (installed.isEmpty())
        return result;
    QString familyPart = installed;
    familyPart.remove(QLatin1Char(' '));
    for (const QString &style : QFontDatabase::styles(installed)) {
        Member member;
        member.face = style;
        QString stylePart = style;
        stylePart.remove(QLatin1Char(' '));
        member.fontName = isRegularFace(style) ? familyPart : familyPart + QLatin1Char('-') + stylePart;
        member.weight = QFontDatabase::weight(installed, style);
        const QString lower = style.toLower();
        // The summands are powers of two, so each combination has its own sum: an italic face
        // named "Condensed Italic" gives 1 + 2 = 3.
        member.traits = (QFontDatabase::italic(installed, style) ? 1.0 : 0.0) +
                        (lower.contains(QLatin1String("condensed")) ? 2.0 : 0.0) +
                        (lower.contains(QLatin1String("expanded")) ? 4.0 : 0.0);
        result.append(member);
    }
    return result;
}

QList<SVFontCatalog::Member> SVFontCatalog::sortedMembers(QList<Member> members)
{
    std::stable_sort(members.begin(), members.end(), [](const Member &a, const Member &b) {
        if (a.weight != b.weight)
            return a.weight < b.weight;
        return a.traits < b.traits;
    });
    return members;
}

QStringList SVFontCatalog::fontNames(const QString &family)
{
    QStringList names;
    for (const Member &member : sortedMembers(members(family)))
        names.append(member.fontName);
    return names;
}

std::optional<SVFontCatalog::Face> SVFontCatalog::faceOf(const QString &fontName)
{
    const QString family = SVTextFont::installedFamily(fontName);
    if (family.isEmpty())
        return std::nullopt;
    const QList<Member> all = members(family);
    for (const Member &member : all) {
        // Built names hold no blanks, so a name such as "DejaVu Sans" does not match here and is
        // caught by the bare family check below. If two faces got the same name, the first in the
        // database's order wins.
        if (member.fontName.compare(fontName, Qt::CaseInsensitive) == 0)
            return Face{family, member.face, isRegularFace(member.face)};
    }
    // A bare family name stands for its regular face.
    if (compact(fontName) == compact(family)) {
        for (const Member &member : all) {
            // A family without a face that counts as regular gives no result, even when its bare
            // name is asked for.
            if (isRegularFace(member.face))
                return Face{family, member.face, true};
        }
    }
    return std::nullopt;
}

QString SVFontCatalog::displayName(const QString &fontName)
{
    const std::optional<Face> face = faceOf(fontName);
    if (!face)
        return fontName;
    return face->isRegular ? face->family : face->family + QLatin1Char(' ') + face->face;
}

QString SVFontCatalog::faceName(const QString &fontName)
{
    const std::optional<Face> face = faceOf(fontName);
    return face ? face->face : fontName;
}

QString SVFontCatalog::faceDisplayName(const QString &fontName)
{
    // The database's face names are already in the user's language where the font carries it.
    return faceName(fontName);
}

std::optional<SVTextFont> SVFontCatalog::font(const QString &family, const QString &face, double size)
{
    const QString installed = installedFamilyNamed(family);
    if (installed.isEmpty())
        return std::nullopt;
    SVTextFont result{installed, size, false, false};
    for (const QString &style : QFontDatabase::styles(installed)) {
        if (compact(style) != compact(face))
            continue;
        // The text font takes flags, not a weight: Medium (500) ends up not bold, DemiBold (600)
        // and Black both end up bold.
        result.bold = QFontDatabase::weight(installed, style) >= QFont::DemiBold;
        result.italic = QFontDatabase::italic(installed, style);
        return result;
    }
    // The generic faces of the text controls exist in every family, synthesised where needed.
    const SVTextFont probe = result;
    // Whether the face name was understood shows only in the flags: if they are the same as
    // before, the name is unknown and there is no font. "Regular" is the exception, as it rightly
    // leaves both flags off.
    result.setFaceName(face);
    if (result == probe && compact(face) != QLatin1String("regular"))
        return std::nullopt;
    return result;
}

SVTextFont SVFontCatalog::systemFont(double size)
{
    SVTextFont font = SVTextFont::fromQFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // Size and style flags from the system are overwritten, so a system font set to bold still
    // comes back plain.
    font.pointSize = size;
    font.bold = false;
    font.italic = false;
    return font;
}
