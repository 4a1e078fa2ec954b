// Text formatting through the authoring controller: the text controller does the work; this side adds the
// change announcements that the program's text options observe.

#include "SVAuthoringSlideshowController.h"

QStringList SVAuthoringSlideshowController::fontFamilies() const
{
    return m_textController->fontFamilies();
}

QList<SVAttributedString> SVAuthoringSlideshowController::attributedFontFamilies(const QColor &color, double size) const
{
    return m_textController->attributedFontFamilies(color, size);
}

QStringList SVAuthoringSlideshowController::fontNames(const QString &family) const
{
    return m_textController->fontNames(family);
}

QString SVAuthoringSlideshowController::fontDisplayName(const QString &fontName) const
{
    return m_textController->fontDisplayName(fontName);
}

QString SVAuthoringSlideshowController::fontFaceDisplayName(const QString &fontName) const
{
    return m_textController->fontFaceDisplayName(fontName);
}

QString SVAuthoringSlideshowController::fontFaceName(const QString &fontName) const
{
    return m_textController->fontFaceName(fontName);
}

// The result is optional, so a caller must check it before using the font.
std::optional<SVTextFont> SVAuthoringSlideshowController::newFont(const QString &family, const QString &face,
                                                                  double size) const
{
    return m_textController->newFont(family, face, size);
}

QStringList SVAuthoringSlideshowController::installedFontNames() const
{
    return m_textController->installedFontNames();
}
QStringList SVAuthoringSlideshowController::usedFontNames() const
{
    return m_textController->usedFontNames();
}
QStringList SVAuthoringSlideshowController::missingFontNames() const
{
    return m_textController->missingFontNames();
}

// Passes the view on which text is being edited to the text controller. No change is announced
// here; updateTextFormattingOptions() is the method that tells observers to read the options
// again.
void SVAuthoringSlideshowController::routeTextFormatting(const std::shared_ptr<SVSlideshowTextView> &textView)
{
    m_textController->setEditingTextView(textView);
}

// Formatting options come in two shapes: a single optional value like this one, and a collection
// such as fontFamilyValues() that can hold several values at once. Both are read from the text
// controller on each call, and nothing is cached on this side.
std::optional<QString> SVAuthoringSlideshowController::fontFamily() const
{
    return m_textController->fontFamily();
}

// A family change also affects which face is reported, so fontFace is announced although only the
// family was set. Both announcements follow the change: an observer that reads fontFace on either
// of them already sees the state after the new family was applied. Unlike setFontFamilyValues(),
// this setter does not call publishObjectWillChange().
void SVAuthoringSlideshowController::setFontFamily(const std::optional<QString> &family)
{
    m_textController->setFontFamily(family);
    willChangeValue(QStringLiteral("fontFace"));
    didChangeValue(QStringLiteral("fontFace"));
}

std::set<QString> SVAuthoringSlideshowController::fontFamilyValues() const
{
    return m_textController->fontFamilyValues();
}

// Only one family can be applied, and it is the first in the set's sort order, not the first one
// chosen: {"Helvetica", "Arial"} applies "Arial". An empty set leaves the family alone, yet the
// announcements are still sent.
void SVAuthoringSlideshowController::setFontFamilyValues(const std::set<QString> &families)
{
    if (!families.empty())
        m_textController->setFontFamily(*families.begin());
    willChangeValue(QStringLiteral("fontFace"));
    didChangeValue(QStringLiteral("fontFace"));
    publishObjectWillChange();
}

std::optional<QString> SVAuthoringSlideshowController::fontFace() const
{
    return m_textController->fontFace();
}
// The single-value setters for face, size, color and alignment only forward and announce nothing
// themselves. Their collection counterparts also call publishObjectWillChange().
void SVAuthoringSlideshowController::setFontFace(const std::optional<QString> &face)
{
    m_textController->setFontFace(face);
}
std::set<QString> SVAuthoringSlideshowController::fontFaceValues() const
{
    return m_textController->fontFaceValues();
}

// Unlike the family setter, this one hands over the whole set, so the text controller decides what
// several faces or an empty set mean. The object-wide announcement comes after the call, when the
// new state is already in place.
void SVAuthoringSlideshowController::setFontFaceValues(const std::set<QString> &faces)
{
    m_textController->setFontFaceValues(faces);
    publishObjectWillChange();
}

std::optional<double> SVAuthoringSlideshowController::fontSize() const
{
    return m_textController->fontSize();
}
void SVAuthoringSlideshowController::setFontSize(const std::optional<double> &size)
{
    m_textController->setFontSize(size);
}
std::set<double> SVAuthoringSlideshowController::fontSizeValues() const
{
    return m_textController->fontSizeValues();
}

// The set is passed on unfiltered, including an empty one, and sizes are not checked for range on
// this side.
void SVAuthoringSlideshowController::setFontSizeValues(const std::set<double> &sizes)
{
    m_textController->setFontSizeValues(sizes);
    publishObjectWillChange();
}

std::optional<QColor> SVAuthoringSlideshowController::textColor() const
{
    return m_textController->textColor();
}
void SVAuthoringSlideshowController::setTextColor(const std::optional<QColor> &color)
{
    m_textController->setTextColor(color);
}
// A list stands here where the other options use std::set, because QColor has no less-than
// operator to order a set by. The type itself thus does not rule out duplicates.
QList<QColor> SVAuthoringSlideshowController::textColorValues() const
{
    return m_textController->textColorValues();
}

void SVAuthoringSlideshowController::setTextColorValues(const QList<QColor> &colors)
{
    m_textController->setTextColorValues(colors);
    publishObjectWillChange();
}

// Alignment travels as a plain integer code that is forwarded unchanged in both directions,
// whereas the default alignment further down uses the SVTextAttributes::Alignment enum. Code that
// mixes the two has to convert.
int SVAuthoringSlideshowController::alignment() const
{
    return m_textController->alignment();
}
void SVAuthoringSlideshowController::setAlignment(int code)
{
    m_textController->setAlignment(code);
}
std::set<int> SVAuthoringSlideshowController::alignmentValues() const
{
    return m_textController->alignmentValues();
}

void SVAuthoringSlideshowController::setAlignmentValues(const std::set<int> &codes)
{
    m_textController->setAlignmentValues(codes);
    publishObjectWillChange();
}

std::set<double> SVAuthoringSlideshowController::kerningValues() const
{
    return m_textController->kerningValues();
}

// Sets absolute kerning values and announces the change, while adjustKerning() passes on a step
// and resetKerning() passes no value; those two announce nothing here.
void SVAuthoringSlideshowController::setKerningValues(const std::set<double> &values)
{
    m_textController->setKerningValues(values);
    publishObjectWillChange();
}

std::set<double> SVAuthoringSlideshowController::leadingValues() const
{
    return m_textController->leadingValues();
}

// Leading follows the same split as kerning: absolute values are announced, steps and resets are
// only forwarded.
void SVAuthoringSlideshowController::setLeadingValues(const std::set<double> &values)
{
    m_textController->setLeadingValues(values);
    publishObjectWillChange();
}

void SVAuthoringSlideshowController::adjustKerning(double step)
{
    m_textController->adjustKerning(step);
}
void SVAuthoringSlideshowController::resetKerning()
{
    m_textController->resetKerning();
}
void SVAuthoringSlideshowController::adjustLeading(double step)
{
    m_textController->adjustLeading(step);
}
void SVAuthoringSlideshowController::resetLeading()
{
    m_textController->resetLeading();
}

// Changes no value. It sends an empty will/did pair for each of the five keys so that observers
// read the options again, with the family ahead of the face. Kerning and leading have no key in
// this list, and publishObjectWillChange() is not called. A new option that is observed by key has
// to be added here.
void SVAuthoringSlideshowController::updateTextFormattingOptions()
{
    for (const char *key : {"fontFamily", "fontFace", "fontSize", "textColor", "alignment"}) {
        willChangeValue(QString::fromLatin1(key));
        didChangeValue(QString::fromLatin1(key));
    }
}

void SVAuthoringSlideshowController::updateLocalizedTextLayers()
{
    m_textController->updateLocalizedTextLayers();
}

// The defaults are read and written through functions of the text controller's class and not
// through m_textController, so they are not tied to one controller instance or to the text it is
// editing. The default setters below announce no change.
std::optional<QString> SVAuthoringSlideshowController::defaultFontFamily()
{
    return SVSlideshowTextController::defaultFontFamily();
}

void SVAuthoringSlideshowController::setDefaultFontFamily(const std::optional<QString> &family)
{
    SVSlideshowTextController::setDefaultFontFamily(family);
}

std::optional<QString> SVAuthoringSlideshowController::defaultFontFace()
{
    return SVSlideshowTextController::defaultFontFace();
}

void SVAuthoringSlideshowController::setDefaultFontFace(const std::optional<QString> &face)
{
    SVSlideshowTextController::setDefaultFontFace(face);
}

double SVAuthoringSlideshowController::defaultFontSize()
{
    return SVSlideshowTextController::defaultFontSize();
}
void SVAuthoringSlideshowController::setDefaultFontSize(double size)
{
    SVSlideshowTextController::setDefaultFontSize(size);
}
QColor SVAuthoringSlideshowController::defaultFontColor()
{
    return SVSlideshowTextController::defaultFontColor();
}

void SVAuthoringSlideshowController::setDefaultFontColor(const QColor &color)
{
    SVSlideshowTextController::setDefaultFontColor(color);
}

SVTextAttributes::Alignment SVAuthoringSlideshowController::defaultTextAlignment()
{
    return SVSlideshowTextController::defaultTextAlignment();
}

void SVAuthoringSlideshowController::setDefaultTextAlignment(SVTextAttributes::Alignment alignment)
{
    SVSlideshowTextController::setDefaultTextAlignment(alignment);
}
