/*
 * Joins the headings and one row per slide, in list order, into a single div.
 */
#include "SVScriptHTML.h"

#include "SVHTMLElement.h"
#include "SVScriptRowHTML.h"

QString printedDocumentHeadings(const QString &heading, const QString &subtitle, const QString &description)
{
    QString markup;
    if (!heading.isEmpty())
        markup += svhtml::textElement(QStringLiteral("h1"), heading);
    if (!subtitle.isEmpty())
        markup += svhtml::textElement(QStringLiteral("h2"), subtitle);
    if (!description.isEmpty())
        markup += svhtml::textElement(QStringLiteral("p"), description);
    return markup;
}

QString SVScriptHTML::body() const
{
    QString markup = printedDocumentHeadings(title, subtitle, description);
    // Without slides the div holds just the headings, and if the three texts are empty as well it
    // has no content.
    for (const auto &slide : slideObjects)
        markup += SVScriptRowHTML{slide}.body();
    return svhtml::element(QStringLiteral("div"), {}, markup);
}
