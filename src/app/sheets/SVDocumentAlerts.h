#pragma once

#include "SVAuthoringDocumentHooks.h"

#include <QString>

class QWidget;

// The alerts a document window shows about saving and about the slideshow's media, over the window (none: on
// their own). Each runs through SVMacModalPrompts, under the identifier tests answer it by.
namespace documentalerts {

// Before a save while media files are missing: save anyway, locate them first, or cancel.
SVAuthoringDocumentHooks::MissingMediaChoice askBeforeSavingWithMissingMedia(QWidget *window);
// Before a save onto a slow volume: true to save anyway.
bool confirmSaveToSlowVolume(QWidget *window);
// After opening a slideshow whose media files are missing: true when the user wants to locate them.
bool askToLocateMissingMedia(QWidget *window);
// Messages with an OK button: the message of an undo step that could not be undone, and why an autosave failed.
void showUndoMessage(QWidget *window, const QString &message);
void showAutosaveError(QWidget *window, const QString &message);

} // namespace documentalerts
