// The custom guides of the slideshow settings: the grid the guide assistant makes, the two lists, the
// drawing of the stage and the pane that holds them over the settings sheet's copy.

#include "UiFixtures.h"
#include "support/TestSupport.h"

#include "guides/SVMacCustomGuidesAssistantView.h"
#include "guides/SVMacCustomGuidesPreview.h"
#include "guides/SVMacCustomGuidesTableView.h"
#include "guides/SVMacSettingsViewGuides.h"

#include "controls/SVNumericTextField.h"
#include "model/SVCustomGuide.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/UserDefaults.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Guides = std::vector<std::shared_ptr<SVCustomGuide>>;
using Positions = std::vector<double>;

std::shared_ptr<SVSettings> stage(qint64 width, qint64 height)
{
    auto settings = SVModelObject::make<SVSettings>(nullptr);
    settings->setWidth(width);
    settings->setHeight(height);
    return settings;
}

Positions positions(const Guides &guides)
{
    Positions values;
    for (const auto &guide : guides)
        values.push_back(guide->value());
    return values;
}

Guides guidesAt(const std::shared_ptr<SVSettings> &settings, const Positions &values)
{
    return SVMacCustomGuidesAssistantView::guides(values, settings);
}

// User defaults of their own, in a file that goes with the test.
struct Defaults {
    QTemporaryDir folder;
    platform::UserDefaults prefs{folder.filePath(QStringLiteral("prefs.ini"))};
};

TEST(CustomGuides, TheGridGivesTheEdgesOfEveryCellSummedUpStepByStep)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *what;
        double length;
        qint64 count;
        double margin;
        double gap;
        std::optional<Positions> edges;
    };
    const std::vector<Case> cases{
        {"two columns of the defaults", 1920, 2, 60, 60, Positions{-900, -30, 30, 900}},
        {"two rows of the defaults", 1080, 2, 60, 60, Positions{-480, -30, 30, 480}},
        {"one cell without margin: the stage's edges", 1920, 1, 0, 60, Positions{-960, 960}},
        {"inner edges that meet are two guides", 1920, 3, 60, 0, Positions{-900, -300, -300, 300, 300, 900}},
        {"no columns are one", 1920, 0, 0, 60, Positions{-960, 960}},
        {"fewer than none are one", 1920, -4, 0, 60, Positions{-960, 960}},
        {"a margin too large reverses the edges", 1920, 2, 1000, 60, Positions{40, -30, 30, -40}},
        {"an endless margin gives no guides", 1920, 2, std::numeric_limits<double>::infinity(), 60, std::nullopt},
        {"a margin beyond doubles gives no guides", 1920, 2, 1e308, 60, std::nullopt},
        {"no number as gap gives no guides", 1920, 2, 60, nan, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SVMacCustomGuidesAssistantView::edges(c.length, c.count, c.margin, c.gap), c.edges);
    }

    // Seven columns are not rounded: the running sum ends a hair beyond the margin.
    const auto seven = SVMacCustomGuidesAssistantView::edges(1920, 7, 60, 60);
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->size(), 14u);
    EXPECT_DOUBLE_EQ((*seven)[1], -900 + 1440.0 / 7);
    EXPECT_EQ(seven->back(), 900.0000000000002);
    // Far more columns than the limit are the limit's.
    const auto many = SVMacCustomGuidesAssistantView::edges(1920, 5000, 0, 0);
    ASSERT_TRUE(many);
    EXPECT_EQ(many->size(), 2000u);
}

// The assistant's OK: what the fields hold, typed or stored, replaces both lists with guides of the
// settings; Cancel leaves them; the stored values stay either way.
TEST(CustomGuides, TheAssistantReplacesBothListsWithTheGridOfItsFields)
{
    struct Case {
        const char *what;
        std::function<void(Defaults &, SVMacCustomGuidesAssistantView &)> enter;
        Positions across;
        Positions up;
    };
    const std::vector<Case> cases{
        {"the defaults",
         [](Defaults &, SVMacCustomGuidesAssistantView &) {},
         {-900, -30, 30, 900},
         {-480, -30, 30, 480}},
        // Typed and not yet left: OK takes it.
        {"a margin being typed",
         [](Defaults &, SVMacCustomGuidesAssistantView &view) { view.marginField()->setText(QStringLiteral("0")); },
         {-960, -30, 30, 960},
         {-540, -30, 30, 540}},
        {"one column and three rows",
         [](Defaults &, SVMacCustomGuidesAssistantView &view) {
             view.columnsField()->setText(QStringLiteral("1"));
             view.rowsField()->setText(QStringLiteral("3"));
             view.gapField()->setText(QStringLiteral("0"));
         },
         {-900, 900},
         {-480, -160, -160, 160, 160, 480}},
        // Text that is no number leaves the field, and its value, as they were.
        {"columns that are no number",
         [](Defaults &, SVMacCustomGuidesAssistantView &view) { view.columnsField()->setText(QStringLiteral("many")); },
         {-900, -30, 30, 900},
         {-480, -30, 30, 480}},
        // Values stored outside the program that are no numbers read as the defaults.
        {"junk in the user defaults",
         [](Defaults &defaults, SVMacCustomGuidesAssistantView &) {
             defaults.prefs.setValue(QStringLiteral("customGuidesColumns"), QStringLiteral("two"));
             defaults.prefs.setValue(QStringLiteral("customGuidesMargin"), std::numeric_limits<double>::quiet_NaN());
         },
         {-900, -30, 30, 900},
         {-480, -30, 30, 480}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Defaults defaults;
        const auto settings = stage(1920, 1080);
        settings->setCustomHorizontalGuides(guidesAt(settings, {5}));
        SVMacCustomGuidesAssistantView view(settings, defaults.prefs);
        c.enter(defaults, view);
        uitests::click(view.okButton());
        EXPECT_EQ(view.result(), QDialog::Accepted);
        EXPECT_EQ(positions(settings->customHorizontalGuides()), c.across);
        EXPECT_EQ(positions(settings->customVerticalGuides()), c.up);
        for (const auto &guide : settings->customVerticalGuides())
            EXPECT_EQ(guide->parent().get(), settings.get());
    }

    Defaults defaults;
    const auto settings = stage(1920, 1080);
    settings->setCustomHorizontalGuides(guidesAt(settings, {5}));
    SVMacCustomGuidesAssistantView view(settings, defaults.prefs);
    view.columnsField()->setText(QStringLiteral("4"));
    view.columnsField()->commit();
    EXPECT_EQ(view.columnsField()->text(), QStringLiteral("4"));
    uitests::click(view.cancelButton());
    EXPECT_EQ(view.result(), QDialog::Rejected);
    EXPECT_EQ(positions(settings->customHorizontalGuides()), Positions{5});
    // What a field stored stays stored, for the next time.
    EXPECT_EQ(defaults.prefs.integerValue(QStringLiteral("customGuidesColumns")), 4);
}

// One list over the horizontal guides of the settings, counting how often it writes the list back.
struct ListShow {
    std::shared_ptr<SVSettings> settings = stage(1920, 1080);
    int writes = 0;
    int edits = 0;
    std::unique_ptr<SVMacCustomGuidesTableView> list;

    explicit ListShow(const Positions &start)
    {
        settings->setCustomHorizontalGuides(guidesAt(settings, start));
        list = std::make_unique<SVMacCustomGuidesTableView>(
            QStringLiteral("Horizontal"),
            platform::Binding<Guides>([this] { return settings->customHorizontalGuides(); },
                                      [this](const Guides &guides) {
                                          ++writes;
                                          settings->setCustomHorizontalGuides(guides);
                                      }),
            settings, [this] { ++edits; });
    }
    QTableWidgetItem *row(int index) const { return list->table()->item(index, 0); }
    void type(int index, const QString &text) const { row(index)->setText(text); }
};

TEST(CustomGuides, TheListAddsRemovesAndEditsGuidesInPlace)
{
    ListShow show({});
    EXPECT_EQ(show.list->table()->rowCount(), 0);
    EXPECT_FALSE(show.list->removeButton()->isEnabled());

    // Plus adds a guide at 0 at the end, also beside one at 0 already.
    uitests::click(show.list->addButton());
    uitests::click(show.list->addButton());
    EXPECT_EQ(positions(show.settings->customHorizontalGuides()), (Positions{0, 0}));
    EXPECT_EQ(show.writes, 2);
    ASSERT_EQ(show.list->table()->rowCount(), 2);
    EXPECT_EQ(show.row(1)->text(), QStringLiteral("0 px"));
    const auto added = show.settings->customHorizontalGuides().back();
    EXPECT_EQ(added->parent().get(), show.settings.get());

    // A position is written into the guide itself; off the stage it stays as typed, no re-sorting.
    show.type(0, QStringLiteral("5000"));
    show.type(1, QStringLiteral("-12.5 px"));
    EXPECT_EQ(positions(show.settings->customHorizontalGuides()), (Positions{5000, -12.5}));
    EXPECT_EQ(show.settings->customHorizontalGuides().back(), added);
    EXPECT_EQ(show.writes, 2);
    EXPECT_EQ(show.edits, 4);
    // Text that is no finite number leaves the guide and its row as they were.
    for (const char *junk : {"wide", "inf", "nan", ""}) {
        SCOPED_TRACE(junk);
        show.type(0, QString::fromLatin1(junk));
        EXPECT_EQ(show.settings->customHorizontalGuides().front()->value(), 5000.0);
        EXPECT_EQ(show.row(0)->text(), SVNumberFormatter::pixels().string(5000));
    }
    EXPECT_EQ(show.edits, 4);
}

TEST(CustomGuides, MinusRemovesTheSelectedRowsInOneWrite)
{
    ListShow show({10, 20, 30, 40, 50});
    QTableWidget &table = *show.list->table();
    table.setSelectionMode(QAbstractItemView::MultiSelection);
    for (const int row : {0, 2, 3})
        table.selectRow(row);
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    ASSERT_TRUE(show.list->hasSelection());
    EXPECT_TRUE(show.list->removeButton()->isEnabled());
    uitests::click(show.list->removeButton());
    EXPECT_EQ(positions(show.settings->customHorizontalGuides()), (Positions{20, 50}));
    EXPECT_EQ(show.writes, 1);
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_FALSE(show.list->removeButton()->isEnabled());
}

TEST(CustomGuides, ThePreviewDrawsTheStageToScaleAtTheRightWithEveryGuide)
{
    const auto settings = stage(1920, 1080);
    SVMacCustomGuidesPreview preview(settings);
    const QSizeF area(400, 200);
    EXPECT_DOUBLE_EQ(preview.scale(area), 200.0 / 1080);
    EXPECT_NEAR(preview.width(area), 355.6, 0.05);
    EXPECT_DOUBLE_EQ(preview.height(area), 200);
    EXPECT_NEAR(preview.value(480, area), 88.9, 0.05);
    // A narrow area decides by its width.
    EXPECT_DOUBLE_EQ(preview.scale(QSizeF(192, 200)), 0.1);
    EXPECT_EQ(preview.scale(QSizeF(0, 200)), 0.0);

    // A guide off the stage is drawn beside it, not clipped: x −1500 left of the stage, y 300 above the centre.
    settings->setCustomHorizontalGuides(guidesAt(settings, {-1500}));
    settings->setCustomVerticalGuides(guidesAt(settings, {300}));
    preview.resize(600, 200);
    const QRectF drawn = preview.stageRect();
    EXPECT_NEAR(drawn.right(), 600, 0.01);
    EXPECT_NEAR(drawn.width(), 355.6, 0.05);
    const QImage image = preview.grab().toImage();
    const QColor line = preview.palette().color(QPalette::WindowText);
    const double scale = 200.0 / 1080;
    const int x = int(drawn.center().x() - 1500 * scale);
    const int y = int(drawn.center().y() - 300 * scale);
    EXPECT_LT(x, drawn.left());
    EXPECT_EQ(QColor(image.pixel(x, 100)), line);
    EXPECT_EQ(QColor(image.pixel(500, y)), line);
    EXPECT_NE(QColor(image.pixel(500, 190)), line);
}

// The six numbers of the explanation, in their order.
std::vector<qint64> numbersIn(const QString &text)
{
    std::vector<qint64> numbers;
    static const QRegularExpression number(QStringLiteral("[-\u2212]?\\d+"));
    for (const QRegularExpressionMatch &match : number.globalMatch(text))
        numbers.push_back(match.captured().replace(QChar(0x2212), u'-').toLongLong());
    return numbers;
}

TEST(CustomGuides, TheExplanationNamesTheStageAndItsBoundsFromTheCentre)
{
    struct Case {
        qint64 width;
        qint64 height;
        std::vector<qint64> numbers;
    };
    const std::vector<Case> cases{
        {1920, 1080, {1920, 1080, -960, 960, -540, 540}},
        {1921, 1081, {1921, 1081, -960, 960, -540, 540}},
        {1, 3, {1, 3, 0, 0, -1, 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(numbersIn(SVMacSettingsViewGuides::instructions(c.width, c.height)), c.numbers) << c.width;
}

// The pane over the sheet's copy of a show's settings: its edits stay in the copy, and it follows the copy's
// stage size and the assistant's grid.
TEST(CustomGuides, ThePaneEditsOnlyTheSheetsCopyAndFollowsIt)
{
    const auto shown = stage(1920, 1080);
    shown->setCustomHorizontalGuides(guidesAt(shown, {100}));
    const auto copy = SVModelObject::make<SVSettings>(nullptr);
    SVSettings::copy(shown, copy);
    Defaults defaults;
    SVMacSettingsViewGuides pane(copy, defaults.prefs);
    pane.resize(600, 400);

    ASSERT_EQ(pane.horizontalList()->table()->rowCount(), 1);
    pane.horizontalList()->table()->item(0, 0)->setText(QStringLiteral("250"));
    uitests::click(pane.verticalList()->addButton());
    EXPECT_EQ(positions(copy->customHorizontalGuides()), Positions{250});
    EXPECT_EQ(copy->customVerticalGuides().size(), 1u);
    EXPECT_EQ(positions(shown->customHorizontalGuides()), Positions{100});
    EXPECT_TRUE(shown->customVerticalGuides().empty());

    EXPECT_EQ(numbersIn(pane.instructionsLabel()->text()), (std::vector<qint64>{1920, 1080, -960, 960, -540, 540}));
    copy->setWidth(1000);
    testsupport::drainMainQueue();
    EXPECT_EQ(numbersIn(pane.instructionsLabel()->text()), (std::vector<qint64>{1000, 1080, -500, 500, -540, 540}));

    uitests::click(pane.assistantButton());
    ASSERT_TRUE(pane.assistant());
    SVMacCustomGuidesAssistantView *assistant = pane.assistant();
    assistant->columnsField()->setText(QStringLiteral("1"));
    assistant->rowsField()->setText(QStringLiteral("1"));
    assistant->marginField()->setText(QStringLiteral("0"));
    uitests::click(assistant->okButton());
    testsupport::drainMainQueue();
    EXPECT_FALSE(pane.assistant());
    EXPECT_EQ(pane.horizontalList()->table()->rowCount(), 2);
    EXPECT_EQ(positions(copy->customHorizontalGuides()), (Positions{-500, 500}));
    EXPECT_EQ(positions(shown->customHorizontalGuides()), Positions{100});
}

} // namespace

// The stage is one faint fill with an outline a pixel wide, every pixel of it painted once (the fill goes in
// strips, which must not overlap or leave rows out), at whole and fractional stage bounds alike.
TEST(CustomGuides, ThePreviewsStageIsOneFillWithAnOutlineAPixelWide)
{
    for (const int width : {600, 333, 601}) {
        SCOPED_TRACE(width);
        const auto settings = stage(1920, 1080);
        SVMacCustomGuidesPreview preview(settings);
        preview.resize(width, SVMacCustomGuidesPreview::previewHeight);
        const QImage image = preview.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRect drawn = preview.stageRect().toAlignedRect();
        ASSERT_GT(drawn.width(), 2);
        ASSERT_GT(drawn.height(), 2);
        const QRgb inside = image.pixel(drawn.center());
        const QRgb outline = image.pixel(drawn.topLeft());
        EXPECT_NE(inside, outline);
        int insideOff = 0, outlineOff = 0, outsideOff = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QPoint at(x, y);
                const QRgb pixel = image.pixel(at);
                if (!drawn.contains(at))
                    outsideOff += pixel == inside || pixel == outline;
                else if (drawn.adjusted(1, 1, -1, -1).contains(at))
                    insideOff += pixel != inside;
                else
                    outlineOff += pixel != outline;
            }
        EXPECT_EQ(insideOff, 0);
        EXPECT_EQ(outlineOff, 0);
        EXPECT_EQ(outsideOff, 0);
    }
}
