// How long reading one command section of a configuration file takes, Wine's first parse of
// the file included, in one of two ways:
//   keys     the reading of the kit before it read a section in one pass: the section's
//            names in one call, then one GetPrivateProfileStringA per name, each name
//            checked against all names seen before
//   kit      IniFile::ReadSectionValues, as the kit reads a section now
//
//   readtime keys|kit <ini file> <section>
// Prints the seconds and the number of entries read.
#include "IniFile.h"
#include "StringList.h"
#include <windows.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<char> ProfileCall(const char* section, const char* key, const std::string& file) {
    std::vector<char> buffer(4096);
    for (;;) {
        DWORD length = GetPrivateProfileStringA(section, key, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                                file.c_str());
        if (length + 2 < buffer.size()) {
            buffer.resize(length + 1);
            return buffer;
        }
        buffer.resize(buffer.size() * 4);
    }
}

void ReadKeyByKey(const std::string& file, const std::string& section, StringList& values) {
    std::vector<char> names = ProfileCall(section.c_str(), nullptr, file);
    StringList seen;
    for (const char* name = names.data(); *name; name += strlen(name) + 1) {
        if (seen.IndexOf(name) >= 0) continue;
        seen.Add(name);
        std::string value = ProfileCall(section.c_str(), name, file).data();
        if (!value.empty()) values.Add(std::string(name) + "=" + value);
    }
}

double Seconds() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string way = argc == 4 ? argv[1] : "";
    if (way != "keys" && way != "kit") {
        std::fprintf(stderr, "usage: readtime keys|kit <ini file> <section>\n");
        return 2;
    }
    const std::string file = argv[2];
    const std::string section = argv[3];
    StringList values;
    const double start = Seconds();
    if (way == "keys") {
        ReadKeyByKey(file, section, values);
    } else {
        IniFile(file).ReadSectionValues(section, values);
    }
    const double elapsed = Seconds() - start;
    std::printf("%.4f %d\n", elapsed, values.Count());
    return values.Count() > 0 ? 0 : 1;
}
