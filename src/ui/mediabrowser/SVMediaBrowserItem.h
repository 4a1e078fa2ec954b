#pragma once

#include "import/HVMediaBrowserObject.h"

#include "platform/mediabrowser/Object.h"

#include <QMimeData>
#include <memory>
#include <vector>

// A browser object as a drop reads it: its file is local already, its type comes from the file, its metadata
// are those the browser loaded.
class SVMediaBrowserItem : public HVMediaBrowser::Object {
public:
    explicit SVMediaBrowserItem(std::shared_ptr<const platform::mediabrowser::Object> object);

    const std::shared_ptr<const platform::mediabrowser::Object> &object() const { return m_object; }

    QString identifier() const override { return m_object->identifier(); }
    QString localFileUTI() const override;
    // The file, or an error for an object without one.
    SVPromise<QUrl> localFileURL() const override;
    std::optional<platform::PlistDictionary> metadata() const override;

private:
    std::shared_ptr<const platform::mediabrowser::Object> m_object;
};

// The drag of browser objects: the objects themselves for the program's own views, their files as a URI list
// for other programs. Objects without a local file travel in-process only.
QMimeData *makeMediaBrowserMimeData(const std::vector<std::shared_ptr<platform::mediabrowser::Object>> &objects);
