#pragma once
// Resource ids of VeridanSetup.exe, shared by setup.rc and the code.

// The logo the window shows until a configured logo replaces it (a JPEG, RCDATA).
#define IDR_DEFAULT_LOGO 101
