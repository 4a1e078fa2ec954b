#pragma once

#include "SVMacStoryboardDropLocation.h"
#include "SVStoryboardDropFrame.h"
#include "stage/SVMacDropHandler.h"

#include "platform/coding/PlistDictionary.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SVDocument;
class SVDraggedFile;
class SVMacAuthoringDocument;
class SVMacStoryboardRootView;
class SVMediaImporter;
class SVSlideObject;
class SVVisualObject;

// The drop handlers of the storyboard's root item for dragged files, and the insertions they end in. Each
// handler is built in the storyboard's drop frame (svstoryboarddrops) and holds the root item weakly.
class SVStoryboardFileDrops {
public:
    explicit SVStoryboardFileDrops(SVMacStoryboardRootView &root);

    // A visual object made from a dropped file, at a location of the drag: a new slide, a new layer of a
    // slide or the replacement of a layer, selected, with the playhead at its slide and the step named
    // ("Insert", "Replace"). The audio locations insert nothing.
    void insert(const std::shared_ptr<SVVisualObject> &object, const SVMacStoryboardDropLocation &location);
    // One image, video or PDF file: marked where it would land while it moves; at the drop imported and
    // inserted at the smallest marked location. A failed import changes nothing and is told to the user.
    SVMacDropHandler dropSingleVisualFile();
    // Two or more image, video or PDF files: marked where they would land (filling blank slides and
    // placeholders, breaking at a chapter); at the drop imported together with a cancellable progress window
    // and inserted in order from the smallest marked location as one undo step "Insert".
    SVMacDropHandler dropMultipleVisualFiles();
    // One audio file that is not copy-protected: marked on the tracks sized by this drag's file (Alt alone
    // marks the item it would replace); at the drop imported and inserted ("Insert", its lifetime from the
    // file's duration, the track's flags) or given to the item ("Replace"). A failure is told.
    SVMacDropHandler dropSingleAudioFile();
    // One snippet file of one slide: a new slide between slides, or its layers on a slide (a discardable
    // background only at the bottom of the stack), the slide's name and chapter with them; "Insert" and
    // didInsertSnippet once it is in. A snippet that cannot be read is told and changes nothing.
    SVMacDropHandler dropSingleSlideSnippetFile();
    // Several snippet files, or one of several slides: every slide of them in order as new slides from the
    // smallest marked slide index, as one step "Insert"; the first snippet that cannot be read is told and
    // nothing goes in.
    SVMacDropHandler dropMultipleSnippetFiles();
    // One music snippet of the media browser (one audio item of two or more slides over as many slides or
    // more, one layer): marked on the music track from the first free slide at or after the pointer, or in
    // place of the audio item under it; at the drop its slides are laid over the show from there
    // (insertMusicSnippet) as one step "Insert". A snippet that cannot be read, or that does not hold the
    // one audio item its metadata promised, is told and changes nothing.
    SVMacDropHandler dropSingleMusicSnippetFile();
    // The music snippet's slides (not in the show) laid over the show's slides from the location's slide on,
    // the music on the location's track (an audio item replaced goes), slides beyond the end added, as one
    // undo group; the inserted objects selected and the playhead at the first slide, then didInsertSnippet and
    // didInsertMusicSnippet. The slide timing follows the music's audio markers when the preference says so
    // and Alt was up at the drop, or when it says not and Alt was down. Throws documentIsClosing, or
    // invalidLocation (nothing changed) when the location is no audio location or its slide or item is gone.
    void insertMusicSnippet(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                            const SVMacStoryboardDropLocation &location, bool altAtDrop = false);
    static const QString didInsertMusicSnippet;
    // The first slide of the snippet at the location, as one group; false when nothing went in. Throws what
    // the snippet's import throws.
    bool insertSnippetData(const SVDocument &snippet, const SVMacStoryboardDropLocation &location);
    // The localized-text tokens of the slide's and its chapter's name and notes, replaced.
    static void localizeSlideObject(SVSlideObject &slide);
    static const QString didInsertSnippet;
    // A song under copy protection, which no one can play.
    static bool isProtectedAudioFile(const SVDraggedFile &file);
    // The duration under "duration" of the file's metadata, else read from the local file.
    static std::optional<double> audioDuration(const platform::PlistDictionary &metadata, const QUrl &url);

private:
    // The authoring document and its window's media importer, either none when missing.
    std::pair<std::shared_ptr<SVMacAuthoringDocument>, std::shared_ptr<SVMediaImporter>> importTarget() const;
    // Imports the file and inserts a new audio item with the lifetime, or, without one, gives the item on
    // the track at the slide the file; false when the import cannot start.
    bool dropAudioFile(const std::shared_ptr<SVDraggedFile> &file, qint64 trackIndex, qint64 slideIndex,
                       std::optional<qint64> lifetime);
    // What a drop of dragged files starts from when it is performed: the authoring document, its window's media
    // importer, the dragged files (one at least) and the smallest marked location (DropLocation order); none
    // when any of them is missing.
    struct FileDrop {
        std::shared_ptr<SVMacAuthoringDocument> owner;
        std::shared_ptr<SVMediaImporter> importer;
        std::vector<std::shared_ptr<SVDraggedFile>> files;
        SVMacStoryboardDropLocation location;
    };
    std::optional<FileDrop> fileDrop() const;
    // What a drop of files does with its parts and the drag at the drop; its answer is the drop's.
    using Perform = std::function<bool(const FileDrop &, const SVMacDraggingInfo &)>;
    // A handler of dragged files in the drop frame, taking and marking them as `recognizeFiles` and `locate`
    // say. At the drop, while the root item lives and the drop has all its parts, they go to the perform
    // that `makePerform` made from the start's handles (it may set the handler's other steps too).
    // Opens the drop's one snippet and, while the root item lives, inserts it with `insert`, which throws what
    // cannot be read and answers whether anything went in; what went in is the step "Insert", after which
    // `inserted` runs. A failure is told under the handler's name and changes nothing.
    bool dropOneSnippet(const FileDrop &drop, const QString &name, const std::weak_ptr<bool> &alive,
                        const std::function<bool(const SVDocument &)> &insert,
                        const std::function<void()> &inserted = {});
    SVMacDropHandler fileDropHandler(const QString &name, const SVMacStoryboardRootView::FileRecognizer &recognizeFiles,
                                     const SVMacStoryboardRootView::Locate &locate,
                                     const std::function<Perform(svstoryboarddrops::Start &)> &makePerform);

    SVMacStoryboardRootView &m_root;
};
