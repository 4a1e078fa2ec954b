#pragma once

#include "text/SVAttributedString.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <set>

class SVSlideshowTextView;

// Text formatting of the selected text layers or the text being edited, as the text options see it: the
// document's text controller does the work (see SVSlideshowTextController for the rules); the authoring
// slideshow controller, which implements this group, adds the change announcements the options observe.
// Main thread only.
class SVSlideshowTextFormattingCommands {
public:
    virtual ~SVSlideshowTextFormattingCommands() = default;

    // ---- Fonts ----

    virtual QStringList fontFamilies() const = 0;
    virtual QList<SVAttributedString> attributedFontFamilies(const QColor &color, double size) const = 0;
    virtual QStringList fontNames(const QString &family) const = 0;
    virtual QString fontDisplayName(const QString &fontName) const = 0;
    virtual QString fontFaceDisplayName(const QString &fontName) const = 0;
    virtual QString fontFaceName(const QString &fontName) const = 0;
    virtual std::optional<SVTextFont> newFont(const QString &family, const QString &face, double size) const = 0;
    virtual QStringList installedFontNames() const = 0;
    virtual QStringList usedFontNames() const = 0;
    virtual QStringList missingFontNames() const = 0;

    // ---- Target ----

    // None: the formatting goes to the selected text layers.
    virtual void routeTextFormatting(const std::shared_ptr<SVSlideshowTextView> &textView) = 0;

    // ---- Formatting values ----

    virtual std::optional<QString> fontFamily() const = 0;
    // Announces "fontFace" too: the faces on offer depend on the family.
    virtual void setFontFamily(const std::optional<QString> &family) = 0;
    virtual std::set<QString> fontFamilyValues() const = 0;
    virtual void setFontFamilyValues(const std::set<QString> &families) = 0;
    virtual std::optional<QString> fontFace() const = 0;
    virtual void setFontFace(const std::optional<QString> &face) = 0;
    virtual std::set<QString> fontFaceValues() const = 0;
    virtual void setFontFaceValues(const std::set<QString> &faces) = 0;
    virtual std::optional<double> fontSize() const = 0;
    virtual void setFontSize(const std::optional<double> &size) = 0;
    virtual std::set<double> fontSizeValues() const = 0;
    virtual void setFontSizeValues(const std::set<double> &sizes) = 0;
    virtual std::optional<QColor> textColor() const = 0;
    virtual void setTextColor(const std::optional<QColor> &color) = 0;
    virtual QList<QColor> textColorValues() const = 0;
    virtual void setTextColorValues(const QList<QColor> &colors) = 0;
    virtual int alignment() const = 0;
    virtual void setAlignment(int code) = 0;
    virtual std::set<int> alignmentValues() const = 0;
    virtual void setAlignmentValues(const std::set<int> &codes) = 0;
    virtual std::set<double> kerningValues() const = 0;
    virtual void setKerningValues(const std::set<double> &values) = 0;
    virtual std::set<double> leadingValues() const = 0;
    virtual void setLeadingValues(const std::set<double> &values) = 0;
    virtual void adjustKerning(double step) = 0;
    virtual void resetKerning() = 0;
    virtual void adjustLeading(double step) = 0;
    virtual void resetLeading() = 0;
    // Every observer reads family, face, size, colour and alignment again.
    virtual void updateTextFormattingOptions() = 0;
    virtual void updateLocalizedTextLayers() = 0;

protected:
    SVSlideshowTextFormattingCommands() = default;
    SVSlideshowTextFormattingCommands(const SVSlideshowTextFormattingCommands &) = default;
    SVSlideshowTextFormattingCommands &operator=(const SVSlideshowTextFormattingCommands &) = default;
};
