/*
 * Drives number fields, a disclosure group and symbol buttons through bindings and callbacks that
 * end in local variables, so a check can compare what a widget shows with what its owner holds.
 * The number tests set a text, call commit() and look at its answer, the stored number and the
 * text shown afterwards. The shortcut test sends events straight to the fields, while the last two
 * count callbacks to see when a body is built or a click gets through. The variables are declared
 * before the widgets whose lambdas refer to them, so they outlive them.
 */
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVEditRows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A value living outside the field, with the writes it received.
struct Stored {
    double value = 2.0;
    // Counts setter calls, even those with an equal number, so a needless write shows although the
    // value stays the same.
    int writes = 0;
    // Both lambdas hold this: a Stored has to outlive the field bound to it and stay where it is.
    platform::Binding<double> binding()
    {
        return platform::Binding<double>([this] { return value; },
                                         [this](const double &v) {
                                             value = v;
                                             ++writes;
                                         });
    }
};

TEST(HVNumberField, TakesOnlyFiniteNumbersOfItsStyleWithinItsBounds)
{
    struct Case {
        HVNumberStyle style;
        const char *typed;
        std::optional<double> taken;
    };
    // "1e999" lies beyond the range of a double, while "1e300" is finite but refused as an integer
    // even without bounds. "-0.5" and "11" are well-formed and fail only on the bounds. The unit
    // is optional: "2 s" and "2.25" both pass as seconds.
    const std::vector<Case> cases{
        {HVNumberStyle::real, "2.5", 2.5},
        {HVNumberStyle::real, " 3 ", 3.0},
        {HVNumberStyle::real, "abc", {}},
        {HVNumberStyle::real, "", {}},
        {HVNumberStyle::real, "nan", {}},
        {HVNumberStyle::real, "inf", {}},
        {HVNumberStyle::real, "1e999", {}},
        {HVNumberStyle::real, "-0.5", {}},
        {HVNumberStyle::real, "11", {}},
        {HVNumberStyle::integer, "4", 4.0},
        {HVNumberStyle::integer, "4.5", {}},
        {HVNumberStyle::integer, "1e300", {}},
        {HVNumberStyle::seconds, "2 s", 2.0},
        {HVNumberStyle::seconds, "2.25", 2.25},
        {HVNumberStyle::pixels, "640 px", 640.0},
        {HVNumberStyle::pixels, "640.5", {}},
        {HVNumberStyle::realPixels, "6.5 px", 6.5},
        {HVNumberStyle::realPixels, "0.25", 0.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Stored stored;
        HVNumberField field(stored.binding(), c.style);
        // The real numbers are bounded to 0 … 10; the other styles are open.
        if (c.style == HVNumberStyle::real)
            field.setBounds(0.0, 10.0);
        EXPECT_EQ(field.parse(QString::fromLatin1(c.typed)), c.taken);
        field.setText(QString::fromLatin1(c.typed));
        // The answer tells whether the stored number changed, not whether the text was valid. From
        // the initial 2.0, "2.5" gives true, but "2 s" is taken as 2.0 and gives false, as the
        // refused "abc" does.
        EXPECT_EQ(field.commit(), c.taken.has_value() && *c.taken != 2.0);
        // Refused or taken, the field shows what is stored.
        EXPECT_EQ(field.text(), HVNumberField::format(stored.value, c.style));
    }
}

TEST(HVNumberField, WritesNothingForAnEqualNumberAndShowsARefusal)
{
    Stored stored;
    HVNumberField field(stored.binding());
    field.setText(QStringLiteral("2"));
    EXPECT_FALSE(field.commit());
    EXPECT_EQ(stored.writes, 0);
    // An owner that keeps its value: the field reads it back.
    double kept = 5.0;
    // The setter drops the number, so the getter still gives 5 after 7 is committed. An answer
    // based only on 7 differing from 5 would be true and fail here.
    HVNumberField refusing(platform::Binding<double>([&kept] { return kept; }, [](const double &) {}));
    refusing.setText(QStringLiteral("7"));
    EXPECT_FALSE(refusing.commit());
    EXPECT_EQ(refusing.text(), QStringLiteral("5"));
}

TEST(HVNumberField, LeavesTheUndoKeysToTheWindow)
{
    Stored stored;
    HVNumberField field(stored.binding());
    HVTextField text(platform::Binding<QString>([] { return QString(); }, [](const QString &) {}));
    for (QWidget *widget : {static_cast<QWidget *>(&field), static_cast<QWidget *>(&text)}) {
        for (const auto &[key, modifiers] : {std::pair{Qt::Key_Z, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                             std::pair{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}}) {
            // Qt asks the widget with this event before it runs a shortcut. Accepting it claims
            // the key for the widget, so it must stay unaccepted for the window's undo and redo to
            // run.
            QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
            QApplication::sendEvent(widget, &override);
            EXPECT_FALSE(override.isAccepted());
        }
        // Other editing keys stay the field's.
        QKeyEvent selectAll(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier);
        QApplication::sendEvent(widget, &selectAll);
        EXPECT_TRUE(selectAll.isAccepted());
    }
}

TEST(HVDisclosureGroup, MakesItsBodyOnlyWhileOpen)
{
    bool expanded = false;
    int made = 0;
    HVDisclosureGroup group(QStringLiteral("slideObjects"),
                            platform::Binding<bool>([&] { return expanded; }, [&](const bool &on) { expanded = on; }),
                            [&made](QVBoxLayout *body) {
                                ++made;
                                body->addWidget(new QWidget);
                            });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(group.bodyLayout(), nullptr);
    group.button()->toggle();
    EXPECT_TRUE(expanded);
    EXPECT_EQ(made, 1);
    ASSERT_NE(group.bodyLayout(), nullptr);
    group.rebuild();
    EXPECT_EQ(made, 2);
    group.setExpanded(false);
    EXPECT_EQ(group.bodyLayout(), nullptr);
    // A closed group has no body to refill, so the builder is not run and the count stays at 2.
    group.rebuild();
    EXPECT_EQ(made, 2);
}

TEST(HVSymbolButton, ShowsItsSymbolAndKeepsItsEnabledState)
{
    int clicks = 0;
    HVSymbolButton plus(QStringLiteral("plus.circle"), true, [&] { ++clicks; });
    HVSymbolButton minus(QStringLiteral("minus.circle"), false, [&] { ++clicks; });
    EXPECT_EQ(HVSymbolButton::themeIconName(QStringLiteral("plus.circle")), QStringLiteral("list-add"));
    EXPECT_TRUE(HVSymbolButton::themeIconName(QStringLiteral("star")).isEmpty());
    // The icon may be null where the icon theme has no such name; a text then has to stand in for
    // it.
    EXPECT_TRUE(!plus.icon().isNull() || !plus.text().isEmpty());
    plus.click();
    minus.click();
    // Both buttons share the counter: click() does nothing on a disabled button, so only the first
    // one adds to it.
    EXPECT_EQ(clicks, 1);
}

} // namespace
