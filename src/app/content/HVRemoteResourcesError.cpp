#include "HVRemoteResourcesError.h"

HVRemoteResourcesError::HVRemoteResourcesError(Code code, const QString &message)
    : std::runtime_error(message.toStdString()), m_code(code)
{
}
