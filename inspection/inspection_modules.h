#pragma once

class DeskContext;
class ModuleMenu;

// Connects "&4.安检系统" to the inspection window.
void RegisterInspectionModules(ModuleMenu& menu, DeskContext& desk);
