#pragma once

#include "SVPromise.h"

#include "platform/coding/PlistDictionary.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class SVProgress;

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

// The progress that loading work of the browser reports into: a view taking dropped items sets its own
// progress here while the drop runs, and clears it (none) when it ends. Each item made local counts one unit
// of it. Main thread only.
std::shared_ptr<SVProgress> globalParent();
void setGlobalParent(std::shared_ptr<SVProgress> progress);

} // namespace HVMediaBrowser
