// The user of `make demo`: installs the sample kit through the setup window, removes it again
// through the uninstaller, and takes pictures of the windows on the way (BMP files).
//
//   kit_demo_driver install <VeridanSetup.exe> <pictures folder>
//   kit_demo_driver uninstall <Uninstall.exe> <pictures folder>
//   kit_demo_driver links <folder>          prints each shortcut of the folder and its target
#include "WinDriver.h"
#include <windows.h>
#include <objbase.h>
#include <cstdio>
#include <string>

namespace {

// Prints the reason with the driver's prefix and returns 1, the code main hands back for a failed
// run, so every step can end with "return Fail(...)".
int Fail(const std::string& what) {
    std::printf("demo driver: %s\n", what.c_str());
    return 1;
}

// The text before the last backslash, used as the started program's working folder; without a
// backslash, npos makes substr return the whole path.
std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

// Lets the window finish painting before its picture is taken.
void Picture(HWND window, const std::string& folder, const std::string& name) {
    // 700 ms is the pause given for painting.
    drv::Pause(700);
    // The picture lands as "<folder>\\<name>.bmp"; a failed save is reported but does not stop the
    // run.
    std::string path = folder + "\\" + name + ".bmp";
    std::printf("  picture: %s %s\n", name.c_str(), drv::SaveWindowBitmap(window, path) ? "saved" : "FAILED");
}

// "A\r\nB" becomes "A  B", so box texts and memo contents print on one line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// Answers every box until the program ends; the first box gets its picture.
void AnswerBoxes(drv::Process& program, const std::string& pictures, const std::string& pictureName) {
    // Only the first box is pictured; later boxes are printed and answered.
    bool pictured = false;
    while (program.Running()) {
        drv::Box box = drv::FindBox(program.Id());
        if (!box.window) {
            // No box yet: waits up to 50 ms for the exit, then looks again.
            program.WaitExit(50);
            continue;
        }
        std::printf("  box \"%s\": %s\n", box.title.c_str(), OneLine(box.text).c_str());
        if (!pictured) {
            Picture(box.window, pictures, pictureName);
            pictured = true;
        }
        // A box whose buttons were not found is answered with "OK", otherwise with its first
        // button.
        std::string button = box.buttons.empty() ? "OK" : box.buttons.front();
        std::printf("  pressing %s\n", button.c_str());
        // A failed press ends the loop instead of retrying the same box forever.
        if (!drv::PressBoxButton(box, button)) break;
    }
}

int Install(const std::string& setupExe, const std::string& pictures) {
    drv::Process setup;
    std::printf("Starting %s\n", setupExe.c_str());
    if (!setup.Start(setupExe, "", FolderOf(setupExe))) return Fail("cannot start the setup");

    HWND form = nullptr, accept = nullptr, next = nullptr;
    // Reached once the window and the checkbox are shown and Next exists; Next may still be
    // disabled, as printed below.
    bool atAgreement = drv::WaitFor([&] {
        form = drv::FindTopWindow(setup.Id(), "TMainSetupDlg");
        accept = form ? drv::FindChild(form, "Button", "I Accept the terms of usage") : nullptr;
        next = form ? drv::FindChild(form, "Button", "Next") : nullptr;
        return drv::IsShown(form) && drv::IsShown(accept) && next;
    });
    if (!atAgreement) return Fail("the setup window never reached the agreement");
    std::printf("  window \"%s\" shows the agreement; Next is %s\n", drv::TextOf(form).c_str(),
                drv::IsEnabled(next) ? "enabled" : "disabled");
    Picture(form, pictures, "setup-agreement");

    std::printf("  ticking \"I Accept the terms of usage\"\n");
    drv::Click(accept);
    // Next is clicked only after it is enabled, so the click cannot hit a disabled button.
    if (!drv::WaitFor([&] { return drv::IsEnabled(next); })) return Fail("Next stayed disabled");
    Picture(form, pictures, "setup-accepted");
    std::printf("  pressing Next\n");
    drv::Click(next);

    AnswerBoxes(setup, pictures, "setup-message");
    if (!setup.WaitExit()) return Fail("the setup did not end");
    std::printf("  setup ended with exit code %lu\n", setup.ExitCode());
    // Only exit code 0 counts as success.
    return setup.ExitCode() == 0 ? 0 : 1;
}

int Uninstall(const std::string& uninstallExe, const std::string& pictures) {
    drv::Process uninstall;
    std::printf("Starting %s\n", uninstallExe.c_str());
    if (!uninstall.Start(uninstallExe, "", FolderOf(uninstallExe))) return Fail("cannot start the uninstaller");

    HWND form = nullptr, next = nullptr;
    // Ready once the window is shown and Next is enabled.
    bool ready = drv::WaitFor([&] {
        form = drv::FindTopWindow(uninstall.Id(), "TUnInstMainDlg");
        next = form ? drv::FindChild(form, "Button", "Next") : nullptr;
        return drv::IsShown(form) && drv::IsEnabled(next);
    });
    if (!ready) return Fail("the uninstaller never enabled Next");
    // The first Edit child shows the question first and the outcome later.
    HWND memo = drv::FindChild(form, "Edit");
    std::printf("  window \"%s\" asks: %s\n", drv::TextOf(form).c_str(), OneLine(drv::TextOf(memo)).c_str());
    Picture(form, pictures, "uninstall-confirm");
    std::printf("  pressing Next\n");
    drv::Click(next);

    // The same button handle turns into Finish when the removal is done.
    if (!drv::WaitFor([&] { return drv::TextOf(next) == "Finish" && drv::IsEnabled(next); }))
        return Fail("Next never became Finish");
    std::printf("  the window says: %s\n", OneLine(drv::TextOf(memo)).c_str());
    Picture(form, pictures, "uninstall-finished");
    std::printf("  pressing Finish\n");
    drv::Click(next);
    if (!uninstall.WaitExit()) return Fail("the uninstaller did not end");
    std::printf("  uninstaller ended with exit code %lu\n", uninstall.ExitCode());
    return uninstall.ExitCode() == 0 ? 0 : 1;
}

// The shortcut's target, "?" when it cannot be read.
std::string LinkTarget(const std::string& linkPath) {
    std::string target = drv::ShortcutTarget(linkPath);
    return target.empty() ? "?" : target;
}

int Links(const std::string& folder) {
    // COM is initialised for the listing and released after it.
    CoInitialize(nullptr);
    WIN32_FIND_DATAA found;
    // Only shortcuts lying directly in the folder are listed.
    HANDLE find = FindFirstFileA((folder + "\\*.lnk").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        std::printf("  (no shortcuts in %s)\n", folder.c_str());
    } else {
        do {
            std::printf("  %-16s -> %s\n", found.cFileName, LinkTarget(folder + "\\" + found.cFileName).c_str());
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    CoUninitialize();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Unbuffered output keeps printed lines in order and shows them at once.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc == 4 && std::string(argv[1]) == "install") return Install(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "uninstall") return Uninstall(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "links") return Links(argv[2]);
    // Any other argument list gets the usage and exit code 2, apart from a run's failure code 1.
    std::printf("usage: kit_demo_driver install|uninstall <program> <pictures folder> | links <folder>\n");
    return 2;
}
