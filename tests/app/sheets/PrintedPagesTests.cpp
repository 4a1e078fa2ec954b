// The printed layouts as the PDF files a user gets, read back with poppler's pdfinfo, pdftotext and pdftoppm:
// the number of pages, the texts in their order, each slide's picture where its layout puts it, and no
// script row or shot broken across two pages.
#include "AppFixtures.h"
#include "support/ChildProcess.h"

#include "printing/SVMacPrintingViewController.h"
#include "printing/SVPrintCommands.h"
#include "printing/SVSlideObjectThumbnailHTML.h"

#include "layers/SVTextObject.h"
#include "pane/SVMacModalPrompts.h"
#include "slideshow/SVSettings.h"
#include "window/SVMacDocumentWindowController.h"
#include "window/SVWindowMenuTable.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVMenuItemHandlerMixin.h"
#include "platform/widgets/HVProgressWindowController.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The program's compiled-in style sheet of the printed pages, taken away and put back by a test.
int qInitResources_app_printing();
int qCleanupResources_app_printing();

namespace {

// The output of a poppler tool; fails the test when the tool is missing or fails.
QString poppler(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    EXPECT_FALSE(program.isEmpty()) << tool.toStdString() << " is missing: scripts/install-deps installs it";
    if (program.isEmpty())
        return QString();
    testsupport::ChildProcess process;
    EXPECT_TRUE(process.start(program, arguments, {}, QDir::temp().filePath(QStringLiteral("poppler-errors.log"))));
    EXPECT_EQ(process.finish(60000), 0) << tool.toStdString();
    return QString::fromUtf8(process.output());
}

int pageCount(const QString &pdf)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(poppler(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The words of one page (or all pages), in reading order.
QStringList words(const QString &pdf, int page = 0)
{
    QStringList arguments;
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return poppler(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"))
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Where a word stands on its page, in points from the top left corner.
std::optional<QRectF> wordBox(const QString &pdf, int page, const QString &word)
{
    const QString boxes =
        poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                              QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    const QRegularExpression pattern(QString::fromLatin1(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = pattern.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(5) == word)
            return QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                          QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()));
    }
    return std::nullopt;
}

// One page drawn at 50 dots per inch.
QImage pageImage(const QString &pdf, int page)
{
    const QString prefix = pdf + QStringLiteral("-page%1").arg(page);
    poppler(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
             QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// The colour at a place given in points.
QColor colourAt(const QImage &page, double x, double y)
{
    return page.pixelColor(static_cast<int>(x * 50 / 72), static_cast<int>(y * 50 / 72));
}

bool near(const QColor &colour, const QColor &expected)
{
    return std::abs(colour.red() - expected.red()) < 48 && std::abs(colour.green() - expected.green()) < 48 &&
           std::abs(colour.blue() - expected.blue()) < 48;
}

// Words as one line, for comparisons that print readably.
std::string line(const QStringList &words)
{
    return words.join(u' ').toStdString();
}

std::string describe(const QColor &colour)
{
    return colour.name().toStdString();
}

const QColor pictureColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta, Qt::cyan};

// A slideshow in its window whose print flow writes A4 PDF files; the slides' previews are files of one
// colour each (red, green, blue, yellow, magenta, cyan, then again), so that the pages show where each
// picture went.
class PrintedPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedLayout = platform::prefs().value(SVMacPrintingViewController::layoutKey);
        document = appfixtures::documentWithWindow();
        printing = document->windowController()->printCommands();
        ASSERT_TRUE(printing);
        printing->runPrintPanel = [this](QPrinter &printer, QWidget *) {
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Portrait);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output);
            ++panels;
            return true;
        };
        SVMacModalPrompts::answerers().error = [this](const QString &message, const QString &detail) {
            errors << message + u' ' + detail;
        };
    }
    void TearDown() override
    {
        SVMacModalPrompts::answerers().error = {};
        appfixtures::closeWithoutAsking(*document);
        platform::prefs().setValue(SVMacPrintingViewController::layoutKey, savedLayout);
    }

    void setSlides(const std::vector<std::shared_ptr<SVSlideObject>> &slides)
    {
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        testsupport::drainMainQueue();
    }

    // 16:9 pictures, as the show's stage.
    void writePreviews()
    {
        const auto slides = document->slideObjects();
        for (std::size_t index = 0; index < slides.size(); ++index) {
            QImage picture(320, 180, QImage::Format_RGB32);
            picture.fill(pictureColours[index % std::size(pictureColours)]);
            const QString path = SVSlideObjectThumbnailHTML::previewImagePath(*slides[index]);
            ASSERT_FALSE(path.isEmpty());
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(picture.save(path, "JPG", 95)) << path.toStdString();
        }
    }

    // Chooses the print item of the layout and waits until the flow has ended; the PDF's path.
    QString print(int tag, const QString &name = QString())
    {
        output = QDir::isAbsolutePath(name)
                     ? name
                     : folder.filePath(name.isEmpty() ? QStringLiteral("layout%1.pdf").arg(tag) : name);
        QAction item;
        item.setData(tag);
        const int before = panels;
        const qsizetype errorsBefore = errors.size();
        printing->printDocument(&item);
        EXPECT_TRUE(testsupport::spinUntil([&] {
            return (panels > before || errors.size() > errorsBefore) && !SVMacPrintingViewController::isPreparing();
        }));
        testsupport::drainMainQueue();
        return output;
    }

    // A printout that must succeed: no error told.
    QString printed(int tag, const QString &name = QString())
    {
        const QString pdf = print(tag, name);
        EXPECT_TRUE(errors.isEmpty()) << "layout " << tag << ": " << errors.join(u'\n').toStdString();
        return pdf;
    }

    QVariant savedLayout;
    QTemporaryDir folder;
    QString output;
    int panels = 0;
    QStringList errors;
    std::shared_ptr<SVMacAuthoringDocument> document;
    std::shared_ptr<SVPrintCommands> printing;
};

// Slide `index`'s notes: `lines` one-word lines "row<index>line<n>".
SVAttributedString rowNotes(int index, int lines)
{
    QStringList text;
    for (int line = 0; line < lines; ++line)
        text << QStringLiteral("row%1line%2").arg(index).arg(line);
    return SVAttributedString(text.join(u'\n'));
}

TEST_F(PrintedPages, ScriptRowsStayWholeOnTheirPageWithTheirPictureBesideTheNotes)
{
    // Rows of sixteen lines of notes: a page holds three of them and a bit, so without care each page
    // would end inside a row.
    const int rows = 9;
    const int lines = 16;
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (int index = 0; index < rows; ++index) {
        slides.push_back(SVModelObject::make<SVSlideObject>());
        slides.back()->setNotes(rowNotes(index, lines));
    }
    document->settings()->setTitle(QStringLiteral("Harbour"));
    document->settings()->setSubtitle(QStringLiteral("Evening"));
    document->settings()->setNotes(QStringLiteral("Aboutthetour"));
    setSlides(slides);
    writePreviews();

    const QString pdf = printed(0);
    const int pages = pageCount(pdf);
    ASSERT_GE(pages, 3);

    // The texts in order: the headings, then every row's lines.
    QStringList expected{QStringLiteral("Harbour"), QStringLiteral("Evening"), QStringLiteral("Aboutthetour")};
    for (int index = 0; index < rows; ++index)
        for (int line = 0; line < lines; ++line)
            expected << QStringLiteral("row%1line%2").arg(index).arg(line);
    EXPECT_EQ(line(words(pdf)), line(expected));

    // Each row on one page, the rows in order, the last page the last row's.
    std::vector<int> pageOfRow(rows, 0);
    for (int page = 1; page <= pages; ++page) {
        const QStringList onPage = words(pdf, page);
        for (int index = 0; index < rows; ++index) {
            const int found =
                static_cast<int>(std::count_if(onPage.begin(), onPage.end(), [index](const QString &word) {
                    return word.startsWith(QStringLiteral("row%1line").arg(index));
                }));
            if (found == 0)
                continue;
            EXPECT_EQ(found, lines) << "row " << index << " is broken at the foot of page " << page;
            pageOfRow[index] = page;
        }
    }
    EXPECT_TRUE(std::is_sorted(pageOfRow.begin(), pageOfRow.end()));
    EXPECT_EQ(pageOfRow.back(), pages) << "no page after the last row";

    // The picture stands at the left of its row, from the height of the notes' first line; the notes begin
    // to its right, on paper.
    for (int index = 0; index < rows; ++index) {
        const int page = pageOfRow[index];
        const std::optional<QRectF> first = wordBox(pdf, page, QStringLiteral("row%1line0").arg(index));
        ASSERT_TRUE(first) << index;
        // 128 pixels are 96 points; the margin is 32 points.
        EXPECT_GT(first->left(), 32 + 96);
        const QImage image = pageImage(pdf, page);
        const QColor picture = colourAt(image, 32 + 48, first->top() + 20);
        EXPECT_TRUE(near(picture, pictureColours[index % std::size(pictureColours)]))
            << "row " << index << " shows " << describe(picture);
        // 128 pixels wide make 72 high: the picture ends well before the row's sixteen lines do.
        EXPECT_TRUE(near(colourAt(image, 32 + 48, first->top() + 80), Qt::white)) << index;
    }
}

// A row taller than a page breaks wherever it starts: it is not moved, so no page is left blank for it.
TEST_F(PrintedPages, ARowTallerThanAPageFollowsTheRowBeforeIt)
{
    auto shortRow = SVModelObject::make<SVSlideObject>();
    shortRow->setNotes(rowNotes(0, 3));
    auto longRow = SVModelObject::make<SVSlideObject>();
    longRow->setNotes(rowNotes(1, 90));
    setSlides({shortRow, longRow});
    writePreviews();
    const QString pdf = printed(0);
    EXPECT_EQ(pageCount(pdf), 2);
    const QStringList first = words(pdf, 1);
    EXPECT_EQ(line(first.mid(0, 5)), "row0line0 row0line1 row0line2 row1line0 row1line1");
    EXPECT_FALSE(first.contains(QStringLiteral("row1line89")));
    EXPECT_TRUE(words(pdf, 2).contains(QStringLiteral("row1line89")));
}

// The print panel's page range and copies: only the chosen pages, each copy whole, since the PDF writer
// makes no copies itself.
TEST_F(PrintedPages, ThePanelsPageRangeAndCopiesArePrinted)
{
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (int index = 0; index < 6; ++index) {
        slides.push_back(SVModelObject::make<SVSlideObject>());
        slides.back()->setNotes(rowNotes(index, 30));
    }
    setSlides(slides);
    writePreviews();
    const QString all = printed(0);
    const int pages = pageCount(all);
    ASSERT_GE(pages, 3);

    const auto panel = printing->runPrintPanel;
    struct Case {
        int from, to, copies;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {2, 2, 1, {2}},
        {2, 3, 2, {2, 3, 2, 3}},
        {pages, pages + 5, 1, {pages}},
    };
    for (const Case &c : cases) {
        printing->runPrintPanel = [&](QPrinter &printer, QWidget *window) {
            const bool accepted = panel(printer, window);
            printer.setFromTo(c.from, c.to);
            printer.setCopyCount(c.copies);
            return accepted;
        };
        const QString pdf = printed(0, QStringLiteral("pages%1-%2x%3.pdf").arg(c.from).arg(c.to).arg(c.copies));
        printing->printInfo().setFromTo(0, 0);
        printing->printInfo().setCopyCount(1);
        ASSERT_EQ(pageCount(pdf), static_cast<int>(c.pages.size())) << c.from << "-" << c.to << " x" << c.copies;
        for (std::size_t page = 0; page < c.pages.size(); ++page)
            EXPECT_EQ(line(words(pdf, static_cast<int>(page) + 1)), line(words(all, c.pages[page])))
                << c.from << "-" << c.to << " x" << c.copies << ", page " << page + 1;
    }
    printing->runPrintPanel = panel;
}

TEST_F(PrintedPages, TheContactSheetSetsThePicturesSideBySideInSlideOrder)
{
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (int index = 0; index < 6; ++index)
        slides.push_back(SVModelObject::make<SVSlideObject>());
    document->settings()->setTitle(QStringLiteral("Harbour"));
    document->settings()->setNotes(QStringLiteral("Aboutthetour"));
    setSlides(slides);
    writePreviews();

    const QString pdf = printed(1);
    EXPECT_EQ(pageCount(pdf), 1);
    EXPECT_EQ(line(words(pdf)), "Harbour Contact Sheet Aboutthetour");

    // 149 pixels a picture (112 points): four fit across the 531 points inside the margins, so the pictures
    // come in two lines, 1 to 4 and then 5 and 6. Down each picture's middle, below the headings, the
    // colours of its column follow one another.
    const std::optional<QRectF> about = wordBox(pdf, 1, QStringLiteral("Aboutthetour"));
    ASSERT_TRUE(about);
    const QImage page = pageImage(pdf, 1);
    const double cell = 149 * 0.75;
    for (int column = 0; column < 4; ++column) {
        const double x = 32 + cell * column + cell / 2;
        std::vector<QColor> seen;
        for (double y = about->bottom() + 1; y < 842 - 32; y += 1) {
            const QColor colour = colourAt(page, x, y);
            if (near(colour, Qt::white) || (!seen.empty() && near(colour, seen.back())))
                continue;
            seen.push_back(colour);
        }
        std::vector<QColor> expected{pictureColours[column]};
        if (column + 4 < 6)
            expected.push_back(pictureColours[column + 4]);
        ASSERT_EQ(seen.size(), expected.size()) << "column " << column;
        for (std::size_t line = 0; line < expected.size(); ++line)
            EXPECT_TRUE(near(seen[line], expected[line])) << "column " << column << ": " << describe(seen[line]);
    }
}

TEST_F(PrintedPages, TheShotListKeepsEachShotOnOnePageAndLeavesOutThePictures)
{
    // Forty hidden texts of six lines each, over four slides, between visible ones that are not listed.
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    const QString filler = QStringLiteral(" wide angle from the pier with the lighthouse and the boats in the "
                                          "foreground while the sun sets behind the hills far away ");
    for (int slide = 0; slide < 4; ++slide) {
        slides.push_back(SVModelObject::make<SVSlideObject>());
        for (int shot = 0; shot < 10; ++shot) {
            const int number = slide * 10 + shot;
            auto hidden = SVModelObject::make<SVTextObject>(nullptr, nullptr);
            hidden->setText(SVAttributedString(QStringLiteral("shot%1begins").arg(number) + filler.repeated(4) +
                                               QStringLiteral("shot%1ends").arg(number)));
            hidden->setHidden(true);
            slides.back()->insertObjectInVisualObjects(hidden, 2 * shot);
            auto visible = SVModelObject::make<SVTextObject>(nullptr, nullptr);
            visible->setText(SVAttributedString(QStringLiteral("onscreen%1").arg(number)));
            slides.back()->insertObjectInVisualObjects(visible, 2 * shot + 1);
        }
    }
    document->settings()->setTitle(QStringLiteral("Harbour"));
    setSlides(slides);

    const QString pdf = printed(2);
    const int pages = pageCount(pdf);
    ASSERT_GE(pages, 3);
    const QStringList all = words(pdf);
    EXPECT_EQ(line(all.mid(0, 3)), "Harbour Shot List");
    EXPECT_FALSE(all.join(u' ').contains(QStringLiteral("onscreen")));
    QStringList order;
    for (const QString &word : all) {
        if (word.startsWith(QStringLiteral("shot")))
            order << word;
    }
    QStringList expected;
    for (int number = 0; number < 40; ++number)
        expected << QStringLiteral("shot%1begins").arg(number) << QStringLiteral("shot%1ends").arg(number);
    EXPECT_EQ(line(order), line(expected));
    for (int page = 1; page <= pages; ++page) {
        const QStringList onPage = words(pdf, page);
        for (int number = 0; number < 40; ++number) {
            EXPECT_EQ(onPage.contains(QStringLiteral("shot%1begins").arg(number)),
                      onPage.contains(QStringLiteral("shot%1ends").arg(number)))
                << "shot " << number << " is broken at the foot of page " << page;
        }
        // Nothing but text: every dot of the page is a grey.
        const QImage image = pageImage(pdf, page);
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3) {
                const QColor colour = image.pixelColor(x, y);
                ASSERT_TRUE(colour.red() == colour.green() && colour.green() == colour.blue())
                    << "page " << page << " at " << x << ", " << y << ": " << describe(colour);
            }
        }
    }
}

// Every preview on disk and no text to draw: the preparation has nothing to do and completes at once, on
// the calling thread, without progress.
TEST_F(PrintedPages, NothingMissingCompletesAtOnce)
{
    setSlides({SVModelObject::make<SVSlideObject>(), SVModelObject::make<SVSlideObject>()});
    writePreviews();
    int completions = 0;
    SVMacPrintingViewController::preflightPrinting(document, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(SVMacPrintingViewController::isPreparing());
    EXPECT_FALSE(platform::HVProgressWindowController::shared().isVisible());
}

// Texts print as they are typed, whatever characters they hold: none is taken for markup, and characters
// that are no text (a null, a non-character, half a surrogate pair) spoil nothing after them, the layout of
// the pictures included.
TEST_F(PrintedPages, TextsWithMarkupCharactersPrintLiterally)
{
    const QString title = QStringLiteral("<b>Bold?</b> & \"quoted\"");
    const QString notes = QStringLiteral("1 < 2 & 3 > 2 <img width=\"5px\"> 'single'");
    auto slide = SVModelObject::make<SVSlideObject>();
    slide->setNotes(SVAttributedString(notes));
    auto odd = SVModelObject::make<SVSlideObject>();
    QString oddNotes = QStringLiteral("before ");
    oddNotes += QChar(u'\0');
    oddNotes += QChar(0xFFFF);
    oddNotes += QChar(0xD800);
    oddNotes += QStringLiteral(" after");
    odd->setNotes(SVAttributedString(oddNotes));
    auto last = SVModelObject::make<SVSlideObject>();
    last->setNotes(SVAttributedString(QStringLiteral("closing")));
    document->settings()->setTitle(title);
    setSlides({slide, odd, last});
    writePreviews();
    const QString pdf = printed(0);
    const QStringList printedWords = words(pdf);
    EXPECT_EQ(line(printedWords.mid(0, 13)), line((title + u' ' + notes).split(u' ')));
    EXPECT_EQ(printedWords.value(13), QStringLiteral("before"));
    EXPECT_EQ(line(printedWords.mid(printedWords.size() - 2)), "after closing");

    // Notes of one line, wider than the cell of the picture, leave the picture its whole width: 96 points from
    // where the row begins, with the notes to its right.
    const std::optional<QRectF> second = wordBox(pdf, 1, QStringLiteral("before"));
    ASSERT_TRUE(second);
    EXPECT_GT(second->left(), 32 + 96);
    const QImage page = pageImage(pdf, 1);
    EXPECT_TRUE(near(colourAt(page, 32 + 90, second->top() + 6), pictureColours[1]))
        << describe(colourAt(page, 32 + 90, second->top() + 6));
}

// The File menu has one print item per layout; each prints its layout and keeps it as the one chosen. While
// a preparation runs they are off.
TEST_F(PrintedPages, TheFileMenusPrintItemsPrintTheirLayouts)
{
    auto slide = SVModelObject::make<SVSlideObject>();
    slide->setNotes(SVAttributedString(QStringLiteral("Speakslowly")));
    document->settings()->setTitle(QStringLiteral("Harbour"));
    setSlides({slide, SVModelObject::make<SVSlideObject>()});
    writePreviews();
    auto *window = qobject_cast<QMainWindow *>(document->windowController()->window());
    ASSERT_TRUE(window && window->menuBar());
    SVWindowMenuTable &table = document->windowController()->menuTable();
    const auto itemOf = [&](const QString &identifier) -> QAction * {
        const QList<QAction *> items = hvMenuItems(*window->menuBar(), identifier);
        return items.size() == 1 ? items.front() : nullptr;
    };

    const std::tuple<QString, int, std::string> items[] = {
        {QStringLiteral("file.print.script"), 0, "Harbour Speakslowly"},
        {QStringLiteral("file.print.contact-sheet"), 1, "Harbour Contact Sheet"},
        {QStringLiteral("file.print.shot-list"), 2, "Harbour Shot List"},
    };
    for (const auto &[identifier, layout, text] : items) {
        QAction *item = itemOf(identifier);
        ASSERT_TRUE(item) << identifier.toStdString();
        EXPECT_TRUE(table.validate(*item)) << identifier.toStdString();
        output = folder.filePath(identifier + QStringLiteral(".pdf"));
        const int before = panels;
        table.perform(*item);
        ASSERT_TRUE(testsupport::spinUntil([&] { return panels > before; })) << identifier.toStdString();
        EXPECT_EQ(platform::prefs().integerValue(SVMacPrintingViewController::layoutKey), layout);
        EXPECT_EQ(line(words(output)), text);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    SVMacPrintingViewController::prepareProgress(3);
    EXPECT_FALSE(table.validate(*itemOf(QStringLiteral("file.print.shot-list"))));
    SVMacPrintingViewController::hideProgress();
    EXPECT_TRUE(table.validate(*itemOf(QStringLiteral("file.print.shot-list"))));
}

TEST_F(PrintedPages, AShowWithoutSlidesPrintsOnePageOfItsHeadings)
{
    setSlides({});
    const std::pair<int, QStringList> layouts[] = {
        {0, {}},
        {1, {"Contact", "Sheet"}},
        {2, {"Shot", "List"}},
    };
    for (const auto &[tag, headings] : layouts) {
        const QString pdf = printed(tag);
        EXPECT_EQ(pageCount(pdf), 1) << tag;
        EXPECT_EQ(line(words(pdf)), line(headings)) << tag;
    }
}

// The faults that leave nothing printed are told to the user; no file is left that looks like a printout.
TEST_F(PrintedPages, AMissingStyleSheetOrAnUnwritableFileIsReportedAndPrintsNothing)
{
    auto slide = SVModelObject::make<SVSlideObject>();
    slide->setNotes(SVAttributedString(QStringLiteral("Speakslowly")));
    setSlides({slide});
    writePreviews();

    struct Case {
        const char *name;
        QString file;
        std::function<void()> before;
        std::function<void()> after;
        QString told;
        int panels;
    };
    const Case cases[] = {
        // The page cannot be made: the print panel does not even open.
        {"no style sheet", QStringLiteral("missing-style.pdf"), [] { qCleanupResources_app_printing(); },
         [] { qInitResources_app_printing(); }, QStringLiteral("SVMacPrinting.css"), 0},
        {"unwritable file", QStringLiteral("no-such-folder/script.pdf"), [] {}, [] {},
         QStringLiteral("no-such-folder/script.pdf"), 1},
        // Opened, but every byte written is refused, as on a full disk.
        {"full disk", QStringLiteral("/dev/full"), [] {}, [] {}, QStringLiteral("/dev/full"), 1},
    };
    for (const Case &c : cases) {
        errors.clear();
        panels = 0;
        c.before();
        const QString pdf = print(0, c.file);
        c.after();
        ASSERT_EQ(errors.size(), 1) << c.name;
        EXPECT_TRUE(errors.front().startsWith(QStringLiteral("The slideshow could not be printed."))) << c.name;
        EXPECT_TRUE(errors.front().contains(c.told)) << c.name << ": " << errors.front().toStdString();
        EXPECT_EQ(panels, c.panels) << c.name;
        EXPECT_TRUE(!QFile::exists(pdf) || !QFileInfo(pdf).isFile()) << c.name;
    }

    // A printer that could not start, left "active" by the failed start, is replaced: the next print to a
    // file works, on the same paper.
    const auto panel = printing->runPrintPanel;
    printing->runPrintPanel = [&](QPrinter &printer, QWidget *window) {
        panel(printer, window);
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setOutputFileName(QString());
        return true;
    };
    errors.clear();
    print(0, QStringLiteral("nameless.pdf"));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(printing->printInfo().printerState(), QPrinter::Idle);
    EXPECT_EQ(printing->printInfo().pageLayout().orientation(), QPageLayout::Landscape);
    printing->runPrintPanel = panel;

    // With the style sheet back the same slideshow prints.
    errors.clear();
    const QString pdf = printed(0);
    EXPECT_EQ(line(words(pdf)), "Speakslowly");
}

} // namespace
