// The Snippet pane of the slideshow settings: each control edits the snippet info it is given, the names
// by language without touching the others, and the group only while the snippet is not universal.

#include "snippets/SVMacSettingsViewSnippet.h"

#include "controls/SVNumericTextField.h"
#include "model/SVSnippetInfo.h"

#include "platform/widgets/HVPicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using Pane = SVMacSettingsViewSnippet;
using Names = QMap<QString, QString>;

// Types the text into the field as the keyboard would, one character at a time.
void type(QLineEdit *field, const QString &text)
{
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(field, &press);
    }
}

std::shared_ptr<SVSnippetInfo> infoWithNames(const Names &names)
{
    auto info = std::make_shared<SVSnippetInfo>();
    info->setDisplayNames(names);
    return info;
}

TEST(SnippetSettingsPane, EachNameFieldEditsItsOwnLanguage)
{
    struct Case {
        const char *language;
        const char *typed;
        Names before;
        Names after;
    };
    const Names three{{"en", "Intro"}, {"de", "Vorspann"}, {"it", "Sigla"}};
    const Case cases[] = {
        // An emptied field removes its language's entry; the languages the pane does not show survive.
        {"de", "", three, {{"en", "Intro"}, {"it", "Sigla"}}},
        {"fr", "Générique", three, {{"en", "Intro"}, {"de", "Vorspann"}, {"it", "Sigla"}, {"fr", "Générique"}}},
        {"en", "Opening", three, {{"en", "Opening"}, {"de", "Vorspann"}, {"it", "Sigla"}}},
        // Clearing a language that has no name changes nothing.
        {"fr", "", three, three},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.typed);
        const auto info = infoWithNames(c.before);
        const auto binding = Pane::nameBinding(info, QString::fromUtf8(c.language));
        EXPECT_EQ(binding.value(), c.before.value(QString::fromUtf8(c.language)));
        binding.setValue(QString::fromUtf8(c.typed));
        EXPECT_EQ(info->displayNames(), c.after);
    }
    // Through the pane's field, typed as a user types.
    const auto info = infoWithNames(three);
    Pane pane(info);
    EXPECT_EQ(pane.nameField(QStringLiteral("de"))->text(), QStringLiteral("Vorspann"));
    EXPECT_TRUE(pane.nameField(QStringLiteral("fr"))->text().isEmpty());
    type(pane.nameField(QStringLiteral("fr")), QStringLiteral("Ouverture"));
    EXPECT_EQ(info->displayNames().value(QStringLiteral("fr")), QStringLiteral("Ouverture"));
    EXPECT_EQ(info->displayNames().value(QStringLiteral("it")), QStringLiteral("Sigla"));
}

TEST(SnippetSettingsPane, TheGroupIsOffWhileUniversalAndKeepsItsValue)
{
    auto info = std::make_shared<SVSnippetInfo>();
    info->setGroupID(QStringLiteral("com.halvorn.slidovia.snippets.titles"));
    Pane pane(info);
    QLineEdit *group = pane.textField(QStringLiteral("groupID"));
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->isEnabled());
    pane.universalBox()->click();
    EXPECT_TRUE(info->universal());
    EXPECT_FALSE(group->isEnabled());
    EXPECT_EQ(info->groupID(), QStringLiteral("com.halvorn.slidovia.snippets.titles"));
    // A change made elsewhere reaches the pane as well.
    info->setUniversal(false);
    EXPECT_TRUE(group->isEnabled());
    EXPECT_FALSE(pane.universalBox()->isChecked());
    group->selectAll();
    type(group, QStringLiteral("g2"));
    EXPECT_EQ(info->groupID(), QStringLiteral("g2"));
    // The placeholders of the identifiers show their form in every language, the others are translated.
    EXPECT_EQ(group->placeholderText(), QStringLiteral("com.halvorn.slidovia.snippets.<unique-group-name>"));
    EXPECT_EQ(pane.textField(QStringLiteral("identifier"))->placeholderText(),
              QStringLiteral("com.halvorn.slidovia.snippets.<unique-snippet-name>"));
    for (const char *key : {"identifier", "installationPath", "creatorURL"}) {
        QLineEdit *field = pane.textField(QString::fromLatin1(key));
        ASSERT_TRUE(field) << key;
        type(field, QStringLiteral("x"));
        EXPECT_EQ(info->value(QString::fromLatin1(key)).toString(), QStringLiteral("x")) << key;
    }
}

TEST(SnippetSettingsPane, ThePriorityIsAStepOrAnyTypedNumber)
{
    auto info = std::make_shared<SVSnippetInfo>();
    Pane pane(info);
    HVPicker *picker = pane.sortPriorityPicker();
    EXPECT_EQ(picker->itemValues(), (std::vector<std::optional<int>>{1000, 900, 500, 100, 0}));
    ASSERT_TRUE(picker->choose(500));
    EXPECT_EQ(info->sortPriority(), 500);
    EXPECT_EQ(pane.sortPriorityField()->text(), QStringLiteral("500"));
    // Neither limited to the steps' range nor moved to the nearest step.
    for (const qint64 typed : {750, 4000}) {
        pane.sortPriorityField()->setText(QString::number(typed));
        pane.sortPriorityField()->commit();
        EXPECT_EQ(info->sortPriority(), typed);
        EXPECT_FALSE(picker->shownValue());
    }
}

TEST(SnippetSettingsPane, TheOldestBuildIsTheProgramsWholeBuildNumber)
{
    struct Case {
        std::optional<QString> version;
        qint64 stored;
    };
    const Case cases[] = {
        {QStringLiteral("6120"), 6120},
        // Not a whole number: the value stays.
        {QStringLiteral("6.1"), 42},
        {QStringLiteral("6120M"), 42},
        {std::nullopt, 42},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version.value_or(QStringLiteral("none")).toStdString());
        auto info = std::make_shared<SVSnippetInfo>();
        info->setMinimumApplicationVersion(42);
        Pane pane(info);
        pane.setAppVersion(c.version);
        EXPECT_EQ(info->minimumApplicationVersion(), c.stored);
        EXPECT_EQ(pane.applicationVersionField()->formatter().value(pane.applicationVersionField()->text()),
                  double(c.stored));
    }
}

} // namespace
