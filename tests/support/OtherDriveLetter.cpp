#include "OtherDriveLetter.h"
#include "UnixShell.h"
#include "Win32Handles.h"
#include <windows.h>
#include <cstdio>

namespace {

std::string EnvironmentVariable(const char* name) {
    char value[MAX_PATH * 2] = {};
    DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    return length > 0 && length < sizeof(value) ? std::string(value, length) : std::string();
}

// Wine's own path of a Windows path; empty where Wine does not tell it.
std::string UnixPathOf(const std::string& windowsPath) {
    using UnixFileName = char*(CDECL*)(LPCWSTR);
    auto unixFileName = FindFunction<UnixFileName>(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    if (!unixFileName) return std::string();
    wchar_t wide[MAX_PATH * 2] = {};
    if (!MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH * 2)) return std::string();
    char* unixPath = unixFileName(wide);
    if (!unixPath) return std::string();
    std::string result = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

// "ln -s" makes the link only where no entry of that name is, so a letter that another test
// process takes at the same moment is never shared.
OtherDriveLetter::OtherDriveLetter(const std::string& folder) {
    const std::string prefix = EnvironmentVariable("WINEPREFIX");
    const std::string target = UnixPathOf(folder);
    if (prefix.empty() || target.empty()) {
        failure_ = prefix.empty() ? "WINEPREFIX is not set" : "Wine gives no Unix path for " + folder;
        return;
    }
    stem_ = "/tmp/kit-drive-letter-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    for (char letter = 'm'; letter <= 'y'; ++letter) {
        const std::string link = prefix + "/dosdevices/" + letter + ":";
        const UnixShellResult made = RunUnixShell("ln -s " + ShellQuoted(target) + " " + ShellQuoted(link), stem_);
        if (made.status == 0) {
            failure_.clear();
            link_ = link;
            letter_ = static_cast<char>(letter - 'a' + 'A');
            return;
        }
        if (made.status < 0) {
            failure_ = "cannot run ln: " + made.errors;
            return;
        }
        failure_ = made.errors;
    }
    failure_ = "no free drive letter from M to Y: " + failure_;
}

OtherDriveLetter::~OtherDriveLetter() {
    if (!Made()) return;
    const UnixShellResult removed = RunUnixShell("rm " + ShellQuoted(link_), stem_);
    if (removed.status != 0)
        std::fprintf(stderr, "OtherDriveLetter: cannot remove %s (status %d): %s\n", link_.c_str(), removed.status,
                     removed.errors.c_str());
}

std::string OtherDriveLetter::Path(const std::string& relative) const {
    return std::string(1, letter_) + ":\\" + relative;
}
