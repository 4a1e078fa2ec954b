#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;
class SVFileRef;
class SVModelObject;

namespace sveditors {

// The media file actions of a layer or an audio item. A chosen file is imported into the package and becomes
// the working file, its path the identifier, its metadata read by its kind; a file that gives no original
// reference keeps the one there is. The panels offer the owner's kind of media only: movies for a video layer,
// sounds for an audio item, pictures for any other layer. Nothing changes when the panel is cancelled; a file of
// another kind, or one whose import fails, changes nothing either and is logged as an error step of the undo log.
void replaceMediaFile(const std::shared_ptr<SVModelObject> &owner, QWidget *window);
void selectOriginalFileRef(const std::shared_ptr<SVModelObject> &owner, QWidget *window);
// The plus of the settings' background and foreground rows: a picture imported into the package becomes the
// property's file.
std::function<void(const std::shared_ptr<SVModelObject> &, QWidget *)> replaceSettingsFile(const QString &key);
// Saves a copy of the referenced file where the user chooses; a copy that fails says why in a message.
void exportShowingFailure(const SVFileRef &ref, const QString &title, QWidget *window);

} // namespace sveditors
