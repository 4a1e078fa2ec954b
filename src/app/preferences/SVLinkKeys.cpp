/*
 * Looks up a link template in the user defaults, completes it with a topic and hands the result to
 * the desktop's URL opener; both functions treat a blank stored text as no link.
 */
#include "SVLinkKeys.h"

#include "platform/foundation/UserDefaults.h"

#include <QDesktopServices>
#include <QUrl>

bool SVLinkKeys::hasLink(const QString &key)
{
    const auto stored = platform::prefs().stringValue(key);
    return stored && !stored->trimmed().isEmpty();
}

bool SVLinkKeys::openLink(const QString &key, const QString &topic)
{
    const auto stored = platform::prefs().stringValue(key);
    if (!stored || stored->trimmed().isEmpty())
        return false;
    QString address = stored->trimmed();
    // With the topic "x", "p/%@/q" becomes "p/x/q", while "p" and "p/" both become "p/x".
    if (address.contains(QLatin1String("%@")))
        address.replace(QLatin1String("%@"), topic);
    else if (!topic.isEmpty())
        address += (address.endsWith(u'/') ? QString() : QStringLiteral("/")) + topic;
    const QUrl url(address, QUrl::StrictMode);
    // Addresses come from server-supplied defaults: only web pages are opened.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return false;
    return QDesktopServices::openUrl(url);
}
