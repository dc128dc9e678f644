#pragma once

class Camera;
class ServerFixture;

// A seller of the demo station at the workstation: the login window, the desk after the login, the
// ticket menu and the refusal of a module the seller has no right to.
void TakeSellerPictures(const ServerFixture& server, Camera& camera);

// The administrator: today's departures, the rights window, the stops with their fares and the
// festival fares, the buses, the timetable and their forms.
void TakeAdministratorPictures(const ServerFixture& server, Camera& camera);

// The seller at the sale desk: a trip half sold with its seat map, and the result of a sale.
void TakeSaleDeskPictures(const ServerFixture& server, Camera& camera);

// The seller's shift window with the shift open and the tickets sold so far, the finance clerk
// chosen, and the settlement list of that shift in the print preview.
void TakeShiftPictures(const ServerFixture& server, Camera& camera);

// The gate clerk at the check gate: two trips in checking, three tickets scanned and the first one
// scanned again.
void TakeGatePictures(const ServerFixture& server, Camera& camera);

// The gate clerk assigning trips to checking: two trips put into checking, each with the bus that
// came in for it, and the bus dialog as it fills the seats and the organisation from the register.
void TakeGateAssignmentPictures(const ServerFixture& server, Camera& camera);

// The inspector at the inspection window: a bus picked and its wheels failed with the reason
// written, and the pass notice of the bus once it passed, as it comes out of the printer.
void TakeInspectionPictures(const ServerFixture& server, Camera& camera);
// The gate clerk's settlement window for a trip that the gate checked, stored with a deduction of
// a yuan per ticket, so that its number and bar code show.
void TakeSheetPictures(const ServerFixture& server, Camera& camera);

// The administrator's desk, the routes open, moments after its server stopped: the status bar and
// the notice say the server is lost and the desk keeps retrying. The desk has a server of its own.
void TakeLostServerPictures(Camera& camera);
