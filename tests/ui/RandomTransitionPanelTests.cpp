#include "UiFixtures.h"
#include "authoring/AuthoringFixtures.h"

#include "optionsviews/HVRandomTransitionController.h"
#include "optionsviews/SVMacRandomTransitionView.h"

#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/ChildObjects.h"
#include "platform/foundation/UserDefaults.h"

#include <QCheckBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using Type = SVTransitionType;
using Transitions = std::vector<std::shared_ptr<SVTransitionObject>>;

// The candidates as the preferences hold them: the numbers of the stored JSON array, or none.
std::optional<std::vector<int>> storedCandidates()
{
    const QVariant stored = platform::prefs().value(HVRandomTransitionController::prefsKey);
    if (!stored.isValid())
        return std::nullopt;
    std::vector<int> numbers;
    for (const QJsonValue &value : QJsonDocument::fromJson(stored.toByteArray()).array())
        numbers.push_back(value.toInt());
    return numbers;
}

std::vector<int> numbers(const std::vector<Type> &types)
{
    std::vector<int> raw;
    for (const Type type : types)
        raw.push_back(type.rawValue());
    return raw;
}

// A show of three cubes, the candidates back at every type and nothing stored, and the panel open over a
// window for the first `chosen` transitions.
struct RandomPanel : authoringfixtures::Show {
    QWidget window;
    QPointer<QDialog> panel;
    SVMacRandomTransitionView *view = nullptr;

    explicit RandomPanel(int chosen = 2)
    {
        platform::prefs().removeObject(HVRandomTransitionController::prefsKey);
        SVTransitionType::setRandomCanditates({Type::allTypes().begin(), Type::allTypes().end()});
        build({0, 0, 0});
        undo().makeChangesWithoutUndoRegistration([&] {
            for (int i = 0; i < 3; ++i)
                transition(i)->setType(Type::cube);
        });
        window.resize(300, 200);
        window.show();
        open(chosen);
    }
    ~RandomPanel()
    {
        if (panel)
            panel->reject();
        testsupport::drainMainQueue();
        platform::prefs().removeObject(HVRandomTransitionController::prefsKey);
        SVTransitionType::setRandomCanditates({Type::allTypes().begin(), Type::allTypes().end()});
    }
    void open(int chosen)
    {
        Transitions transitions;
        for (int i = 0; i < chosen; ++i)
            transitions.push_back(transition(i));
        panel = SVMacRandomTransitionView::present(&window, transitions);
        view = platform::childOfType<SVMacRandomTransitionView>(*panel);
        testsupport::drainMainQueue();
    }
    bool isOpen() const { return panel && panel->isVisible(); }
    std::shared_ptr<SVTransitionObject> transition(int i) const { return slide(i)->transitionObject(); }
    // Leaves only these types ticked, one click each, as a user does.
    void tickOnly(const std::vector<Type> &types)
    {
        for (const Type type : Type::allTypes()) {
            const bool wanted = std::find(types.begin(), types.end(), type) != types.end();
            QCheckBox *box = view->checkBox(type.rawValue());
            if (box->isChecked() != wanted)
                box->click();
        }
    }
};

TEST(RandomTransitionPanel, ListsEveryTypeInThreeColumnsAllTickedAtFirst)
{
    RandomPanel p;
    ASSERT_TRUE(p.isOpen());
    EXPECT_TRUE(p.panel->isModal());
    EXPECT_EQ(p.panel->windowTitle(), QStringLiteral("Random Transition"));
    std::vector<QStringList> columns;
    for (const auto &column : p.view->columns()) {
        QStringList names;
        for (QCheckBox *box : column) {
            names << box->objectName();
            EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
        }
        columns.push_back(names);
    }
    const std::vector<QStringList> expected{
        {"cut", "fade", "dissolve", "blur", "linearWipe", "circularWipe", "angularWipe", "slide"},
        {"push", "twirl", "flip", "blinds", "cube", "shuffle", "topple", "thumbThrough"},
        {"barnDoor", "pageCurl", "zoom", "aperture", "flash", "pixelate", "brokenTube"}};
    EXPECT_EQ(columns, expected);
    EXPECT_EQ(p.view->applyButton()->text(), QStringLiteral("Apply"));
    EXPECT_EQ(p.view->cancelButton()->text(), QStringLiteral("Cancel"));
}

TEST(RandomTransitionPanel, EachTickIsStoredAtOnceAndOutlivesThePanelAndARestart)
{
    RandomPanel p;
    p.view->checkBox(Type::blur)->click();
    std::vector<int> withoutBlur = numbers({Type::allTypes().begin(), Type::allTypes().end()});
    withoutBlur.erase(std::find(withoutBlur.begin(), withoutBlur.end(), int(Type::blur)));
    EXPECT_EQ(storedCandidates(), withoutBlur);

    // Ticked again, it goes to the end of the list.
    p.view->checkBox(Type::blur)->click();
    std::vector<int> blurLast = withoutBlur;
    blurLast.push_back(Type::blur);
    EXPECT_EQ(storedCandidates(), blurLast);

    // Every type may be unticked.
    p.tickOnly({});
    EXPECT_EQ(storedCandidates(), std::vector<int>{});
    p.tickOnly({Type::zoom, Type::fade});
    EXPECT_EQ(storedCandidates(), (std::vector<int>{Type::fade, Type::zoom}));

    // A new panel shows the stored choice, and so does the next start of the program.
    p.panel->reject();
    p.open(2);
    EXPECT_TRUE(p.view->checkBox(Type::zoom)->isChecked());
    EXPECT_FALSE(p.view->checkBox(Type::blur)->isChecked());
    SVTransitionType::setRandomCanditates({Type::allTypes().begin(), Type::allTypes().end()});
    HVRandomTransitionController::shared().loadPrefs();
    EXPECT_EQ(numbers(SVTransitionType::randomCanditates()), (std::vector<int>{Type::fade, Type::zoom}));
}

TEST(RandomTransitionPanel, StoredDataThatIsNoListOfTypesLeavesTheCandidatesAlone)
{
    RandomPanel p;
    const std::vector<Type> before{Type::cube, Type::flip};
    const std::vector<QVariant> stored{
        QByteArray("not json"),      QByteArray("{\"types\": [1]}"),
        QByteArray("[1, \"fade\"]"), QByteArray("[1, 99]"),
        QByteArray("[1.5]"),         QByteArray("[-1]"),
        QStringLiteral("[1, 2]"),    QVariant(12),
        QByteArray("\xff\xfe[1]"),   QByteArray("[1, 1e300]"),
        QByteArray("[1, -1e19]"),
    };
    for (const QVariant &value : stored) {
        SVTransitionType::setRandomCanditates(before);
        platform::prefs().setValue(HVRandomTransitionController::prefsKey, value);
        HVRandomTransitionController::shared().loadPrefs();
        EXPECT_EQ(numbers(SVTransitionType::randomCanditates()), numbers(before)) << value.toString().toStdString();
    }
}

TEST(RandomTransitionPanel, ApplyDrawsATickedTypeForEachTransitionAndCancelKeepsOnlyTheTicks)
{
    RandomPanel p;
    p.tickOnly({Type::fade, Type::zoom, Type::blinds});
    p.view->applyButton()->click();
    testsupport::drainMainQueue();
    EXPECT_FALSE(p.isOpen());
    const Type first = p.transition(0)->type();
    const Type second = p.transition(1)->type();
    for (const Type drawn : {first, second})
        EXPECT_TRUE(drawn == Type::fade || drawn == Type::zoom || drawn == Type::blinds) << drawn.name().toStdString();
    EXPECT_NE(first, second);
    EXPECT_EQ(p.transition(2)->type(), Type::cube) << "a transition the panel was not opened for";

    RandomPanel cancelled;
    cancelled.tickOnly({Type::flash, Type::topple});
    cancelled.view->cancelButton()->click();
    testsupport::drainMainQueue();
    EXPECT_FALSE(cancelled.isOpen());
    EXPECT_EQ(cancelled.transition(0)->type(), Type::cube);
    EXPECT_EQ(cancelled.transition(1)->type(), Type::cube);
    EXPECT_EQ(storedCandidates(), (std::vector<int>{Type::topple, Type::flash}));
    EXPECT_FALSE(cancelled.undo().canUndo());
}

TEST(RandomTransitionPanel, ReturnAndEnterApplyEscapeCancelsOtherKeysDoNothing)
{
    struct Case {
        int key;
        bool closes;
        bool applies;
    };
    for (const Case c : {Case{Qt::Key_Return, true, true}, Case{Qt::Key_Enter, true, true},
                         Case{Qt::Key_Escape, true, false}, Case{Qt::Key_A, false, false}}) {
        RandomPanel p;
        p.tickOnly({Type::fade, Type::zoom});
        uitests::sendKey(p.view->checkBox(Type::fade), c.key);
        testsupport::drainMainQueue();
        EXPECT_EQ(p.isOpen(), !c.closes) << c.key;
        EXPECT_EQ(p.transition(0)->type() != Type::cube, c.applies) << c.key;
    }
    // With no transitions, Apply closes the panel and changes nothing.
    RandomPanel none(0);
    none.view->ok();
    testsupport::drainMainQueue();
    EXPECT_FALSE(none.isOpen());
    EXPECT_EQ(none.transition(0)->type(), Type::cube);
}

} // namespace
