#pragma once
// Small text, number, path, file and date routines that the windows and the library share.
#include <windows.h>
#include <string>

// Texts
std::string Trim(const std::string& s);        // removes characters <= ' ' at both ends
std::string TrimRight(const std::string& s);
std::string UpperCase(const std::string& s);   // ASCII letters only
std::string LowerCase(const std::string& s);   // ASCII letters only
bool SameText(const std::string& a, const std::string& b);  // ASCII case-insensitive
// Every occurrence of from replaced by to, found without regard to ASCII case.
std::string ReplaceAllIgnoreCase(const std::string& s, const std::string& from, const std::string& to);
std::string ReplaceAll(const std::string& s, const std::string& from, const std::string& to);
bool StartsWithIgnoreCase(const std::string& s, const std::string& prefix);

// Numbers
std::string IntToStr(long long value);
int StrToIntDef(const std::string& s, int defaultValue);   // decimal, "0x"/"$" hexadecimal
// Shortest general form with the user's decimal separator (2, 3.5, 4.5).
std::string FloatToStr(double value);
char DecimalSeparator();                                    // the user's, from the locale

// Paths: the folder part ends at the last "\" or ":" and keeps it.
std::string ExtractFilePath(const std::string& path);
std::string ExtractFileName(const std::string& path);
std::string ExtractFileExt(const std::string& path);        // with its ".", empty when none
std::string ChangeFileExt(const std::string& path, const std::string& ext);
std::string IncludeTrailingPathDelimiter(const std::string& path);
std::string ExcludeTrailingPathDelimiter(const std::string& path);  // removes one "\"

// Files and folders
bool FileExists(const std::string& path);        // an existing entry that is not a folder
bool DirectoryExists(const std::string& path);
bool CreateDir(const std::string& path);         // one level
// Creates the folder with all missing parents (a relative one below the current folder);
// raises EInOutError "Unable to create directory" for an empty name. Answers whether the
// folder exists after.
bool ForceDirectories(const std::string& path);
std::string GetCurrentDir();
// The whole file's bytes. Raises EInOutError "Cannot open file "<path>"" or "Read error in "<path>"",
// with the Windows error of the failed call.
std::string LoadFileBytes(const std::string& path);
// Writes the bytes over the file. Raises EInOutError "Cannot create file "<path>"" or "Write error in "<path>"",
// with the Windows error of the failed call.
void SaveFileBytes(const std::string& path, const std::string& bytes);
// Appends the bytes at the end of the file, creating it when missing; the file is open only
// during the call. False, with the reason as the thread's last error, when they could not be.
bool AppendFileBytes(const std::string& path, const std::string& bytes);
// Opens the file with the access and the disposition of CreateFile given, reading and writing
// shared, and writes the bytes. False, with the reason as the thread's last error (a short
// write as ERROR_DISK_FULL), when they could not be.
bool WriteFileShared(const std::string& path, DWORD access, DWORD disposition, const std::string& bytes);

// Date and time: a TDateTime counts days since 30 December 1899, the time as the fraction.
using TDateTime = double;
TDateTime Now();
TDateTime SystemTimeToDateTime(const SYSTEMTIME& st);
// The date-time as whole milliseconds since that day, rounded to the nearest. The clock reads
// whole milliseconds, but their fraction of a day is never exact in a double and may carry
// more precision on the way (x87), so two readings, or a reading and a deadline, are compared
// in these counts.
long long DateTimeToMs(TDateTime value);
// The log's date-and-time text: the user's short date, a blank and the long time;
// the time is left out when hours, minutes and seconds are all zero.
std::string DateTimeToStr(const SYSTEMTIME& st);
std::string NowToStr();
