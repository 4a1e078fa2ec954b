/*
 * Turns a slide's speaker notes into a top-aligned table cell, going through an attributed string
 * that is empty when the slide or its notes are absent.
 */
#include "SVSlideObjectNotesHTML.h"

#include "SVHTMLElement.h"
#include "SVRichTextHTML.h"

#include "slideshow/SVSlideObject.h"
#include "text/SVLocalizedStringParser.h"

SVAttributedString SVSlideObjectNotesHTML::notes() const
{
    if (!slideObject)
        return SVAttributedString();
    return SVLocalizedStringParser::localizedNotes(*slideObject).value_or(SVAttributedString());
}

QString SVSlideObjectNotesHTML::body() const
{
    // Black is handed over as the text colour for paper.
    const SVRichTextHTML rich{notes(), QColor(Qt::black)};
    return svhtml::element(QStringLiteral("td"), {{QStringLiteral("valign"), QStringLiteral("top")}},
                           rich.body(QStringLiteral("notes")));
}
