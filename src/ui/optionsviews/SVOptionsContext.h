#pragma once

#include "controllers/SVPropertyController.h"
#include "platform/foundation/UndoGesture.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class HVColorFavorites;
class HVModifierKeys;
class QUrl;
class QWidget;
class SVAudioObjectsController;
class SVAuthoringSlideshowController;
class SVColorPickerConfig;
class SVImageObjectsController;
class SVMediaObject;
class SVModelObject;
class SVMapObject;
class SVMapObjectsController;
class SVSettings;
class SVSlideshowController;
class SVSlideshowEditingCommands;
class SVSlideshowSmartGroupCommands;
class SVSlideshowTextFormattingCommands;
class SVSlideObjectsController;
class SVTextObjectsController;
class SVTransitionObjectsController;
class SVVideoObjectsController;
namespace platform {
class UndoManager;
}

// What the document window does for the File groups of the option sections: its information about an
// object's file, a file shown in the file manager, and another file put in an object's place after asking
// the user, answering whether the object's file was replaced (false when cancelled or failed). Each may be
// unset.
struct SVMediaFileActions {
    std::function<void(const std::shared_ptr<SVMediaObject> &object)> showInfo;
    std::function<void(const QUrl &file)> reveal;
    std::function<bool(const std::shared_ptr<SVMediaObject> &object)> replace;
};

// What the document window does for the sections that reach beyond the model: the stage's mask editing
// switched on or off (nothing without a stage), an error shown to the user as the program shows its
// errors, a message with its detail, and the map assistant opened over a map layer. Each may be unset.
struct SVOptionsWindowActions {
    std::function<void(bool editing)> setEditingMask;
    std::function<void(const QString &message, const QString &detail)> presentError;
    std::function<void(const std::shared_ptr<SVMapObject> &map)> editMap;
};

// What the option sections and their controls of one document window work with: the document's undo
// manager, the modifier keys, the shared colour picker style and favourites, the document's settings, the
// authoring controller, its seven selection controllers, the transition duration controller and the
// window's media file and window actions. The options container installs one on its hosting view; a control finds it
// through its ancestors, the nearest installed one winning. The document's objects are held weakly: once
// they are gone the accessors answer none.
struct SVOptionsContext {
    std::weak_ptr<platform::UndoManager> undoManager;
    HVModifierKeys *modifierKeys = nullptr;
    SVColorPickerConfig *colorPickerConfig = nullptr;
    HVColorFavorites *colorFavorites = nullptr;
    std::weak_ptr<SVSettings> settings;
    std::weak_ptr<SVAuthoringSlideshowController> authoringController;
    std::weak_ptr<SVSlideObjectsController> slideObjectsController;
    std::weak_ptr<SVTransitionObjectsController> transitionObjectsController;
    std::weak_ptr<SVImageObjectsController> imageObjectsController;
    std::weak_ptr<SVMapObjectsController> mapObjectsController;
    std::weak_ptr<SVTextObjectsController> textObjectsController;
    std::weak_ptr<SVVideoObjectsController> videoObjectsController;
    std::weak_ptr<SVAudioObjectsController> audioObjectsController;
    std::weak_ptr<SVPropertyController<double>> transitionDurationController;
    SVMediaFileActions mediaFileActions;
    SVOptionsWindowActions windowActions;
    // Whether the layers' Effects groups list the pseudo-3D section (a preference of the program; off when
    // unset).
    std::function<bool()> showsPseudo3D;

    // Points the authoring controller and the seven selection controllers at the authoring controller's.
    void useControllersOf(const std::shared_ptr<SVAuthoringSlideshowController> &controller);

    // The authoring controller as the plain slideshow controller, and the command groups of it that the
    // sections use; none once it is gone.
    std::shared_ptr<SVSlideshowController> slideshowController() const;
    std::shared_ptr<SVSlideshowEditingCommands> editingCommands() const;
    std::shared_ptr<SVSlideshowSmartGroupCommands> smartGroupCommands() const;
    std::shared_ptr<SVSlideshowTextFormattingCommands> textFormattingCommands() const;

    // Whether the context of the widget lists the pseudo-3D section.
    static bool listsPseudo3D(const QWidget *widget);

    static void install(QWidget *widget, std::shared_ptr<const SVOptionsContext> context);
    // The context of a form over one model object, as a popover shows it: only the undo manager of the
    // object's document (none without one), so that its controls name and group their steps as the option
    // sections' do.
    static void installForObject(QWidget *widget, const SVModelObject &object);
    // The context installed nearest above or on the widget, or none.
    static std::shared_ptr<const SVOptionsContext> of(const QWidget *widget);
    // The undo manager of that context; none without a context or once its document is gone.
    static std::shared_ptr<platform::UndoManager> undoManagerOf(const QWidget *widget);

    // The action name of the undo steps that the controls below the widget make, found the same way (a
    // section names the edits of its controls); empty where none is set.
    static void setUndoName(QWidget *widget, const QString &name);
    static QString undoNameOf(const QWidget *widget);

    // One edit of a control: onBegan, the write, the undo step named after the control's section (while the
    // undo manager of its context still exists), onEnded. Either callback may be unset.
    static void performEdit(const QWidget *control, const std::function<void()> &onBegan,
                            const std::function<void()> &write, const std::function<void()> &onEnded);
};

// One press-to-release edit of a control (a drag, a slider movement) as one undo step named after the
// control's section: begin() opens the step on the undo manager of that moment and then calls onBegan;
// end() calls onEnded and closes the step. Without an undo manager the callbacks still run.
class SVOptionsEditGesture {
public:
    bool isActive() const { return m_undo.has_value(); }
    void begin(const QWidget *control, const std::function<void()> &onBegan);
    void end(const QWidget *control, const std::function<void()> &onEnded);

private:
    std::optional<platform::UndoGesture> m_undo;
};
