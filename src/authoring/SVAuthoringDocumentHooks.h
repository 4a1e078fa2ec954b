#pragma once

#include "layers/SVMapType.h"

#include "platform/maps/MapRect.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

class SVProgress;

// What the authoring document asks of its window and of the application; the document window fills them
// in. A hook left empty takes the answer a document without a window gets (noted at each).
struct SVAuthoringDocumentHooks {
    enum class MissingMediaChoice { saveAnyway, locateMissingFiles, cancel };

    // Asked before an explicit full save while media files are missing. Empty: saves anyway.
    std::function<MissingMediaChoice()> askBeforeSavingWithMissingMedia;
    // Opens the assistant that locates missing media files. Empty: nothing opens.
    std::function<void()> showMissingMediaAssistant;
    // Asked before saving into a folder whose volume has no hard links: true saves anyway. Empty: saves.
    std::function<bool(const QUrl &folder)> confirmSaveToSlowVolume;
    // After opening a package whose media files are missing: the alert that offers to locate them.
    // Empty: not shown.
    std::function<void()> showMissingMediaAlert;
    // Shows a message about the undo history (a refused Undo or Redo). Empty: logged only.
    std::function<void(const QString &message)> showUndoMessage;
    // Tells the user that an autosave failed, with the cause. Empty: logged only.
    std::function<void(const QString &message)> showAutosaveError;
    // The save progress of a full package write, shown and hidden on the writing thread. Empty: none.
    std::function<void(const std::shared_ptr<SVProgress> &progress)> showSaveProgress;
    std::function<void()> hideSaveProgress;
    // Stops a running playback of the document at once, before it closes. Empty: nothing plays.
    std::function<void()> stopPlayback;
    // Usage events ("document.save", "document.close"). Empty: not reported.
    std::function<void(const QString &name, const QVariantMap &properties)> reportEvent;
    // The picture of a map made without the map assistant (a GPX track inserted or dropped as a map), drawn
    // as the assistant's OK draws one: the area in map points, in the map type's style, for a stage of the
    // size. Called on any thread; a null image where it cannot draw. Empty, or null: the map gets a plain
    // picture in its style's colour.
    std::function<QImage(const platform::MapRect &area, SVMapType type, const QSizeF &stage)> drawMapPicture;
};
