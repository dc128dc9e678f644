#pragma once

class DeskContext;
class ModuleMenu;

// Connects the menu entries of the route network's master data, the timetable and today's
// departure table to their modules.
void RegisterNetworkModules(ModuleMenu& menu, DeskContext& desk);
