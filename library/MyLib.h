#pragma once
// The support library that both programs link: free routines without state of their own.
#include "StringList.h"
#include "SysUtils.h"
#include <windows.h>
#include <string>

// ---- Exit codes of both programs ------------------------------------------------------
const int ExitCompleted = 0;   // the run did its work without a failure
const int ExitFailed = 1;      // the run ended after a failure that it logged or showed
const int ExitCancelled = 2;   // the user cancelled

// ---- Command line --------------------------------------------------------------------
// Position (from 1) of the first argument that is the switch "-name", "/name" or "\name"
// (a prefix test without regard to case); its value is the rest, cut to 255 characters,
// with one leading "=" removed. 0 and an empty value when absent.
int FindCmdSwitchValue(const std::string& name, std::string& value);
int FindCmdSwitch(const std::string& name);
// The command-line routines read their arguments here; tests set their own list.
void SetCmdLineArgs(const StringList* args);   // nullptr: the program's own arguments again

// ---- Files and folders ---------------------------------------------------------------
std::string ExeFolderFile(const std::string& fileName);
std::string FindFirstMatchingFile(const std::string& mask);
int CountFiles(const std::string& mask);
int CountSubFolders(const std::string& folder);
bool IsFolderEmpty(const std::string& folder);
bool IsSafeDeleteMask(const std::string& mask);
// Copies source to destination for the file commands "copy" (KeepExisting: a file that is
// there stays, AlreadyThere) and "overwrite" (Replace: the file there is replaced whole, and
// keeps its attributes; a file that another program holds open with reading and writing
// shared is written over; a read-only file is not, and fails with ERROR_ACCESS_DENIED). A
// failure leaves no cut-off file and no temporary one, deletes no file that the routine did
// not make and leaves a replaced one as it was; the thread's last error is then that of the
// call that failed.
enum class PlaceMode { KeepExisting, Replace };
enum class PlaceResult { Placed, AlreadyThere, Failed };
PlaceResult PlaceFile(const std::string& source, const std::string& destination, PlaceMode mode);
// Places bytes held in memory as PlaceFile places a file's copy.
PlaceResult PlaceFileBytes(const std::string& bytes, const std::string& destination, PlaceMode mode);
void DeleteFilesByMask(const std::string& mask, bool toRecycleBin, bool includeFolders,
                       std::string& errorText);
// True when the two paths name the same file or folder, quotes and surrounding blanks
// ignored. Where both can be opened, by the volume serial number and the file index of what
// they open, so another drive letter, a short name or a hard link leads to the same file;
// else by their texts made full, with long names where the file exists, ASCII case and a
// trailing "\" aside. An empty path names nothing.
bool SameFileOrFolder(const std::string& a, const std::string& b);
// The path made full, with long names where the file exists; as given where it cannot be.
std::string LongFullPath(const std::string& path);

// ---- Texts and string lists ----------------------------------------------------------
std::string StripLeadingChar(const std::string& text, char c);
std::string IfThenStr(bool condition, const std::string& whenTrue, const std::string& whenFalse);
std::string CrToSpace(const std::string& text);
std::string ExtractQuoted(const std::string& text, int start);
void SplitString(const std::string& text, char delimiter, StringList& list, bool upperCase);
void StripNamesFromList(StringList& list);
// True when the configured name, trimmed, names one folder of its own: not empty, no "\",
// "/" or ":", no dot at its end (so not made of dots and blanks either), none of <>"|?* and
// no control character, no device name (ASCII case, also with an extension, with blanks
// before the extension, and COM or LPT with a superscript digit) and no "~" followed by a
// digit.
bool IsPlainFolderName(const std::string& name);
// The reason logged where a step leaves a name alone that is not plain:
// FolderName "<name>" is not a plain folder name
std::string NotPlainFolderNameText(const std::string& name);

// ---- Message boxes -------------------------------------------------------------------
void ShowErrorMsg(const std::string& text);
void ShowWarningMsg(const std::string& text);
void ShowInfoMsg(const std::string& text);

// ---- Processes, program starts and waits ---------------------------------------------
void GetProcessList(StringList* list);
void ListProcessesToolhelp(StringList* list);
void ListProcessesPsapi(StringList* list);
bool IsProcessRunning(const std::string& exeFileName);
// The session of a process, in the form of ProcessIdToSessionId; the process list asks it.
// Tests set their own lookup; nullptr: the system's again.
using ProcessSessionLookup = BOOL(WINAPI*)(DWORD processId, DWORD* sessionId);
void SetProcessSessionLookup(ProcessSessionLookup lookup);
void ShellOpenFile(const std::string& file, const std::string& params, std::string& errorText);
// ShellOpenFile's error text for a ShellExecute result of 32 or less.
std::string ShellOpenErrorText(int result);
// A wait that fails reports its failure in the error text; a wanted exit code is then
// STILL_ACTIVE, as nothing tells how the program ended.
void ShellExecAndWait(const std::string& file, const std::string& params, bool wantExitCode,
                      DWORD& exitCode, std::string& errorText);
// The wait on a started program, in the form of WaitForSingleObject; tests give one that
// fails. nullptr: the system's again.
using ProcessWait = DWORD(WINAPI*)(HANDLE handle, DWORD ms);
void SetProcessWait(ProcessWait wait);
// True when the program was started. exitCode, when given, receives the program's exit code
// once it has ended, and STILL_ACTIVE when the wait ended before it (the application is
// terminating) or when there was no process to wait for.
bool ExecHiddenAndWait(const std::string& program, const std::string& params, DWORD* exitCode = nullptr);
// True when regsvr32 ran the server's entry point and ended with exit code 0.
bool RegisterOleServer(const std::string& file, bool unregister);
TDateTime MsToTime(unsigned ms);
void WaitUntil(TDateTime deadline);
// The clock that the waits read, Now unless one is given (nullptr gives it back): tests give
// readings of their own.
using WaitClock = TDateTime (*)();
void SetWaitClock(WaitClock clock);
void WaitProcessingMessages(unsigned short ms);
// The system's message for an error code, trailing blanks, control characters and full stops removed.
std::string SystemErrorText(DWORD code);
// The error text of a failed program start or wait: the system's message, or "Error " and the
// code where the system has none, so that a failure never reads as an empty (successful) text.
std::string StartFailureText(DWORD code);

// ---- Library search ------------------------------------------------------------------
// The file of that name in the system folder (the 32-bit one for a 32-bit program on 64-bit
// Windows, by the system's redirection); empty when the folder cannot be read, so that
// nothing is looked for elsewhere.
std::string SystemFolderFile(const std::string& fileName);
// Makes the system folder the only place where libraries loaded by name are looked for, for
// the rest of the process: not the program's folder, not the current folder. Called first
// thing by both programs. An error text, empty on success; Windows without the update that
// brings the restriction runs on unrestricted.
std::string RestrictLibrarySearch();

// ---- System and shell queries --------------------------------------------------------
std::string GetEnvVar(const std::string& name);
std::string GetSpecialFolderPath(int csidl, bool create);
bool IsWow64();
bool CreateShortcut(const std::string& target, const std::string& folder,
                    const std::string& linkName, bool onDesktop);
// The target path of a shortcut file; empty when the file cannot be read as a shortcut or
// names no path. Raises, as CreateShortcut does, when the shell's link object is missing.
std::string GetShortcutTarget(const std::string& linkFile);
void GetDriveInfo(const std::string& root, StringList& list);
// Word's folder in the value of the current user's key "Software\Microsoft\Office\<version>.0\<subKey>",
// without one trailing "\" (empty when the value is missing); false, folder untouched, when the key is missing.
bool FindWordUserFolder(int wordVersion, const std::string& subKey, const std::string& valueName, std::string& folder);

// The volume data that the drive report is made from, kept apart from the queries so
// that the report can be formatted for any volume.
struct DriveData {
    std::string root;
    std::string volumeName;
    DWORD serial = 0;
    DWORD maxComponentLength = 0;
    DWORD flags = 0;
    std::string fileSystem;
    UINT driveType = 0;
    // As GetDiskFreeSpace gives them; the report multiplies them out in 64 bits.
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD totalClusters = 0;
};
DriveData QueryDriveData(const std::string& root);
void FormatDriveInfo(const DriveData& data, StringList& list);
