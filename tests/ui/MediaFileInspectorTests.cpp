/*
 * Exercises the file group in the image options: the name in its header, the entries of its menu
 * and its thumbnail preview. The fixture builds a slide with two picture layers, selects the first
 * few and places the section with a context whose file actions append to vectors instead of
 * opening anything. A test then changes layers or selection, refreshes the section or drains the
 * main queue so that it catches up, chooses a menu entry and reads the vectors. Preparation that
 * would disturb undo runs without registration, so that undo checks see only the steps a test
 * makes.
 */
#include "OptionsPanelFixtures.h"
#include "UiFixtures.h"
#include "authoring/AuthoringFixtures.h"

#include "optionsviews/SVMacImageOptionsView.h"
#include "optionsviews/SVMacMediaFileInspector.h"
#include "optionsviews/SVMacOptionsSectionView.h"
#include "optionsviews/SVOptionsContext.h"

#include "controllers/SVImageObjectsController.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVSlideObject.h"
#include "theme/SVMacActionPopup.h"

#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVModifierKeys.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using Layer = std::shared_ptr<SVVisualObject>;

// The image section over a slide of two picture layers, the first `selected` of them selected, expanded,
// in a window whose file actions are recorded.
struct FileGroup : authoringfixtures::Show {
    QWidget panel;
    QTemporaryDir folder;
    HVModifierKeys keys;
    // Set at the end of the constructor and not owned through this pointer.
    SVMacOptionsSectionView *section = nullptr;
    bool expanded = true;
    std::vector<std::shared_ptr<SVMediaObject>> shown;
    std::vector<QUrl> revealed;
    std::vector<std::shared_ptr<SVMediaObject>> replaced;
    bool replaceSucceeds = true;

    // The callback runs for both layers, whatever the number selected, and before the section
    // exists, so the section sees the prepared state from the start.
    explicit FileGroup(int selected, const std::function<void(SVVisualObject &, int)> &prepare = {})
    {
        build({2});
        undo().makeChangesWithoutUndoRegistration([&] {
            for (int i = 0; i < 2; ++i) {
                if (prepare)
                    prepare(*layer(i), i);
            }
        });
        std::vector<Layer> layers;
        for (int i = 0; i < selected; ++i)
            layers.push_back(layer(i));
        controller->select({}, layers, {}, false);
        // Building and selecting may leave steps behind. Clearing them lets tests count undo steps
        // from zero.
        undo().removeAllActions();

        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = document->sharedUndoManager();
        context->modifierKeys = &keys;
        context->imageObjectsController = controller->imageObjectsController();
        context->slideObjectsController = controller->slideObjectsController();
        // These lambdas capture this, so a FileGroup has to stay where it was constructed and must
        // not be copied or moved.
        context->mediaFileActions.showInfo = [this](const std::shared_ptr<SVMediaObject> &o) { shown.push_back(o); };
        context->mediaFileActions.reveal = [this](const QUrl &file) { revealed.push_back(file); };
        context->mediaFileActions.replace = [this](const std::shared_ptr<SVMediaObject> &o) {
            replaced.push_back(o);
            // The document's replacement is a step of its own.
            if (replaceSucceeds)
                layer(0)->setLocked(true);
            // The result tells the inspector whether a file was replaced, which decides if it
            // names the undo step.
            return replaceSucceeds;
        };
        section =
            uitests::placeSection(panel, context, SVMacOptionsSectionView::Kind::image, expanded, QSize(320, 600));
    }
    Layer layer(int i) const { return slide(0)->objectInVisualObjectsAtIndex(i); }
    SVMacMediaFileInspector &files() const { return *section->imageOptions()->fileInspector(); }
    QString path(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }
    // Creates an empty file. Revealing only depends on whether the original exists, not on its
    // contents.
    void createFile(const char *name) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Chooses the entry of the File menu, the modifier keys held down while choosing it.
    void choose(const QString &title, Qt::KeyboardModifiers held = Qt::NoModifier)
    {
        // The modifiers stay set in keys after the choice; the next call overwrites them, with
        // none by default.
        EXPECT_TRUE(uitests::chooseFromMenu(files().actionPopup(), title, [&] { keys.setModifierFlags(held); }))
            << title.toStdString();
        testsupport::drainMainQueue();
    }
};

// The layer's original file in the folder of the fixture, and its working copy.
std::function<void(SVVisualObject &, int)> withFiles(const FileGroup *group, const char *original, const char *working)
{
    // Keeps the bare group pointer and the two strings, so the function must be called while they
    // are alive. A null original leaves the layer's original reference as it was, while a null
    // working name clears the working one.
    return [group, original, working](SVVisualObject &layer, int) {
        // Casting to a reference throws std::bad_cast for a layer that is not a media object, so a
        // wrong fixture fails at once.
        auto &media = dynamic_cast<SVMediaObject &>(layer);
        if (original)
            media.setOriginalFileRef(SVAbsoluteFileRef::make(QUrl::fromLocalFile(group->path(original))));
        media.setWorkingFileRef(working ? SVMediaFileRef::make(QUrl::fromLocalFile(group->path(working))) : nullptr);
    };
}

// The menu is enabled exactly when one layer is selected, even if that layer has no file and the
// name is empty. With none or several selected the header shows a word in place of a name.
TEST(MediaFileInspector, TheHeaderNamesTheOriginalFileOfTheOneSelectedLayer)
{
    struct Case {
        const char *what;
        int selected;
        const char *original;
        QString name;
        bool menu;
    };
    const std::vector<Case> cases{
        {"nothing selected", 0, "Beach.jpg", "None", false},
        {"one layer", 1, "Beach at dawn over the bay, looking north.jpg",
         "Beach at dawn over the bay, looking north.jpg", true},
        {"one layer without any file", 1, nullptr, "", true},
        {"two layers", 2, "Beach.jpg", "Multiple", false},
    };
    for (const Case &c : cases) {
        FileGroup s(c.selected);
        // The files are set after construction because their paths come from the fixture's own
        // temporary folder. The section is already placed by then, hence the explicit refresh
        // below.
        s.undo().makeChangesWithoutUndoRegistration([&] {
            for (int i = 0; i < 2; ++i)
                withFiles(&s, c.original, nullptr)(*s.layer(i), i);
        });
        s.section->imageOptions()->refresh();
        EXPECT_EQ(s.files().filename(), c.name) << c.what;
        // The tooltip has to carry the whole name too, which matters for the long one that may not
        // fit the label.
        EXPECT_EQ(s.files().filenameLabel()->toolTip(), c.name) << c.what;
        EXPECT_EQ(s.files().actionPopup()->isEnabled(), c.menu) << c.what;
    }
}

// The original wins if it is on disk and Alt is up; otherwise the working copy is revealed. With
// neither known, choosing the entry does nothing.
TEST(MediaFileInspector, RevealShowsTheOriginalUnlessAltIsHeldOrItIsGone)
{
    struct Case {
        const char *what;
        const char *original;
        bool originalExists;
        const char *working;
        bool alt;
        const char *revealed;
    };
    const std::vector<Case> cases{
        {"the original", "Beach.jpg", true, "copy.jpg", false, "Beach.jpg"},
        {"Alt held", "Beach.jpg", true, "copy.jpg", true, "copy.jpg"},
        {"the original deleted", "Beach.jpg", false, "copy.jpg", false, "copy.jpg"},
        {"neither known", nullptr, false, nullptr, false, nullptr},
    };
    for (const Case &c : cases) {
        FileGroup s(1);
        s.undo().makeChangesWithoutUndoRegistration([&] { withFiles(&s, c.original, c.working)(*s.layer(0), 0); });
        // Only the original is ever created. The working copy is revealed although copy.jpg is not
        // on disk, so its existence is not a condition.
        if (c.originalExists)
            s.createFile(c.original);
        s.section->imageOptions()->refresh();
        s.choose(QStringLiteral("Reveal in Finder"), c.alt ? Qt::AltModifier : Qt::NoModifier);
        if (c.revealed) {
            ASSERT_EQ(s.revealed.size(), 1u) << c.what;
            EXPECT_EQ(s.revealed.front().toString().toStdString(),
                      QUrl::fromLocalFile(s.path(c.revealed)).toString().toStdString())
                << c.what;
        } else {
            EXPECT_TRUE(s.revealed.empty()) << c.what;
        }
    }
}

TEST(MediaFileInspector, ReplaceNamesTheStepFileOnlyWhenAFileWasReplaced)
{
    for (const bool succeeds : {true, false}) {
        FileGroup s(1);
        s.replaceSucceeds = succeeds;
        // Without grouping by event, the lock below and the replacement remain separate steps.
        // Joined into one they could not be told apart by name or number.
        s.undo().setGroupsByEvent(false);
        // Puts an earlier step named "Locked" on the stack, which a failed replacement must leave
        // with its name.
        s.layer(1)->setLocked(true);
        s.undo().setActionName(QStringLiteral("Locked"));
        s.choose(QStringLiteral("Replace Media File\u2026"));
        ASSERT_EQ(s.replaced.size(), 1u);
        EXPECT_EQ(s.replaced.front(), std::dynamic_pointer_cast<SVMediaObject>(s.layer(0)));
        EXPECT_EQ(s.undo().undoActionName(), succeeds ? QStringLiteral("File") : QStringLiteral("Locked"));
        // Success leaves two steps, the earlier lock and the replacement. Failure adds none, so
        // only the lock is undone.
        EXPECT_EQ(s.undoAll(), succeeds ? 2 : 1);
    }
}

TEST(MediaFileInspector, GetInfoAsksTheWindowAboutTheSelectedLayerWhenChosen)
{
    FileGroup s(1);
    // The entry reads the selection when chosen: the menu of one layer, then another selected.
    s.controller->select({}, std::vector<Layer>{s.layer(1)}, {}, false);
    // Lets the section take in the new selection before its menu is used.
    testsupport::drainMainQueue();
    s.choose(QStringLiteral("Get Info"));
    ASSERT_EQ(s.shown.size(), 1u);
    EXPECT_EQ(s.shown.front(), std::dynamic_pointer_cast<SVMediaObject>(s.layer(1)));
    // Asking for information changes nothing in the document, so no undo step may appear.
    EXPECT_FALSE(s.undo().canUndo());
}

// The preview is 90 high. A 60 by 30 image has a ratio of 2 to 1 and so becomes 180 by 90, while
// the placeholder is 120 by 90. Two selected layers get the placeholder even though both have
// thumbnails.
TEST(MediaFileInspector, ThePreviewShowsTheOneLayersThumbnailElseAPlaceholder)
{
    struct Case {
        const char *what;
        int selected;
        bool thumbnail;
        QSize size;
    };
    const std::vector<Case> cases{
        {"one layer with a thumbnail", 1, true, {180, 90}},
        {"one layer still without one", 1, false, {120, 90}},
        {"two layers with thumbnails", 2, true, {120, 90}},
    };
    for (const Case &c : cases) {
        FileGroup s(c.selected, [&](SVVisualObject &layer, int) {
            QImage image(60, 30, QImage::Format_ARGB32);
            image.fill(Qt::red);
            // For the case without a thumbnail the optional holds a null image rather than being
            // empty, and that has to count as having none.
            layer.setThumbnailImage(c.thumbnail ? std::optional<QImage>(image) : std::optional<QImage>(QImage()));
        });
        // The group starts out collapsed, so one click opens it.
        uitests::click(s.files().disclosureButton());
        testsupport::drainMainQueue();
        SVMacMediaFilePreview &preview = *s.section->imageOptions()->filePreview();
        // isVisibleTo asks about visibility relative to the panel, which also works if the panel
        // itself is not on screen.
        ASSERT_TRUE(preview.isVisibleTo(&s.panel)) << c.what;
        EXPECT_EQ(preview.showsThumbnail(), c.thumbnail && c.selected == 1) << c.what;
        EXPECT_EQ(preview.previewRect().size(), c.size) << c.what;
        // At the trailing end of the row.
        EXPECT_EQ(preview.previewRect().right(), preview.width() - 1) << c.what;
    }
}

// The thumbnail is looked up as the group opens: one made while it was collapsed shows then.
TEST(MediaFileInspector, AThumbnailMadeWhileTheGroupWasCollapsedShowsAsItOpens)
{
    FileGroup s(1);
    uitests::click(s.files().disclosureButton());
    testsupport::drainMainQueue();
    // The same preview widget is used through all the clicks, so this reference stays good to the
    // end of the test.
    SVMacMediaFilePreview &preview = *s.section->imageOptions()->filePreview();
    EXPECT_FALSE(preview.showsThumbnail());
    // The clicks go open, closed, open. This second one closes the group before the thumbnail is
    // set, so the new image arrives while nothing shows it.
    uitests::click(s.files().disclosureButton());
    QImage image(60, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    s.undo().makeChangesWithoutUndoRegistration([&] { s.layer(0)->setThumbnailImage(image); });
    testsupport::drainMainQueue();
    uitests::click(s.files().disclosureButton());
    testsupport::drainMainQueue();
    ASSERT_TRUE(preview.isVisibleTo(&s.panel));
    // The preview showed no thumbnail at the first opening, so a true result here means that it
    // looked again rather than keeping the earlier answer.
    EXPECT_TRUE(preview.showsThumbnail());
    EXPECT_EQ(preview.previewRect().size(), QSize(180, 90));
}

} // namespace
