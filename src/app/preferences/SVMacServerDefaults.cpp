/*
 * Feeds the general loader in HVServerDefaults with this program's particulars. load() passes on
 * the address, the fallback path and a filter that judges a value by its key and its type. One
 * file name serves both the address and the resource path, so the two stay in step.
 */
#include "SVMacServerDefaults.h"

#include "SVLinkKeys.h"

#include <QSet>

namespace {

const QString fileName = QStringLiteral("com.halvorn.Slidovia6.macOS.xml");

} // namespace

QUrl SVMacServerDefaults::serverURL()
{
    const QString host = QStringLiteral(SLIDOVIA_VERSION_SERVER);
    // Without a host the result is an empty QUrl, not one that has a scheme and a path but no
    // host.
    if (host.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(QStringLiteral("/") + fileName);
    return url;
}

QString SVMacServerDefaults::fallbackPath()
{
    return QStringLiteral(":/slidovia/bundle/") + fileName;
}

HVServerDefaults::Policy SVMacServerDefaults::policy()
{
    Policy policy;
    // Key and type must both fit: a string under "helpURL2" is accepted, a boolean there is
    // refused, and so is a string under "showRemoteAppStoreURL".
    policy.accepts = [](const QString &key, const platform::PlistValue &value) {
        static const QSet<QString> addresses = {
            SVLinkKeys::introVideoURL,
            SVLinkKeys::helpURL,
            SVLinkKeys::faqURL,
            SVLinkKeys::newsURL,
            SVLinkKeys::forumURL,
            SVLinkKeys::versionHistoryURL,
            SVLinkKeys::supportURL,
            SVLinkKeys::betaFeedbackURL,
            SVLinkKeys::halvornRatingSurveyURL,
            QStringLiteral("remoteAppStoreURL"),
        };
        if (addresses.contains(key))
            return value.type() == platform::PlistValue::Type::string;
        if (key == u"showRemoteAppStoreURL")
            return value.type() == platform::PlistValue::Type::boolean;
        return false;
    };
    return policy;
}

void SVMacServerDefaults::load(bool copyToUserDefaults, Completion completion)
{
    HVServerDefaults::load(serverURL(), fallbackPath(), copyToUserDefaults, std::move(completion), policy());
}
