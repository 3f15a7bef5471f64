// The configuration file, the welcome document and the path placeholders.
#include "frmMainSetup.h"
#include "Application.h"
#include "Exception.h"
#include "IniFile.h"
#include "MyLib.h"
#include <memory>

namespace {

// Relative default paths; ReadInifile strips a leading backslash from these defaults and from
// configured values alike.
const char kDefaultRegAsm[] = "Microsoft.NET\\Framework\\v4.0.30319\\RegAsm.exe";
const char kDefaultRegAsm64[] = "Microsoft.NET\\Framework64\\v4.0.30319\\regasm.exe";
// Used when the GUI section gives no LangLabel.
const char kDefaultLangLabel[] = "You can change the language after setup";
const char kDefaultCaption[] = "Veridane Setup  Ver. 1.59";

// Reads a language section ("name;number" values) into language entries of the target.
// A value without a second part raises the list's index error; the entries added before
// it stay in the target.
void ReadLanguages(const IniFile& ini, const std::string& section, StringList& target) {
    StringList values;
    ini.ReadSectionValues(section, values);
    // ReadSectionValues gives "key=value" lines; only the values are kept.
    StripNamesFromList(values);
    // A missing or empty section yields one default entry, so the target list is never left empty.
    if (values.Count() == 0) {
        // The unique_ptr frees the entry if AddObject throws; once AddObject returns, release
        // leaves the object with the list entry.
        auto entry = std::make_unique<TLangCls>();
        entry->Name = "English";
        entry->LangId = 1033;
        target.AddObject(entry->Name, entry.get());
        entry.release();
        return;
    }
    for (int i = 0; i < values.Count(); ++i) {
        auto entry = std::make_unique<TLangCls>();
        StringList parts;
        // "Name;7" gives Name "Name" and LangId 7; "Name;abc" gives LangId 0 through StrToIntDef.
        SplitString(values[i], ';', parts, false);
        entry->Name = parts[0];
        entry->LangId = StrToIntDef(parts[1], 0);
        target.AddObject(entry->Name, entry.get());
        entry.release();
    }
}

// A text key trimmed, and when not empty placed in the unzip folder.
std::string UnZipFolderFile(const IniFile& ini, const std::string& key, const std::string& unZipFolder) {
    // LogoFile=" logo.png " with UnZipFolder "C:\Temp\X" gives "C:\Temp\X\logo.png"; an empty or
    // missing key stays empty.
    std::string name = Trim(ini.ReadString("Files", key, ""));
    return name.empty() ? name : unZipFolder + "\\" + name;
}

}  // namespace

// %Templates% and %Startup% in the paths read here expand to their defaults unless TemplatesDir
// and StartupDir were filled before this call.
bool TMainSetupDlg::ReadInifile() {
    // AbortFlag makes the first timer tick close the window without running any checks.
    if (ConfigFile.empty()) {
        WriteLog("Inifile not found: " + ExtractFilePath(App().ExeName()) + "/VeridanSetup_*.ini");
        ErrorDlg("Error installing Veridane\rConfig file not found");
        AbortFlag = 1;
        return false;
    }

    // Checked before the reader opens; when the file is missing, reading still goes on and the log
    // says so.
    const bool found = FileExists(ConfigFile);
    // The file goes at the end of the reading; the installation still needs its bytes. They
    // are taken once the reader is closed, so that the profile functions' parsed copy and the
    // bytes are not both held at once.
    auto cleanUp = [this, found]() {
        if (found) {
            try {
                ConfigFileBytes = LoadFileBytes(ConfigFile);
                // Separates an empty file from a failed load: CopyConfiguration copies the file
                // itself only when no bytes are kept and the file was not empty.
                ConfigFileWasEmpty = ConfigFileBytes.empty();
            } catch (const EInOutError&) {
                ConfigFileBytes.clear();   // the copy step then takes the file itself
                ConfigFileWasEmpty = false;
            }
        }
        // In developer mode the configuration file is left in place.
        if (DeveloperMode) return;
        WriteLog("Deleting Inifile: " + ConfigFile);
        DeleteFileA(ConfigFile.c_str());
    };
    try {
        IniFile ini(ConfigFile);   // closed when the reading leaves this block, however it leaves
        WriteLog((found ? "Inifile found: " : "Inifile not found: ") + ConfigFile);

        // Update mode hides the main window, and StartTimerTimer then runs StartUpdate instead of
        // the installation.
        UpdateMode = ini.ReadBool("Install", "UpdateMode", false);
        if (UpdateMode) {
            App().ShowMainForm = false;
            WriteLog("ShowMainForm = False");
            ini.ReadSectionValues("UpdateFiles", *UpdateFiles);
            UpdateFileCheck = ExpandPathVars(Trim(ini.ReadString("Install", "UpdateFileCheck", "")));
        }

        FolderName = Trim(ini.ReadString("Install", "FolderName", "Veridane"));
        DisplayName = Trim(ini.ReadString("Install", "DisplayName", "Veridane"));

        // A command-line switch takes precedence; the default is "<Temp>\<FolderName>", so
        // FolderName must be read first, and "Acme" gives "<Temp>\Acme".
        FindCmdSwitchValue("UnZipFolder", UnZipFolder);
        if (UnZipFolder.empty()) UnZipFolder = GetEnvVar("Temp") + "\\" + FolderName;
        DeveloperMode = FindCmdSwitch("Zorvek") > 0;

        MinDotNetVer = ini.ReadFloat("Install", "MinDotNetVer", 4.0);
        // A configured 1.1 becomes 2.0, 0 stays 0 and turns the check off, and 3.5 is kept.
        if (MinDotNetVer != 0 && MinDotNetVer < 2.0) MinDotNetVer = 2.0;

        // 0 means no lower bound in CheckWordVersion; MaxWordVer follows the same rule for the
        // upper bound.
        MinWordVer = ini.ReadInteger("Install", "MinWordVer", 0);
        MaxWordVer = ini.ReadInteger("Install", "MaxWordVer", 0);
        IGridNetControlFN = ExpandPathVars(Trim(ini.ReadString("Install", "iGridNetControlFN", "")));
        IGridWinControlFN = ExpandPathVars(Trim(ini.ReadString("Install", "iGridWinControlFN", "")));

        SQLiteODBCDriver = ini.ReadBool("SQLite", "SQLiteODBCDriver", false);
        SQLiteSilent = ini.ReadBool("SQLite", "Silent", true);
        SQLiteODBCDriver32 = Trim(ini.ReadString("SQLite", "SQLiteODBCDriver32", ""));
        SQLiteODBCDriver64 = Trim(ini.ReadString("SQLite", "SQLiteODBCDriver64", ""));

        // "\Microsoft.NET\..." becomes "Microsoft.NET\...".
        RegAsm = StripLeadingChar(Trim(ini.ReadString("Install", "RegAsm", kDefaultRegAsm)), '\\');
        RegAsm64 = StripLeadingChar(Trim(ini.ReadString("Install", "RegAsm64", kDefaultRegAsm64)), '\\');

        OptUnInstall = ini.ReadBool("Options", "UnInstall", true);
        OptAddToStart = ini.ReadBool("Options", "AddToStart", true);
        OptMsComCtl = ini.ReadBool("Options", "mscomctl", true);
        OptIGridNetControl = ini.ReadBool("Options", "iGridNetControl", true);
        OptIGridWinControl = ini.ReadBool("Options", "iGridWinControl", true);
        OptStayOnTop = ini.ReadBool("Options", "StayOnTop", false);
        OptCloseWord = ini.ReadBool("Options", "CloseWord", true);
        Mail = ini.ReadString("Options", "Mail", "Unknown");

        OptVisible = ini.ReadBool("Options", "Visible", true);
        // In a hidden run the window is never shown, and the agreement is ticked here so
        // StartInstalation can press Next by itself.
        if (!OptVisible) {
            App().ShowMainForm = false;
            WriteLog("ShowMainForm = False");
            EAccept.SetChecked(true);  // runs EAcceptClick, which logs its line here
        }

        OptMinimizeAll = ini.ReadBool("Options", "MinimizeAll", false);
        LangLabel = ini.ReadString("GUI", "LangLabel", kDefaultLangLabel);
        GuiCaption = ini.ReadString("GUI", "Caption", kDefaultCaption);

        // Raw entries; InstallFiles parses and runs them.
        ini.ReadSectionValues("FilesInst", *FilesInst);

        // Cleared first so that reading the file again does not append duplicate entries.
        ClearLanguagesScript();
        ClearLanguagesInterface();
        ReadLanguages(ini, "LanguagesScript", *LanguagesScript);
        ReadLanguages(ini, "LanguagesInterface", *LanguagesInterface);

        // LogoFile and AgreementFile are read only when a welcome file is set; otherwise they keep
        // their earlier values.
        WelcomeFile = Trim(ini.ReadString("Files", "WelcomeFile", ""));
        if (WelcomeFile.empty()) {
            WriteLog("TMainSetupDlg.ReadInifile(): WelcomeFile File not defined in inifile");
        } else {
            LogoFile = UnZipFolderFile(ini, "LogoFile", UnZipFolder);
            AgreementFile = UnZipFolderFile(ini, "AgreementFile", UnZipFolder);
        }
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
    return true;
}

// Tries "<UnZipFolder>\<interface language>_<WelcomeFile>", then the "English_" file: "Deutsch"
// with "Welcome.rtf" gives "...\Deutsch_Welcome.rtf". If neither exists, WelcomePath stays empty.
// It is rerun on every change of the interface language.
void TMainSetupDlg::SetWelcomeFilename() {
    WelcomePath.clear();
    if (WelcomeFile.empty()) return;
    try {
        std::string candidate = UnZipFolder + "\\" + ELangsForInterface.Text() + "_" + WelcomeFile;
        if (FileExists(candidate)) {
            WelcomePath = candidate;
            WriteLog("TMainSetupDlg.SetWelcomeFilename(): WelcomeFile: " + WelcomePath);
            return;
        }
        WriteLog("TMainSetupDlg.SetWelcomeFilename(): WelcomeFile not found: " + candidate);
        candidate = UnZipFolder + "\\" + "English_" + WelcomeFile;
        if (FileExists(candidate)) {
            WelcomePath = candidate;
            WriteLog("TMainSetupDlg.SetWelcomeFilename(): WelcomeFile: " + WelcomePath);
        } else {
            WriteLog("TMainSetupDlg.SetWelcomeFilename(): WelcomeFilename not found: " + candidate);
        }
    } catch (const std::exception& e) {
        NoteStepFailure();
        WriteLog("Exception in TMainSetupDlg.SetWelcomeFilename(" + WelcomePath + "): " + e.what());
        WelcomePath.clear();
    }
}

// Each placeholder is replaced case-insensitively over the whole string, in table order:
// "%appdata%\X" gives AppDataDir + "\X". When TemplatesDir or StartupDir is empty, its
// AppData-based default is used.
std::string TMainSetupDlg::ExpandPathVars(const std::string& path) {
    // An empty path is returned as it is, without building the table.
    if (path.empty()) return path;
    const std::string wordStartup = AppDataDir + "\\Microsoft\\Word\\STARTUP";
    const struct {
        const char* placeholder;
        std::string folder;
    } vars[] = {
        {"%AppData%", AppDataDir},
        {"%Templates%", TemplatesDir.empty() ? AppDataDir + "\\Microsoft\\Templates" : TemplatesDir},
        {"%Program Files%", ProgramFilesDir},
        {"%ProgramFiles%", ProgramFilesDir},
        {"%Desktop%", DesktopDir},
        {"%DesktopFolder%", DesktopDir},
        {"%ExeFolder%", ExcludeTrailingPathDelimiter(ExtractFilePath(App().ExeName()))},
        {"%Word%", wordStartup},
        {"%Startup%", StartupDir.empty() ? wordStartup : StartupDir},
        {"%windir%", WinDir},
        {"%UserProfile%", UserProfileDir},
    };
    std::string result = path;
    for (const auto& var : vars) result = ReplaceAllIgnoreCase(result, var.placeholder, var.folder);
    return result;
}
