// The product's settings file, the control cache, the SQLite ODBC driver and the welcome document.
#include "frmMainSetup.h"
#include "Application.h"
#include "IniFile.h"
#include "MyLib.h"
#include "SysUtils.h"
#include <windows.h>
#include <shellapi.h>

namespace {

// Starts the file through the shell without the shell's own error box; an error text, empty
// on success, that holds the shell's code.
std::string OpenSilently(HWND owner, const std::string& file, const std::string& params) {
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.hwnd = owner;
    info.lpVerb = "open";
    info.lpFile = file.c_str();
    info.lpParameters = params.empty() ? nullptr : params.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExA(&info)) return std::string();
    const int code = static_cast<int>(reinterpret_cast<INT_PTR>(info.hInstApp));
    return ShellOpenErrorText(code) + " (" + IntToStr(code) + ")";
}

}  // namespace

void TMainSetupDlg::UpdateVrdIni() {
    try {
        const std::string path = AppDataDir + "\\" + FolderName + "\\Vrd.ini";
        WriteLog("Updating Inifile: " + path);
        // A name that is not one folder of its own makes the path another product's file,
        // or one in a folder above AppData.
        if (!IsPlainFolderName(FolderName)) {
            WriteLog("  Vrd.ini not updated: " + NotPlainFolderNameText(FolderName));
            return;
        }
        // Only a file that the file commands installed is written; it is never created here.
        if (FileExists(path)) {
            IniFile vrdIni(path);
            vrdIni.WriteString("Languages", "Interface", ELangsForInterface.Text());
        } else {
            WriteLog("  File not found: " + path);
        }
    } catch (const std::exception& e) {
        NoteStepFailure();
        WriteLog(std::string("Exception in TMainSetupDlg.UpdateVrdIni(): ") + e.what());
    }
}

void TMainSetupDlg::DeleteExdFiles() {
    try {
        const std::string folder = AppDataDir + "\\" + "Microsoft\\Forms";
        const std::string mask = folder + "\\" + "*.exd";
        WriteLog("Deleting Files: " + mask);
        if (!DirectoryExists(folder)) {
            WriteLog("  Folder not found");
            return;
        }
        const int count = CountFiles(mask);
        if (count == 0) {
            WriteLog("  Folder in empty");
            return;
        }
        WriteLog("  Deleting " + IntToStr(count) + " File(s)...");
        std::string errorText;
        DeleteFilesByMask(mask, false, false, errorText);
        if (!errorText.empty()) {
            NoteStepFailure();
            WriteLog("Error in TMainSetupDlg.DeleteExdFiles(): " + errorText);
        } else {
            WriteLog("  " + IntToStr(count - CountFiles(mask)) + " file(s) deleted");
        }
    } catch (const std::exception& e) {
        NoteStepFailure();
        WriteLog(std::string("Exception in TMainSetupDlg.DeleteExdFiles(): ") + e.what());
    }
}

// Only the installer run is guarded: a failure before it passes to the installation sequence.
void TMainSetupDlg::InstallSQLiteODBCDriver() {
    if (!SQLiteODBCDriver) {
        WriteLog("[SQLite] SQLiteODBCDriver disabled in ini");
        return;
    }
    if (SQLiteODBCDriver32.empty() && SQLiteODBCDriver64.empty()) {
        WriteLog("[SQLite] SQLiteODBCDriver 32/64 bits disabled in ini");
        return;
    }
    WriteLog("SQLite ODBC Driver not found, selecting type by Office Bits: " + IntToStr(WordBits));
    const int bits = WordBits;
    const std::string installer = bits == 32 ? SQLiteODBCDriver32 : SQLiteODBCDriver64;

    MsgDlg(GetMsg(9) + "\r" + IntToStr(bits) + " bits", 9);

    const std::string path = ExpandPathVars(installer);
    if (!FileExists(path)) {
        NoteStepFailure();
        WriteLog("SQLite ODBC Driver: Installation file not found: " + path);
        return;
    }
    const std::string params = SQLiteSilent ? "/S" : "";
    WriteLog("Installing SQLite ODBC Driver(Silent=" + IfThenStr(SQLiteSilent, "Yes", "No") + "): " + path + "...");

    try {
        const bool shown = App().ShowMainForm;
        if (shown) Minimize();
        DWORD exitCode = 0;
        std::string errorText;
        ShellExecAndWait(path, params, true, exitCode, errorText);
        if (shown) Restore();

        if (!errorText.empty()) {
            NoteFailure();
            ErrorDlg(10);
            WriteLog("Error installing SQLite ODBC Driver: " + errorText);
        } else if (exitCode != 0) {
            NoteFailure();
            WriteLog("SQLite ODBC Driver not installed Successfully, Exit-Code: " + std::to_string(exitCode));
            ErrorDlg(10);
        } else {
            WriteLog("SQLite ODBC Driver installed Successfully, Exit-Code: 0");
        }
    } catch (const std::exception& e) {
        NoteStepFailure();
        WriteLog(std::string("Exception in TMainSetupDlg.InstallSQLiteODBCDriver(): ") + e.what());
    }
}

// Word is started by the full path that the Word check found, never by its bare name, which
// the shell would look for in the kit's folder and the current folder first. Without that
// path the shell opens the document in the program registered for its type. A failure is
// only logged: the installation is done, and the document can be opened by hand.
void TMainSetupDlg::OpenWelcomeFile() {
    if (WelcomePath.empty() || !FileExists(WelcomePath)) return;
    if (!WordExePath.empty()) {
        const std::string params = "\"" + WelcomePath + "\"";
        const std::string errorText = OpenSilently(Handle(), WordExePath, params);
        if (!errorText.empty()) {
            NoteFailure();
            WriteLog("Unable to start Word: " + WordExePath + " " + params + " - " + errorText);
        }
        return;
    }
    const std::string errorText = OpenSilently(Handle(), WelcomePath, "");
    if (!errorText.empty()) {
        NoteFailure();
        WriteLog("Unable to open WelcomeFile: " + WelcomePath + " - " + errorText);
    }
}
