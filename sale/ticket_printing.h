#pragma once

#include <QString>

class PrintKit;

// Prints what the last sale wrote to the print job file: its tickets through the ticket kit and,
// when asked for, an insurance slip per ticket through the insurance kit. Returns the line the
// desk shows about it: how many pages went out, or why none did; "" when the sale printed nothing
// (a hold only).
QString PrintSaleTickets(PrintKit& ticketKit, PrintKit& insuranceKit, bool insuranceSlips);
