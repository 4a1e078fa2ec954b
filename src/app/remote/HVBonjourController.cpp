#include "HVBonjourController.h"

#include "platform/foundation/LogCategories.h"

HVBonjourController &HVBonjourController::shared()
{
    static HVBonjourController controller;
    return controller;
}

void HVBonjourController::send(const QByteArray &data)
{
    // The data may carry secrets (the remote control's pairing key): only its size is logged.
    platform::logGeneral().debug(
        [&] { return QStringLiteral("HVBonjourController.send(data:) %1 bytes").arg(data.size()); });
    // Nobody connected is the usual case (the remote is not in use), not a fault.
    if (connectedPeerCount() == 0) {
        platform::logGeneral().debug(QStringLiteral("HVBonjourController.send(data:) connectedPeers is empty"));
        return;
    }
}
