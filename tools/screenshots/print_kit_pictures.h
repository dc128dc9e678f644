#pragma once

class Camera;

// The ticket kit's design window over the sample ticket, and a ticket as the layout that ships
// with the program prints it.
void TakePrintKitPictures(Camera& camera);
