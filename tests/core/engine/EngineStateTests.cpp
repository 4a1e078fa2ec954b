/*
 * Checks the engine's state machine from three sides and, apart from it, the job queue. The rule
 * for permitted changes is compared with a full table, then setState() is shown to enforce that
 * rule by throwing while assignState() bypasses it. A driven run records the states a delegate
 * hears from preload to the end of the show. The queue test needs no engine: it follows one queue
 * through a throwing job and a job that adds another.
 */
#include "EngineFixtures.h"
#include "audio/SVEngineError.h"
#include "engine/SVEngineMediaObjectPhase.h"
#include "engine/SVEnginePhase.h"
#include "engine/SVEngineState.h"
#include "platform/foundation/HVJobQueue.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace enginefixtures;

namespace {

using S = SVEngineState;

// A character's position in the string is the raw value of the target state, and '1' means
// allowed. For playing, "001110" permits 2, 3 and 4: waiting, paused and stopping. The diagonal is
// '0' except for stopped, the one state that may follow itself, and stopping leads nowhere but to
// stopped.
TEST(EngineStateTest, theTableOfStateChanges)
{
    // Row: from; columns: to in raw order initializing … stopped.
    const std::vector<std::pair<S, std::string>> table = {
        {S::initializing, "011110"}, {S::playing, "001110"},  {S::waiting, "010110"},
        {S::paused, "011010"},       {S::stopping, "000001"}, {S::stopped, "000001"},
    };
    for (const auto &[from, allowed] : table) {
        for (int to = 0; to <= 5; ++to) {
            // The optional is dereferenced unchecked, which holds because 0 to 5 are all valid raw
            // values; a wider loop would need a check.
            EXPECT_EQ(isAllowedStateChange(from, *engineStateFromRaw(to)), allowed[size_t(to)] == '1')
                << toString(from).toStdString() << " -> " << to;
        }
    }
}

// Raw values outside the range give an empty optional instead of a clamped state. The comparisons
// pin the order of the enumerators, so inserting or moving one can break code that compares states
// with less-than.
TEST(EngineStateTest, rawValuesNamesAndOrder)
{
    EXPECT_FALSE(engineStateFromRaw(6));
    EXPECT_FALSE(engineStateFromRaw(-1));
    EXPECT_EQ(engineStateFromRaw(3), S::paused);
    EXPECT_LT(S::playing, S::stopping);
    EXPECT_LT(S::initializing, S::playing);
    EXPECT_GT(S::stopped, S::stopping);
    EXPECT_EQ(toString(S::waiting), "waiting");
    EXPECT_FALSE(enginePhaseFromRaw(3));
    EXPECT_EQ(toString(SVEnginePhase::transition), "transition");
    EXPECT_EQ(engineMediaObjectPhaseFromRaw(7), SVEngineMediaObjectPhase::failed);
    EXPECT_FALSE(engineMediaObjectPhaseFromRaw(8));
    EXPECT_LT(SVEngineMediaObjectPhase::loading, SVEngineMediaObjectPhase::loaded);
    EXPECT_EQ(SVEngineError(SVEngineError::Code::invalidState).what(), std::string("SVEngineError.invalidState"));
}

TEST(EngineStateTest, setStateRefusesAndTheStateSetterAlwaysReports)
{
    const auto engine = SVEngine::create(makeDocument(2));
    const auto delegate = std::make_shared<RecordingDelegate>();
    engine->setDelegate(delegate);
    EXPECT_NO_THROW(engine->setState(S::paused));
    try {
        engine->setState(S::paused);
        FAIL() << "paused to paused is refused";
    } catch (const SVEngineError &error) {
        EXPECT_EQ(error.code(), SVEngineError::Code::invalidState);
    }
    // The refused call left the state as it was.
    EXPECT_EQ(engine->state(), S::paused);
    engine->setState(S::stopping);
    EXPECT_THROW(engine->setState(S::playing), SVEngineError);
    engine->setState(S::stopped);
    EXPECT_NO_THROW(engine->setState(S::stopped)) << "stopped may be set again";

    // The direct setter neither validates nor skips a repeat: the delegate hears each assignment.
    delegate->clear();
    engine->assignState(S::stopped);
    engine->assignState(S::stopped);
    EXPECT_EQ(delegate->calls(), QStringList({"state stopped", "state stopped"}));
}

// A delegate that implements only one report receives it and nothing breaks for the others.
class StateOnlyDelegate : public SVEngineDelegate {
public:
    void didChangeState(const std::shared_ptr<SVEngineProtocol> &, SVEngineState state) override
    {
        states.push_back(state);
    }
    std::vector<SVEngineState> states;
};

TEST(EngineStateTest, aDelegateWithOneReportOnly)
{
    const auto engine = SVEngine::create(makeDocument(2, 1.0));
    const auto delegate = std::make_shared<StateOnlyDelegate>();
    // Set before preload(), because initializing is the first report expected.
    engine->setDelegate(delegate);
    Driver driver(engine);
    engine->preload(0);
    driver.frames(0.0, 3.0);
    EXPECT_EQ(delegate->states, std::vector<S>({S::initializing, S::playing, S::stopping, S::stopped}));
}

// Jobs leave the queue as they run, and the throwing one is not retried. The first run ends at b,
// so c stays behind; d is queued after it and the second run performs both. What b wrote before
// throwing remains, as nothing is rolled back.
TEST(JobQueueTest, runsInOrderOnceAndKeepsTheJobsBehindAFailure)
{
    HVJobQueue<QStringList> queue;
    QStringList owner;
    queue.addJob([](QStringList &o) { o << "a"; });
    queue.addJob([](QStringList &o) {
        o << "b";
        throw std::runtime_error("b failed");
    });
    // Adds to the very queue that is running it, which must neither disturb the run nor extend it.
    // Otherwise a job that re-adds itself would keep executeJobs() from returning.
    queue.addJob([&queue](QStringList &o) {
        o << "c";
        queue.addJob([](QStringList &inner) { inner << "added by c"; });
    });
    EXPECT_THROW(queue.executeJobs(owner), std::runtime_error);
    EXPECT_EQ(owner, QStringList({"a", "b"}));
    EXPECT_EQ(queue.pendingJobCount(), 1u) << "c waits for the next run";
    queue.addJob([](QStringList &o) { o << "d"; });
    queue.executeJobs(owner);
    EXPECT_EQ(owner, QStringList({"a", "b", "c", "d"})) << "a job added while jobs run waits for the next run";
    queue.executeJobs(owner);
    EXPECT_EQ(owner.last(), "added by c");
    // A run on an empty queue does nothing: the size stays at the five entries already written.
    queue.executeJobs(owner);
    EXPECT_EQ(owner.size(), 5);
}

} // namespace
