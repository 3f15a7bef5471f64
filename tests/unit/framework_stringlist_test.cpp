// String lists: splitting text into lines, index errors, objects beside lines.
#include "Exception.h"
#include "StringList.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

// Copies the lines through operator[] so that EXPECT_EQ can compare and print whole lists.
std::vector<std::string> Lines(const StringList& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
    return lines;
}

// Returns the EListError message, or "no error" when nothing is thrown, so a missing throw shows
// up as a mismatch; other exception types propagate.
std::string IndexError(const std::function<void()>& action) {
    try {
        action();
    } catch (const EListError& e) {
        return e.Message();
    }
    return "no error";
}

// An empty Object subclass whose instances provide distinct addresses to store beside lines.
class Tag : public Object {};

}  // namespace

TEST(StringList, LoadFromFileSplitsAtCrLfOrBothAndStopsAtNul) {
    using V = std::vector<std::string>;
    // Inputs with an embedded NUL use the s suffix, because a plain literal would stop the
    // std::string at the NUL.
    const struct {
        std::string bytes;
        V lines;
    } cases[] = {
        {"a\rb\nc\r\nd", V{"a", "b", "c", "d"}},
        {"one\r\n\r\nthree\r\n", V{"one", "", "three"}},
        {"\n\rx", V{"", "", "x"}},
        {"last line without end", V{"last line without end"}},
        {"before\r\nNUL\0after\r\nmore"s, V{"before", "NUL"}},
        {"\0hidden"s, V{}},
        {"", V{}},
        {"  blanks stay  \r\n", V{"  blanks stay  "}},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        std::string path = dir.File("lines.txt");
        WriteFileBytes(path, c.bytes);
        StringList list;
        // A line added before the load shows that LoadFromFile replaces the contents instead of
        // appending to them.
        list.Add("replaced");
        list.LoadFromFile(path);
        // In the "\n\rx" case LF then CR counts as two breaks, giving two empty lines, whereas CR
        // LF is a single break.
        EXPECT_EQ(Lines(list), c.lines) << "bytes: " << c.bytes;
    }
}

TEST(StringList, NulInsideTheFileEndsTheText) {
    ScratchDir dir;
    std::string path = dir.File("stops.txt");
    WriteFileBytes(path, "1;first\r\n2;sec\0ond\r\n3;third\r\n"s);
    StringList list;
    list.LoadFromFile(path);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"1;first", "2;sec"}));
}

TEST(StringList, LoadFromAMissingFileRaises) {
    ScratchDir dir;
    StringList list;
    EXPECT_THROW(list.LoadFromFile(dir.File("missing.txt")), EInOutError);
}

TEST(StringList, IndexErrorsNameTheBadIndex) {
    StringList list;
    list.Add("only");
    // A negative index is reported just as given, not converted to an unsigned number.
    EXPECT_EQ(IndexError([&] { list.Strings(1); }), "List index out of bounds (1)");
    EXPECT_EQ(IndexError([&] { list.Strings(-1); }), "List index out of bounds (-1)");
    EXPECT_EQ(IndexError([&] { list.Objects(3); }), "List index out of bounds (3)");
    EXPECT_EQ(IndexError([&] { list.SetStrings(2, "x"); }), "List index out of bounds (2)");
    EXPECT_EQ(IndexError([&] { list.Delete(1); }), "List index out of bounds (1)");
    EXPECT_EQ(IndexError([&] { list.Insert(2, "x"); }), "List index out of bounds (2)");
    EXPECT_EQ(IndexError([&] { list[5]; }), "List index out of bounds (5)");
    // None of the failed calls changed the list.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"only"}));
}

TEST(StringList, EditingKeepsObjectsBesideTheirLines) {
    Tag english, hebrew;
    StringList list;
    EXPECT_EQ(list.AddObject("English", &english), 0);
    EXPECT_EQ(list.Add("middle"), 1);
    EXPECT_EQ(list.AddObject("Hebrew", &hebrew), 2);
    // Trace: after the adds the list is English, middle, Hebrew; Insert(0) makes it first,
    // English, middle, Hebrew; Delete(2) drops middle, and each object moves with its line.
    list.Insert(0, "first");
    list.Delete(2);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"first", "English", "Hebrew"}));
    EXPECT_EQ(list.Objects(0), nullptr);
    EXPECT_EQ(list.Objects(1), &english);
    EXPECT_EQ(list.Objects(2), &hebrew);
    list.SetObjects(0, &hebrew);
    // SetStrings replaces only the text; the object set just before stays with the line.
    list.SetStrings(0, "changed");
    EXPECT_EQ(list.Objects(0), &hebrew);
    EXPECT_EQ(list[0], "changed");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, IndexOfIgnoresCase) {
    StringList list;
    list.Add("Alpha");
    list.Add("BETA");
    EXPECT_EQ(list.IndexOf("beta"), 1);
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    EXPECT_EQ(list.IndexOf("gamma"), -1);
}

TEST(StringList, TextAndSaveEndEveryLineWithCrLf) {
    ScratchDir dir;
    StringList list;
    list.SetText("a\nb\rc");
    // Bare LF and bare CR both split, and every line, including the last one, ends with CR LF.
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\n");
    list.SaveToFile(dir.File("saved.txt"));
    EXPECT_EQ(ReadFileBytes(dir.File("saved.txt")), "a\r\nb\r\nc\r\n");
    StringList empty;
    empty.SaveToFile(dir.File("empty.txt"));
    // An empty list saves as zero bytes, not as a lone CR LF.
    EXPECT_EQ(ReadFileBytes(dir.File("empty.txt")), "");
    // Saving into a folder that does not exist raises rather than creating the folder.
    EXPECT_THROW(list.SaveToFile(dir.File("no-folder\\x.txt")), EInOutError);
}
