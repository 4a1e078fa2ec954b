/*
 * Checks how a label's text colour reacts when the palette of the window around it changes. One
 * helper makes a dark or light window palette, the other reads the colour a label currently uses
 * for its text. Two tests switch the palette of a window already shown and compare the label with
 * pure white or black; the third leaves the appearance alone and expects the given colour to stay.
 */
#include "UiFixtures.h"

#include "optionsviews/SVMacTextSpacingView.h"
#include "optionsviews/SVThemeLabel.h"

#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The text colours are only near white and near black, so a label that merely inherited the
// window's palette would fail the comparison with pure white or black.
QPalette appearance(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(236, 236, 236));
    palette.setColor(QPalette::WindowText, dark ? QColor(200, 200, 200) : QColor(40, 40, 40));
    return palette;
}

QColor ink(const QLabel &label)
{
    return label.palette().color(QPalette::WindowText);
}

TEST(ThemeLabel, EachChangeOfTheWindowsAppearanceTurnsTheTextWhiteOrBlackWhateverItWas)
{
    struct Case {
        QColor given;
        bool dark;
        QColor shown;
    };
    const Case cases[] = {
        {QColor(255, 0, 0), true, Qt::white},
        {QColor(255, 0, 0), false, Qt::black},
        {QColor(Qt::black), true, Qt::white},
        {QColor(Qt::white), false, Qt::black},
    };
    for (const Case &c : cases) {
        QWidget window;
        // The window starts in the opposite appearance, so the later switch to c.dark is a real
        // change.
        window.setPalette(appearance(!c.dark));
        auto *label = new SVThemeLabel(QStringLiteral("Kerning"));
        QPalette given = label->palette();
        given.setColor(QPalette::WindowText, c.given);
        // In Qt a colour set on a widget itself wins over one inherited from its window, so the
        // label has to replace it actively.
        label->setPalette(given);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(label);
        window.show();
        window.setPalette(appearance(c.dark));
        EXPECT_EQ(ink(*label), c.shown) << c.given.name().toStdString() << (c.dark ? " dark" : " light");
        // And back.
        window.setPalette(appearance(!c.dark));
        EXPECT_EQ(ink(*label), c.dark ? QColor(Qt::black) : QColor(Qt::white));
    }
}

TEST(ThemeLabel, UntilItsAppearanceChangesTheTextKeepsItsColour)
{
    SVThemeLabel label(QStringLiteral("Leading"));
    QPalette given = label.palette();
    given.setColor(QPalette::WindowText, QColor(0, 128, 0));
    label.setPalette(given);
    EXPECT_EQ(ink(label), QColor(0, 128, 0));
}

TEST(ThemeLabel, TheSpacingRowsLabelFollowsTheAppearance)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *row = new SVMacTextSpacingView(QStringLiteral("Kerning"),
                                         platform::Binding<double>([] { return 0.0; }, [](const double &) {}),
                                         platform::Binding<std::vector<double>>([] { return std::vector<double>{0.0}; },
                                                                                [](const std::vector<double> &) {}));
    layout->addWidget(row);
    window.show();
    // The last pass returns to dark, so a label that reacted only to its first changes would fail.
    for (const bool dark : {true, false, true}) {
        window.setPalette(appearance(dark));
        const auto labels = row->findChildren<QLabel *>();
        ASSERT_FALSE(labels.isEmpty());
        const auto found = std::find_if(labels.begin(), labels.end(),
                                        [](const QLabel *label) { return label->text() == QStringLiteral("Kerning"); });
        ASSERT_NE(found, labels.end());
        EXPECT_EQ(ink(**found), dark ? QColor(Qt::white) : QColor(Qt::black));
    }
}

} // namespace
