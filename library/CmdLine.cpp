// Command-line switches: "-name", "/name" or "\name", the value following the name.
#include "MyLib.h"
#include <vector>

namespace {

// Set by tests through SetCmdLineArgs; the program's own arguments otherwise.
bool g_useGivenArgs = false;
std::vector<std::string> g_givenArgs;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The parts of a command line: blanks separate parts outside double quotes; a double quote
// only switches quoting on and off and is dropped; a backslash is an ordinary character, so
// a quoted folder may end in one. A quoted empty part ("") is an empty argument.
std::vector<std::string> SplitCommandLine(const char* line) {
    std::vector<std::string> parts;
    const char* p = line;
    for (;;) {
        while (IsBlank(*p)) ++p;
        if (*p == '\0') return parts;
        std::string part;
        bool quoted = false;
        for (; *p != '\0' && (quoted || !IsBlank(*p)); ++p) {
            if (*p == '"')
                quoted = !quoted;
            else
                part += *p;
        }
        parts.push_back(part);
    }
}

// The end of the program's name, by the platform's rule: a quoted name ends at its closing
// quote, an unquoted one at the first blank or tab, so a line that starts with a blank has
// an empty name. What follows, directly or after blanks, is the first argument.
const char* AfterProgramName(const char* line) {
    const char* p = line;
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"') ++p;
        if (*p == '"') ++p;
        return p;
    }
    while (*p != '\0' && !IsBlank(*p)) ++p;
    return p;
}

// The arguments after the program's own name.
std::vector<std::string> ProgramArgs() { return SplitCommandLine(AfterProgramName(GetCommandLineA())); }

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
