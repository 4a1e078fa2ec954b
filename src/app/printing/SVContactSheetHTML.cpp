/*
 * Joins one image cell per slide, in list order, and places them in an inner div after the
 * headings; without slides that div is empty and the headings still appear.
 */
#include "SVContactSheetHTML.h"

#include "SVContactSheetCellHTML.h"
#include "SVHTMLElement.h"
#include "SVScriptHTML.h"
#include "SVShotListHTML.h"

QString SVContactSheetHTML::header() const
{
    return printedLayoutHeader(title, QStringLiteral("Layout.contactSheet"), QStringLiteral("Contact Sheet"));
}

QString SVContactSheetHTML::body() const
{
    QString cells;
    for (const auto &slide : slideObjects)
        cells += SVContactSheetCellHTML{slide, thumbnailWidth}.body();
    return svhtml::element(QStringLiteral("div"), {},
                           printedDocumentHeadings(header(), subtitle, description) +
                               svhtml::element(QStringLiteral("div"), {}, cells));
}
