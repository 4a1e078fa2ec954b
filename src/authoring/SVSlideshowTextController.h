#pragma once

#include "SVSlideshowTextView.h"

#include "controllers/SVControllerProtocol.h"
#include "text/SVAttributedString.h"

#include "platform/foundation/Object.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class SVTextObject;

// The document's text formatting: font family, face, size, colour, alignment, kerning and leading of the
// text being edited on the stage (while a text view is routed here) or else of the selected text layers,
// the font lists of the text options, and the defaults for new text in the user defaults.
//
// The controller keeps no values of its own: every read is computed from its target, every change is
// written into it. A layer changes only through SVTextObject::setText(), which registers the undo step;
// changes made by one call over several layers are grouped into one step. Family, face, size, colour and
// alignment changes also become the defaults for new text; kerning and leading changes do not.
//
// Single values are none (-1 for the alignment code) when the target holds none or differing ones; value
// sets hold every value present. Setting none, an empty set, an unknown alignment code, a size that is not
// a positive number or a spacing that is not a finite number does nothing.
// Main thread only.
class SVSlideshowTextController : public platform::Object, public SVControllerProtocol {
public:
    SVSlideshowTextController() = default;
    ~SVSlideshowTextController() override = default;

    // ---- Fonts ----
    // The installed families, in the font database's order.
    virtual QStringList fontFamilies() const;
    // Each family's name drawn in a font of that family (the system font when it has none), in `color`.
    virtual QList<SVAttributedString> attributedFontFamilies(const QColor &color, double size) const;
    // The font names of a family's faces, lightest first; empty for a family that is not installed.
    virtual QStringList fontNames(const QString &family) const;
    virtual QString fontDisplayName(const QString &fontName) const;
    virtual QString fontFaceDisplayName(const QString &fontName) const;
    virtual QString fontFaceName(const QString &fontName) const;
    virtual std::optional<SVTextFont> newFont(const QString &family, const QString &face, double size) const;
    virtual QStringList installedFontNames() const;
    // Over every text layer of the slideshow, each name once, in no set order.
    virtual QStringList usedFontNames() const;
    virtual QStringList missingFontNames() const;

    // ---- Target ----
    // The text view whose text is formatted from now on; none: the selected text layers.
    virtual void routeTextFormatting(const std::shared_ptr<SVSlideshowTextView> &textView);
    virtual std::shared_ptr<SVSlideshowTextView> editingTextView() const { return m_editingTextView.lock(); }
    virtual void setEditingTextView(const std::shared_ptr<SVSlideshowTextView> &textView) { m_editingTextView = textView; }
    // The selected objects of the slideshow controller's text-layer selection, when they are all text layers.
    virtual std::vector<std::shared_ptr<SVTextObject>> selectedTextObjects() const;
    // Hands a copy of each layer's text to `edit` and assigns the result back; layers without text are skipped.
    virtual void applyToText(const std::vector<std::shared_ptr<SVTextObject>> &layers,
                             const std::function<void(SVAttributedString &)> &edit);
    // Copies each selected layer in a smart group to its group (with an authoring host only).
    virtual void updateTextSmartGroups();
    // Draws the layers with localized-text tokens again when the document's language is not the user's.
    virtual void updateLocalizedTextLayers();

    // ---- Formatting values ----
    std::optional<QString> fontFamily() const;
    void setFontFamily(const std::optional<QString> &family);
    std::set<QString> fontFamilyValues() const;
    virtual void setFontFamilyValues(const std::set<QString> &families);
    std::optional<QString> fontFace() const;
    void setFontFace(const std::optional<QString> &face);
    std::set<QString> fontFaceValues() const;
    void setFontFaceValues(const std::set<QString> &faces);
    std::optional<double> fontSize() const;
    void setFontSize(const std::optional<double> &size);
    std::set<double> fontSizeValues() const;
    void setFontSizeValues(const std::set<double> &sizes);
    std::optional<QColor> textColor() const;
    void setTextColor(const std::optional<QColor> &color);
    // Each colour once.
    QList<QColor> textColorValues() const;
    void setTextColorValues(const QList<QColor> &colors);
    // An alignment code (see alignmentCode()), -1 for none.
    int alignment() const;
    void setAlignment(int code);
    std::set<int> alignmentValues() const;
    void setAlignmentValues(const std::set<int> &codes);

    // ---- Kerning and leading (points) ----
    // The setters apply one member of the set; callers pass sets of one.
    // In a text view with a caret, kerning and leading act on the character before the caret (nothing at
    // either end of the text); resetting and adjusting the leading act on the selection exactly.
    std::set<double> kerningValues() const;
    void setKerningValues(const std::set<double> &values);
    // Adds step × (point size / 72) to each run's kerning; runs without a font count as 72 points.
    void adjustKerning(double step);
    void resetKerning();
    std::set<double> leadingValues() const;
    // Negative line spacing also narrows the line-height multiple to 1 + spacing / 200, within 0.01 … 1.
    void setLeadingValues(const std::set<double> &values);
    // Runs without a paragraph style keep none.
    void adjustLeading(double step);
    // Line spacing and line-height multiple back to 0 in every run that has a paragraph style.
    void resetLeading();

    // ---- Controller protocol ----
    std::shared_ptr<SVDocument> document() const override { return m_document.lock(); }
    // Registers the controller with the new document; none unregisters it from the old one.
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    SVControllerMode mode() const override { return m_mode; }
    void setMode(SVControllerMode mode) override { m_mode = mode; }
    bool isClosing() const override { return m_isClosing; }
    void setIsClosing(bool closing) override { m_isClosing = closing; }

    // ---- Defaults for new text (the user defaults) ----
    static const QString prefsKeyPrefix;
    static const QString fontFamilyKey;
    static const QString fontFaceKey;
    static const QString fontSizeKey;
    static const QString fontColorKey;
    static const QString alignmentKey;
    // "default-text-" followed by the key name.
    static QString prefsKey(const QString &keyName);

    // Registers family "Gill Sans", face "Regular", size 120 and alignment code 0; stored values stay.
    static void registerDefaultTextPrefs();
    // None removes the stored value, so that the registered one shows again.
    static std::optional<QString> defaultFontFamily();
    static void setDefaultFontFamily(const std::optional<QString> &family);
    static std::optional<QString> defaultFontFace();
    static void setDefaultFontFace(const std::optional<QString> &face);
    // 0 when nothing is registered or stored.
    static double defaultFontSize();
    static void setDefaultFontSize(double size);
    // White when nothing readable is stored; a colour that cannot be archived leaves the stored one.
    static QColor defaultFontColor();
    static void setDefaultFontColor(const QColor &color);
    // Left when the stored code names no alignment.
    static SVTextAttributes::Alignment defaultTextAlignment();
    static void setDefaultTextAlignment(SVTextAttributes::Alignment alignment);

    // The stable integer codes of the alignments; code 0 is the default of new text.
    static int alignmentCode(SVTextAttributes::Alignment alignment);
    static std::optional<SVTextAttributes::Alignment> alignmentFromCode(qint64 code);

private:
    std::weak_ptr<SVSlideshowTextView> m_editingTextView;
    std::weak_ptr<SVDocument> m_document;
    SVControllerMode m_mode = SVControllerMode::authoring;
    bool m_isClosing = false;
};
