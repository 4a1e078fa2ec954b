#include "controls/SVNumberFormatter.h"
#include "controls/SVNumericTextField.h"
#include "optionsviews/HVMultiValueDoubleInspectorView.h"

#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// A value row shows the widest value of its range whole: its field is as wide as that text in the field's
// font, not a fixed width ("1,200 %" once showed as "…,200 %", "100.0 pt" as ".00.0 pt").
TEST(NumericFieldWidth, AValueRowShowsTheWidestValueOfItsRangeWhole)
{
    struct Case {
        const char *what;
        const SVNumberFormatter &formatter;
        double minimum, maximum;
    };
    const Case cases[] = {
        {"zoom in percent", SVNumberFormatter::percent(), 0.0, 12.0},
        {"text size in points", SVNumberFormatter::points(), 1.0, 999.0},
        {"smoothing factor", SVNumberFormatter::factor(), 0.0, 2.0},
    };
    for (const Case &c : cases) {
        double value = c.maximum;
        HVMultiValueDoubleInspectorView row(
            QStringLiteral("Value"),
            platform::Binding<std::vector<double>>([&] { return std::vector<double>{value}; },
                                                   [&](const std::vector<double> &values) { value = values.front(); }),
            c.minimum, c.maximum, c.formatter);
        row.resize(400, 30);
        row.show();
        QApplication::processEvents();
        SVNumericTextField *field = row.field();
        const QString shown = c.formatter.string(c.maximum);
        ASSERT_EQ(field->text(), shown) << c.what;
        // The room the line edit gives its text: inside its frame, its text margins and its two-point margins.
        const QRect room = field->contentsRect().marginsRemoved(field->textMargins()).adjusted(2, 0, -2, 0);
        EXPECT_GE(room.width(), QFontMetrics(field->font()).horizontalAdvance(shown))
            << c.what << ": " << shown.toStdString();
    }
}

} // namespace
