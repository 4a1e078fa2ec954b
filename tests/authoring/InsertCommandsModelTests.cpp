/*
 * Drives the slideshow controller's insert operations on a model-level show and reads the outcome
 * from the slides, the selection and the undo stack. A blank slide goes in at the playhead and
 * becomes the selected slide, which is where the next new text lands. Text colours and text files
 * run through tables of cases, where a file that yields no layer is an expected outcome of its
 * own.
 */
#include "AuthoringFixtures.h"

#include "controllers/SVSlideObjectsController.h"
#include "effects/SVBackgroundEffectObject.h"
#include "layers/SVTextObject.h"
#include "model/SVColor.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using authoringfixtures::Show;

TEST(InsertCommandsModel, ABlankSlideAndANewTextAreEachOneNamedStepAndSelected)
{
    Show show;
    show.build({1, 1});
    show.controller->setPlayhead(1, false, false);
    // Emptied here so that the two steps counted by undoAll() below are the slide and the text
    // alone.
    show.undo().removeAllActions();

    const auto slides = show.controller->insertBlankSlideAtPlayhead();
    ASSERT_EQ(slides.size(), 1u);
    // The new slide takes index 1 between the two existing ones; undoing both steps brings the
    // count back to 2.
    EXPECT_EQ(show.slide(1), slides.front());
    EXPECT_TRUE(show.controller->isSelected(slides.front()));
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Insert Blank Slide"));

    const auto text = show.controller->addText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->parent(), slides.front());
    EXPECT_EQ(text->string(), QStringLiteral("Double-click to Edit"));
    EXPECT_TRUE(show.controller->isSelected(text));
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Add Text"));
    EXPECT_EQ(show.undoAll(), 2);
    EXPECT_EQ(show.count(), 2);

    // Without a selected slide there is nowhere to put a text.
    show.controller->select({}, {}, {}, false);
    show.undo().removeAllActions();
    EXPECT_FALSE(show.controller->addText());
    EXPECT_FALSE(show.undo().canUndo());
}

// A box or bubble switched on behind a new text shows it: its fill is not of the text's lightness.
TEST(InsertCommandsModel, ANewTextsBackgroundFillStandsOutFromTheTextColour)
{
    // The default font colour is static, shared beyond this show, so it is kept here and put back
    // after the loop.
    const QColor kept = SVAuthoringSlideshowController::defaultFontColor();
    const struct {
        const char *name;
        QColor text;
    } cases[] = {
        {"white", Qt::white}, {"black", Qt::black}, {"yellow", QColor(255, 230, 0)}, {"navy", QColor(0, 0, 90)}};
    Show show;
    show.build({1});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SVAuthoringSlideshowController::setDefaultFontColor(c.text);
        show.controller->select({show.slide(0)}, {}, {}, false);
        const auto text = show.controller->addText();
        ASSERT_TRUE(text);
        const auto fill = text->effectBackground()->color();
        ASSERT_TRUE(fill);
        // The weights add up to 1, so luma runs from 0 for black to 1 for white. Yellow comes to
        // about 0.86, so its fill must lie below 0.36; navy comes to about 0.03, so its fill must
        // lie above 0.52.
        const auto luma = [](double r, double g, double b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; };
        EXPECT_GT(
            std::abs(luma(fill->r(), fill->g(), fill->b()) - luma(c.text.redF(), c.text.greenF(), c.text.blueF())), 0.5)
            << fill->r() << " " << fill->g() << " " << fill->b();
        EXPECT_DOUBLE_EQ(fill->a(), 1.0);
    }
    SVAuthoringSlideshowController::setDefaultFontColor(kept);
}

TEST(InsertCommandsModel, APlainTextFileGivesATitleOfItsWordsInTheNewTextStyle)
{
    QTemporaryDir folder;
    const struct {
        const char *name;
        QByteArray bytes;
        // No value means that no layer is made. The Latin-1 bytes fc df are not valid UTF-8,
        // whereas the umlaut case spells the same letters in UTF-8 and is read.
        std::optional<QString> words;
    } cases[] = {
        {"lines.txt", "Hello\r\nthere\r\n\r\n", QStringLiteral("Hello\nthere")},
        {"umlaut.txt", "Gr\xc3\xbc\xc3\x9f", QStringLiteral("Gr\u00fc\u00df")},
        {"latin1.txt", "Gr\xfc\xdf", std::nullopt},
        {"blank.txt", " \n\n", std::nullopt},
        {"words.rtf", "{\\rtf1 words}", std::nullopt},
        {"missing.txt", {}, std::nullopt},
    };
    Show show;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        // Empty bytes mark the case whose file is never created.
        if (!c.bytes.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        const auto layer =
            std::dynamic_pointer_cast<SVTextObject>(show.controller->plainTextLayer(QUrl::fromLocalFile(path)));
        EXPECT_EQ(layer ? layer->string() : std::nullopt, c.words);
        if (layer) {
            EXPECT_EQ(layer->text()->attributesAt(0).font, show.controller->newTextAttributes().font);
        }
    }
}

} // namespace
