#include "HVScriptCommands.h"
#include "HVScriptEngine.h"
#include "HVScriptEnvironment.h"

#include "support/TestSupport.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

using namespace HVScriptCommands;

namespace {

// What a script did, in order.
struct Trace {
    QStringList events;
    std::function<void()> note(const QString &event)
    {
        return [this, event] { events << event; };
    }
};

std::shared_ptr<HVScriptEngine> engineFor(HVScriptCommandList commands, Trace &trace)
{
    return HVScriptEngine::make(std::move(commands), HVScriptEnvironment::shared(), trace.note(QStringLiteral("completion")),
                                trace.note(QStringLiteral("cleanup")));
}

bool runsToEnd(const std::shared_ptr<HVScriptEngine> &engine)
{
    bool ended = false;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        HVScriptEngine::didEndNotification, engine.get(), [&](const platform::Notification &) { ended = true; });
    engine->run(platform::DispatchQueue::main().shared_from_this());
    return testsupport::spinUntil([&] { return ended; });
}

} // namespace

TEST(HVScriptEngine, RunsCommandsInOrderThenCompletionThenCleanup)
{
    Trace trace;
    const auto engine = engineFor({action(trace.note("a")), action(trace.note("b")), action(trace.note("c"))}, trace);
    ASSERT_TRUE(runsToEnd(engine));
    EXPECT_EQ(trace.events, (QStringList{"a", "b", "c", "completion", "cleanup"}));
    EXPECT_EQ(engine->commandIndex(), 3);
    EXPECT_FALSE(HVScriptEngine::isRunning(engine->id()));
}
