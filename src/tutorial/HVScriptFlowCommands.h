#pragma once

#include "HVScriptCommands.h"

#include <QString>
#include <functional>

// Commands that leave the straight order of a script: jump targets and jumps, exit, the closure conditional
// and the loops. The labelled ones find their partner by label among the commands of their own engine's
// script (each kind of partner is a namespace of its own) and move the engine by writing its commandIndex
// before they complete.

// A jump target; only completes.
struct HVScriptCommand_label : HVScriptLabeledCommand<HVScriptCommand_label> {
    explicit HVScriptCommand_label(QString label) : HVScriptLabeledCommand(std::move(label)) {}
    void execute() override;
};

// Goes on at the first label command of that label (which then runs), or after itself when there is none.
struct HVScriptCommand_goto : HVScriptLabeledCommand<HVScriptCommand_goto> {
    explicit HVScriptCommand_goto(QString label) : HVScriptLabeledCommand(std::move(label)) {}
    void execute() override;
};

// Ends the script as a cancellation: with a script panel open it stops the panel's tutorial, else it
// cancels its own engine. It never completes.
struct HVScriptCommand_exit : HVScriptCommandImpl<HVScriptCommand_exit> {
    void execute() override;
};

// Evaluates the condition and calls one of the two functions, then completes; never jumps.
struct HVScriptCommand_if_closure : HVScriptCommandImpl<HVScriptCommand_if_closure> {
    HVScriptCommand_if_closure(std::function<bool()> condition, std::function<void()> thenAction,
                               std::function<void()> elseAction);
    void execute() override;

    std::function<bool()> condition;
    std::function<void()> thenAction;
    std::function<void()> elseAction;
};

// A closed range of integers, lower bound not above the upper.
struct HVScriptRange {
    qint64 lower = 0;
    qint64 upper = 0;
};

// Calls the body with every integer of the range in increasing order, all in one turn, then completes.
struct HVScriptCommand_for_closure : HVScriptCommandImpl<HVScriptCommand_for_closure> {
    HVScriptCommand_for_closure(HVScriptRange range, std::function<void(qint64)> loopBody);
    void execute() override;

    HVScriptRange range;
    std::function<void(qint64)> loopBody;
};

// The head of a labelled counting loop: `for` L, body, `endfor` L. Its counter is the integer stored under
// the label in the engine's environment while the loop runs; when the loop ends the counter is removed, so
// that arriving at the loop again (an outer loop, a jump back, another run on the same environment) runs it
// afresh.
struct HVScriptCommand_for : HVScriptLabeledCommand<HVScriptCommand_for> {
    HVScriptCommand_for(HVScriptRange range, QString label);
    void execute() override;

    HVScriptRange range;
};

// Sends the engine back to the head of its loop.
struct HVScriptCommand_endfor : HVScriptLabeledCommand<HVScriptCommand_endfor> {
    explicit HVScriptCommand_endfor(QString label) : HVScriptLabeledCommand(std::move(label)) {}
    void execute() override;
};

// Calls the body while the condition holds, all in one turn, then completes.
struct HVScriptCommand_while_closure : HVScriptCommandImpl<HVScriptCommand_while_closure> {
    HVScriptCommand_while_closure(std::function<bool()> condition, std::function<void()> loopBody);
    void execute() override;

    std::function<bool()> condition;
    std::function<void()> loopBody;
};

// The head of a labelled conditional loop: `while` L, body, `endwhile` L; the condition is evaluated on
// every arrival.
struct HVScriptCommand_while : HVScriptLabeledCommand<HVScriptCommand_while> {
    HVScriptCommand_while(std::function<bool()> condition, QString label);
    void execute() override;

    std::function<bool()> condition;
};

// Sends the engine back to the head of its loop.
struct HVScriptCommand_endwhile : HVScriptLabeledCommand<HVScriptCommand_endwhile> {
    explicit HVScriptCommand_endwhile(QString label) : HVScriptLabeledCommand(std::move(label)) {}
    void execute() override;
};

namespace HVScriptCommands {

HVAnyScriptCommand label(const HVScriptLabelText &label);
// `goto` is a keyword here, hence goto_.
HVAnyScriptCommand goto_(const HVScriptLabelText &label);
HVAnyScriptCommand exit();

HVAnyScriptCommand if_(std::function<bool()> condition, std::function<void()> thenAction,
                       std::function<void()> elseAction);
// The condition and actions stored under the names in the shared environment now; false and nothing if none.
HVAnyScriptCommand if_(const QString &conditionName, const QString &thenActionName, const QString &elseActionName);

// A range whose lower bound lies above its upper one makes a loop that runs no pass and calls no body.
HVAnyScriptCommand for_(HVScriptRange range, std::function<void(qint64)> loopBody);
HVAnyScriptCommand for_(HVScriptRange range, const QString &label);
HVAnyScriptCommand endfor(const QString &label);
HVAnyScriptCommand while_(std::function<bool()> condition, std::function<void()> loopBody);
// The condition and body stored under the names in the shared environment now; false and nothing if none.
HVAnyScriptCommand whileNamedBody(const QString &conditionName, const QString &loopBodyName);
HVAnyScriptCommand while_(std::function<bool()> condition, const QString &label);
// The condition stored under the name in the shared environment now; false if none.
HVAnyScriptCommand while_(const QString &conditionName, const QString &label);
HVAnyScriptCommand endwhile(const QString &label);

} // namespace HVScriptCommands
