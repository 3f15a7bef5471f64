// VeridanSetup.exe: the program body lives beside the window (ProgramMain).
#include "frmMainSetup.h"
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return ProgramMain(); }
