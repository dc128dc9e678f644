#pragma once

class DeskContext;
class ModuleMenu;

// Connects "&2.售票系统" (and with it the picture button "2. 售票系统") to the sale desk.
void RegisterSaleModules(ModuleMenu& menu, DeskContext& desk);
