/*
 * Implements the commands that branch, loop or leave a script, and the functions that build them.
 * The engine fills in a command's queue, engine and completion handler before execute(), which
 * queues a copy of the command carrying all three; the work happens in that later turn. The
 * closure forms run their whole branch or loop there, while the labelled forms write the engine's
 * command index and then complete, so the next step starts at the new place. A jump must therefore
 * come before complete().
 */
#include "HVScriptFlowCommands.h"

#include "HVScriptEngine.h"
#include "HVScriptEnvironment.h"
#include "HVScriptWindowController.h"

namespace {

// Turns the index of a loop's end command into that of the command behind it, 7 into 8. No partner
// stays no index, so nothing is added to a missing value.
std::optional<qsizetype> after(std::optional<qsizetype> index)
{
    return index ? std::optional<qsizetype>(*index + 1) : std::nullopt;
}

} // namespace

void HVScriptCommand_label::execute()
{
    // The lambda owns a copy, so the turn does not depend on this object still being there.
    queue->async([self = *this] { self.complete(); });
}

void HVScriptCommand_goto::execute()
{
    queue->async([self = *this] {
        self.jump(index<HVScriptCommand_label>(self, self.label()));
        self.complete();
    });
}

void HVScriptCommand_exit::execute()
{
    queue->async([self = *this] {
        if (const auto controller = HVScriptWindowController::shared()) {
            controller->abort();
            // Returns without completing, so this command asks for no further step.
            return;
        }
        // The engine is held weakly and may be gone by this turn; then there is nothing to cancel.
        if (const auto engine = self.scriptEngine.lock())
            engine->cancel();
    });
}

HVScriptCommand_if_closure::HVScriptCommand_if_closure(std::function<bool()> condition,
                                                       std::function<void()> thenAction,
                                                       std::function<void()> elseAction)
    : condition(std::move(condition)), thenAction(std::move(thenAction)), elseAction(std::move(elseAction))
{
}

void HVScriptCommand_if_closure::execute()
{
    queue->async([self = *this] {
        // An empty condition counts as false and selects the else action. Either action may be
        // empty as well, and then the command just completes.
        const std::function<void()> &branch = self.condition && self.condition() ? self.thenAction : self.elseAction;
        if (branch)
            branch();
        self.complete();
    });
}

HVScriptCommand_for_closure::HVScriptCommand_for_closure(HVScriptRange range, std::function<void(qint64)> loopBody)
    : range(range), loopBody(std::move(loopBody))
{
}

void HVScriptCommand_for_closure::execute()
{
    queue->async([self = *this] {
        // The bounds are checked up front because the loop tests for its end only after the body.
        // 3 to 5 calls the body with 3, 4 and 5; 5 to 3 would otherwise start at 5 and run past
        // its bound.
        if (self.loopBody && self.range.lower <= self.range.upper) {
            // Counted so that an upper bound at the largest integer ends the loop instead of wrapping round.
            for (qint64 counter = self.range.lower;; ++counter) {
                self.loopBody(counter);
                if (counter == self.range.upper)
                    break;
            }
        }
        self.complete();
    });
}

HVScriptCommand_for::HVScriptCommand_for(HVScriptRange range, QString label)
    : HVScriptLabeledCommand(std::move(label)), range(range)
{
}

void HVScriptCommand_for::execute()
{
    queue->async([self = *this] {
        const auto engine = self.scriptEngine.lock();
        // Without an engine there is no environment to keep the counter in.
        if (!engine) {
            self.complete();
            return;
        }
        HVScriptEnvironment &environment = *engine->environment();
        // Only a qint64 counts as a counter; a value of another type under the label reads as none
        // and is overwritten when the loop starts.
        const std::optional<qint64> counter = environment.value<qint64>(self.label());
        const bool empty = self.range.lower > self.range.upper;
        // For 1 to 3, the first arrival stores 1 and the next two store 2 and 3. The fourth finds
        // 3, removes it and jumps behind the endfor. An empty range takes that last branch at
        // once.
        if (!counter && !empty) {
            environment.setValue(self.range.lower, self.label());
        } else if (counter && !empty && *counter < self.range.upper) {
            // Reached only with the counter below the upper bound, so adding one cannot overflow.
            environment.setValue(*counter + 1, self.label());
        } else {
            // The loop has ended: its counter goes, so that the next arrival here starts it afresh.
            environment.removeValue(self.label());
            self.jump(after(index<HVScriptCommand_endfor>(self, self.label())));
        }
        self.complete();
    });
}

void HVScriptCommand_endfor::execute()
{
    queue->async([self = *this] {
        // Goes to the `for` itself, not to the body, because the head advances the counter and
        // decides whether another pass follows.
        self.jump(index<HVScriptCommand_for>(self, self.label()));
        self.complete();
    });
}

HVScriptCommand_while_closure::HVScriptCommand_while_closure(std::function<bool()> condition,
                                                             std::function<void()> loopBody)
    : condition(std::move(condition)), loopBody(std::move(loopBody))
{
}

void HVScriptCommand_while_closure::execute()
{
    queue->async([self = *this] {
        // The passes share one turn, so the body or something it calls must make the condition
        // false for the script to go on. An empty condition gives no pass.
        while (self.condition && self.condition()) {
            if (self.loopBody)
                self.loopBody();
        }
        self.complete();
    });
}

HVScriptCommand_while::HVScriptCommand_while(std::function<bool()> condition, QString label)
    : HVScriptLabeledCommand(std::move(label)), condition(std::move(condition))
{
}

void HVScriptCommand_while::execute()
{
    queue->async([self = *this] {
        // When the condition holds nothing is written: the engine's index already points at the
        // first command of the body. An empty condition skips the loop.
        if (!(self.condition && self.condition()))
            self.jump(after(index<HVScriptCommand_endwhile>(self, self.label())));
        self.complete();
    });
}

void HVScriptCommand_endwhile::execute()
{
    queue->async([self = *this] {
        // Returns to the head so that the condition is evaluated again before each pass.
        self.jump(index<HVScriptCommand_while>(self, self.label()));
        self.complete();
    });
}

namespace HVScriptCommands {

HVAnyScriptCommand label(const HVScriptLabelText &label)
{
    return HVScriptCommand_label(label.text);
}

HVAnyScriptCommand goto_(const HVScriptLabelText &label)
{
    return HVScriptCommand_goto(label.text);
}

HVAnyScriptCommand exit()
{
    return HVScriptCommand_exit();
}

HVAnyScriptCommand if_(std::function<bool()> condition, std::function<void()> thenAction,
                       std::function<void()> elseAction)
{
    return HVScriptCommand_if_closure(std::move(condition), std::move(thenAction), std::move(elseAction));
}

HVAnyScriptCommand if_(const QString &conditionName, const QString &thenActionName, const QString &elseActionName)
{
    // The names are looked up while the script is being built, so the functions must be stored
    // before this call; storing others later does not change the command.
    return HVScriptCommand_if_closure(HVScriptValue::namedCondition(conditionName),
                                      HVScriptValue::namedAction(thenActionName),
                                      HVScriptValue::namedAction(elseActionName));
}

HVAnyScriptCommand for_(HVScriptRange range, std::function<void(qint64)> loopBody)
{
    return HVScriptCommand_for_closure(range, std::move(loopBody));
}

HVAnyScriptCommand for_(HVScriptRange range, const QString &label)
{
    // The label must match that of the endfor, and it is also the key of the counter in the
    // environment.
    return HVScriptCommand_for(range, label);
}

HVAnyScriptCommand endfor(const QString &label)
{
    return HVScriptCommand_endfor(label);
}

HVAnyScriptCommand while_(std::function<bool()> condition, std::function<void()> loopBody)
{
    return HVScriptCommand_while_closure(std::move(condition), std::move(loopBody));
}

// Has a name of its own because while_ with two strings already means a condition name and a
// label.
HVAnyScriptCommand whileNamedBody(const QString &conditionName, const QString &loopBodyName)
{
    return HVScriptCommand_while_closure(HVScriptValue::namedCondition(conditionName),
                                         HVScriptValue::namedAction(loopBodyName));
}

HVAnyScriptCommand while_(std::function<bool()> condition, const QString &label)
{
    return HVScriptCommand_while(std::move(condition), label);
}

HVAnyScriptCommand while_(const QString &conditionName, const QString &label)
{
    // The lookup happens once, here, but the function found is called on every arrival at the
    // loop's head.
    return HVScriptCommand_while(HVScriptValue::namedCondition(conditionName), label);
}

HVAnyScriptCommand endwhile(const QString &label)
{
    return HVScriptCommand_endwhile(label);
}

} // namespace HVScriptCommands
