#include "Journey.h"

using namespace journey;

namespace {

enum class Way { fileClose, closeButton, quit };

struct WayOut {
    const char *name;
    bool withPicture;
    bool saved;
    Way way;
    // Whether the program must ask about changes; unset when either is right.
    std::optional<bool> asks;
};

const WayOut endings[] = {
    {"FileCloseOfSavedShow", true, true, Way::fileClose, false},
    {"CloseButtonOfSavedShow", true, true, Way::closeButton, false},
    {"QuitWithoutChanges", true, true, Way::quit, false},
    {"QuitWithChangesDontSave", true, false, Way::quit, true},
    {"CloseWithChangesDontSave", true, false, Way::closeButton, true},
    {"EmptyShowClosedThenChooserClosed", false, false, Way::fileClose, std::nullopt},
};

void PrintTo(const WayOut &wayOut, std::ostream *stream)
{
    *stream << wayOut.name;
}

class Endings : public Journey, public ::testing::WithParamInterface<WayOut> {};

} // namespace

// Every way of closing a show and of quitting ends the program well.
TEST_P(Endings, EndWell)
{
    const WayOut &ending = GetParam();
    start();
    const auto window = createShow(QStringLiteral("Ending"));
    ASSERT_TRUE(window) << "no document window after Create";
    const DocumentLayout layout(*window);
    if (ending.withPicture) {
        const QString picturePath = workPath(QStringLiteral("Harbour.png"));
        writeTestPicture(picturePath);
        ASSERT_TRUE(insertImages({picturePath}));
        ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    }
    if (ending.saved) {
        ASSERT_TRUE(save(workPath(QStringLiteral("Ending.svs"))));
    }
    keep(QStringLiteral("before"));

    switch (ending.way) {
    case Way::fileClose:
        menuInDocument('f', 2);
        break;
    case Way::closeButton: {
        // The window manager's close button, at the right end of the title bar.
        const int titleBar = window->geometry.top() - window->frame.top();
        desktop->click(QPoint(window->frame.right() - 10, window->frame.top() + titleBar / 2));
        break;
    }
    case Way::quit:
        menuInDocument('f', -1);
        break;
    }
    const auto prompt = waitForPrompt(3s);
    if (ending.asks) {
        EXPECT_EQ(prompt.has_value(), *ending.asks) << (*ending.asks ? "no prompt about the changes" : "a prompt");
    }
    if (prompt) {
        keep(QStringLiteral("prompt"));
        answerDontSave();
    }
    if (ending.way != Way::quit) {
        EXPECT_TRUE(desktop->waitForWindowGone(window->id, 20s)) << "the window stays open";
        const auto chooser = waitForChooser();
        ASSERT_TRUE(chooser) << "no chooser after the show closed";
        keep(QStringLiteral("chooser"));
        closeChooser(*chooser);
    }
    expectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(Journey, Endings, ::testing::ValuesIn(endings),
                         [](const auto &info) { return std::string(info.param.name); });
