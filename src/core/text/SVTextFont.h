#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// A font of a styled text: family, size in points and the two traits the text controls offer. Stored
// archives name fonts by their PostScript-style name ("DejaVuSans-BoldOblique"); the family is matched
// against the installed families with the blanks removed.
class SVTextFont {
public:
    QString family;
    double pointSize = 12.0;
    bool bold = false;
    bool italic = false;

    bool operator==(const SVTextFont &) const = default;

    // "Family-Bold", "Family-Italic", "Family-BoldItalic" or "Family", without blanks in the family.
    QString postScriptName() const;
    // "Regular", "Bold", "Italic" or "Bold Italic".
    QString faceName() const;
    // The same font in a face of that kind; unknown faces change nothing.
    void setFaceName(const QString &face);
    // The family found in the name (an installed family when one matches), traits from its style part.
    static SVTextFont fromName(const QString &name, double pointSize);
    // The drawing font at `pointSize` points (pixels at 72 dots per inch); design metrics, so that layout
    // does not depend on the drawing scale.
    QFont toQFont() const;
    static SVTextFont fromQFont(const QFont &font);

    // Whether an installed family matches the font name (a family or a PostScript-style name).
    static bool isInstalled(const QString &fontName);
    // The installed family a font name refers to; empty when none does.
    static QString installedFamily(const QString &fontName);
};
