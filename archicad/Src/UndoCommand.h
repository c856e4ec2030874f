// The add-on changes the model only inside undoable host commands named
// "Aplikovat na výběr"; each command is a small function object holding its data.
#pragma once

#include <functional>

#include "acapi/ACAPinc.h"

// The undo name as the host string that reaches the host.
GS::UniString UndoName();

// Runs the callable as one undoable command under UndoName(); gives the host's result. A
// refusal (a result other than NoError) is reported.
GSErrCode RunUndoableCall(const std::function<GSErrCode()>& call);

// The command object wrapped in a callable that returns its code widened with its sign.
template <typename Command>
GSErrCode RunUndoable(const Command& command) {
    return RunUndoableCall([command]() -> GSErrCode { return static_cast<GSErrCode>(command()); });
}
