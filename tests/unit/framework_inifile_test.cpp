// The ini reader: the profile API plus the value rules of the ini format.
#include "Exception.h"
#include "IniFile.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

namespace {

class IniFileTest : public testing::Test {
protected:
    IniFile Write(const std::string& text) {
        std::string path = dir_.File("test.ini");
        WriteFileBytes(path, text);
        return IniFile(path);
    }
    ScratchDir dir_;
};

std::vector<std::string> Lines(const StringList& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
    return lines;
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
    std::string longValue(5000, 'x');
    IniFile ini = Write("[S]\r\nLong=" + longValue + "\r\n");
    EXPECT_EQ(ini.ReadString("S", "Long", ""), longValue);
}

TEST_F(IniFileTest, IntegersAndFlags) {
    IniFile ini = Write(
        "[N]\r\n"
        "Dec=42\r\nNeg=-7\r\nPlus=+5\r\nHexC=0x10\r\nHexUpper=0X1f\r\nHexDollar=$10\r\nHexMax=$FFFFFFFF\r\n"
        "Zero=0\r\nEmpty=\r\nTrue=true\r\nYes=yes\r\nFloat=2.5\r\nSuffix=12abc\r\nHuge=99999999999\r\n");
    struct Case {
        const char* key;
        int expected;
    } cases[] = {
        {"Dec", 42},   {"Neg", -7},       {"Plus", 5},       {"HexC", 16},     {"HexUpper", 31},
        {"HexDollar", 16}, {"HexMax", -1}, {"Zero", 0},       {"Empty", 99},    {"True", 99},
        {"Yes", 99},   {"Float", 99},     {"Suffix", 99},    {"Huge", 99},     {"Missing", 99},
    };
    for (const Case& c : cases) EXPECT_EQ(ini.ReadInteger("N", c.key, 99), c.expected) << c.key;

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
                        "Trailing=4" + sep + "5x\r\n");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Plain", 1.0), 4.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Half", 1.0), 2.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Negative", 1.0), -0.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Exponent", 1.0), 150.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "OtherSeparator", 1.0), 1.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Word", 1.0), 1.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Empty", 1.0), 1.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Trailing", 1.0), 1.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Install", "Missing", 4.0), 4.0);
}

TEST_F(IniFileTest, SectionValuesKeepTheFirstOfARepeatedKeyAndDropEmptyValues) {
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
    values.Add("kept");
    ini.ReadSectionValues("filesinst", values);
    EXPECT_EQ(Lines(values), (std::vector<std::string>{"kept", "1=copy \"a.dll\" \"%AppData%\\a.dll\"",
                                                       "3=delete \"b.txt\"", "C=silent=1", "4=quoted"}));
}

TEST_F(IniFileTest, MissingSectionOrFileGivesNothing) {
    IniFile ini = Write("[A]\r\nx=1\r\n");
    StringList values;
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
    IniFile ini(dir_.File("written.ini"));
    ini.WriteString("Settings", "Language", "Hebrew");
    ini.WriteString("Settings", "Language", "English");
    ini.WriteString("Settings", "Id", "1033");
    EXPECT_EQ(ini.ReadString("Settings", "Language", ""), "English");
    EXPECT_EQ(ini.ReadInteger("Settings", "Id", 0), 1033);
    EXPECT_NE(ReadFileBytes(dir_.File("written.ini")).find("Language=English"), std::string::npos);
}

TEST_F(IniFileTest, WriteIntoAMissingFolderRaises) {
    IniFile ini(dir_.File("no-such-folder\\written.ini"));
    EXPECT_THROW(ini.WriteString("Settings", "Language", "Hebrew"), EInOutError);
}
