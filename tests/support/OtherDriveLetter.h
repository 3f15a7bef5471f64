#pragma once
// Another drive letter that leads to a folder, as SUBST or a mapped network drive does on
// Windows.
#include <string>

// A link "<letter>:" in the Wine prefix's dosdevices folder (the prefix named by WINEPREFIX)
// to the folder, at the first letter from M to Y that nothing uses; removed at the end.
// Where no link can be made, Made() is false and Failure() says why.
class OtherDriveLetter {
public:
    explicit OtherDriveLetter(const std::string& folder);
    ~OtherDriveLetter();
    OtherDriveLetter(const OtherDriveLetter&) = delete;
    OtherDriveLetter& operator=(const OtherDriveLetter&) = delete;

    bool Made() const { return letter_ != 0; }
    const std::string& Failure() const { return failure_; }
    // The path below the folder through the letter: "Q:\" and the relative path given.
    std::string Path(const std::string& relative = "") const;

private:
    std::string link_;
    std::string stem_;
    std::string failure_;
    char letter_ = 0;
};
