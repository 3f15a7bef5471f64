// Environment checks: Windows and Word bitness, Word running, Word and .NET versions,
// and Word's user folders.
#include "frmMainSetup.h"
#include "Dialogs.h"
#include "MyLib.h"
#include "Registry.h"

namespace {

// Prefix of the machine-wide Office keys; a version is appended as "<n>.0\Word", so 16 gives
// SOFTWARE\Microsoft\Office\16.0\Word.
const char kOfficeKey[] = "SOFTWARE\\Microsoft\\Office\\";
// GetWordBits reads the "Path" value of this App Paths entry to build the full location of
// Winword.exe.
const char kAppPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Winword.exe";

// Only a Yes answer returns true; any other modal result, including a closed dialog, counts as No.
bool AskYesNo(const std::string& text) {
    return MessageDlg(text, MsgDlgType::Confirmation, MsgDlgButtons::YesNo) == mrYes;
}

// The newest Word beyond the versions listed by name: 99.0 down to 17.0.
int FindNewestWordVersion(const Registry& reg) {
    // Counts down so that the first key found is the highest; with both 17.0 and 19.0 present the
    // result is 19. When no version from 17 to 99 has a key, the result is 0.
    for (int version = 99; version >= 17; --version) {
        if (reg.KeyExists(kOfficeKey + IntToStr(version) + ".0\\Word")) return version;
    }
    return 0;
}

// One of Word's folders from the current user's Office keys, without a trailing "\".
struct WordFolderProbe {
    const char* subKey;       // below "Software\Microsoft\Office\<version>.0\"
    const char* valueName;
    // Log prefix; the folder that was found is appended to it.
    const char* foundText;
    // Logged unchanged when the lookup finds no folder.
    const char* missingText;
    // Method name put into the exception log line, so the failure is reported under the calling
    // method.
    const char* method;
};

// The folder is cleared first, so after a miss or an exception it stays empty, and ExpandPathVars
// then uses its AppData-based default for %Templates% or %Startup%. The lookup uses WordVersion,
// so CheckWordVersion has to run first.
void ReadWordFolder(TMainSetupDlg& dlg, const WordFolderProbe& probe, std::string& folder) {
    folder.clear();
    try {
        if (!FindWordUserFolder(dlg.WordVersion, probe.subKey, probe.valueName, folder)) {
            dlg.WriteLog(probe.missingText);
            return;
        }
        dlg.WriteLog(probe.foundText + folder);
    } catch (const std::exception& e) {
        // Only an exception marks the step as failed; a folder that is simply not found is logged
        // and nothing more.
        dlg.NoteStepFailure();
        dlg.WriteLog(std::string("Exception in TMainSetupDlg.") + probe.method + "(): " + e.what());
    }
}

}  // namespace

// Returns 64 when the process itself is 64-bit or is a 32-bit process running under WOW64, and 32
// otherwise; the result is logged.
int TMainSetupDlg::GetWindowsBits() {
    // A 64-bit build of the program runs on 64-bit Windows only.
    int bits = (sizeof(void*) == 8 || IsWow64()) ? 64 : 32;
    WriteLog("Windows Bits: " + IntToStr(bits) + " bit");
    return bits;
}

// Loops until Word is no longer running or the user picks Abort, with no limit on the number of
// retries. Returns true once Word is closed and false on Abort.
bool TMainSetupDlg::CheckWordClosed() {
    for (;;) {
        if (!IsProcessRunning("winword.exe")) {
            WriteLog("winword.exe not found in processes");
            return true;
        }
        WriteLog("winword.exe found in processes, message showed to user (2)");
        // Any result other than Abort, whether Retry or a closed dialog, checks the process list
        // again.
        if (MessageDlg(GetMsg(2), MsgDlgType::Confirmation, MsgDlgButtons::AbortRetry) == mrAbort) {
            WriteLog("User Aborted Setup in Word opened form");
            return false;
        }
    }
}

// Returns 32 or 64, and 64 only when the executable is inspected as SCS_64BIT_BINARY; every lookup
// that fails falls back to 32. WordExePath is reset so it stays empty unless Word is found through
// the registry path.
int TMainSetupDlg::GetWordBits() {
    WordExePath.clear();
    // Relies on WindowsBits being set already. On 32-bit Windows no registry or file lookup is
    // made and WordExePath stays empty.
    if (WindowsBits <= 32) {
        WriteLog("MSWord Bits: Assuming 32 bit");
        return 32;
    }
    std::string folder;
    {
        // Kept in its own block so the registry object is destroyed as soon as Path has been read.
        Registry reg(HKEY_LOCAL_MACHINE);
        if (reg.OpenKey(kAppPathsKey, false)) folder = reg.ReadString("Path");
    }
    std::string exe;
    if (!folder.empty()) {
        // A Path of "C:\Office\" becomes "C:\Office\Winword.exe"; the trailing delimiter is
        // removed so the result has no doubled backslash.
        exe = ExcludeTrailingPathDelimiter(folder) + "\\Winword.exe";
    } else {
        WriteLog(std::string("Winword not found in Registry: HKEY_LOCAL_MACHINE\\") + kAppPathsKey + "\\Path");
        exe = "Winword.exe";
    }
    if (!FileExists(exe)) {
        WriteLog("Winword.exe not found: " + exe);
        return 32;
    }
    WriteLog("Winword.exe found at: " + exe);
    // Word is later started by this path; a bare name found in the current folder is no
    // finding of Word.
    if (!folder.empty()) WordExePath = exe;

    DWORD kind = 0;
    // If the file cannot be inspected as an executable, the result is 32.
    if (!GetBinaryTypeA(exe.c_str(), &kind)) {
        WriteLog("Fail inspecting winword.exe: " + exe);
        return 32;
    }
    // Only the 64-bit kind returns early; every other kind, whether logged or unknown, ends at the
    // final return of 32.
    switch (kind) {
    case SCS_32BIT_BINARY: WriteLog("Winword: (SCS_32BIT_BINARY) 32 bit"); break;
    case SCS_DOS_BINARY: WriteLog("Winword: (SCS_DOS_BINARY) DOS"); break;
    case SCS_WOW_BINARY: WriteLog("Winword: (SCS_WOW_BINARY) 16 bit"); break;
    case SCS_PIF_BINARY: WriteLog("Winword: (SCS_PIF_BINARY) DOS"); break;
    case SCS_POSIX_BINARY: WriteLog("Winword: (SCS_POSIX_BINARY) POSIX type"); break;
    case SCS_OS216_BINARY: WriteLog("Winword: (SCS_OS216_BINARY) 16 bit"); break;
    case SCS_64BIT_BINARY: WriteLog("Winword: (SCS_64BIT_BINARY) 64 bit"); return 64;
    default: break;
    }
    return 32;
}

// WordBits is what GetWordVersion uses for its 64-bit fallback, so this must run before
// CheckWordVersion. The method returns true in every case.
bool TMainSetupDlg::DetectWordBits() {
    WordBits = GetWordBits();
    return true;
}

int TMainSetupDlg::GetWordVersion(std::string& versionLabel) {
    static const struct {
        const char* version;
        int number;
        const char* label;
    } known[] = {
        {"16.0", 16, "2016"}, {"15.0", 15, "2013"}, {"14.0", 14, "2010"}, {"12.0", 12, "2007"},
        {"11.0", 11, "2003"}, {"10.0", 10, "2002"}, {"9.0", 9, "97"},     {"8.0", 8, "95"},
    };
    versionLabel.clear();
    int version = 0;
    Registry reg(HKEY_LOCAL_MACHINE);
    bool found = false;
    for (const auto& entry : known) {
        if (reg.KeyExists(std::string(kOfficeKey) + entry.version + "\\Word")) {
            version = entry.number;
            versionLabel = entry.label;
            found = true;
            break;
        }
    }
    // Fallbacks, in order: a key from 17 upward gives that number with the label "2016+";
    // otherwise 64-bit Word is taken as 14 with "2010+"; otherwise a bare Office\Word key sets
    // only a label and the version stays 0.
    if (!found) {
        int newest = FindNewestWordVersion(reg);
        if (newest != 0) {
            version = newest;
            versionLabel = "2016+";
        } else if (WordBits == 64) {
            version = 14;
            versionLabel = "2010+";
        } else if (reg.KeyExists(std::string(kOfficeKey) + "Word")) {
            versionLabel = "Office Basic";
        }
    }
    // A version of 0 with an empty label is logged as "Version not identified".
    WriteLog("Word Version: " + IntToStr(version) + " - " +
             (versionLabel.empty() ? std::string("Version not identified") : versionLabel));
    return version;
}

// Sets WordVersion, which the folder lookups use later. Returns false only when the user answers
// No to one of the questions.
bool TMainSetupDlg::CheckWordVersion() {
    std::string label;
    WordVersion = GetWordVersion(label);
    // A version of 0 includes the "Office Basic" case, so that case is also reported as not
    // installed.
    if (WordVersion == 0) {
        WriteLog("Word not installed - message (4) showed to user");
        return AskYesNo(GetMsg(4));
    }
    // Message 5 with {version} replaced by the label, for example "2013".
    std::string text = ReplaceAll(GetMsg(5), "{version}", label);
    // A bound of 0 turns that bound off. With Min 14, Max 0 and Word 12, the user is asked; Word
    // 16 passes. Both bounds use the same message, and answering Yes continues the setup.
    if (MinWordVer != 0 && WordVersion < MinWordVer) {
        WriteLog("Old Word version (Min) - message (5) showed to user: " + label);
        return AskYesNo(text);
    }
    if (MaxWordVer != 0 && WordVersion > MaxWordVer) {
        WriteLog("Old Word version (Max) - message (5) showed to user: " + label);
        return AskYesNo(text);
    }
    return true;
}

// Only the presence of a key is tested, starting from the newest: with v3.5 and v2.0 keys the
// result is 3.5, and any v4 key gives 4.0. The result is 0 when no key exists.
double TMainSetupDlg::GetDotNetVersion() {
    static const struct {
        const char* key;
        double version;
    } probes[] = {
        {"Software\\Microsoft\\NET Framework Setup\\NDP\\v4", 4.0},
        {"Software\\Microsoft\\NET Framework Setup\\NDP\\v3.5", 3.5},
        {"Software\\Microsoft\\NET Framework Setup\\NDP\\v3.0", 3.0},
        {"Software\\Microsoft\\NET Framework Setup\\NDP\\v2.0.50727", 2.0},
        {"Software\\Microsoft\\NET Framework Setup\\NDP\\v1.1.4322", 1.1},
        {"Software\\Microsoft\\.NETFramework\\Policy\\v1.0\\3705", 1.0},
    };
    Registry reg(HKEY_LOCAL_MACHINE);
    for (const auto& probe : probes) {
        if (reg.KeyExists(probe.key)) return probe.version;
    }
    return 0;
}

// MinDotNetVer 0 turns the check off. ReadInifile raises nonzero values below 2.0 to 2.0, so a
// configured 1.1 still fails when only 1.1 is installed.
bool TMainSetupDlg::CheckDotNetVersion() {
    double version = GetDotNetVersion();
    WriteLog(".Net Version: " + FloatToStr(version));
    if (MinDotNetVer == 0) return true;
    if (version < MinDotNetVer) {
        ErrorDlg(6);
        return false;
    }
    return true;
}

void TMainSetupDlg::SetTemplatesAndStatupFolder() {
    static const WordFolderProbe probe = {"Common\\General", "UserTemplates",
                                          "Templates location found in Registry: ",
                                          "Templates location not found in Registry",
                                          "SetTemplatesAndStatupFolder"};
    // Fills TemplatesDir from Common\General\UserTemplates.
    ReadWordFolder(*this, probe, TemplatesDir);
}

void TMainSetupDlg::SetStartupFolder() {
    static const WordFolderProbe probe = {"Word\\Options", "STARTUP-PATH",
                                          "Startup location found in Registry: ",
                                          "Startup location not found in Registry", "SetStartupFolder"};
    // Fills StartupDir from Word\Options\STARTUP-PATH.
    ReadWordFolder(*this, probe, StartupDir);
}
