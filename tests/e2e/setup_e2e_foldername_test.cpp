// A FolderName that names no folder of its own makes the install folder another place: the
// user's AppData folder itself, the folder above it or the profile. The real VeridanSetup.exe
// then writes none of its own files there and ends with the closing notice, while the
// packager's file commands run as written.
// KIT_SHARED_REGISTRY: installs into the Start menu, the Uninstall key and App Paths.
#include "E2eKit.h"
#include <gtest/gtest.h>
#include <map>

using namespace e2e;

namespace {

std::string ParentOf(const std::string& folder) { return folder.substr(0, folder.rfind('\\')); }

// The files lying directly in a folder, each with its size and last write time; subfolders
// are left out, since other programs touch them meanwhile.
std::map<std::string, std::string> FileStates(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const WIN32_FIND_DATAA& found : FilesIn(folder)) {
        ULONGLONG written = (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) |
                            found.ftLastWriteTime.dwLowDateTime;
        files[Lowered(found.cFileName)] = std::to_string(found.nFileSizeLow) + " bytes, written " +
                                          std::to_string(written);
    }
    return files;
}

// A product settings file of another product in each folder while the object lives; what
// was there before is put back.
class ForeignSettingsFiles {
public:
    explicit ForeignSettingsFiles(const std::vector<std::string>& folders) {
        for (const std::string& folder : folders) {
            Planted planted{folder + "\\Vrd.ini", FileHere(folder + "\\Vrd.ini"), ""};
            if (planted.existed)
                planted.bytes = ReadFileBytes(planted.path);
            else
                WriteFileBytes(planted.path, "[General]\r\nOwner=another product\r\n");
            planted_.push_back(planted);
        }
    }
    ~ForeignSettingsFiles() {
        for (const Planted& planted : planted_) {
            if (planted.existed)
                WriteFileBytes(planted.path, planted.bytes);
            else
                DeleteFileA(planted.path.c_str());
        }
    }
    ForeignSettingsFiles(const ForeignSettingsFiles&) = delete;
    ForeignSettingsFiles& operator=(const ForeignSettingsFiles&) = delete;

private:
    struct Planted {
        std::string path;
        bool existed;
        std::string bytes;
    };
    std::vector<Planted> planted_;
};

class NotPlainFolderName : public testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(NotPlainFolderName, TheSetupLeavesTheFolderItNamesAlone) {
    const std::string name = GetParam();
    ScratchKit kit("notplain");
    kit.SetIni("Install", "FolderName", name);
    // The packager installs the uninstaller into the kit's own folder as a rule; here it
    // leaves it to the setup, so that both of the setup's own copies are asked for.
    ASSERT_TRUE(DropUninstallerLine(kit));

    const std::string appData = AppDataDir();
    const std::vector<std::string> places = {appData, ParentOf(appData), ParentOf(ParentOf(appData))};
    ForeignSettingsFiles foreign(places);
    std::vector<std::map<std::string, std::string>> before;
    for (const std::string& place : places) before.push_back(FileStates(place));
    NewExplorers explorers;

    drv::Process setup;
    SetupWindow window;
    ASSERT_TRUE(StartToAgreement(kit, setup, window)) << "the agreement step never came";
    ASSERT_TRUE(AcceptAndPressNext(window));
    std::vector<drv::Box> boxes = AnswerBoxesUntilExit(setup);
    ASSERT_TRUE(setup.WaitExit());
    // The closing notice shows the log in an Explorer window; it goes before the folders are
    // looked at.
    explorers.Close();

    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(FileStates(places[i]), before[i]) << "files written into " << places[i];
        // The setup's own copies, should they have come, go again.
        for (const char* own : {"veridansetup.ini", "uninstall.exe"})
            if (!before[i].count(own)) DeleteFileA((places[i] + "\\" + own).c_str());
    }

    // The closing notice, after the driver installer's notice.
    const std::string notice = KitNotice(kit, 11);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Error");
    EXPECT_EQ(boxes[1].text, notice);

    const std::string refusal = "FolderName \"" + name + "\" is not a plain folder name";
    std::vector<std::string> log = kit.Log();
    int fallBacks = IndexOf(log, "  VeridanSetup.ini not copied: " + refusal);
    ASSERT_NE(fallBacks, -1);
    EXPECT_EQ(IndexOf(log, "  Uninstall.exe not copied: " + refusal), fallBacks + 1);
    EXPECT_EQ(IndexOf(log, "  FileCommandsFlag Raised"), fallBacks + 2);
    int vrdIni = IndexOf(log, "Updating Inifile: " + appData + "\\" + name + "\\Vrd.ini");
    ASSERT_NE(vrdIni, -1);
    EXPECT_EQ(IndexOf(log, "  Vrd.ini not updated: " + refusal), vrdIni + 1);
    EXPECT_NE(IndexOf(log, "ErrorDlg(): " + OnOneLine(notice)), -1);
    EXPECT_EQ(IndexOfPrefix(log, "  VeridanSetup.ini Copied"), -1);
    EXPECT_EQ(IndexOfPrefix(log, "  Uninstall.exe Copied"), -1);

    // The packager's own commands ran as written, into the kit's own folder.
    EXPECT_NE(IndexOf(log, "Executing inifile [FilesInst] commands (14)..."), -1);
    EXPECT_TRUE(FileHere(kit.InstallDir() + "\\Redadirediv.dotm"));
}

INSTANTIATE_TEST_SUITE_P(Names, NotPlainFolderName, testing::Values("", ".", "..", "..\\.."),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return "Name" + std::to_string(info.index);
                         });
