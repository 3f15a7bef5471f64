// The ini reader: the profile API plus the value rules of the ini format.
#include "Exception.h"
#include "IniFile.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include "Win32Handles.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {

class IniFileTest : public testing::Test {
protected:
    // Writes the text as test.ini in the scratch folder and opens a reader on it; each call
    // overwrites the same file.
    IniFile Write(const std::string& text) {
        std::string path = dir_.File("test.ini");
        WriteFileBytes(path, text);
        return IniFile(path);
    }
    ScratchDir dir_;
};

// Copies a StringList into a vector so gtest can compare it and print any difference.
std::vector<std::string> Lines(const StringList& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
    return lines;
}

// One key read through the profile API, the buffer grown until the value fits.
std::string ProfileValue(const std::string& file, const std::string& section, const std::string& key) {
    std::vector<char> buffer(1024);
    for (;;) {
        DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(),
                                                static_cast<DWORD>(buffer.size()), file.c_str());
        // A cut value comes back with length size - 1, so only a length of at most size - 2 is
        // known to fit; otherwise the buffer grows fourfold (1024, 4096, …), so a 5000-character
        // value takes two passes.
        if (length + 1 < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 4);
    }
}

// The whole-section reading done key by key, as the reader once did it: the list of names
// walked over its whole length (so an empty name ends nothing), one GetPrivateProfileStringA
// per name, the first of a repeated key (any case) counting, key-less lines and empty values
// left out. The profile API applies its own value rules here, so this is what the reader
// must give. (Wine returns no names at all when the first line has no key.)
std::vector<std::string> KeyByKeySectionValues(const std::string& file, const std::string& section) {
    // With a null key the API returns every key name, each ending in a zero, with a final zero
    // after the last.
    std::vector<char> names(1024);
    DWORD length = 0;
    for (;;) {
        length = GetPrivateProfileStringA(section.c_str(), nullptr, "", names.data(),
                                          static_cast<DWORD>(names.size()), file.c_str());
        // A cut name list returns size - 2, so the list fits only when length + 2 is below the
        // buffer size.
        if (length + 2 < names.size()) break;
        names.resize(names.size() * 4);
    }
    std::vector<std::string> values;
    std::unordered_set<std::string> seen;
    // The walk uses length rather than stopping at the first empty string, so an empty name is
    // skipped instead of ending the list.
    for (const char* name = names.data(); name < names.data() + length; name += std::strlen(name) + 1) {
        std::string key = name;
        // seen holds lower-cased names, so for Key, KEY and key only the first is read.
        if (key.empty() || !seen.insert(LowerCase(key)).second) continue;
        std::string value = ProfileValue(file, section, key);
        if (!value.empty()) values.push_back(key + "=" + value);
    }
    return values;
}

// A section of n commands "<i>=copy "file<i>.dat" "%AppData%\Kit\<i / 1000>"".
std::string CopyLines(int count) {
    // Integer division groups the commands in thousands: 1 to 999 go to folder 0, and 1500 gives
    // "1500=copy "file1500.dat" "%AppData%\Kit\1"".
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += std::to_string(i) + "=copy \"file" + std::to_string(i) + ".dat\" \"%AppData%\\Kit\\" +
                std::to_string(i / 1000) + "\"\r\n";
    return text;
}

}  // namespace

TEST_F(IniFileTest, TextValues) {
    IniFile ini = Write(
        "[Install]\r\n"
        "FolderName=  Veridane  \r\n"
        "Empty=\r\n"
        "Quoted=\"In quotes\"\r\n"
        "Single='Single'\r\n"
        "Inner=a \"b\" c\r\n");
    // Blanks around the value are trimmed, one matching pair of outer quotes is removed while
    // inner quotes stay, and a missing key or section gives the default.
    EXPECT_EQ(ini.ReadString("Install", "FolderName", "def"), "Veridane");
    EXPECT_EQ(ini.ReadString("Install", "Empty", "def"), "");
    EXPECT_EQ(ini.ReadString("Install", "Missing", "def"), "def");
    EXPECT_EQ(ini.ReadString("Other", "FolderName", "def"), "def");
    EXPECT_EQ(ini.ReadString("Install", "Quoted", "def"), "In quotes");
    EXPECT_EQ(ini.ReadString("Install", "Single", "def"), "Single");
    EXPECT_EQ(ini.ReadString("Install", "Inner", "def"), "a \"b\" c");
}

TEST_F(IniFileTest, SectionsAndKeysMatchWithoutRegardToCase) {
    IniFile ini = Write("[Options]\r\nCloseWord=0\r\nMail=help@example.com\r\n");
    EXPECT_EQ(ini.ReadString("OPTIONS", "mail", "def"), "help@example.com");
    EXPECT_EQ(ini.ReadInteger("options", "CLOSEWORD", 7), 0);
    EXPECT_TRUE(ini.SectionExists("oPtIoNs"));
    EXPECT_FALSE(ini.SectionExists("Install"));
}

TEST_F(IniFileTest, LongValuesComeBackWhole) {
    // The 5000-character value must come back whole, not cut at some buffer size.
    std::string longValue(5000, 'x');
    IniFile ini = Write("[S]\r\nLong=" + longValue + "\r\n");
    EXPECT_EQ(ini.ReadString("S", "Long", ""), longValue);
}

TEST_F(IniFileTest, IntegersAndFlags) {
    IniFile ini = Write(
        "[N]\r\n"
        "Dec=42\r\nNeg=-7\r\nPlus=+5\r\nHexC=0x10\r\nHexUpper=0X1f\r\nHexDollar=$10\r\nHexMax=$FFFFFFFF\r\n"
        "Zero=0\r\nEmpty=\r\nTrue=true\r\nYes=yes\r\nFloat=2.5\r\nSuffix=12abc\r\nHuge=99999999999\r\n");
    // Accepted: decimals with a sign, 0x, 0X and $ hex, with $FFFFFFFF wrapping to -1 as 32 bits.
    // Empty text, words, fractions, trailing letters and 99999999999 (above 2147483647) all give
    // the default 99.
    struct Case {
        const char* key;
        int expected;
    } cases[] = {
        {"Dec", 42},   {"Neg", -7},       {"Plus", 5},       {"HexC", 16},     {"HexUpper", 31},
        {"HexDollar", 16}, {"HexMax", -1}, {"Zero", 0},       {"Empty", 99},    {"True", 99},
        {"Yes", 99},   {"Float", 99},     {"Suffix", 99},    {"Huge", 99},     {"Missing", 99},
    };
    for (const Case& c : cases) EXPECT_EQ(ini.ReadInteger("N", c.key, 99), c.expected) << c.key;

    // ReadBool reads through the integer rules: non-zero is true and zero is false; empty text and
    // words such as true or yes give the default.
    struct BoolCase {
        const char* key;
        bool def;
        bool expected;
    } flags[] = {
        {"Zero", true, false}, {"Dec", false, true},  {"Neg", false, true},  {"HexC", false, true},
        {"Empty", true, true}, {"Empty", false, false}, {"True", false, false}, {"True", true, true},
        {"Yes", false, false}, {"Missing", true, true}, {"Missing", false, false},
    };
    for (const BoolCase& c : flags)
        EXPECT_EQ(ini.ReadBool("N", c.key, c.def), c.expected) << c.key << " default " << c.def;
}

TEST_F(IniFileTest, NumbersUseTheUsersDecimalSeparator) {
    // The separator comes from the user's locale; other is the opposite one, so with "." as the
    // separator "2,5" must be rejected.
    const std::string sep(1, DecimalSeparator());
    const std::string other = sep == "." ? "," : ".";
    IniFile ini = Write("[Install]\r\n"
                        "Plain=4\r\n"
                        "Half=2" + sep + "5\r\n"
                        "Negative=-0" + sep + "25\r\n"
                        "Exponent=1" + sep + "5E2\r\n"
                        "OtherSeparator=2" + other + "5\r\n"
                        "Word=four\r\n"
                        "Empty=\r\n"
                        "Trailing=4" + sep + "5x\r\n"
                        "OutOfRange=1E999\r\n");
    // 1.5E2 gives 150; the other separator, words, empty text, trailing letters and 1E999 (beyond
    // double range) all fall back to the default.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Plain", 1.0), 4.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Half", 1.0), 2.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Negative", 1.0), -0.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Exponent", 1.0), 150.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "OtherSeparator", 1.0), 1.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Word", 1.0), 1.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Empty", 1.0), 1.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Trailing", 1.0), 1.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "OutOfRange", 1.0), 1.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Missing", 4.0), 4.0);
}

// The profile functions keep a parsed copy of a file while its time is unchanged; closing the
// reader lets that copy go, so the next reading sees the file as it is now.
TEST_F(IniFileTest, ClosingLetsTheProfileFunctionsForgetTheFile) {
    // Files younger than a few seconds are parsed again on every call: both texts get a time
    // an hour back, the same one.
    FILETIME anHourAgo = {};
    // FILETIME counts 100 ns units, so an hour is 3600 × 10,000,000; the arithmetic goes through
    // ULARGE_INTEGER so the carry between the two halves is handled.
    GetSystemTimeAsFileTime(&anHourAgo);
    ULARGE_INTEGER time = {{anHourAgo.dwLowDateTime, anHourAgo.dwHighDateTime}};
    time.QuadPart -= 3600ULL * 10000000ULL;
    anHourAgo.dwLowDateTime = time.LowPart;
    anHourAgo.dwHighDateTime = time.HighPart;
    auto writeDated = [&anHourAgo](const std::string& path, const std::string& text) {
        WriteFileBytes(path, text);
        // After the text is written, only the last-write time is set (the third pointer); the
        // lambda reports whether SetFileTime succeeded.
        ScopedHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        return SetFileTime(file.Get(), nullptr, nullptr, &anHourAgo) != FALSE;
    };

    // Write("") only creates the file and the reader; the real text goes in through writeDated.
    IniFile ini = Write("");
    const std::string path = ini.FileName();
    ASSERT_TRUE(writeDated(path, "[Install]\r\nFolderName=one\r\n"));
    EXPECT_EQ("one", ini.ReadString("Install", "FolderName", ""));

    // Same length, same time: only a forgotten copy shows the new text.
    ASSERT_TRUE(writeDated(path, "[Install]\r\nFolderName=two\r\n"));
    // ASSERT is used because if the profile functions re-read the file anyway, the check after
    // Close would prove nothing.
    ASSERT_EQ("one", ini.ReadString("Install", "FolderName", "")) << "the profile functions keep no copy here";

    ini.Close();
    EXPECT_EQ("two", ini.ReadString("Install", "FolderName", ""));
}

TEST_F(IniFileTest, SectionValuesKeepTheFirstOfARepeatedKeyAndDropEmptyValues) {
    // Expected: the first of a repeated key wins even across case (C and c), empty values drop
    // out, blanks around the key and value are trimmed, comments are skipped, quotes are removed,
    // and [Next] is not included.
    IniFile ini = Write(
        "[FilesInst]\r\n"
        "1=copy \"a.dll\" \"%AppData%\\a.dll\"\r\n"
        "2=\r\n"
        "3 = delete \"b.txt\"\r\n"
        "1=copy \"second.dll\" \"x\"\r\n"
        "C=silent=1\r\n"
        "c=silent=0\r\n"
        "; a comment\r\n"
        "4=\"quoted\"\r\n"
        "[Next]\r\n"
        "5=other section\r\n");
    StringList values;
    // ReadSectionValues appends to the list, so "kept" must stay first.
    values.Add("kept");
    ini.ReadSectionValues("filesinst", values);
    EXPECT_EQ(Lines(values), (std::vector<std::string>{"kept", "1=copy \"a.dll\" \"%AppData%\\a.dll\"",
                                                       "3=delete \"b.txt\"", "C=silent=1", "4=quoted"}));
}

// ---- Whole sections against the key-by-key reading -------------------------------------

namespace {

struct SectionCase {
    const char* name;
    std::string lines;                  // the body of section [S]
    std::vector<std::string> expected;  // what both readings give
};

// Lets gtest name a failing case by its name instead of printing strings 70,000 characters long.
void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

std::vector<SectionCase> TrickySections() {
    // A 70000-character value needs a 262144-byte buffer in ProfileValue, after growth through
    // 1024, 4096, 16384 and 65536.
    const std::string x70k(70000, 'x');
    const std::string y70k(70000, 'y');
    std::vector<std::string> twentyThousand;
    for (int i = 1; i <= 20000; ++i)
        twentyThousand.push_back(std::to_string(i) + "=copy \"file" + std::to_string(i) +
                                 ".dat\" \"%AppData%\\Kit\\" + std::to_string(i / 1000) + "\"");
    // The table pins these rules: quotes are removed only when the same kind sits at both ends
    // with something between ("3=\"" and "5='" stay); blanks and tabs are trimmed before quotes
    // are checked; a value emptied by removing quotes is dropped; only ';' after leading blanks
    // starts a comment, while '#' is ordinary text; everything after the first '=' is the value.
    return {
        {"Empty", "", {}},
        {"QuotesAtOneEndOnly",
         "1=\"one end\r\n2=end\"\r\n3=\"\r\n4=  'x  \r\n",
         {"1=\"one end", "2=end\"", "3=\"", "4='x"}},
        {"QuotesInside",
         "1=copy \"a b.dll\" \"%AppData%\\x\"\r\n2=\"a\"b\"\r\n3=\"a\" \"b\"\r\n4=\" spaced \"\r\n",
         {"1=copy \"a b.dll\" \"%AppData%\\x\"", "2=a\"b", "3=a\" \"b", "4= spaced "}},
        {"SingleQuotes",
         "1='single'\r\n2='mixed\"\r\n3=\"mixed'\r\n4=''\r\n5='\r\n",
         {"1=single", "2='mixed\"", "3=\"mixed'", "5='"}},
        {"TabsAndBlanks",
         "\t1\t=\tvalue\t\r\n  my key  =  v w  \r\n2=\t\"\t x\t\"\t\r\n",
         {"1=value", "my key=v w", "2=\t x\t"}},
        {"DuplicateKeysInAnotherCase",
         "Key=first\r\nKEY=second\r\nkey=third\r\nE=\r\ne=later\r\nx=1\r\nX=2\r\n",
         {"Key=first", "x=1"}},
        {"KeylessLines",
         "1=copy \"a\" \"b\"\r\n=copy \"c\" \"d\"\r\n = delete \"e\"\r\n2=copy \"f\" \"g\"\r\n=\r\n3=x\r\n",
         {"1=copy \"a\" \"b\"", "2=copy \"f\" \"g\"", "3=x"}},
        {"CommentLines",
         "; 1=comment\r\n  ;2=indented\r\n3=a;b\r\n#4=hash\r\n",
         {"3=a;b", "#4=hash"}},
        {"LinesWithoutEquals",
         "copy \"a\" \"b\"\r\n1=one\r\nplain words\r\n2=two\r\n",
         {"1=one", "2=two"}},
        {"EmptyValues",
         "1=\r\n2=   \r\n3=\"\"\r\n4=\"  \"\r\n5=''\r\n6=x\r\n",
         {"4=  ", "6=x"}},
        {"EqualsInTheValue",
         "1==x\r\n2=a=b\r\n3 = silent = 1\r\n",
         {"1==x", "2=a=b", "3=silent = 1"}},
        {"SeventyThousandCharacters",
         "1=" + x70k + "\r\n2=\"" + y70k + "\"\r\n",
         {"1=" + x70k, "2=" + y70k}},
        {"TwentyThousandLines", CopyLines(20000), twentyThousand},
    };
}

// Combines the scratch-folder fixture with one SectionCase per test.
class SectionValuesTable : public IniFileTest, public testing::WithParamInterface<SectionCase> {};

}  // namespace

TEST_P(SectionValuesTable, SameListInTheSameOrderAsKeyByKey) {
    const SectionCase& c = GetParam();
    // The [Before] and [After] sections check that the reader starts and stops at [S]'s bounds.
    IniFile ini = Write("[Before]\r\nb=1\r\n[S]\r\n" + c.lines + "[After]\r\na=2\r\n");
    StringList values;
    ini.ReadSectionValues("S", values);
    std::vector<std::string> keyByKey = KeyByKeySectionValues(ini.FileName(), "S");
    // The expectations are first checked against the Windows profile API itself, so a failure here
    // means the table is wrong; the reader is then compared with that reading.
    EXPECT_EQ(keyByKey, c.expected) << "the profile API itself";
    EXPECT_EQ(Lines(values), keyByKey);
}

INSTANTIATE_TEST_SUITE_P(Tricky, SectionValuesTable, testing::ValuesIn(TrickySections()),
                         [](const testing::TestParamInfo<SectionCase>& info) { return std::string(info.param.name); });

// Where the profile API lists no names at all, the reader still takes the lines with a key.
TEST_F(IniFileTest, AKeylessFirstLineEndsNothing) {
    // The keyless first line comes first, so the profile API may list no names at all here.
    IniFile ini = Write("[S]\r\n=copy \"a\" \"b\"\r\n1=copy \"c\" \"d\"\r\n2=delete \"e\"\r\n");
    StringList values;
    ini.ReadSectionValues("S", values);
    EXPECT_EQ(Lines(values), (std::vector<std::string>{"1=copy \"c\" \"d\"", "2=delete \"e\""}));
    StringList keys;
    ini.ReadSection("S", keys);
    EXPECT_EQ(Lines(keys), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(ini.SectionExists("S"));
}

TEST_F(IniFileTest, ReadSectionListsEveryKeyPastAKeylessLine) {
    // ReadSection keeps Two and two as separate keys and keeps the empty-valued 3; only the
    // keyless line is left out.
    IniFile ini = Write("[S]\r\n1=a\r\n=b\r\nTwo=c\r\ntwo=d\r\n3=\r\n");
    StringList keys;
    ini.ReadSection("S", keys);
    EXPECT_EQ(Lines(keys), (std::vector<std::string>{"1", "Two", "two", "3"}));
}

// Not a test: the time one reading of 20,000 commands takes.
// Run with --gtest_also_run_disabled_tests --gtest_filter=*TimeOfTwentyThousand*.
TEST_F(IniFileTest, DISABLED_TimeOfTwentyThousandCommands) {
    // Uses the same 20,000 commands as the TwentyThousandLines case; only the ReadSectionValues
    // call is timed.
    IniFile ini = Write("[FilesInst]\r\n" + CopyLines(20000));
    StringList values;
    auto start = std::chrono::steady_clock::now();
    ini.ReadSectionValues("FilesInst", values);
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("ReadSectionValues of %d commands: %lld ms\n", values.Count(), static_cast<long long>(elapsed.count()));
}

TEST_F(IniFileTest, MissingSectionOrFileGivesNothing) {
    IniFile ini = Write("[A]\r\nx=1\r\n");
    StringList values;
    // A missing section, and later a missing file, must give an empty list rather than raise.
    ini.ReadSectionValues("B", values);
    EXPECT_EQ(values.Count(), 0);
    IniFile missing(dir_.File("missing.ini"));
    missing.ReadSectionValues("A", values);
    EXPECT_EQ(values.Count(), 0);
    EXPECT_EQ(missing.ReadString("A", "x", "def"), "def");
    EXPECT_FALSE(missing.SectionExists("A"));
}

TEST_F(IniFileTest, ReadSectionListsTheKeys) {
    IniFile ini = Write("[Langs]\r\nFirst=English;1033\r\nSecond=Hebrew;1037\r\n");
    StringList keys;
    ini.ReadSection("Langs", keys);
    EXPECT_EQ(Lines(keys), (std::vector<std::string>{"First", "Second"}));
}

TEST_F(IniFileTest, WriteStringThenReadBack) {
    // The file does not exist yet; the first write creates it, and the second replaces the value
    // rather than adding a line.
    IniFile ini(dir_.File("written.ini"));
    ini.WriteString("Settings", "Language", "Hebrew");
    ini.WriteString("Settings", "Language", "English");
    ini.WriteString("Settings", "Id", "1033");
    EXPECT_EQ(ini.ReadString("Settings", "Language", ""), "English");
    EXPECT_EQ(ini.ReadInteger("Settings", "Id", 0), 1033);
    // The value must be in the file on disk, not only visible through the reader.
    EXPECT_NE(ReadFileBytes(dir_.File("written.ini")).find("Language=English"), std::string::npos);
}

TEST_F(IniFileTest, WriteIntoAMissingFolderRaises) {
    IniFile ini(dir_.File("no-such-folder\\written.ini"));
    // Writing into a folder that does not exist raises EInOutError.
    EXPECT_THROW(ini.WriteString("Settings", "Language", "Hebrew"), EInOutError);
}
