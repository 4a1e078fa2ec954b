/*
 * Holds the one configured upload service and turns privacy statuses into translated names. The
 * getter and setter share a single static pointer, which starts out null.
 */
#include "UploadService.h"

#include <QCoreApplication>

namespace platform::upload {

namespace {

// Returned by reference so that setConfigured() can assign to the static itself.
std::shared_ptr<UploadService> &configuredService()
{
    static std::shared_ptr<UploadService> service;
    return service;
}

} // namespace

QString localizedName(PrivacyStatus status)
{
    switch (status) {
    case PrivacyStatus::privateVideo:
        return QCoreApplication::translate("UploadService", "Private");
    case PrivacyStatus::unlisted:
        return QCoreApplication::translate("UploadService", "Unlisted");
    case PrivacyStatus::publicVideo:
        return QCoreApplication::translate("UploadService", "Public");
    }
    // Reached only by a value outside the enumerators; gives a null string.
    return {};
}

std::shared_ptr<UploadService> UploadService::configured()
{
    return configuredService();
}

void UploadService::setConfigured(std::shared_ptr<UploadService> service)
{
    configuredService() = std::move(service);
}

} // namespace platform::upload
