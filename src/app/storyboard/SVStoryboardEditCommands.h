#pragma once

#include "SVAuthoringSlideshowController.h"

#include "pasteboard/SVPasteboardItem.h"

#include "platform/widgets/HVMenuItemHandler.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class QClipboard;
class QMimeData;
class QWidget;
class SVAudioObject;
class SVAudioWaveformBuffer;
class SVDocument;
class SVMacDocumentViewController;
class SVMediaObject;
class SVSlideObject;
class SVVisualObject;

// The storyboard's Edit commands over a document: cut, copy, paste, paste on top and delete of the selected
// slides, layers and audio items. Copy writes pasteboard items to the system clipboard, so that another
// window or another running copy of the program pastes them; every change goes through the authoring
// controller and is one named undo step. Main thread only.
class SVStoryboardEditCommands {
public:
    using DeleteMode = SVAuthoringSlideshowController::DeleteMode;

    // What the commands need of the pane they serve.
    struct Environment {
        // The window the locked-items alert and messages stand over; none: they stand alone.
        QPointer<QWidget> window;
        // Tells the user what a paste left out and why; unset: a message box over the window.
        std::function<void(const QString &message)> tellProblem;
        // The waveform an audio item's view has loaded; unset or none: the item has no view.
        std::function<std::shared_ptr<SVAudioWaveformBuffer>(const SVAudioObject &audio)> waveformBuffer;
        // The storyboard's layout changed from the slide at the index on (a paste, a deletion).
        std::function<void(qsizetype fromSlideIndex)> layoutDidChange;
    };

    // From this many selected slides on a deletion shows the "Deleting" window first.
    static constexpr qsizetype progressWindowSlideCount = 11;

    SVStoryboardEditCommands(std::shared_ptr<SVDocument> document, Environment environment);
    // Over the pane's document, telling problems through the document window (else a message box).
    static Environment environmentOf(const SVMacDocumentViewController &pane);

    // "edit.cut", "edit.copy", "edit.paste", "edit.paste-on-top", "edit.delete", in this order, each over the
    // commands that `commands` gives at the moment (none: the item is disabled and does nothing).
    static HVMenuItemHandlers menuItemHandlers(std::function<std::optional<SVStoryboardEditCommands>()> commands);

    // At least one slide, layer or audio item is selected.
    bool hasSelectedObjects() const;
    bool canCut() const { return hasSelectedObjects(); }
    bool canCopy() const { return hasSelectedObjects(); }
    bool canDelete() const { return hasSelectedObjects(); }
    // The clipboard holds slides, layers or audio items of the program.
    static bool canPaste();
    // A slide is at the playhead and the clipboard holds slides or layers (audio alone goes on no slide).
    bool canPasteOnTop() const;

    // Writes the selection to the clipboard with the playhead as clicked index and answers the items
    // written; without a controller nothing is written and the answer is empty.
    std::vector<SVPasteboardItem> copy() const;
    void cut();
    // Pastes the clipboard's slides and audio items at the playhead, as one step "Paste".
    void paste();
    // Puts the layers of the clipboard's slides and layer groups on top of the slide at the playhead, as one
    // step "Paste on Top".
    void pasteOnTop();
    // Deletes the selection as one step "Delete"; a selection with locked items asks first. From
    // progressWindowSlideCount selected slides on the "Deleting" window shows and the deletion follows
    // 0.05 s later.
    void remove();

    // The largest slide index an item from the clipboard may name or lead to: no show the program opens
    // holds more slides than its document's property list holds values divided by those of a blank slide.
    static qint64 largestSlideIndex();

    // ---- What a paste and a drop of storyboard items share ----

    struct Decoded {
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        std::vector<std::shared_ptr<SVAudioObject>> audioObjects;
        // The slide index each audio item was taken from, beside it.
        std::vector<qint64> audioSlideIndexes;
        // Slides made to carry a layer group: left out when none of their layers can be pasted.
        std::unordered_set<const SVSlideObject *> carriers;
    };
    // Slides (layer groups as new slides holding them) sorted by their recorded slide index, and audio
    // items; refused items are noted.
    Decoded decode(const std::vector<SVPasteboardItem> &items, QStringList &problems) const;
    // Brings the media of the objects into this document; an object whose media cannot be brought in is
    // left out (a slide's layers and audio items one by one), its file noted under `missing`.
    void importLayers(std::vector<std::shared_ptr<SVVisualObject>> &layers, QStringList &missing) const;
    void importSlide(SVSlideObject &slide, QStringList &missing) const;
    bool importMedia(SVMediaObject &object, QStringList &missing) const;
    // The audio items of the clipboard placed relative to the slide index, each keeping its distance from
    // the slide that was current when it was copied.
    std::vector<std::shared_ptr<SVAudioObject>> insertAudioObjects(const std::vector<SVPasteboardItem> &items,
                                                                   qsizetype slideIndex, QStringList &missing,
                                                                   QStringList &problems) const;
    // Tells the user what was left out and why; nothing when both lists are empty.
    void tell(const QStringList &problems, const QStringList &missing) const;
    // The media of an object that leaves the show (copied, dragged) stay where a paste or drop finds them.
    void keepReachable(SVVisualObject &layer) const;
    void keepReachable(const std::shared_ptr<SVAudioObject> &audio) const;

private:
    std::shared_ptr<SVAuthoringSlideshowController> controller() const;
    // The clipboard's items; a clipboard that holds the program's types but no readable items is noted.
    static std::vector<SVPasteboardItem> clipboardItems(QStringList &problems);
    void deleteNow() const;
    DeleteMode askAboutLockedItems() const;

    std::shared_ptr<SVDocument> m_document;
    std::shared_ptr<const Environment> m_environment;
};
