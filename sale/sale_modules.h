#pragma once

class DeskContext;
class ModuleMenu;

// Connects "&1.售票登记" and "&2.售票系统" (and with them the picture buttons "1. 售票登记" and
// "2. 售票系统") to the shift window and the sale desk.
void RegisterSaleModules(ModuleMenu& menu, DeskContext& desk);
