#pragma once

class MainWindow;

// Connects the menu entries of the network master data and the timetable to their modules.
void RegisterNetworkModules(MainWindow& desk);
