// Text and string-list routines.
#include "MyLib.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Copies the list into a vector so whole results can be compared and printed.
std::vector<std::string> Lines(const StringList& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
    return lines;
}

}  // namespace

// Only the first character is checked and only one copy is removed: a doubled backslash keeps one,
// the comparison respects case, and a leading blank protects the backslash behind it.
TEST(StripLeadingChar, RemovesOneLeadingOccurrence) {
    const struct {
        std::string text;
        char c;
        std::string result;
    } cases[] = {
        {"\\\\Folder", '\\', "\\Folder"},
        {"\\Folder", '\\', "Folder"},
        {"Folder\\", '\\', "Folder\\"},
        {"\\", '\\', ""},
        {"", '\\', ""},
        {"xFolder", 'X', "xFolder"},
        {" \\Folder", '\\', " \\Folder"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripLeadingChar(c.text, c.c), c.result) << "text " << c.text;
}

TEST(IfThenStr, PicksByCondition) {
    EXPECT_EQ(IfThenStr(true, "yes", "no"), "yes");
    EXPECT_EQ(IfThenStr(false, "yes", "no"), "no");
    EXPECT_EQ(IfThenStr(false, "yes", ""), "");
}

// Line feeds stay, so CR LF becomes a blank and a line feed and the length never changes.
TEST(CrToSpace, EachCarriageReturnBecomesOneBlank) {
    const struct {
        std::string text;
        std::string result;
    } cases[] = {
        {"a\r\nb", "a \nb"},
        {"a\rb\rc", "a b c"},
        {"a\nb", "a\nb"},
        {"\r\r", "  "},
        {"", ""},
        {"no breaks", "no breaks"},
    };
    for (const auto& c : cases) EXPECT_EQ(CrToSpace(c.text), c.result);
}

// Start is 1-based, and the scan begins after the character at that position and stops at the next
// quote. The cases show that surrounding blanks and line breaks are ignored, so position 1 falls
// on the opening quote. No closing quote, or a start past the end, gives empty text.
TEST(ExtractQuoted, TextUpToTheNextQuote) {
    const struct {
        std::string text;
        int start;
        std::string result;
    } cases[] = {
        {"\"C:\\Kit\\a.txt\"", 1, "C:\\Kit\\a.txt"},
        {"\"first\" \"second\"", 1, "first"},
        {"\"first\",\"second\"", 1, "first"},
        {"  \"with blanks inside \"  ", 1, "with blanks inside "},
        {"\t\r\n\"x y\"\r\n", 1, "x y"},
        {"\"no closing quote", 1, ""},
        {"\"\"", 1, ""},
        {"\"\"\"", 1, ""},
        {"\"a\"", 1, "a"},
        {"", 1, ""},
        {"   ", 1, ""},
        {"\"", 1, ""},
        // The character at position start is not examined.
        {"xab\"", 1, "ab"},
        {"\"a\"b\"", 2, ""},
        {"\"ab\"cd\"", 4, "cd"},
        {"\"ab\"", 10, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractQuoted(c.text, c.start), c.result) << "text [" << c.text << "] start " << c.start;
}

// A trailing delimiter adds no piece, but a leading or doubled one adds an empty piece. Blanks
// inside pieces are kept. Upper-casing changes ASCII letters and leaves a byte above 127 as it is.
TEST(SplitString, PiecesBetweenDelimitersAreAppended) {
    const struct {
        std::string text;
        bool upperCase;
        std::vector<std::string> lines;
    } cases[] = {
        {"a;;b;", false, {"a", "", "b"}},
        {"a;;b", false, {"a", "", "b"}},
        {";a", false, {"", "a"}},
        {";", false, {""}},
        {";;", false, {"", ""}},
        {"", false, {}},
        {"single", false, {"single"}},
        {" English ; en-US ;", false, {" English ", " en-US "}},
        {"Deutsch;de;\xE4" "bc", true, {"DEUTSCH", "DE", "\xE4" "BC"}},
        {"MiXed;abc", false, {"MiXed", "abc"}},
    };
    for (const auto& c : cases) {
        StringList list;
        SplitString(c.text, ';', list, c.upperCase);
        EXPECT_EQ(Lines(list), c.lines) << "text [" << c.text << "]";
    }
}

// The new pieces follow what the list already holds.
TEST(SplitString, AppendsWithoutClearing) {
    StringList list;
    list.Add("kept");
    SplitString("x,y", ',', list, false);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"kept", "x", "y"}));
}

// Each line is cut at its first '='; a line without one stays whole, and "k=" becomes empty.
TEST(StripNamesFromList, LinesWithEqualsKeepWhatFollowsTheFirst) {
    StringList list;
    for (const char* line : {"key=a=b", "=x", "no equals", "", "k=", "Copy1=copy \"a\" \"b\""})
        list.Add(line);
    StripNamesFromList(list);
    EXPECT_EQ(Lines(list),
              (std::vector<std::string>{"a=b", "x", "no equals", "", "", "copy \"a\" \"b\""}));
}

// Rejects empty or blank-only names, names made of dots and blanks only, names ending in a dot,
// device names before any extension even with blanks in front of it, a tilde followed by digits,
// separators, colons, wildcards and control characters. Near-device names such as "CONSOLE",
// "COM10" and "CON x" pass.
TEST(IsPlainFolderName, OneFolderOfItsOwnOnly) {
    const struct {
        std::string name;
        bool plain;
    } cases[] = {
        {"Veridane", true},
        {"Veridane Add-in", true},
        {"V\xE9rid 2.0", true},
        {"Veridane 1.5", true},
        {" Veridane ", true},
        {"a.b.c", true},
        {".hidden", true},
        {"CONSOLE", true},
        {"COM10", true},
        {"LPT", true},
        {"Nullable.x", true},
        {"x.CON", true},
        {"Verida~", true},
        {"Verida~x1", true},
        {"CON x", true},
        {"COM\xB9" "4", true},
        {"\xB9\xB2\xB3", true},
        {"", false},
        {" ", false},
        {"\t\r\n", false},
        {"\\", false},
        {"\\\\", false},
        {" \\ ", false},
        {".", false},
        {"..", false},
        {" .. ", false},
        // Windows drops a last part's trailing dots and blanks: the parent itself.
        {"...", false},
        {". .", false},
        {" .. . ", false},
        {". . . .", false},
        // ... and the trailing dot of any name: "Veridane." is the folder "Veridane".
        {"Veridane.", false},
        {"Veridane Inc.", false},
        {"a.", false},
        {" a. ", false},
        {"Veridane .", false},
        {"a..", false},
        // Devices, with or without an extension, in any ASCII case.
        {"CON", false},
        {"con", false},
        {"PRN", false},
        {"AUX", false},
        {"NUL", false},
        {"nUl", false},
        {"NUL.x", false},
        {"com1.txt", false},
        {"COM1", false},
        {"COM9", false},
        {"LPT1", false},
        {"LPT9", false},
        {"lpt5.doc.txt", false},
        {"CONIN$", false},
        {"conout$", false},
        {"CONOUT$.log", false},
        {"AUX.", false},
        // Blanks before the extension do not hide a device.
        {"CON .txt", false},
        {"con  .log", false},
        {"Nul .a.b", false},
        // Windows reserves COM and LPT with the superscript digits of the ANSI code page too.
        {"COM\xB9", false},
        {"COM\xB2", false},
        {"com\xB3", false},
        {"LPT\xB9", false},
        {"LPT\xB2", false},
        {"lpt\xB3.log", false},
        {"COM\xB2 .txt", false},
        // A short-name alias may name another product's folder.
        {"VERIDA~1", false},
        {"Verida~12 Add-in", false},
        {"~1", false},
        {"..\\..", false},
        {"..\\Programs", false},
        {"Nope\\..", false},
        {"a\\b", false},
        {"\\Veridane", false},
        {"Veridane\\", false},
        {"C:", false},
        {"C:Veridane", false},
        {"x/y", false},
        {"/", false},
        {"a*b", false},
        {"a?b", false},
        {"a<b", false},
        {"a>b", false},
        {"a|b", false},
        {"a\"b", false},
        {"a\tb", false},
        {std::string("a\x1F" "b"), false},
        {std::string("a\0b", 3), false},
    };
    // The embedded NUL case shows the whole string length is checked, not just the text before the
    // NUL.
    for (const auto& c : cases) EXPECT_EQ(IsPlainFolderName(c.name), c.plain) << "name \"" << c.name << "\"";
}
