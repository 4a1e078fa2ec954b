/*
 * Drives the two media file rows of the settings editor by clicking their real buttons, then reads
 * back the settings, the undo history and the undo log. Each test builds its own SettingsEditor,
 * which opens the editor on the settings of a show and writes a picture and a movie into a
 * temporary folder. The file panels are answered by runners that the tests install, so a click
 * goes through panel, import and undo registration without a dialog. A runner refers to locals of
 * the function that sets it, so it has to be taken out again before that function ends.
 */
#include "AuthoringFixtures.h"
#include "EditorTestSupport.h"
#include "SVUndoManager.h"
#include "platform/media/MediaFixtures.h"

#include "datamodeleditor/SVObjectEditViews.h"

#include "document/SVMediaFileRef.h"
#include "slideshow/SVSettings.h"

#include "platform/widgets/HVEditRows.h"
#include "platform/widgets/HVOpenPanel.h"
#include "platform/widgets/HVSavePanel.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

using editortests::namedOrFail;
using editortests::nextTurn;

using authoringfixtures::Show;

// The settings of a new show with an open settings editor, and a picture and a movie to choose.
struct SettingsEditor : Show {
    // Comes before the two paths because members are initialised in the order of declaration and
    // both paths are made from this folder.
    QTemporaryDir folder;
    QString picture = folder.filePath(QStringLiteral("backdrop.png"));
    QString movie = folder.filePath(QStringLiteral("clip.mp4"));
    std::shared_ptr<SVSettings> settings = document->settings();
    std::shared_ptr<SVEditorState> state = std::make_shared<SVEditorState>();
    // Declared last and so destroyed first, while the settings and the state it was built with are
    // still held here.
    std::unique_ptr<SVObjectEditView> view;

    SettingsEditor()
    {
        QImage(8, 6, QImage::Format_RGB32).save(picture);
        mediafixtures::writeMovie(movie, 2, 16, 16);
        // Empties the history left by setting up the show, so that canUndo() in a test speaks only
        // of what happens from here on.
        undo().removeAllActions();
        view = std::make_unique<SVObjectEditView>(settings, sveditors::settings(), state);
        view->show();
    }

    HVSymbolButton *button(const char *row, const char *symbol) const
    {
        // Both file rows have buttons of the same symbol names, so the row is found first and the
        // symbol is looked for inside it.
        return namedOrFail<HVSymbolButton>(namedOrFail<QWidget>(view.get(), QString::fromLatin1(row)),
                                           QString::fromLatin1(symbol));
    }

    // The picture in the package, as the settings' file of the row, put in place without undo.
    std::shared_ptr<SVMediaFileRef> imported(const char *row)
    {
        auto ref = document->importMediaFile(QUrl::fromLocalFile(picture));
        // Without this pair the assignment would be an undoable step of its own, and the canUndo()
        // checks after a click would no longer be about the click.
        undo().disableUndoRegistration();
        settings->setValue(QVariant::fromValue(platform::ObjectPointer(ref)), QString::fromLatin1(row));
        undo().enableUndoRegistration();
        // Callers look up buttons straight away, so the editor first gets a turn of the event loop
        // to follow the new reference.
        nextTurn();
        return ref;
    }

    // Chooses the file in the open panel (none cancels it) and presses the row's plus.
    platform::HVOpenPanel::Options choose(const char *row, const std::optional<QString> &file)
    {
        platform::HVOpenPanel::Options offered;
        platform::HVOpenPanel::setRunner([&](QWidget *, const platform::HVOpenPanel::Options &options) {
            offered = options;
            return file ? std::optional<QList<QUrl>>(QList<QUrl>{QUrl::fromLocalFile(*file)}) : std::nullopt;
        });
        button(row, "plus.circle")->click();
        // The runner captures the local "offered" and the caller's file by reference, so it must
        // not outlive this call.
        platform::HVOpenPanel::setRunner({});
        return offered;
    }
};

TEST(SettingsEditor, FileRowButtonsAreEnabledByTheReferenceAndItsFile)
{
    // "minus" goes with there being a reference, "exports" with its file being there too. The
    // third case tells them apart: the reference is kept but its file is gone, which gives true
    // and false.
    struct Case {
        const char *state;
        std::function<void(SettingsEditor &)> setUp;
        bool minus;
        bool exports;
    };
    const std::vector<Case> cases{
        {"no file", [](SettingsEditor &) {}, false, false},
        {"a file in the package", [](SettingsEditor &e) { e.imported("backgroundFile"); }, true, true},
        {"a working file deleted from the package",
         [](SettingsEditor &e) {
             const auto ref = e.imported("backgroundFile");
             // An ASSERT in this lambda leaves only the lambda; the checks in the loop below would
             // still run.
             ASSERT_TRUE(ref->url());
             ASSERT_TRUE(QFile::remove(ref->url()->toLocalFile()));
             // Deleting the file on disk sets nothing on the settings, so the rebuild is asked for
             // by hand.
             e.view->requestRebuild();
             nextTurn();
         },
         true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        SettingsEditor editor;
        c.setUp(editor);
        EXPECT_TRUE(editor.button("backgroundFile", "plus.circle")->isEnabled());
        EXPECT_EQ(editor.button("backgroundFile", "minus.circle")->isEnabled(), c.minus);
        EXPECT_EQ(editor.button("backgroundFile", "square.and.arrow.up")->isEnabled(), c.exports);
        // The row shows the reference's own row only while there is one.
        EXPECT_EQ(namedOrFail<QWidget>(editor.view.get(), QStringLiteral("backgroundFile"))
                          ->findChild<QWidget *>(QStringLiteral("existence")) != nullptr,
                  c.minus);
        // The other row is not touched.
        EXPECT_FALSE(editor.button("foregroundFile", "minus.circle")->isEnabled());
    }
}

TEST(SettingsEditor, PlusImportsAPictureAsOneStepAndRefusesOtherFiles)
{
    SettingsEditor editor;
    auto *log = dynamic_cast<SVUndoManager *>(&editor.undo());
    ASSERT_TRUE(log);
    // Starts the log from nothing, so the single entry expected below can only come from the two
    // choices that follow.
    log->clearLog();
    // Cancelled, and a movie: nothing changes, no step; the movie is logged as refused.
    for (const std::optional<QString> &file : {std::optional<QString>(), std::optional<QString>(editor.movie)})
        editor.choose("foregroundFile", file);
    EXPECT_FALSE(editor.settings->foregroundFile());
    EXPECT_FALSE(editor.undo().canUndo());
    ASSERT_EQ(log->log().size(), 1u);
    EXPECT_EQ(log->log().front().kind, SVUndoLogKind::error);
    EXPECT_TRUE(log->log().front().message.contains(editor.movie));

    const platform::HVOpenPanel::Options offered = editor.choose("foregroundFile", editor.picture);
    EXPECT_EQ(offered.title, QStringLiteral("Replace Media File"));
    EXPECT_EQ(offered.buttonLabel, QStringLiteral("Replace"));
    EXPECT_TRUE(offered.allowedNameFilters.contains(QStringLiteral("*.png")));
    // The movie is kept out by the filter, but the runner above handed it over regardless, so its
    // refusal does not depend on the panel.
    EXPECT_FALSE(offered.allowedNameFilters.contains(QStringLiteral("*.mp4")));
    const auto chosen = editor.settings->foregroundFile();
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(chosen->url());
    EXPECT_TRUE(QFile::exists(chosen->url()->toLocalFile()));
    EXPECT_FALSE(editor.settings->backgroundFile());
    nextTurn();
    EXPECT_TRUE(editor.button("foregroundFile", "minus.circle")->isEnabled());
    // One undo has to take back the whole import. A second step left behind would still show in
    // canUndo().
    editor.undo().undo();
    EXPECT_FALSE(editor.settings->foregroundFile());
    EXPECT_FALSE(editor.undo().canUndo());
}

TEST(SettingsEditor, MinusClearsOnlyItsFileAsOneStepAndExportCopiesIt)
{
    SettingsEditor editor;
    const auto background = editor.imported("backgroundFile");
    const auto foreground = editor.imported("foregroundFile");

    const QString target = editor.folder.filePath(QStringLiteral("exported.png"));
    platform::HVSavePanel::Options asked;
    platform::HVSavePanel::setRunner([&](QWidget *, const platform::HVSavePanel::Options &options) {
        asked = options;
        return std::optional<QUrl>(QUrl::fromLocalFile(target));
    });
    editor.button("backgroundFile", "square.and.arrow.up")->click();
    // This runner holds references to "target" and "asked", so it is removed as soon as the click
    // is done.
    platform::HVSavePanel::setRunner({});
    EXPECT_EQ(asked.title, QStringLiteral("Export Media File"));
    EXPECT_EQ(asked.buttonLabel, QStringLiteral("Export"));
    EXPECT_EQ(mediafixtures::readFile(target), mediafixtures::readFile(background->url()->toLocalFile()));
    // An export only writes a copy outside the show and must leave no undo step.
    EXPECT_FALSE(editor.undo().canUndo());

    editor.button("foregroundFile", "minus.circle")->click();
    EXPECT_FALSE(editor.settings->foregroundFile());
    EXPECT_EQ(editor.settings->backgroundFile(), background);
    editor.undo().undo();
    // Pointers are compared, so undo has to bring back the same reference object; an equal copy
    // would not do.
    EXPECT_EQ(editor.settings->foregroundFile(), foreground);
    EXPECT_FALSE(editor.undo().canUndo());
}

} // namespace
