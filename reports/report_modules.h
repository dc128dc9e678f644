#pragma once

class DeskContext;
class ModuleMenu;

// Connects the reports of "&C.报表系统" that read a fixed statement to the main window's grid.
void RegisterReportModules(ModuleMenu& menu, DeskContext& desk);
