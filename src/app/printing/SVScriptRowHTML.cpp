/*
 * Sets a slide's thumbnail and notes side by side in a one-row table, inside a div whose class
 * marks the row to stay on one page.
 */
#include "SVScriptRowHTML.h"

#include "SVHTMLElement.h"
#include "SVSlideObjectNotesHTML.h"
#include "SVSlideObjectThumbnailHTML.h"

QString SVScriptRowHTML::body() const
{
    const QString cells = SVSlideObjectThumbnailHTML{slideObject}.body() + SVSlideObjectNotesHTML{slideObject}.body();
    return svhtml::element(
        QStringLiteral("div"), {{QStringLiteral("class"), QStringLiteral("row no-page-break")}},
        svhtml::element(QStringLiteral("table"), {}, svhtml::element(QStringLiteral("tr"), {}, cells)));
}
