#pragma once

#include "pane/SVMacDocumentViewController.h"

#include "engine/SVTime.h"
#include "platform/foundation/Subject.h"
#include "text/SVAttributedString.h"

#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class SVChapterObject;
class SVEnginePublicAPI;
class SVEngineProtocol;
class SVMacAuthoringDocument;
class SVSlideObject;

// The presenter's page beside full-screen playback, in the document window's stage pane: while the
// preflight runs it shows its progress, then the current slide with how far it has played, the chapters
// (a tap jumps to one) and the current and following slides with their notes. The window controller holds
// it while it shows; the document relays the engine's advances and frames to it on the main thread.
class SVMacTeleprompterViewController : public SVMacDocumentViewController {
public:
    // Whether any slide has notes (empty notes count): the teleprompter and the remote pages then list them.
    static bool anyHasNotes(const std::vector<std::shared_ptr<SVSlideObject>> &slides);
    // Whether the chapter list wants a leading "Start" entry: its first chapter begins after the first slide.
    static bool needsStartChapter(const std::vector<std::shared_ptr<SVChapterObject>> &chapters);

    // The elapsed part of the current slide as the engine reports it, not clamped. The progress bar alone
    // listens to it, so that a frame redraws the bar and nothing else.
    class SlideProgress {
    public:
        double fraction() const { return m_fraction; }
        void setFraction(double fraction);
        platform::Publisher<> &didChange() { return m_didChange; }

    private:
        double m_fraction = 0.0;
        platform::Subject<> m_didChange;
    };

    // A slide of the list: its preview and its notes, tokens resolved.
    struct SlideNote {
        QImage image;
        SVAttributedString notes;
    };
    // The current slide and at most this many less one following it.
    static constexpr int listedSlides = 12;

    SVMacTeleprompterViewController();
    // Made for the document and handed to its window controller.
    static std::shared_ptr<SVMacTeleprompterViewController>
    make(const std::shared_ptr<SVMacAuthoringDocument> &document);

    // Published: every change is announced through didChange(), on the main thread.
    const std::optional<QImage> &previewImage() const { return m_previewImage; }
    void setPreviewImage(const std::optional<QImage> &image);
    const std::vector<SlideNote> &slideNotes() const { return m_slideNotes; }
    void setSlideNotes(std::vector<SlideNote> notes);
    const std::vector<std::shared_ptr<SVChapterObject>> &chapters() const { return m_chapters; }
    void setChapters(std::vector<std::shared_ptr<SVChapterObject>> chapters);
    const std::shared_ptr<SVChapterObject> &currentChapter() const { return m_currentChapter; }
    void setCurrentChapter(const std::shared_ptr<SVChapterObject> &chapter);
    bool isPreparing() const { return m_isPreparing; }
    void setIsPreparing(bool preparing);
    double preflightProgress() const { return m_preflightProgress; }
    // Clamped to 0 … 1; a value that is no number counts as 0.
    void setPreflightProgress(double progress);
    platform::Publisher<> &didChange() { return m_didChange; }

    // Whether any slide of the show has notes (empty notes count); set by the preflight.
    bool hasSlideNotes() const { return m_hasSlideNotes; }
    const std::shared_ptr<SlideProgress> &slideProgress() const { return m_slideProgress; }
    // The engine that last reported an advance: where chapter taps go.
    const std::shared_ptr<SVEnginePublicAPI> &engine() const { return m_engine; }

    // Puts the page over the pane; none installs nothing.
    void installView(QWidget *pane);
    // Once per playback with every slide and chapter of the show, in order: notes the presence of notes
    // and publishes the chapter list on the main queue, led by a "Start" chapter when the first chapter
    // begins after the first slide.
    void preflight(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                   const std::vector<std::shared_ptr<SVChapterObject>> &chapters);

    void displayProgress(const std::shared_ptr<SVEngineProtocol> &engine, const SVTime &slideshowTime);
    // Rebuilds the page for the slide at the index; nothing changes when the document, its slideshow or
    // the slide is missing.
    void didAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex);
    // Asks the engine of the last advance to jump to the chapter's first slide (slide 0 for a chapter
    // without one); a refused jump is dropped, and before the first advance nothing happens.
    void jump(const std::shared_ptr<SVChapterObject> &chapter);

    // The texts of the page, from the table "SVMacTeleprompterViewController".
    static QString localized(const QString &key);

protected:
    QWidget *loadView() override;
    void cleanup() override;

private:
    std::optional<QImage> m_previewImage;
    std::vector<SlideNote> m_slideNotes;
    std::vector<std::shared_ptr<SVChapterObject>> m_chapters;
    std::shared_ptr<SVChapterObject> m_currentChapter;
    bool m_isPreparing = true;
    double m_preflightProgress = 0.0;
    bool m_hasSlideNotes = false;
    std::shared_ptr<SlideProgress> m_slideProgress = std::make_shared<SlideProgress>();
    std::shared_ptr<SVEnginePublicAPI> m_engine;
    platform::Subject<> m_didChange;
};
