// The Developer menu (32397, never registered): attribute list, fill dump and load, GDL
// import, "Load project", IFC propagation and the selection list.
#pragma once

#include <string>

#include "acapi/ACAPinc.h"

constexpr short kDeveloperMenuId = 32397;

// Runs the tool of a Developer menu item (1 to 7); other items do nothing.
void RunDeveloperTool(Int32 item);

// A guid as text, without its braces: the one form of every guid the tools log.
std::string GuidText(const API_Guid& guid);

void ListAttributes();
void Do_ViewSelection();

// "Load project": a new detail database, shown in its window, and the detail drawing.
void CreateDetailDatabase(API_Guid* databaseId);
void DatabaseControl(API_DatabaseTypeID windowType, const API_Guid& databaseId);
GSErrCode ImportDetailDrawingTest();
GSErrCode CreateDwgLibPart(API_LibPart* libPart);
void RunReadCommand(const API_LibPart& libPart);
// Takes the drawing data handle and frees it.
void RunCreateDrawingCommand(GSHandle drawingData, const API_Box& bounds);

// The identifier of the host's drawing add-on that "Load project" asks with 'OOBJ'.
constexpr API_ModulID kDrawingAddOnId = {1, 13};
