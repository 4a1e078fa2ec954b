/*
 * Shows one text property of the slideshow settings and asks for a new bitmap when that property
 * changes. Each leaf class only supplies a key; the shared base uses it both to subscribe and to
 * read the value. The change callback carries no text: it schedules an update, and rendering reads
 * the settings again.
 */
#include "SVTextTokenObserverSettings.h"

#include "document/SVDocument.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/KVO.h"
#include "platform/foundation/KeyValueError.h"

// This is the document, although the key-value subscription below is made on its settings object.
std::shared_ptr<platform::Object> SVTextTokenObserverSettings::observedObject() const
{
    return document();
}

std::shared_ptr<SVSettings> SVTextTokenObserverSettings::settings() const
{
    const std::shared_ptr<SVDocument> owner = document();
    return owner ? owner->settings() : nullptr;
}

void SVTextTokenObserverSettings::installObservers()
{
    SVTextTokenObserver::installObservers();
    const std::shared_ptr<SVSettings> observed = settings();
    const std::optional<QString> key = keypath();
    if (!document() || !observed || !key)
        return;
    // The subscription is stored in this object's own observers(), so a strong capture would form
    // a cycle and keep the observer alive for good.
    std::weak_ptr<SVTextTokenObserverSettings> weak = weakSelf<SVTextTokenObserverSettings>();
    observers().push_back(platform::Cancellable::holding(platform::KVO(
        observed, *key, platform::KVO::Option::newValue, [weak](platform::Object &, const platform::KeyValueChange &) {
            if (const auto self = weak.lock())
                self->setNeedsUpdateBitmapImage(defaultUpdateDelay);
        })));
}

QString SVTextTokenObserverSettings::renderedStringForTokenString() const
{
    const QString fallback = localizedTokenName();
    const std::shared_ptr<SVSettings> observed = settings();
    const std::optional<QString> key = keypath();
    if (!observed || !key)
        return fallback;
    QString value;
    // A key the settings cannot resolve raises an error; catching it here lets the text draw with
    // the display name instead of failing.
    try {
        value = observed->value(*key).toString();
    } catch (const platform::KeyValueError &) {
        return fallback;
    }
    // Blanks are text too: only a field without characters shows the name.
    return value.isEmpty() ? fallback : value;
}

std::optional<QString> SVTextTokenObserverAuthor::keypath() const
{
    return QStringLiteral("author");
}

std::optional<QString> SVTextTokenObserverOrganization::keypath() const
{
    return QStringLiteral("organization");
}

std::optional<QString> SVTextTokenObserverCopyright::keypath() const
{
    return QStringLiteral("copyright");
}

std::optional<QString> SVTextTokenObserverEmail::keypath() const
{
    return QStringLiteral("email");
}

std::optional<QString> SVTextTokenObserverURL::keypath() const
{
    return QStringLiteral("url");
}

std::optional<QString> SVTextTokenObserverSlideshowTitle::keypath() const
{
    return QStringLiteral("title");
}

std::optional<QString> SVTextTokenObserverSlideshowSubtitle::keypath() const
{
    return QStringLiteral("subtitle");
}

// The key differs from the token's name here: the description is kept under "notes".
std::optional<QString> SVTextTokenObserverSlideshowDescription::keypath() const
{
    return QStringLiteral("notes");
}
