#pragma once

#include "platform/foundation/Localization.h"

#include <QString>

// A text of the start window's panes, the stage size names included: the table "SVMacDocumentChooserView".
inline QString chooserText(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacDocumentChooserView"));
}
