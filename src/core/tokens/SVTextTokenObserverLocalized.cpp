/*
 * Keeps text with localized tokens in step with the user's language. Detection, replacement and
 * the language check on installing share one flag, set by checkForTokens(), so that call must come
 * first; while the flag is off, the other two leave the text and its images alone.
 */
#include "SVTextTokenObserverLocalized.h"

#include "text/SVLocalizedStringParser.h"

#include "document/SVDocument.h"
#include "document/SVDocumentValues.h"
#include "layers/SVTextObject.h"

void SVTextTokenObserverLocalized::checkForTokens()
{
    const std::shared_ptr<SVTextObject> text = textObject();
    const std::optional<QString> characters = text ? text->string() : std::nullopt;
    setTokenDetected(SVLocalizedStringParser::stringContainsLocalizedTokens(characters));
}

void SVTextTokenObserverLocalized::replaceTokenStrings(SVAttributedString &text)
{
    if (isTokenDetected())
        SVLocalizedStringParser::localize(text);
}

void SVTextTokenObserverLocalized::installObservers()
{
    SVTextTokenObserver::installObservers();
    const std::shared_ptr<SVDocument> owner = document();
    if (!isTokenDetected() || !owner)
        return;
    // The document records the language it was saved in; a text shown in another language is drawn anew.
    if (SVDocumentValues::preferredLanguageCode() == owner->languageCode())
        return;
    if (const std::shared_ptr<SVTextObject> text = textObject(); text && isTokenDetected()) {
        text->setNeedsUpdateBitmapImage(std::chrono::milliseconds(0));
        // The thumbnail goes with the bitmap, since it too was drawn before the change of
        // language.
        text->setThumbnailFileRef(nullptr);
    }
}
