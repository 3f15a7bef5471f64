// Uninstall.exe: the uninstaller program; it takes no arguments.
#include "frmUnInst.h"
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return ProgramMain(); }
