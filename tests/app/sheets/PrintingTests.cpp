#include "AppFixtures.h"

#include "printing/SVContactSheetCellHTML.h"
#include "printing/SVContactSheetHTML.h"
#include "printing/SVHTMLElement.h"
#include "printing/SVMacPrintingViewController.h"
#include "printing/SVPrintCommands.h"
#include "printing/SVRichTextHTML.h"
#include "printing/SVScriptHTML.h"
#include "printing/SVScriptRowHTML.h"
#include "printing/SVShotListHTML.h"
#include "printing/SVSlideObjectThumbnailHTML.h"

#include "layers/SVTextObject.h"
#include "pane/SVMacModalPrompts.h"
#include "slideshow/SVSettings.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/AbsoluteTime.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVProgressWindowController.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Puts the "layout" default back as it was.
class LayoutDefault {
public:
    LayoutDefault() : m_saved(platform::prefs().value(SVMacPrintingViewController::layoutKey)) {}
    ~LayoutDefault() { platform::prefs().setValue(SVMacPrintingViewController::layoutKey, m_saved); }

private:
    QVariant m_saved;
};

std::shared_ptr<SVTextObject> textLayer(const QString &text, bool hidden)
{
    auto layer = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    layer->setText(SVAttributedString(text));
    layer->setHidden(hidden);
    return layer;
}

SVTextAttributes attributes(const QColor &color, bool bold = false, bool italic = false)
{
    SVTextAttributes result;
    result.foregroundColor = color;
    if (bold || italic) {
        SVTextFont font;
        font.bold = bold;
        font.italic = italic;
        result.font = font;
    }
    return result;
}

TEST(PrintedHTML, HeadingsAreLeftOutWhenEmptyAndTextsPrintLiterally)
{
    const auto slide = SVModelObject::make<SVSlideObject>();
    EXPECT_EQ((SVScriptHTML{{}, {}, {}, {}}.body()), QStringLiteral("<div></div>"));
    const QString script = SVScriptHTML{QStringLiteral("A < B & C"), {}, QStringLiteral("notes"), {slide}}.body();
    EXPECT_TRUE(script.startsWith(
        QStringLiteral("<div><h1>A &lt; B &amp; C</h1><p>notes</p><div class=\"row no-page-break\">")));
    EXPECT_FALSE(script.contains(QStringLiteral("<h2>")));

    // The shot list and the contact sheet always have their heading: the layout's name after the title.
    EXPECT_EQ((SVShotListHTML{{}, {}, {}, {}}.header()), QStringLiteral("Shot List"));
    EXPECT_EQ((SVShotListHTML{QStringLiteral("Trip"), {}, {}, {}}.header()), QStringLiteral("Trip Shot List"));
    EXPECT_EQ((SVContactSheetHTML{QStringLiteral("Trip"), {}, {}, {}}.header()), QStringLiteral("Trip Contact Sheet"));
    EXPECT_EQ((SVShotListHTML{{}, {}, {}, {}}.body()), QStringLiteral("<div><h1>Shot List</h1><ul></ul></div>"));

    // Cell widths: the thumbnail's default on the cell and the image, the contact sheet's default and the
    // printed one.
    EXPECT_EQ((SVSlideObjectThumbnailHTML{slide}.body()),
              QStringLiteral(
                  "<td valign=\"top\" width=\"128px\"><img src=\"\" alt=\"\" valign=\"top\" width=\"128px\"></td>"));
    const SVContactSheetHTML byDefault{{}, {}, {}, {slide}};
    const SVContactSheetHTML printed{{}, {}, {}, {slide}, 149};
    EXPECT_TRUE(byDefault.body().contains(QStringLiteral("width=\"144px\" class=\"contact-sheet\"")));
    EXPECT_TRUE(printed.body().contains(QStringLiteral("width=\"149px\"")));
}

// A script row is a table of one row: the picture's cell, then the notes' cell, whose rich text keeps its
// colour and weight and prints greys black. A slide without notes has an empty notes block; a slide
// outside a document has no picture file and keeps its image, with an empty source.
TEST(PrintedHTML, AScriptRowIsThePictureBesideTheNotesAndAContactSheetCellIsThePictureAlone)
{
    const QString thumbnail = QStringLiteral(
        "<td valign=\"top\" width=\"128px\"><img src=\"\" alt=\"\" valign=\"top\" width=\"128px\"></td>");
    const auto silent = SVModelObject::make<SVSlideObject>();
    EXPECT_EQ((SVScriptRowHTML{silent}.body().toStdString()),
              (QStringLiteral("<div class=\"row no-page-break\"><table><tr>") + thumbnail +
               QStringLiteral("<td valign=\"top\"><div class=\"notes\"></div></td></tr></table></div>"))
                  .toStdString());

    const auto spoken = SVModelObject::make<SVSlideObject>();
    SVAttributedString notes(QStringLiteral("Look "), attributes(QColor(128, 128, 128)));
    notes.append(QStringLiteral("up"), attributes(Qt::red, true));
    spoken->setNotes(notes);
    EXPECT_EQ((SVScriptRowHTML{spoken}.body().toStdString()),
              (QStringLiteral("<div class=\"row no-page-break\"><table><tr>") + thumbnail +
               QStringLiteral("<td valign=\"top\"><div class=\"notes\"><span style=\"color:#000000; \">Look "
                              "</span><span style=\"color:#FF0000; font-weight:bold; \">up</span></div></td>"
                              "</tr></table></div>"))
                  .toStdString());

    EXPECT_EQ((SVContactSheetCellHTML{spoken}.body()),
              QStringLiteral("<img src=\"\" alt=\"\" width=\"144px\" class=\"contact-sheet\">"));
}

// Text goes into the page escaped and as valid text: what is no character becomes U+FFFD, a whole
// surrogate pair stays.
TEST(PrintedHTML, TextIsEscapedAndKeptValid)
{
    const QChar replacement = QChar::ReplacementCharacter;
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a<b>&\"c'"), QStringLiteral("a&lt;b&gt;&amp;&quot;c&#39;")},
        {QString(QChar(u'\0')) + u'x', QString(replacement) + u'x'},
        {QString(QChar(0xD800)) + u'x', QString(replacement) + u'x'},
        {QStringLiteral("x") + QChar(0xDC00), QStringLiteral("x") + replacement},
        {QString(QChar(0xDC00)) + QChar(0xD800), QString(replacement) + replacement},
        {QString::fromUtf8("\xF0\x9F\x98\x80 ok"), QString::fromUtf8("\xF0\x9F\x98\x80 ok")},
    };
    for (const auto &[text, html] : cases)
        EXPECT_EQ(svhtml::escaped(text).toStdString(), html.toStdString()) << text.toStdString();
}

TEST(PrintedHTML, ShotListTakesHiddenTextsSlideBySlideInStackingOrder)
{
    auto first = SVModelObject::make<SVSlideObject>();
    auto second = SVModelObject::make<SVSlideObject>();
    first->insertObjectInVisualObjects(textLayer(QStringLiteral("one"), true), 0);
    first->insertObjectInVisualObjects(textLayer(QStringLiteral("shown"), false), 1);
    first->insertObjectInVisualObjects(textLayer(QStringLiteral("two"), true), 2);
    auto empty = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    empty->setHidden(true);
    second->insertObjectInVisualObjects(empty, 0);
    second->insertObjectInVisualObjects(textLayer(QStringLiteral("three"), true), 1);
    const SVShotListHTML list{{}, {}, {}, {first, second}};
    EXPECT_EQ(list.shotList(), (QStringList{"one", "two", "three"}));
    EXPECT_TRUE(list.body().contains(QStringLiteral("<li class=\"no-page-break\">one</li>")));
}

TEST(PrintedHTML, RichTextKeepsColourBoldAndItalicAndPrintsGreysNeutral)
{
    struct Case {
        SVTextAttributes attributes;
        std::optional<QColor> neutral;
        QString style;
    };
    const Case cases[] = {
        {attributes(Qt::white), QColor(Qt::black), QStringLiteral("color:#000000; ")},
        {attributes(QColor::fromRgbF(0.8F, 0.8F, 0.8F)), std::nullopt, QString()},
        {attributes(Qt::red, true, true), QColor(Qt::black),
         QStringLiteral("color:#FF0000; font-weight:bold; font-style:italic; ")},
        {attributes(QColor::fromRgbF(1.0F, 0.5F, 0.0F)), QColor(Qt::black), QStringLiteral("color:#FF7F00; ")},
        {attributes(QColor()), QColor(Qt::black), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ((SVRichTextHTML{{}, c.neutral}.style(c.attributes)), c.style);

    EXPECT_EQ((SVRichTextHTML{}.body()), QStringLiteral("<div></div>"));
    SVAttributedString text(QStringLiteral("a<b"), attributes(Qt::red));
    text.append(QStringLiteral("&c"), attributes(Qt::blue));
    EXPECT_EQ((SVRichTextHTML{text}.body(QStringLiteral("notes"))),
              QStringLiteral("<div class=\"notes\"><span style=\"color:#FF0000; \">a&lt;b</span>"
                             "<span style=\"color:#0000FF; \">&amp;c</span></div>"));
}

TEST(PrintedHTML, TheLayoutComesFromTheUserDefaultAndFallsBackToTheScript)
{
    const LayoutDefault restore;
    using Layout = SVMacPrintingViewController::Layout;
    const std::pair<QVariant, Layout> cases[] = {
        {QVariant(), Layout::script}, {0, Layout::script}, {1, Layout::contactSheet},
        {2, Layout::shotList},        {3, Layout::script}, {-1, Layout::script},
    };
    for (const auto &[stored, expected] : cases) {
        platform::prefs().setValue(SVMacPrintingViewController::layoutKey, stored);
        EXPECT_EQ(SVMacPrintingViewController::layout(), expected) << stored.toString().toStdString();
    }
}

// The progress window stays away from short preparations: it shows at the first report after the first
// second that is under 60 %, once, with the preparation's title and message, and goes with the preparation.
TEST(PrintingProgress, TheWindowShowsOnlyForALongPreparationAndOnce)
{
    struct Case {
        const char *name;
        double elapsed;
        std::vector<double> reports;
        int shown;
    };
    const Case cases[] = {
        {"within the first second", 0.5, {0.1, 0.3}, 0},
        {"at 60 % or more after it", 1.5, {0.6, 0.9}, 0},
        {"at 10 % after a second and a half", 1.5, {0.1, 0.2, 0.5}, 1},
        {"finished before a slow report", 1.5, {1.0, 0.1}, 1},
    };
    auto &window = platform::HVProgressWindowController::shared();
    for (const Case &c : cases) {
        testsupport::LogCapture log(platform::logFileIO());
        const auto progress = SVMacPrintingViewController::prepareProgress(10);
        ASSERT_TRUE(progress);
        EXPECT_TRUE(SVMacPrintingViewController::isPreparing());
        SVMacPrintingViewController::setProgressStartTime(platform::absoluteTime() - c.elapsed);
        for (const double fraction : c.reports)
            SVMacPrintingViewController::updateProgress(fraction);
        EXPECT_EQ(log.linesContaining(QStringLiteral("show progress window")).size(), c.shown) << c.name;
        EXPECT_EQ(window.isVisible(), c.shown > 0) << c.name;
        EXPECT_FALSE(window.isIndeterminate()) << c.name;
        EXPECT_DOUBLE_EQ(window.value(), c.reports.back()) << c.name;
        if (c.shown > 0) {
            EXPECT_EQ(window.window()->windowTitle(),
                      platform::localized(QStringLiteral("Preparing.title"),
                                          QStringLiteral("SVMacPrintingViewController"), QStringLiteral("-custom"),
                                          QString(), QStringLiteral("Preparing to Print")));
        }
        EXPECT_EQ(log.linesContaining(QStringLiteral("updateProgress(_:)  progress=")).size(),
                  static_cast<qsizetype>(c.reports.size()))
            << c.name;
        SVMacPrintingViewController::hideProgress();
        EXPECT_FALSE(window.isVisible()) << c.name;
        EXPECT_FALSE(SVMacPrintingViewController::isPreparing()) << c.name;
    }
}

// The view is the printable area of the paper: A4 (595 × 842 points) less 32 points on every side. Without
// a printer there is no view to print from.
TEST(PrintingViewController, TheViewIsThePaperLessItsMarginsAndNeedsAPrinter)
{
    const auto bare = SVMacPrintingViewController::make();
    bare->view();
    EXPECT_FALSE(bare->webView());
    EXPECT_FALSE(bare->isRendered());

    QPrinter printer;
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    const auto controller = SVMacPrintingViewController::make();
    controller->setPrintInfo(&printer);
    controller->view();
    ASSERT_TRUE(controller->webView());
    EXPECT_EQ(controller->webView()->size(), QSize(531, 778));
    EXPECT_TRUE(controller->isRendered());
}

// A slideshow of two slides, printed to PDF files through its window's print flow.
class DocumentPrinting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure told to the user fails the test rather than waiting for a click on its box.
        SVMacModalPrompts::answerers().error = [](const QString &message, const QString &detail) {
            ADD_FAILURE() << message.toStdString() << " " << detail.toStdString();
        };
        document = appfixtures::documentWithWindow();
        document->settings()->setTitle(QStringLiteral("Wedding"));
        auto first = SVModelObject::make<SVSlideObject>();
        const auto picture = authoringfixtures::photo(*document, QStringLiteral("first.jpg"));
        first->insertObjectInVisualObjects(picture, 0);
        first->insertObjectInVisualObjects(textLayer(QStringLiteral("Close-up of the rings"), true), 1);
        first->insertObjectInVisualObjects(textLayer(QStringLiteral("Welcome"), false), 2);
        first->setNotes(SVAttributedString(QStringLiteral("Speak slowly")));
        auto second = SVModelObject::make<SVSlideObject>();
        second->insertObjectInVisualObjects(textLayer(QStringLiteral("Wide shot of the hall"), true), 0);
        document->setSlideObjects({first, second});
        document->attachModelAfterReading();
        // The picture's thumbnail arrives later and renews the slide's preview: printing waits for a
        // settled slideshow, as a user's does.
        ASSERT_TRUE(testsupport::spinUntil([&] { return picture->thumbnailImage().has_value(); }));
        testsupport::drainMainQueue();
        printing = document->windowController()->printCommands();
        ASSERT_TRUE(printing);
        printing->runPrintPanel = [this](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output);
            ++panels;
            return true;
        };
    }
    void TearDown() override
    {
        appfixtures::closeWithoutAsking(*document);
        SVMacModalPrompts::answerers().error = {};
    }

    // Chooses the print item of the layout and waits for the pages.
    QString print(int tag)
    {
        output = folder.filePath(QStringLiteral("layout%1.pdf").arg(tag));
        const int before = panels;
        QAction item;
        item.setData(tag);
        printing->printDocument(&item);
        EXPECT_TRUE(
            testsupport::spinUntil([&] { return panels > before && !SVMacPrintingViewController::isPreparing(); }));
        QFile pdf(output);
        EXPECT_TRUE(pdf.open(QIODevice::ReadOnly)) << output.toStdString();
        EXPECT_TRUE(pdf.read(4) == "%PDF");
        return printing->printingViewController()->webView()->toPlainText();
    }

    const LayoutDefault restore;
    QTemporaryDir folder;
    QString output;
    int panels = 0;
    std::shared_ptr<SVMacAuthoringDocument> document;
    std::shared_ptr<SVPrintCommands> printing;
};

TEST_F(DocumentPrinting, EachLayoutPrintsItsOwnContent)
{
    const QString shotList = print(2);
    EXPECT_EQ(platform::prefs().integerValue(SVMacPrintingViewController::layoutKey), 2);
    EXPECT_TRUE(shotList.contains(QStringLiteral("Wedding Shot List")));
    EXPECT_TRUE(shotList.contains(QStringLiteral("Close-up of the rings")));
    EXPECT_TRUE(shotList.contains(QStringLiteral("Wide shot of the hall")));
    EXPECT_FALSE(shotList.contains(QStringLiteral("Welcome")));
    const auto firstController = printing->printingViewController();

    // The previews were rendered before the pages were made, so the images have files to show.
    for (const auto &slide : document->slideObjects())
        EXPECT_TRUE(QFile::exists(SVSlideObjectThumbnailHTML::previewImagePath(*slide)));

    const QString contactSheet = print(1);
    EXPECT_EQ(platform::prefs().integerValue(SVMacPrintingViewController::layoutKey), 1);
    EXPECT_TRUE(contactSheet.contains(QStringLiteral("Wedding Contact Sheet")));
    EXPECT_FALSE(contactSheet.contains(QStringLiteral("Close-up")));
    EXPECT_NE(printing->printingViewController(), firstController);
    EXPECT_TRUE(printing->printingViewController()->renderHTML().contains(QStringLiteral("width=\"149px\"")));
    // The pictures are the preview files, found by their paths.
    QTextDocument *pages = printing->printingViewController()->webView()->document();
    for (const auto &slide : document->slideObjects()) {
        const QString path = SVSlideObjectThumbnailHTML::previewImagePath(*slide);
        EXPECT_FALSE(pages->resource(QTextDocument::ImageResource, QUrl(path)).value<QImage>().isNull())
            << path.toStdString();
    }

    const QString script = print(0);
    EXPECT_TRUE(script.contains(QStringLiteral("Wedding")));
    EXPECT_TRUE(script.contains(QStringLiteral("Speak slowly")));
    EXPECT_FALSE(script.contains(QStringLiteral("Shot List")));
    EXPECT_EQ(panels, 3);
}

TEST_F(DocumentPrinting, OnlyAMenuItemStartsPrinting)
{
    printing->printDocument(nullptr);
    testsupport::drainMainQueue();
    EXPECT_EQ(panels, 0);
    EXPECT_FALSE(printing->printingViewController());

    // Nor does an item once the window's document is gone: the layout default stays as it was.
    platform::prefs().setValue(SVMacPrintingViewController::layoutKey, 0);
    SVPaneContext gone = document->windowController()->paneContext();
    gone.document.reset();
    const auto orphan = std::make_shared<SVPrintCommands>(gone);
    orphan->runPrintPanel = printing->runPrintPanel;
    QAction item;
    item.setData(2);
    orphan->printDocument(&item);
    testsupport::drainMainQueue();
    EXPECT_EQ(panels, 0);
    EXPECT_FALSE(orphan->printingViewController());
    EXPECT_EQ(platform::prefs().integerValue(SVMacPrintingViewController::layoutKey), 0);
}

TEST_F(DocumentPrinting, ACancelledPreparationPrintsNothingAndAShowWithoutControllerNeverStarts)
{
    // The preparation puts its own preview view in place and takes it away at its end, which shows when
    // the cancelled worker has finished.
    const auto previousStage = SVSlideObject::previewStageView();
    SVSlideObject::setPreviewStageView(nullptr);
    int completions = 0;
    SVMacPrintingViewController::preflightPrinting(document, [&] { ++completions; });
    ASSERT_TRUE(SVMacPrintingViewController::isPreparing()) << "the slides' previews are still to be made";
    // The progress window's Cancel ends it the same way.
    auto &window = platform::HVProgressWindowController::shared();
    window.show();
    window.window()->reject();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(SVMacPrintingViewController::isPreparing());
    // The worker stops before its next item; its end neither completes nor disturbs a later preparation.
    EXPECT_TRUE(testsupport::spinUntil([] { return !SVSlideObject::previewStageView(); }));
    EXPECT_EQ(completions, 0);
    SVSlideObject::setPreviewStageView(previousStage);

    const auto bare = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    bare->removeController(*bare->slideshowController(), QStringLiteral("SVSlideshowController"));
    SVMacPrintingViewController::preflightPrinting(bare, [&] { ++completions; });
    testsupport::drainMainQueue();
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(SVMacPrintingViewController::isPreparing());
    bare->close();
}

// Nothing to print is told as the other errors are, by a runtime error with its message.
TEST(DocumentPrintError, IsARuntimeErrorThatSaysWhatWentWrong)
{
    const SVPrintCommands::PrintError error(SVPrintCommands::PrintError::Code::notAvailable);
    const std::runtime_error &asRuntimeError = error;
    EXPECT_STREQ(asRuntimeError.what(), "The slideshow cannot be printed: its pages could not be laid out.");
    EXPECT_EQ(error.code(), SVPrintCommands::PrintError::Code::notAvailable);
}

} // namespace
