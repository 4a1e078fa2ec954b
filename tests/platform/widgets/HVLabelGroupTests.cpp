/*
 * Puts label rows into groups with a maximum of 150 and a starting width of 60, then compares the
 * shared column with the labels' natural widths. The rows are children of a group on the stack,
 * which deletes those still there when it goes.
 */
#include "platform/widgets/HVLabelGroup.h"
#include "platform/widgets/HVLabelView.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The rows of a group share one label column: the widest label's width, within the starting width and the
// maximum; rows that go let the column narrow again, and the content moves over at once.
TEST(HVLabelGroup, RowsShareTheWidestLabelWithinTheBounds)
{
    const struct {
        QStringList labels;
        double expected; // < 0: the widest label's own width
    } cases[] = {
        {{QStringLiteral("A:")}, 60},
        {{QStringLiteral("A:"), QStringLiteral("Somewhat longer:")}, -1},
        {{QStringLiteral("A label far too long to fit the column that the group allows:")}, 150},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.labels.join(u'|').toStdString());
        HVLabelGroup group(QStringLiteral("id"), 150, 60);
        auto *layout = new QVBoxLayout(&group);
        std::vector<HVLabelView *> views;
        double widest = 0;
        for (const QString &label : row.labels) {
            auto *view = new HVLabelView(label, new QLabel(QStringLiteral("content")), Qt::AlignRight, &group);
            layout->addWidget(view);
            views.push_back(view);
            widest = std::max(widest, view->naturalLabelWidth());
        }
        group.show();
        // The second case holds only while its longer label is naturally between 60 and 150 wide;
        // outside that range the group's bounds would decide the width.
        const double expected = row.expected < 0 ? widest : row.expected;
        EXPECT_DOUBLE_EQ(group.labelWidth(), expected);
        for (HVLabelView *view : views) {
            // Widget widths are whole pixels, so a column of 83.4 needs a label of 84; rounding
            // down would cut the text.
            EXPECT_EQ(view->label()->width(), int(std::ceil(expected)));
            EXPECT_GE(view->content()->x(), view->label()->width());
        }
    }
    HVLabelGroup group(QStringLiteral("id"), 150, 60);
    auto *layout = new QVBoxLayout(&group);
    auto *shortRow = new HVLabelView(QStringLiteral("A:"), new QLabel, Qt::AlignRight, &group);
    auto *longRow = new HVLabelView(QStringLiteral("Somewhat longer:"), new QLabel, Qt::AlignRight, &group);
    layout->addWidget(shortRow);
    layout->addWidget(longRow);
    group.show();
    EXPECT_GT(group.labelWidth(), 60);
    // Deleting the row takes it out of the group's children and its layout, so measuring from the
    // remaining row no longer finds the long label.
    delete longRow;
    group.measure(shortRow);
    EXPECT_DOUBLE_EQ(group.labelWidth(), 60);
    EXPECT_EQ(HVLabelGroup::enclosing(shortRow), &group);
    // The search starts above the widget given, so a group is not its own enclosing group.
    EXPECT_EQ(HVLabelGroup::enclosing(&group), nullptr);
}

} // namespace
