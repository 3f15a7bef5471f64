// Word before the removal: closed, its version, and the user folders it keeps.
#include "frmUnInst.h"
#include "Dialogs.h"
#include "MyLib.h"
#include "Registry.h"

namespace {

struct WordVersionKey {
    const char* key;
    int version;
    const char* label;
};

// Tested in this order; the first key that exists decides. Newer versions are left to the scan.
const WordVersionKey kWordVersionKeys[] = {
    {"SOFTWARE\\Microsoft\\Office\\15.0\\Word", 15, "2013"},
    {"SOFTWARE\\Microsoft\\Office\\14.0\\Word", 14, "2010"},
    {"SOFTWARE\\Microsoft\\Office\\12.0\\Word", 12, "2007"},
    {"SOFTWARE\\Microsoft\\Office\\11.0\\Word", 11, "2003"},
    {"SOFTWARE\\Microsoft\\Office\\10.0\\Word", 10, "2002"},
    {"SOFTWARE\\Microsoft\\Office\\9.0\\Word", 9, "97"},
    {"SOFTWARE\\Microsoft\\Office\\8.0\\Word", 8, "95"},
};

const char kScannedVersionLabel[] = "2013+";
const char kOfficeBasicKey[] = "SOFTWARE\\Microsoft\\Office\\Word";
const int kNewestScannedVersion = 99;
const int kOldestScannedVersion = 16;

}  // namespace

// Asks message 2 again after every answer but Abort, for as long as Word runs.
bool TUnInstMainDlg::CheckWordClosed() {
    while (IsProcessRunning("winword.exe")) {
        WriteLog("winword.exe found in processes");
        if (MessageDlg(GetMsg(2), MsgDlgType::Confirmation, MsgDlgButtons::AbortRetry) == mrAbort) {
            WriteLog("User Aborted Uninstall in Word opened form");
            return false;
        }
    }
    WriteLog("winword.exe not found in processes");
    return true;
}

int TUnInstMainDlg::GetWordVersion(std::string& versionLabel) {
    versionLabel.clear();
    int version = 0;
    Registry registry(HKEY_LOCAL_MACHINE);
    bool decided = false;
    for (const WordVersionKey& row : kWordVersionKeys) {
        if (!registry.KeyExists(row.key)) continue;
        version = row.version;
        versionLabel = row.label;
        decided = true;
        break;
    }
    if (!decided) {
        int scanned = FindNewestWordVersion(registry);
        if (scanned != 0) {
            version = scanned;
            versionLabel = kScannedVersionLabel;
        } else if (registry.KeyExists(kOfficeBasicKey)) {
            versionLabel = "Office Basic";
        }
    }
    WriteLog("Word Version: " + IntToStr(version) + " - " +
             (versionLabel.empty() ? std::string("Version not identified") : versionLabel));
    return version;
}

int TUnInstMainDlg::FindNewestWordVersion(Registry& registry) {
    for (int n = kNewestScannedVersion; n >= kOldestScannedVersion; --n) {
        if (registry.KeyExists("SOFTWARE\\Microsoft\\Office\\" + IntToStr(n) + ".0\\Word")) return n;
    }
    return 0;
}

// The failure lines name the setup's window, as the shipped uninstaller writes them.
void TUnInstMainDlg::SetTemplatesAndStatupFolder() {
    try {
        ReadWordUserFolder(TemplatesDir, "Common\\General", "UserTemplates",
                           "Templates location found in Registry: ", "Templates location not found in Registry");
    } catch (const std::exception& e) {
        WriteLog(std::string("Exception in TMainSetupDlg.SetTemplatesAndStatupFolder(): ") + e.what());
    }
}

void TUnInstMainDlg::SetStartupFolder() {
    try {
        ReadWordUserFolder(StartupDir, "Word\\Options", "STARTUP-PATH", "Startup location found in Registry: ",
                           "Startup location not found in Registry");
    } catch (const std::exception& e) {
        WriteLog(std::string("Exception in TMainSetupDlg.SetStartupFolder(): ") + e.what());
    }
}

// One of the folders that Word keeps for WordVersion in the current user's registry,
// without its trailing backslash; the field stays empty when the key is missing.
void TUnInstMainDlg::ReadWordUserFolder(std::string& field, const std::string& subKey, const std::string& valueName,
                                        const std::string& foundText, const std::string& missingText) {
    field.clear();
    if (!FindWordUserFolder(WordVersion, subKey, valueName, field)) {
        WriteLog(missingText);
        return;
    }
    WriteLog(foundText + field);
}
