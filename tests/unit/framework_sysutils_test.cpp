// Small text, number, path, folder and date routines.
#include "Exception.h"
#include "LibraryTestHelpers.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Every field not given, the day of the week included, is left at zero.
SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms = 0) {
    SYSTEMTIME st = {};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    st.wHour = hour;
    st.wMinute = minute;
    st.wSecond = second;
    st.wMilliseconds = ms;
    return st;
}

std::string SystemDate(const SYSTEMTIME& st) {
    char text[100] = {};
    // Formats as the system does for the user's locale; if the call fails, the zero-filled buffer
    // yields an empty string.
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, text, sizeof(text));
    return text;
}

std::string SystemTime(const SYSTEMTIME& st) {
    char text[100] = {};
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, text, sizeof(text));
    return text;
}

}  // namespace

TEST(DateTimeToStr, ShortDateBlankLongTime) {
    SYSTEMTIME st = Time(2026, 12, 16, 15, 4, 5, 789);
    // Comparing with the system's own formatting keeps this line valid under any locale; only the
    // next lines rely on the test machine's locale.
    EXPECT_EQ(DateTimeToStr(st), SystemDate(st) + " " + SystemTime(st));
    // The locale of the test machine is English (United States).
    EXPECT_EQ(DateTimeToStr(st), "12/16/2026 3:04:05 PM");
    // Hour zero shows as 12 AM, and the time is shown because one second makes it other than
    // midnight.
    EXPECT_EQ(DateTimeToStr(Time(2027, 1, 2, 0, 0, 1)), "1/2/2027 12:00:01 AM");
}

// Hours, minutes and seconds all zero leave the time out; the milliseconds are never shown
// and do not count.
TEST(DateTimeToStr, MidnightIsTheDateAlone) {
    SYSTEMTIME midnight = Time(2026, 12, 16, 0, 0, 0);
    EXPECT_EQ(DateTimeToStr(midnight), SystemDate(midnight));
    EXPECT_EQ(DateTimeToStr(midnight), "12/16/2026");
    // 500 milliseconds alone still count as midnight, so the time is left out.
    EXPECT_EQ(DateTimeToStr(Time(2026, 12, 16, 0, 0, 0, 500)), "12/16/2026");
    // Noon has a non-zero hour and so keeps its time part.
    EXPECT_EQ(DateTimeToStr(Time(2026, 12, 16, 12, 0, 0)), "12/16/2026 12:00:00 PM");
}

TEST(DateTimeToStr, NowToStrIsTodaysText) {
    SYSTEMTIME before;
    GetLocalTime(&before);
    std::string now = NowToStr();
    // rfind with position 0 only matches at the start, so this checks that the text begins with
    // the date.
    EXPECT_EQ(now.rfind(SystemDate(before), 0), 0u) << now;
}

TEST(SystemTimeToDateTime, CountsDaysSince30December1899) {
    EXPECT_DOUBLE_EQ(SystemTimeToDateTime(Time(1899, 12, 30, 0, 0, 0)), 0.0);
    // Two days after day zero gives 2.0, and the fraction is the time of day: 18 hours is 0.75 and
    // noon is 0.5.
    EXPECT_DOUBLE_EQ(SystemTimeToDateTime(Time(1900, 1, 1, 0, 0, 0)), 2.0);
    EXPECT_DOUBLE_EQ(SystemTimeToDateTime(Time(2000, 1, 1, 18, 0, 0)), 36526.75);
    EXPECT_DOUBLE_EQ(SystemTimeToDateTime(Time(2024, 3, 1, 12, 0, 0)), 45352.5);
    // Any current reading is more than 45000 days after day zero.
    EXPECT_GT(Now(), 45000.0);
}

TEST(DateTimeToMs, ReadingsGiveTheirWholeMilliseconds) {
    const struct {
        SYSTEMTIME time;
        long long ms;
    } cases[] = {
        {Time(1899, 12, 30, 0, 0, 0), 0},
        {Time(1899, 12, 30, 0, 0, 0, 1), 1},
        {Time(1900, 1, 1, 0, 0, 0), 172800000LL},
        {Time(1999, 12, 31, 23, 59, 59, 999), 3155760000000LL + 86399999},
        {Time(2026, 12, 16, 15, 4, 5, 789), 4006540800000LL + 54245789},
        {Time(2099, 12, 31, 23, 59, 59, 999), 6311520000000LL + 86399999},
    };
    // Each expected count is days times 86400000 plus the time of day: 172800000 is 2 days,
    // 3155760000000 is 36525 days, and 54245789 is 15 h, 4 min, 5 s and 789 ms.
    for (const auto& c : cases) EXPECT_EQ(DateTimeToMs(SystemTimeToDateTime(c.time)), c.ms) << c.ms;
}

// A reading held with a few bits more or fewer than a stored double (the x87 keeps 64 bits
// of mantissa where a double keeps 53) is still the same millisecond: two seconds that end
// a fraction of a microsecond short of the double sum of start and two seconds are two
// seconds, and a millisecond less is seen as one.
// Milliseconds from the day-count's day zero (30 December 1899), counted by the system.
static long long MsSinceDayZero(const SYSTEMTIME& time) {
    const SYSTEMTIME zero = Time(1899, 12, 30, 0, 0, 0);
    FILETIME dayZero, moment;
    // FILETIME counts 100-nanosecond ticks, so this reference is computed independently of the
    // day-count code under test.
    SystemTimeToFileTime(&zero, &dayZero);
    SystemTimeToFileTime(&time, &moment);
    // Joins the two 32-bit halves into a single 64-bit tick count.
    auto ticks = [](const FILETIME& t) { return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    // 10000 ticks make one millisecond, and the subtraction measures from day zero instead of from
    // the FILETIME origin.
    return (ticks(moment) - ticks(dayZero)) / 10000;
}

TEST(DateTimeToMs, AHairAboveOrBelowAReadingIsThatReading) {
    const double kMsPerDay = 86400000.0;
    for (WORD year : {1999, 2026, 2099}) {
        const TDateTime start = SystemTimeToDateTime(Time(year, 12, 16, 15, 4, 5, 789));
        const TDateTime end = SystemTimeToDateTime(Time(year, 12, 16, 15, 4, 7, 789));
        // Two seconds as a fraction of a day, added in double arithmetic, which may fall a
        // rounding step off the exact end reading.
        const TDateTime sum = start + 2000 / kMsPerDay;
        // One step below the sum: near day 46372 adjacent doubles are 2^-37 of a day apart, about
        // 0.63 microseconds.
        const TDateTime shortOfSum = std::nextafter(sum, 0.0);
        EXPECT_EQ(DateTimeToMs(shortOfSum), MsSinceDayZero(Time(year, 12, 16, 15, 4, 7, 789))) << year;
        EXPECT_EQ(DateTimeToMs(shortOfSum) - DateTimeToMs(start), 2000) << year;
        // One step below start must still give start's own millisecond, not the millisecond before
        // it.
        EXPECT_EQ(DateTimeToMs(std::nextafter(start, 0.0)), DateTimeToMs(start)) << year;
        for (int ulps : {-16, -1, 1, 16}) {
            TDateTime shifted = end;
            // Steps the value one ulp at a time towards zero or towards a larger number; 16 steps
            // are still only about 10 microseconds.
            for (int i = 0; i < std::abs(ulps); ++i) shifted = std::nextafter(shifted, ulps < 0 ? 0.0 : 1e6);
            EXPECT_EQ(DateTimeToMs(shifted) - DateTimeToMs(start), 2000) << year << " " << ulps;
        }
        const TDateTime aMillisecondLess = SystemTimeToDateTime(Time(year, 12, 16, 15, 4, 7, 788));
        // 788 against 789 must give 1999, so tolerance for tiny shifts does not round a real
        // millisecond away.
        EXPECT_EQ(DateTimeToMs(aMillisecondLess) - DateTimeToMs(start), 1999) << year;
    }
}

// Like the VCL's StrToIntDef: no blanks allowed, decimal with a sign, hexadecimal after
// "$", "0x" or "0X" (all 32 bits may be used), anything else the default.
TEST(StrToIntDef, Table) {
    // The default is a value that no valid input in the table produces, so every fallback is
    // visible.
    const int def = -999;
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"0", 0},            {"42", 42},           {"-42", -42},         {"+42", 42},
        {"007", 7},          {"2147483647", 2147483647}, {"-2147483648", INT_MIN},
        {"2147483648", def}, {"$10", 16},          {"0x10", 16},         {"0X1a", 26},
        {"$FFFFFFFF", -1},   {"-$10", -16},        {"$100000000", def},  {"", def},
        {" 5", def},         {"5 ", def},          {"5x", def},          {"x5", def},
        {"0x", def},         {"$", def},           {"-", def},           {"1.5", def},
        {"true", def},
    };
    // Traces: "$FFFFFFFF" uses all 32 bits and gives -1, "$100000000" needs 33 and gives the
    // default, and "2147483648" exceeds INT_MAX while "-2147483648" fits.
    for (const auto& c : cases) EXPECT_EQ(StrToIntDef(c.text, def), c.expected) << "'" << c.text << "'";
}

TEST(FloatToStr, ShortestFormWithTheUsersSeparator) {
    // The separator comes from the user's settings, so the expectations hold under any locale.
    const std::string sep(1, DecimalSeparator());
    EXPECT_EQ(FloatToStr(2.0), "2");
    EXPECT_EQ(FloatToStr(3.5), "3" + sep + "5");
    EXPECT_EQ(FloatToStr(4.5), "4" + sep + "5");
    EXPECT_EQ(FloatToStr(-0.25), "-0" + sep + "25");
    EXPECT_EQ(FloatToStr(0.1), "0" + sep + "1");
    // 4.72 has no exact double, yet it prints as written, without a long tail of digits.
    EXPECT_EQ(FloatToStr(4.72), "4" + sep + "72");
    // Large values use the exponent form, with no plus sign and no leading zeros in the exponent.
    EXPECT_EQ(FloatToStr(1e20), "1E20");
    EXPECT_EQ(FloatToStr(0.0), "0");
}

TEST(Texts, TrimCaseAndReplace) {
    // The \x01 is trimmed as well, so the control characters are stripped along with the blanks.
    EXPECT_EQ(Trim(" \t\r\n text \x01"), "text");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(TrimRight("  text \r\n"), "  text");
    // The \xe9 byte is left unchanged, so only ASCII letters change case.
    EXPECT_EQ(UpperCase("abc-XYZ-\xe9"), "ABC-XYZ-\xe9");
    EXPECT_EQ(LowerCase("ABC-xyz"), "abc-xyz");
    EXPECT_TRUE(SameText("Word.EXE", "word.exe"));
    EXPECT_FALSE(SameText("word", "words"));
    EXPECT_TRUE(StartsWithIgnoreCase("%APPDATA%\\x", "%AppData%"));
    EXPECT_FALSE(StartsWithIgnoreCase("%App", "%AppData%"));
    EXPECT_EQ(ReplaceAllIgnoreCase("%appdata%\\a;%APPDATA%\\b", "%AppData%", "C:\\Data"), "C:\\Data\\a;C:\\Data\\b");
    EXPECT_EQ(ReplaceAll("a|b|c", "|", "\r"), "a\rb\rc");
    // ReplaceAll matches case exactly, so {mail} is left unreplaced.
    EXPECT_EQ(ReplaceAll("{Mail} {mail}", "{Mail}", "x@y"), "x@y {mail}");
    // An empty pattern leaves the text unchanged instead of inserting between characters.
    EXPECT_EQ(ReplaceAll("aaa", "", "b"), "aaa");
    // The value needs more than 32 bits, so IntToStr takes a 64-bit argument.
    EXPECT_EQ(IntToStr(-12345678901LL), "-12345678901");
}

TEST(Paths, FolderNameAndExtension) {
    EXPECT_EQ(ExtractFilePath("C:\\Kit\\Setup.exe"), "C:\\Kit\\");
    // The drive colon counts as a delimiter, so "C:" is the path.
    EXPECT_EQ(ExtractFilePath("C:Setup.exe"), "C:");
    EXPECT_EQ(ExtractFilePath("Setup.exe"), "");
    EXPECT_EQ(ExtractFileName("C:\\Kit\\Setup.exe"), "Setup.exe");
    EXPECT_EQ(ExtractFileName("C:\\Kit\\"), "");
    EXPECT_EQ(ExtractFileExt("C:\\Kit\\Setup.tar.gz"), ".gz");
    // Only a dot in the last name part counts, so the dot in the folder name gives no extension.
    EXPECT_EQ(ExtractFileExt("C:\\Kit.d\\Setup"), "");
    EXPECT_EQ(ExtractFileExt("file."), ".");
    EXPECT_EQ(ChangeFileExt("C:\\Kit\\Setup.exe", ".log"), "C:\\Kit\\Setup.log");
    EXPECT_EQ(ChangeFileExt("C:\\Kit.d\\Setup", ".log"), "C:\\Kit.d\\Setup.log");
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\Kit"), "C:\\Kit\\");
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\Kit\\"), "C:\\Kit\\");
    // Only one trailing backslash is removed.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\Kit\\\\"), "C:\\Kit\\");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\Kit"), "C:\\Kit");
}

TEST(Folders, ForceDirectoriesCreatesEveryMissingParent) {
    ScratchDir dir;
    std::string deep = dir.File("a\\b\\c");
    // A trailing backslash is accepted, and all three levels are made.
    EXPECT_TRUE(ForceDirectories(deep + "\\"));
    EXPECT_TRUE(DirectoryExists(deep));
    // A folder that already exists counts as success.
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_FALSE(FileExists(deep));
    EXPECT_TRUE(CreateDir(dir.File("single")));
    // CreateDir makes a single level and fails when the parent is missing.
    EXPECT_FALSE(CreateDir(dir.File("x\\y")));

    WriteFileBytes(dir.File("file"), "x");
    EXPECT_TRUE(FileExists(dir.File("file")));
    EXPECT_FALSE(DirectoryExists(dir.File("file")));
    // An existing file in the path cannot be a parent, so the call fails.
    EXPECT_FALSE(ForceDirectories(dir.File("file\\sub")));
}

// A relative name is made below the current folder, every missing parent with it.
TEST(Folders, ForceDirectoriesMakesRelativeFoldersBelowTheCurrentFolder) {
    ScratchDir dir;
    // The cases below are relative names, resolved against the scratch folder made current here.
    kittest::CurrentFolder current(dir.Path());
    const std::string leaf = ExtractFileName(dir.Path());
    // Dropping the drive letter and colon leaves a path rooted on the current drive.
    const std::string rooted = dir.Path().substr(2);   // "\users\...", on the current drive
    const struct {
        std::string path;
        std::string made;   // below the scratch folder
    } cases[] = {
        {"Sub", "Sub"},
        {"x", "x"},
        {"ab", "ab"},
        {"x\\y", "x\\y"},
        {"a\\b\\c\\", "a\\b\\c"},
        {".\\dot\\d", "dot\\d"},
        {"..\\" + leaf + "\\up\\u", "up\\u"},
        {rooted + "\\rooted\\r", "rooted\\r"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(ForceDirectories(c.path)) << c.path;
        EXPECT_TRUE(DirectoryExists(dir.File(c.made))) << c.path;
    }
    // Asking again for a folder that already exists still succeeds.
    EXPECT_TRUE(ForceDirectories("x\\y")) << "an existing folder";
    WriteFileBytes(dir.File("file"), "x");
    EXPECT_FALSE(ForceDirectories("file\\sub"));
}

// Roots are found, never made.
TEST(Folders, ForceDirectoriesOfRootsAnswersWhetherTheyExist) {
    EXPECT_TRUE(ForceDirectories("C:\\"));
    EXPECT_TRUE(ForceDirectories("C:"));
    // A lone backslash is the root of the current drive.
    EXPECT_TRUE(ForceDirectories("\\"));
    std::string drive;   // a letter that names no drive here
    DWORD drives = GetLogicalDrives();
    // Bit 0 of GetLogicalDrives stands for A, so letter - 'A' selects the bit of each letter from
    // Q to Y.
    for (char letter = 'Q'; letter <= 'Y' && drive.empty(); ++letter)
        if (!(drives & (1u << (letter - 'A')))) drive = std::string(1, letter) + ":";
    // If every letter from Q to Y is in use, the test stops instead of checking a drive that
    // exists.
    ASSERT_FALSE(drive.empty());
    EXPECT_FALSE(ForceDirectories(std::string(drive) + "\\Kit\\Sub"));
    EXPECT_FALSE(ForceDirectories(drive));
    // A server that cannot be reached fails in the same way as a missing drive.
    EXPECT_FALSE(ForceDirectories("\\\\nosuchserver\\share\\Kit"));
}

TEST(Folders, ForceDirectoriesOfAnEmptyNameRaises) {
    try {
        // An empty name raises instead of returning false.
        ForceDirectories("");
        FAIL() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "Unable to create directory");
    }
}

// A caller that logs the failure gets the failed call's own error with the exception.
TEST(Files, WholeFileFailuresCarryTheErrorOfTheFailedCall) {
    ScratchDir dir;
    const std::string inMissingFolder = dir.File("missing\\file.txt");
    try {
        SaveFileBytes(inMissingFolder, "bytes");
        FAIL() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file \"" + inMissingFolder + "\"");
        // The code is that of the failed create call: a missing folder gives ERROR_PATH_NOT_FOUND,
        // not ERROR_FILE_NOT_FOUND.
        EXPECT_EQ(e.ErrorCode(), static_cast<unsigned long>(ERROR_PATH_NOT_FOUND));
    }
    try {
        LoadFileBytes(dir.File("none.txt"));
        FAIL() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    }
    try {
        ForceDirectories("");
        FAIL() << "no exception";
    } catch (const EInOutError& e) {
        // The empty-name failure comes from the routine itself, so no system error code is
        // attached.
        EXPECT_EQ(e.ErrorCode(), 0ul) << "no system call failed";
    }
}

TEST(Folders, CurrentDirIsTheProcessFolder) {
    char expected[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, expected);
    // GetCurrentDir must return the same text as GetCurrentDirectoryA.
    EXPECT_EQ(GetCurrentDir(), expected);
}
