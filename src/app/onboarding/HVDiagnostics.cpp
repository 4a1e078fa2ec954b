#include "HVDiagnostics.h"

#include "preferences/SVAppPreferences.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"

HVDiagnostics &HVDiagnostics::shared()
{
    static HVDiagnostics diagnostics;
    return diagnostics;
}

bool HVDiagnostics::Permissions::wasAsked() const
{
    return platform::prefs().checkedValue(SVAppPreferences::shared().diagnosticsWasAsked).toBool();
}

void HVDiagnostics::Permissions::setWasAsked(bool asked)
{
    platform::prefs().setValue(SVAppPreferences::shared().diagnosticsWasAsked, asked);
}

bool HVDiagnostics::Permissions::isGranted() const
{
    return platform::prefs().checkedValue(SVAppPreferences::shared().diagnosticsIsGranted).toBool();
}

void HVDiagnostics::Permissions::setGranted(bool granted)
{
    platform::prefs().setValue(SVAppPreferences::shared().diagnosticsIsGranted, granted);
}

void HVDiagnostics::reportEvent(const QString &name, const QVariantMap &properties)
{
    QString line = QStringLiteral("usage event ") + name;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        line += QStringLiteral("    %1=%2").arg(it.key(), it.value().toString());
    platform::logGeneral().debug(line);
}
