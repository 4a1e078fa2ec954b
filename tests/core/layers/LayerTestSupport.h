#pragma once

#include "document/SVDocument.h"

#include <QUrl>
#include <memory>

// A document whose working directory is the folder, so that locations stored inside it are opened again
// when read back (a stored location anywhere else is only a hint).
inline std::shared_ptr<SVDocument> documentWorkingIn(const QString &folder)
{
    auto document = std::make_shared<SVDocument>();
    document->setWorkingDirectoryURL(QUrl::fromLocalFile(folder));
    return document;
}
