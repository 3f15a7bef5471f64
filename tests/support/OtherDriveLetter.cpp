#include "OtherDriveLetter.h"
#include "MyLib.h"
#include <cctype>
#include <sstream>

// KIT_TEST_DRIVES holds one line a letter: "letter|Unix folder|Windows path of that folder".
// Wine names a file by the letter that leads deepest to it, so a folder below a letter's
// folder may come as a path through that letter already: its other way is then the folder's
// own path.
OtherDriveLetter::OtherDriveLetter(const std::string& folder) {
    const std::string drives = GetEnvVar("KIT_TEST_DRIVES");
    if (drives.empty()) {
        failure_ = "KIT_TEST_DRIVES names no drive letter of the tests (scripts/test.sh makes them)";
        return;
    }
    const std::string wanted = IncludeTrailingPathDelimiter(LongFullPath(folder));
    std::istringstream lines(drives);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t first = line.find('|');
        const size_t second = line.find('|', first + 1);
        if (first != 1 || second == std::string::npos) continue;
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
        const std::string letterRoot = std::string(1, letter) + ":\\";
        const std::string target = IncludeTrailingPathDelimiter(line.substr(second + 1));
        if (StartsWithIgnoreCase(wanted, target)) {
            folder_ = letterRoot + wanted.substr(target.size());
            return;
        }
        if (StartsWithIgnoreCase(wanted, letterRoot)) {
            folder_ = target + wanted.substr(letterRoot.size());
            return;
        }
    }
    failure_ = "no drive letter of the tests leads to " + wanted + " (KIT_TEST_DRIVES: " + drives + ")";
}

std::string OtherDriveLetter::Path(const std::string& relative) const { return folder_ + relative; }
