// Command-line switches: "-name", "/name" or "\name", the value following the name.
#include "MyLib.h"
#include <shellapi.h>
#include <memory>
#include <vector>

namespace {

// Set by tests through SetCmdLineArgs; the program's own arguments otherwise.
bool g_useGivenArgs = false;
std::vector<std::string> g_givenArgs;

struct LocalFreer {
    void operator()(LPWSTR* p) const { LocalFree(p); }
};

std::string WideToAnsi(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return std::string();
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &result[0], size, nullptr, nullptr);
    result.resize(static_cast<size_t>(size - 1));
    return result;
}

// The arguments after the program's name, as the platform splits the command line.
std::vector<std::string> ProgramArgs() {
    std::vector<std::string> args;
    int count = 0;
    std::unique_ptr<LPWSTR, LocalFreer> argv(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!argv) return args;
    for (int i = 1; i < count; ++i) args.push_back(WideToAnsi(argv.get()[i]));
    return args;
}

std::vector<std::string> CurrentArgs() { return g_useGivenArgs ? g_givenArgs : ProgramArgs(); }

bool IsSwitchChar(char c) { return c == '-' || c == '/' || c == '\\'; }

// Does text begin with name, without regard to case under the user's locale?
bool BeginsWithName(const std::string& text, const std::string& name) {
    if (text.size() < name.size()) return false;
    if (name.empty()) return true;
    int length = static_cast<int>(name.size());
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text.data(), length, name.data(),
                          length) == CSTR_EQUAL;
}

}  // namespace

void SetCmdLineArgs(const StringList* args) {
    g_givenArgs.clear();
    g_useGivenArgs = args != nullptr;
    if (!args) return;
    for (int i = 0; i < args->Count(); ++i) g_givenArgs.push_back(args->Strings(i));
}

int FindCmdSwitchValue(const std::string& name, std::string& value) {
    const size_t maxValueLength = 255;
    value.clear();
    std::vector<std::string> args = CurrentArgs();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.empty() || !IsSwitchChar(arg[0])) continue;
        std::string afterSwitchChar = arg.substr(1);
        if (!BeginsWithName(afterSwitchChar, name)) continue;
        value = afterSwitchChar.substr(name.size(), maxValueLength);
        if (!value.empty() && value[0] == '=') value.erase(0, 1);
        return static_cast<int>(i) + 1;
    }
    return 0;
}

int FindCmdSwitch(const std::string& name) {
    std::string value;
    return FindCmdSwitchValue(name, value);
}
