#pragma once
// Reader and writer of a Windows ini file over the profile API.
// Values that do not convert give the default; keys and sections match without regard to case.
#include "StringList.h"
#include <string>

class IniFile {
public:
    explicit IniFile(std::string fileName);
    // Closes the file (see Close).
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
    const std::string& FileName() const { return fileName_; }
    // The profile functions keep a parsed copy of the file in memory, several times its size;
    // closing writes out what they hold and lets it go.
    void Close();

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    int ReadInteger(const std::string& section, const std::string& key, int def) const;  // decimal, 0x.., $..
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;   // integer, 0 = false
    double ReadFloat(const std::string& section, const std::string& key, double def) const;  // user's separator
    bool SectionExists(const std::string& section) const;
    // Appends "key=value" for each distinct key of the section in the order of first
    // appearance; the first of a repeated key counts; keys with an empty value are left out.
    // Values as ReadString gives them; key-less lines, comments and lines without "=" are
    // no entries. The section is read in one pass.
    void ReadSectionValues(const std::string& section, StringList& values) const;
    void ReadSection(const std::string& section, StringList& keys) const;   // repeated keys repeated
    // Raises EInOutError when the profile API refuses the write.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

private:
    std::string fileName_;
};
