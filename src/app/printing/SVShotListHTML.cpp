/*
 * Produces the HTML fragment of the printed shot list: the hidden text layers' strings are
 * gathered first, then turned into list items and set below the headings in one div.
 */
#include "SVShotListHTML.h"

#include "SVHTMLElement.h"
#include "SVScriptHTML.h"

#include "layers/SVTextObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/Localization.h"

QString printedLayoutHeader(const QString &title, const QString &layoutKey, const QString &english)
{
    // The key picks the translation, and the English name goes along as the last argument.
    const QString name = platform::localized(layoutKey, QStringLiteral("SVMacPrintingViewController"),
                                             QStringLiteral("-custom"), QString(), english);
    return title.isEmpty() ? name : title + u' ' + name;
}

QString SVShotListHTML::header() const
{
    return printedLayoutHeader(title, QStringLiteral("Layout.shotList"), QStringLiteral("Shot List"));
}

QStringList SVShotListHTML::shotList() const
{
    QStringList shots;
    for (const auto &slide : slideObjects) {
        for (const auto &layer : slide->visualObjects()) {
            // The cast gives null for a layer of another kind, so pictures and the like drop out
            // here. A text layer without a text is skipped too, because the pointer is
            // dereferenced next.
            const auto text = std::dynamic_pointer_cast<SVTextObject>(layer);
            if (text && text->hidden() && text->text())
                shots << text->text()->string();
        }
    }
    return shots;
}

QString SVShotListHTML::body() const
{
    QString items;
    // With no hidden texts this stays empty and the headings are followed by an empty list.
    for (const QString &shot : shotList())
        items += svhtml::textElement(QStringLiteral("li"), shot,
                                     {{QStringLiteral("class"), QStringLiteral("no-page-break")}});
    return svhtml::element(QStringLiteral("div"), {},
                           printedDocumentHeadings(header(), subtitle, description) +
                               svhtml::element(QStringLiteral("ul"), {}, items));
}
