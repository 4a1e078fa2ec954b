#include "SVFilePromiseReceiver.h"

#include "platform/foundation/SharedQueues.h"

SVFilePromiseReceiver::SVFilePromiseReceiver(const QString &identifier, const std::optional<QString> &uti)
    : SVFilePromiseReceiver(identifier, uti, SVPromise<Local>::pending())
{
}

SVFilePromiseReceiver::SVFilePromiseReceiver(const QString &identifier, const std::optional<QString> &uti,
                                             std::pair<SVPromise<Local>, SVPromise<Local>::Resolver> pending)
    : m_identifier(identifier), m_uti(uti), m_promise(pending.first), m_resolver(pending.second)
{
}

void SVFilePromiseReceiver::fileDidArrive(const QUrl &url) const
{
    platform::SharedQueues::concurrent().async([url, resolver = m_resolver] {
        resolver.fulfill(Local{url, SVDraggedFile::mediaMetadata(url)});
    });
}
