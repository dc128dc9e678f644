#pragma once

class Camera;

// The print preview of the shared form printer over a day's sold-ticket list that runs to several
// pages, zoomed out so that the pages stand side by side.
void TakeFormPrintPictures(Camera& camera);
