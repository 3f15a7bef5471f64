#pragma once
// Another drive letter that leads to a folder, as SUBST or a mapped network drive does on
// Windows.
#include <string>

// The tests' drive letters are made before the Wine prefix starts (scripts/test.sh names
// them in KIT_TEST_DRIVES, scripts/wine-env.sh links them in the prefix's dosdevices): Wine's
// mount manager takes in only the letters that are there when it starts, and one that it
// takes in later changes the volume serial numbers of the files below it while programs
// run. The object finds the letter that leads to the folder or to a folder above it, or,
// for a folder that comes through such a letter, the folder's own path; where there is
// none, Made() is false and Failure() says why.
class OtherDriveLetter {
public:
    explicit OtherDriveLetter(const std::string& folder);

    bool Made() const { return !folder_.empty(); }
    const std::string& Failure() const { return failure_; }
    // The path below the folder the other way, such as "S:\kit-test-1-2\" and the relative
    // path given.
    std::string Path(const std::string& relative = "") const;

private:
    std::string folder_;   // the folder through the letter, ending in "\"
    std::string failure_;
};
