#pragma once

class DeskContext;
class ModuleMenu;

// Connects "&3.检票系统" (and with it the picture button "3. 检票系统") to the check gate's window,
// and "&6.车次日结" to the trip settlement window.
void RegisterGateModules(ModuleMenu& menu, DeskContext& desk);
