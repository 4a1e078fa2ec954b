#include "HVRemoteResourcesError.h"

HVRemoteResourcesError::HVRemoteResourcesError(Code code, const QString &message)
    : std::runtime_error(message.toStdString()), m_code(code)
{
}

HVRemoteResourcesError HVRemoteResourcesError::notEnoughSpace(const SpaceShortage &shortage)
{
    HVRemoteResourcesError error(Code::notEnoughSpace,
                                 QStringLiteral("The package needs %1 bytes in %2, where %3 bytes are free.")
                                     .arg(shortage.needed)
                                     .arg(shortage.folder)
                                     .arg(shortage.available));
    error.m_shortage = shortage;
    return error;
}
