#include "UndoCommand.h"

#include "BuildVersion.h"
#include "PageData.h"

GS::UniString UndoName() { return HostText("Aplikovat na výběr"); }

GSErrCode RunUndoableCall(const std::function<GSErrCode()>& call) {
    const GSErrCode err = ACAPI_CallUndoableCommand(UndoName(), call);
    if (err != NoError) WriteReport_Err("ACAPI_CallUndoableCommand", err);
    return err;
}
