#pragma once

#include "SVPromise.h"

#include "platform/coding/PlistDictionary.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace HVMediaBrowser {

// An item of the media browser: what a drop needs of it. Its local file may first have to be made
// (fetched, exported), so it comes as a promise; the metadata is read on the main thread.
class Object {
public:
    virtual ~Object() = default;

    virtual QString identifier() const = 0;
    // The type identifier of the item's local file.
    virtual QString localFileUTI() const = 0;
    virtual SVPromise<QUrl> localFileURL() const = 0;
    virtual std::optional<platform::PlistDictionary> metadata() const = 0;
};

} // namespace HVMediaBrowser
