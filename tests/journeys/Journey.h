#pragma once

// What the journeys share: the real program on a desktop of its own, and the few things a user of Slidovia
// does and looks at in every journey. Places on the screen are those of the 1600 × 1000 desktop.

#include "JourneyDriver.h"
#include "PackageContents.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace journey {

// The test picture: red above blue, with a lime block in its top-left corner, so that a picture turned
// upside down or mirrored shows at once.
inline const QColor pictureTop{255, 0, 0};
inline const QColor pictureBottom{0, 0, 255};
inline const QColor pictureCorner{0, 255, 0};
// The second picture of the two-slide shows: yellow all over.
inline const QColor pictureYellow{255, 255, 0};
// Writes it as PNG, or as JPEG with noise in it (as a photo has) when `path` ends in .jpg.
void writeTestPicture(const QString &path, QSize size = {1600, 900});
// Whether `image` shows the test picture upright within `area` (all of it when null): red above blue, the
// lime corner at the top left of the two. Pixels are sampled every `step` pixels.
::testing::AssertionResult showsTestPictureUpright(const QImage &image, QRect area = {}, int step = 2);

// A click track as a tone generator makes it: a beep of a tenth of a second every half second (120 bpm) from
// the start, `seconds` long, as a mono WAV.
void writeBeeps(const QString &path, double seconds);

// How many pixels of the area are light, as text and marks on the dark sidebar are.
int lightPixels(const QImage &image, QRect area);

// The sharing assistant's forward button (Continue, then Done) at the right end of its button row: lit while
// it can be pressed, which it cannot while the movie renders.
QRect sharingForwardButton(const TopLevel &sheet);

// Where things are in the document window, measured from its client area.
struct DocumentLayout {
    explicit DocumentLayout(const TopLevel &window);
    QPoint fileMenu;   // the File title of the menu bar
    QRect menuDrop;    // where a menu of the menu bar opens, over the stage's empty margin
    QRect stagePane;   // the stage with its margins
    QRect stageCanvas; // the stage pane above the controls that may lie over its lower edge
    QPoint playPause;  // the buttons under the stage
    QPoint stop;
    QPoint addText;
    QPoint emptyStageMargin; // a place on the stage pane beside the stage
    QRect storyboard;
    QRect statusBar;
};

class Journey : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program; at most one runs at a time.
    void start(const QStringList &arguments = {});
    // Waits for the program to end by itself and expects it to end well: status 0 and no word of a crash.
    void expectCleanExit(std::chrono::milliseconds limit = 60s);

    // A top-level window that `matches`; gives up early when the program has ended.
    std::optional<TopLevel> waitForTopLevel(const std::function<bool(const TopLevel &)> &matches,
                                            std::chrono::milliseconds limit);
    // The chooser (no decoration of the window manager), the document window (large, decorated) and a
    // prompt (small, decorated).
    std::optional<TopLevel> waitForChooser(std::chrono::milliseconds limit = 30s);
    std::optional<TopLevel> waitForDocumentWindow(std::chrono::milliseconds limit = 30s);
    std::optional<TopLevel> waitForPrompt(std::chrono::milliseconds limit = 5s);
    // Keys and menu commands for the document window: it gets the keyboard first.
    void keyInDocument(const QString &combination);
    void menuInDocument(char letter, int downs);
    // Playback > Play Full Screen… by its keys (Ctrl+Shift+Return) in the document window, then Play (Return)
    // in the playback assistant it opens; answers the assistant's sheet, none when it does not come.
    std::optional<TopLevel> playFullScreenThroughTheAssistant();
    // In the chooser: gives the show a title and creates it. Answers the document window.
    std::optional<TopLevel> createShow(const QString &title);
    // The program started with slides of 1.5 s by default, so that a movie of the show stays small, and a new
    // show named `title` made of one 960 × 540 picture inserted through the menu: its window once the picture
    // is on the stage; none, with the test failed, without it.
    std::optional<TopLevel> createShortShowOfOnePicture(const QString &title);
    void closeChooser(const TopLevel &chooser);
    // The chooser whose client area starts at `origin` switched to its Recents segment: the list, kept as
    // "recents" once it shows.
    QImage showRecents(QPoint origin);
    // After the last show was closed: its window goes, the chooser comes, and closing that (or Ctrl+Q in it)
    // ends the program well.
    void quitFromTheChooserOnceClosed(unsigned long windowId, bool byQuitKeys = false);
    // Slideshow > Insert > Audio… through the file dialog, the document window having the keyboard; answers
    // whether the dialog came and took the path.
    bool insertAudioFromMenu(const QString &path);
    // Slideshow > Insert with its submenu open on Images…: the menu opens on Slideshow Settings…, Insert is
    // next.
    void openSlideshowInsertSubmenu();
    // Insert > Images… through the file dialog; several pictures must be in one folder.
    bool insertImages(const QStringList &paths);
    // Save (the first time: into `packagePath` through the save dialog); waits for the package on disk.
    bool save(const QString &packagePath);
    // Makes a show of `slides` slides with the test picture through the program itself, saves it into
    // `packagePath` and quits. The journeys that begin with a show on disk start from it.
    void makeShow(const QString &packagePath, int slides);
    // Makes such a show as "<name>.svs" in the work folder and opens it: answers its document window once
    // the test picture shows on the stage, and where it shows in `picture`; none (with the failure told)
    // when it does not get that far.
    std::optional<TopLevel> openMadeShow(const QString &name, int slides, QRect &picture);
    // Creates a show of two slides through the program: the test picture ("Harbour.png"), then the yellow
    // one ("Sun.png"); answers its document window once the test picture shows on the stage, and keeps a
    // screenshot of it as "editing" in `editing`. None (with the failure told) when it does not get so far.
    std::optional<TopLevel> createPictureAndYellowShow(QImage &editing);
    // Creates a show of one slide with the test picture ("<title>.png") through the program; answers its
    // document window once the picture shows on the stage, after a click beside the stage (nothing is
    // selected then) and with a screenshot of it kept as "editing" in `editing`. None (with the failure
    // told) when it does not get so far.
    std::optional<TopLevel> createOnePictureShow(const QString &title, QImage &editing);
    // After playback ended: the storyboard shows as it did in `editing`, the window answers a click on its
    // File menu, and File > Quit (without saving) ends the program well.
    void expectTheWindowBackAndQuit(const QImage &editing, const DocumentLayout &layout);
    // Whether `colour` fills the screen across, as a picture played full screen does.
    static bool fillsScreen(const QImage &screen, const QColor &colour);
    // Full-screen playback of that show: waits until the test picture fills the screen and covers what the
    // menu bar `menuBar` showed in `editing`; then until the yellow picture alone fills it.
    bool waitForTestPictureFullScreen(const QImage &editing, const QRect &menuBar, std::chrono::milliseconds limit);
    bool waitForYellowPictureFullScreen(std::chrono::milliseconds limit = 10s);
    // In a show of three slides whose storyboard shows `cells`: selects the first and the last, File > Save as
    // Snippet…, names it `name` and saves the selected slides; answers the snippet's package once it stands in
    // the user's own snippets folder, none (with the failure told) when it does not.
    std::optional<QString> saveFirstAndLastSlideAsSnippet(const std::vector<QRect> &cells, const QString &name);
    // File > Save as Snippet…, named `name`: the whole show, or the slides selected; answers the new snippet's
    // package once it stands in the user's own snippets folder, none (with the failure told) when it does not.
    std::optional<QString> saveAsSnippet(const QString &name, bool selectedSlides);
    // The sidebar's Audio tab showing its Cheerful songs (installShippedSong puts songs there): answers where
    // the first song's cell lies, a null point (with the failure told) when none shows.
    QPoint showCheerfulSongs(const TopLevel &window, const DocumentLayout &layout);
    // The sidebar's Snippets tab showing MY-SNIPPETS: answers the area in which its snippets' cells come.
    QRect showMySnippets(const TopLevel &window, const DocumentLayout &layout);
    // The user's own snippets folder.
    QString mySnippetsFolder() const;
    // Unpacks the song `song` of the music pack of the content folder the program ships into the home's
    // snippets folder, among the Audio tab's Cheerful songs, as the pack's download puts it there; false when
    // the pack holds no such song.
    bool installShippedSong(const QString &song);
    // Answers a prompt about unsaved changes with Don't Save (the button after the default one).
    void answerDontSave();

    // Where the test picture shows on the stage pane; empty when it does not.
    QRect pictureOnStage(const QImage &screen, const DocumentLayout &layout) const;
    // Waits for the test picture on the stage.
    QRect waitForPictureOnStage(const DocumentLayout &layout, std::chrono::milliseconds limit = 30s);
    // The slides of the storyboard, as places to click, from left to right.
    std::vector<QRect> storyboardCells(const QImage &screen, const DocumentLayout &layout) const;
    // Waits until the storyboard, at rest, shows `count` slides, and keeps that screenshot as `name` (also in
    // `kept`, when given); answers the slides it showed last (as storyboardCells does), also when it never
    // showed `count` within `limit`.
    std::vector<QRect> waitForStoryboardCells(const DocumentLayout &layout, size_t count, const QString &name,
                                              std::chrono::milliseconds limit = 20s, QImage *kept = nullptr);
    // Slideshow > Map Assistant… in the document window, the track imported as the route in the route mode,
    // then OK: the new map comes on a slide of its own, the storyboard then showing `slides` slides (kept as
    // `name`). Fails the test where a step does not come.
    void makeMapWithTrack(const DocumentLayout &layout, unsigned long documentId, const QString &track, size_t slides,
                          const QString &name);
    // Up presses from the Slideshow menu's first item to Map Assistant…, the menu wrapping round (below it
    // only Record Narration… can be chosen).
    static constexpr int mapAssistantUps = 2;
    // Slideshow > Audio Marker Assistant… on the selected song of the document window `documentId`: the sheet
    // once it has come to rest (kept as "assistant"); none when it does not come.
    std::optional<TopLevel> openAudioMarkerAssistant(unsigned long documentId);
    // In the assistant: Automatic, then Analyze right of its tempo field; the screen once the analysis has come
    // to rest, kept as "analysed"; none when it does not come to rest.
    std::optional<QImage> analyseInAssistant(const TopLevel &sheet);
    // The assistant's OK and Cancel, at the right end of its button row.
    static QPoint assistantOk(const TopLevel &sheet);
    static QPoint assistantCancel(const TopLevel &sheet);
    // Slideshow > Match (the menu's ninth item) > its item `upsFromEnd` up from the last one wrapping round
    // (1: Audio Duration to Slides), the document window having the keyboard; the open menu kept as
    // "menu-match".
    void chooseSlideshowMatch(int upsFromEnd);
    // Share > Custom Movie… of the show in the front document window: `size` and the frame rate typed into its
    // pop-up (`rate`, say "24" or "29"), Continue, `moviePath` in the save panel, the render page, Done.
    // Answers whether the movie came and the assistant closed after Done.
    bool shareCustomMovie(const QString &moviePath, QSize size, const QString &rate);
    // Waits until `area` of the screen has not changed for `calm`; answers whether it came to rest in `limit`.
    bool waitForRest(const QRect &area, std::chrono::milliseconds calm, std::chrono::milliseconds limit);
    // The narration popover that Slideshow > Record Narration… opens over the screen `before`: the screen once
    // it stands (kept as "popover"), the popover's area in its own panel colour, and its record button, the
    // bottom-most band that is not its panel a sixth of the way across (the last row while the show keeps its
    // own timing). None, with the test failed, when no popover or no record button comes.
    struct NarrationPopover {
        QImage opened;
        QRect area;
        QRect record;
    };
    std::optional<NarrationPopover> openNarrationPopover(const QImage &before);
    // Whether the window draws something new within `limit` after a click on the File menu.
    std::optional<std::chrono::milliseconds> fileMenuResponse(const DocumentLayout &layout,
                                                              std::chrono::milliseconds limit = 10s);
    // Whether Alt+F, pressed with nothing done to give the document window the keys first, opens the File
    // menu within a few seconds; the menu is closed again with Escape.
    bool fileMenuByMnemonic(const DocumentLayout &layout);

    QImage keep(const QString &name, int screen = 0) { return desktop->keepScreenshot(name, screen); }
    QString workPath(const QString &name) const { return work.filePath(name); }

    QString outputFolder;
    QTemporaryDir work{QDir::tempPath() + QStringLiteral("/journey-work-XXXXXX")};
    QTemporaryDir home{QDir::tempPath() + QStringLiteral("/journey-home-XXXXXX")};
    // Whether start() gives the home the marks of an onboarding gone through; a new user's journey sets
    // it to false.
    bool homeHasSeenOnboarding = true;
    // NAME=value entries start() adds to the program's environment (a private sound server's, say).
    QStringList programEnvironment;
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<Program> program;
    std::optional<TopLevel> document; // the last document window that showed
};

} // namespace journey
