#pragma once

#include "text/SVTextFont.h"

#include <QString>
#include <QStringList>
#include <optional>

// The installed fonts as the text options list and name them, read from the font database at each call.
// A font is named as stored texts name theirs: the family without blanks, then "-" and the face without
// blanks unless it is the family's regular face ("DejaVuSans", "DejaVuSans-BoldOblique").
class SVFontCatalog {
public:
    struct Member {
        QString fontName;
        QString face;
        double weight = 0.0;
        // Italic 1, condensed 2, expanded 4, summed.
        double traits = 0.0;
    };

    static QStringList families();
    // In the database's order; empty for a family that is not installed.
    static QList<Member> members(const QString &family);
    // Stable: by weight, then by traits.
    static QList<Member> sortedMembers(QList<Member> members);
    static QStringList fontNames(const QString &family);

    // The installed family and face a font name stands for; none when no installed font matches.
    struct Face {
        QString family;
        QString face;
        bool isRegular = false;
    };
    static std::optional<Face> faceOf(const QString &fontName);
    // "Family Face", or the family alone for its regular face; the name itself when it matches no font.
    static QString displayName(const QString &fontName);
    static QString faceName(const QString &fontName);
    static QString faceDisplayName(const QString &fontName);

    // The font of that family and face (one of the family's faces, or "Regular", "Bold", "Italic",
    // "Bold Italic"); none when the family is not installed or has no such face.
    static std::optional<SVTextFont> font(const QString &family, const QString &face, double size);
    // The system's general font at that size.
    static SVTextFont systemFont(double size);

private:
    static bool isRegularFace(const QString &face);
};
