// A FolderName with a trailing dot beside an installed product of the same name without it:
// Windows drops the dot from a path, so "<name>." is that installation's folder and
// Start-menu folder. The real VeridanSetup.exe configured so leaves that installation as it
// was and ends with the closing notice and exit code 1; an Uninstall.exe configured so
// removes nothing of it.
// KIT_SHARED_REGISTRY: installs into the Start menu, the Uninstall key and App Paths.
#include "E2eKit.h"
#include <gtest/gtest.h>
#include <functional>
#include <map>

using namespace e2e;

namespace {

// A day long past, put on every file of the installed product, so that a file written again
// shows even when its bytes are the same.
FILETIME Stamp() {
    SYSTEMTIME day = {};
    day.wYear = 2001;
    day.wMonth = 1;
    day.wDay = 1;
    FILETIME stamp = {};
    SystemTimeToFileTime(&day, &stamp);
    return stamp;
}

void StampFile(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    const FILETIME stamp = Stamp();
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &stamp)) << path;
    CloseHandle(file);
}

// The files lying directly in a folder: name (lowered), then size, digest of the bytes,
// attributes and last write time.
std::map<std::string, std::string> FileStates(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const WIN32_FIND_DATAA& found : FilesIn(folder)) {
        const std::string bytes = ReadFileBytes(folder + "\\" + found.cFileName);
        files[Lowered(found.cFileName)] =
            std::to_string(bytes.size()) + " bytes, digest " + std::to_string(std::hash<std::string>()(bytes)) +
            ", attributes " + std::to_string(found.dwFileAttributes) + ", written " +
            std::to_string(found.ftLastWriteTime.dwHighDateTime) + ":" +
            std::to_string(found.ftLastWriteTime.dwLowDateTime);
    }
    return files;
}

void StampFiles(const std::string& folder) {
    for (const auto& file : FileStates(folder)) ASSERT_NO_FATAL_FAILURE(StampFile(folder + "\\" + file.first));
}

// Every value of a key of the 32-bit view with its type and data, and its subkeys.
std::map<std::string, std::string> KeyState(const std::string& path) {
    std::map<std::string, std::string> state;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | kView32, &key) != ERROR_SUCCESS) return state;
    for (DWORD index = 0;; ++index) {
        char name[16384];
        DWORD nameSize = sizeof(name);
        DWORD type = 0;
        BYTE data[4096];
        DWORD dataSize = sizeof(data);
        if (RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        state[Lowered(name)] =
            "type " + std::to_string(type) + ": " + std::string(reinterpret_cast<const char*>(data), dataSize);
    }
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameSize = sizeof(name);
        if (RegEnumKeyExA(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        state["subkey " + Lowered(name)] = "";
    }
    RegCloseKey(key);
    return state;
}

// What one installation holds: the files of its install folder and of its Start-menu folder
// and the values of its Add/Remove Programs entry, each under a name that says which.
std::map<std::string, std::string> InstallationState(const ScratchKit& kit) {
    std::map<std::string, std::string> state;
    for (const auto& file : FileStates(kit.InstallDir())) state["install folder: " + file.first] = file.second;
    for (const auto& file : FileStates(kit.StartMenuDir())) state["Start menu: " + file.first] = file.second;
    for (const auto& value : KeyState(kit.UninstallKey())) state["entry: " + value.first] = value.second;
    return state;
}

// The product installed with the normal kit, its files stamped and its state taken.
class DottedFolderName : public testing::Test {
protected:
    DottedFolderName() : installed_("dotted") {}
    ~DottedFolderName() override {
        // A key of the dotted name is no place of the installed product; should it have been
        // made, it goes.
        RegDeleteTreeIn(HKEY_LOCAL_MACHINE, UninstallKeyPath(Dotted()));
    }

    void SetUp() override {
        drv::Process setup;
        SetupWindow window;
        ASSERT_TRUE(StartToAgreement(installed_, setup, window));
        bool ok = false;
        AcceptAndInstall(setup, window, ok);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(drv::WaitFor([&] { return !installed_.WordArgs().empty(); }));
        ASSERT_TRUE(installed_.StopWord());
        ASSERT_NO_FATAL_FAILURE(StampFiles(installed_.InstallDir()));
        ASSERT_NO_FATAL_FAILURE(StampFiles(installed_.StartMenuDir()));
        before_ = InstallationState(installed_);
        for (const char* place :
             {"install folder: veridansetup.ini", "install folder: uninstall.exe", "install folder: vrd.ini",
              "install folder: redadirediv.dotm", "Start menu: welcome.lnk", "Start menu: redadirediv.lnk",
              "Start menu: uninstall.lnk", "entry: displayname", "entry: uninstallstring", "entry: nomodify",
              "entry: norepair"})
            ASSERT_EQ(before_.count(place), 1u) << "the installation lacks " << place;
    }

    std::string Dotted() const { return installed_.FolderName() + "."; }
    std::string Refusal() const { return "FolderName \"" + Dotted() + "\" is not a plain folder name"; }

    ScratchKit installed_;
    std::map<std::string, std::string> before_;
};

}  // namespace

TEST_F(DottedFolderName, TheSetupLeavesTheInstallationWithoutTheDotAsItWas) {
    // Another kit whose own commands install into a folder of its own; only its FolderName
    // names the installed product, with a dot.
    ScratchKit kit("dotted-setup");
    kit.SetIni("Install", "FolderName", Dotted());
    kit.SetIni("Install", "DisplayName", "Another Veridane");
    // Without the line that installs the uninstaller both of the setup's own copies are
    // asked for.
    ASSERT_TRUE(DropUninstallerLine(kit));

    NewExplorers explorers;
    drv::Process setup;
    SetupWindow window;
    ASSERT_TRUE(StartToAgreement(kit, setup, window)) << "the agreement step never came";
    ASSERT_TRUE(AcceptAndPressNext(window));
    std::vector<drv::Box> boxes = AnswerBoxesUntilExit(setup);
    ASSERT_TRUE(setup.WaitExit()) << "the setup did not end by itself";

    EXPECT_EQ(setup.ExitCode(), 1u);
    EXPECT_EQ(InstallationState(installed_), before_);
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, UninstallKeyPath(Dotted())));

    const std::string notice = KitNotice(kit, 11);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title, "Error");
    EXPECT_EQ(boxes.back().text, notice);

    std::vector<std::string> log = kit.Log();
    const int fallBacks = IndexOf(log, "  VeridanSetup.ini not copied: " + Refusal());
    ASSERT_NE(fallBacks, -1);
    EXPECT_EQ(IndexOf(log, "  Uninstall.exe not copied: " + Refusal()), fallBacks + 1);
    EXPECT_EQ(IndexOf(log, "  FileCommandsFlag Raised"), fallBacks + 2);
    const std::vector<std::pair<std::string, std::string>> refusedSteps = {
        {"Updating Inifile: " + AppDataDir() + "\\" + Dotted() + "\\Vrd.ini", "  Vrd.ini not updated: "},
        {"Adding Shortcuts to the Start button: " + CommonProgramsDir() + "\\" + Dotted(),
         "  Start-Menu folder not created: "},
        {"Add Remove Programs: " + UninstallKeyPath(Dotted()), "  Add/Remove Programs entry not written: "},
    };
    for (const auto& step : refusedSteps) {
        const int at = IndexOf(log, step.first);
        ASSERT_NE(at, -1) << step.first;
        EXPECT_EQ(IndexOf(log, step.second + Refusal()), at + 1) << step.first;
    }
    EXPECT_NE(IndexOf(log, "ErrorDlg(): " + OnOneLine(notice)), -1);

    // The kit's own commands ran as written, into its own folder.
    EXPECT_TRUE(FileHere(kit.InstallDir() + "\\Redadirediv.dotm"));
}

TEST_F(DottedFolderName, AnUninstallerConfiguredWithTheDotRemovesNothingOfTheInstallation) {
    // An uninstaller in a folder of its own whose configuration names the installed product
    // with a dot.
    ScratchDir other;
    ASSERT_TRUE(CopyFileA((installed_.Dir() + "\\Uninstall.exe").c_str(), other.File("Uninstall.exe").c_str(), FALSE));
    WriteFileBytes(other.File("VeridanSetup.ini"), "[Install]\r\nFolderName=" + Dotted() + "\r\n");

    drv::Process uninstall;
    UninstallWindow window;
    ASSERT_TRUE(StartToNext(other.File("Uninstall.exe"), uninstall, window)) << "Next was never enabled";
    ASSERT_TRUE(NextUntilFinish(window)) << "Next never became Finish";
    EXPECT_EQ(drv::TextOf(window.memo), "Uninstall completed Successfully");
    drv::Click(window.next);
    ASSERT_TRUE(uninstall.WaitExit());
    EXPECT_EQ(uninstall.ExitCode(), 0u);

    EXPECT_EQ(InstallationState(installed_), before_);
    std::vector<std::string> log = LogTexts(other.File("Uninstall.log"));
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1], "Veridane Folder-Name(inifile): " + Dotted());
    const int removal = IndexOf(log, "Removing Files (0)...");
    ASSERT_NE(removal, -1);
    EXPECT_EQ(std::vector<std::string>(log.begin() + removal, log.end()),
              (std::vector<std::string>{"Removing Files (0)...",
                                        "Removing Shortcuts from the Start button skipped: " + Refusal(),
                                        "Remove App. from Add Remove Programs skipped: " + Refusal(),
                                        "Uninstall completed Successfully", "<Next> pressed", "Done"}));
}
