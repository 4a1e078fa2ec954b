#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

// One posted notification: a name, the object it concerns (an identity only, never dereferenced by the
// centre) and optional user info.
struct Notification {
    QString name;
    const void *object = nullptr;
    QVariantMap userInfo;
};

} // namespace platform
