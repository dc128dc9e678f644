#pragma once

class TForm1;

// Connects the menu entries of the network master data and the timetable to their modules.
void RegisterNetworkModules(TForm1& desk);
