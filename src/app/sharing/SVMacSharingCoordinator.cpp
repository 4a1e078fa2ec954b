#include "SVMacSharingCoordinator.h"

#include "pane/SVPaneContext.h"

#include "platform/foundation/LogCategories.h"

#include <QApplication>
#include <QStyle>

QIcon SVMacSharingCoordinator::icon() const
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral("document-send"));
    if (!themed.isNull())
        return themed;
    return qApp ? QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton) : QIcon();
}

void SVMacSharingCoordinator::share(const SVPaneContext &context) const
{
    if (!context.lockedDocument())
        return;
    // The sharing assistants are not there yet: the request is noted where the default log level keeps it.
    platform::logGeneral().warning(QStringLiteral("Sharing assistant requested for the kind \"%1\"").arg(kind()));
}

std::unique_ptr<SVMacSharingCoordinator> SVMacSharingCoordinator::make(const QString &kind)
{
    if (kind == QLatin1String("player"))
        return std::make_unique<SVMacSharingCoordinatorPlayer>();
    if (kind == QLatin1String("youtube"))
        return std::make_unique<SVMacSharingCoordinatorYouTube>();
    if (kind == QLatin1String("tv"))
        return std::make_unique<SVMacSharingCoordinatorTV>();
    if (kind == QLatin1String("iPad"))
        return std::make_unique<SVMacSharingCoordinatoriPad>();
    if (kind == QLatin1String("iPhone"))
        return std::make_unique<SVMacSharingCoordinatoriPhone>();
    if (kind == QLatin1String("prores"))
        return std::make_unique<SVMacSharingCoordinatorProRes>();
    if (kind == QLatin1String("custom"))
        return std::make_unique<SVMacSharingCoordinatorCustom>();
    return nullptr;
}
