#pragma once

#include "HVMediaBrowserObject.h"
#include "SVDraggedFile.h"

#include <QMimeData>
#include <memory>
#include <vector>

// A media browser item dropped like a file from the file manager.
class SVMediaBrowserDraggedFile : public SVDraggedFile {
public:
    explicit SVMediaBrowserDraggedFile(std::shared_ptr<const HVMediaBrowser::Object> object);

    const std::shared_ptr<const HVMediaBrowser::Object> &object() const { return m_object; }

    QString identifier() const override { return m_object->identifier(); }
    std::optional<QString> uti() const override { return m_object->localFileUTI(); }
    // Whatever its file, a browser item is never a route.
    bool isTrackType() const override { return false; }
    // Once the browser has made the file local: its URL with the item's metadata (empty when it has none).
    // The browser's error when it cannot.
    SVPromise<Local> local() const override;
    platform::PlistDictionary mediaMetadata() const override;
    // A snippet: its "slideCount" entry when that is an integer, else 0; a sound 0; anything else 1.
    qint64 slideCount() const override;

private:
    std::shared_ptr<const HVMediaBrowser::Object> m_object;
};

// The drag of media browser items inside the program: the items themselves travel with the drag, under
// a private format that no other program reads.
class SVMediaBrowserMimeData : public QMimeData {
public:
    using Objects = std::vector<std::shared_ptr<const HVMediaBrowser::Object>>;
    static const QString format;

    explicit SVMediaBrowserMimeData(Objects objects);
    const Objects &objects() const { return m_objects; }

private:
    Objects m_objects;
};
