#include "HVBonjourController.h"

#include "platform/foundation/LogCategories.h"

HVBonjourController &HVBonjourController::shared()
{
    static HVBonjourController controller;
    return controller;
}

void HVBonjourController::send(const QByteArray &data)
{
    platform::logGeneral().debug(
        [&] { return QStringLiteral("HVBonjourController.send(data:) ") + QString::fromUtf8(data); });
    if (connectedPeerCount() == 0) {
        platform::logGeneral().error(QStringLiteral("HVBonjourController.send(data:) connectedPeers is empty"));
        return;
    }
}
