// The registry class: the 32-bit view, string and integer values, deletion with subkeys.
#include "Exception.h"
#include "Registry.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

namespace {

std::string ScratchKey(const std::string& leaf) {
    return "Software\\KitTest\\Framework" + std::to_string(GetCurrentProcessId()) + leaf;
}

bool RawKeyExists(HKEY root, const std::string& key, REGSAM view) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | view, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

class RegistryTest : public testing::Test {
protected:
    ~RegistryTest() override {
        Registry cleanup;
        cleanup.DeleteKey(key_);
    }
    // Writes a REG_EXPAND_SZ value into the scratch key, which the class itself never writes.
    void SetExpandableString(const std::string& name, const std::string& value) {
        HKEY raw = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_SET_VALUE | KEY_WOW64_32KEY, &raw),
                  ERROR_SUCCESS);
        RegSetValueExA(raw, name.c_str(), 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
        RegCloseKey(raw);
    }
    std::string key_ = ScratchKey("");
};

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ERegistryException& e) {
        return e.Message();
    }
    return "no error";
}

}  // namespace

TEST_F(RegistryTest, WritesAndReadsValues) {
    Registry reg;
    EXPECT_FALSE(reg.KeyExists(key_));
    EXPECT_FALSE(reg.OpenKey(key_, false));
    ASSERT_TRUE(reg.OpenKey(key_, true));
    EXPECT_TRUE(reg.KeyExists(key_));
    reg.WriteString("DisplayName", "Veridane");
    reg.WriteString("Empty", "");
    reg.WriteInteger("NoModify", 1);
    reg.WriteInteger("Negative", -5);
    reg.CloseKey();

    Registry again;
    ASSERT_TRUE(again.OpenKey("\\" + key_, false));
    EXPECT_EQ(again.ReadString("DisplayName"), "Veridane");
    EXPECT_EQ(again.ReadString("Empty"), "");
    EXPECT_TRUE(again.ValueExists("Empty"));
    EXPECT_EQ(again.ReadInteger("NoModify"), 1);
    EXPECT_EQ(again.ReadInteger("Negative"), -5);
    EXPECT_EQ(again.ReadString("Missing"), "");
    EXPECT_FALSE(again.ValueExists("Missing"));
}

TEST_F(RegistryTest, ValuesOfTheWrongTypeRaise) {
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(key_, true));
    reg.WriteInteger("Number", 3);
    reg.WriteString("Text", "3");
    EXPECT_EQ(ErrorOf([&] { reg.ReadString("Number"); }), "Invalid data type for 'Number'");
    EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("Text"); }), "Invalid data type for 'Text'");
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
}

TEST_F(RegistryTest, ExpandableStringsAreReadAsStored) {
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(key_, true));
    ASSERT_NO_FATAL_FAILURE(SetExpandableString("Path", "%SystemRoot%\\System32"));
    EXPECT_EQ(reg.ReadString("Path"), "%SystemRoot%\\System32");
}

// An expandable string is told from a plain one by its type; a missing value, or one without
// an open key, has none.
TEST_F(RegistryTest, ValueTypeTellsHowAValueIsStored) {
    Registry reg;
    EXPECT_EQ(reg.ValueType("Anything"), static_cast<DWORD>(REG_NONE)) << "no key open";
    ASSERT_TRUE(reg.OpenKey(key_, true));
    reg.WriteString("Text", "%SystemRoot%");
    reg.WriteInteger("Number", 1);
    ASSERT_NO_FATAL_FAILURE(SetExpandableString("Path", "%SystemRoot%"));

    EXPECT_EQ(reg.ValueType("Text"), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(reg.ValueType("Path"), static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(reg.ValueType("Number"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(reg.ValueType("Missing"), static_cast<DWORD>(REG_NONE));
}

TEST_F(RegistryTest, DeleteKeyRemovesItsSubkeys) {
    {
        Registry reg;
        ASSERT_TRUE(reg.OpenKey(key_ + "\\Child\\Grandchild", true));
        reg.WriteString("Value", "x");
        ASSERT_TRUE(reg.OpenKey(key_ + "\\Sibling", true));
        reg.WriteString("Value", "y");
    }
    Registry reg;
    EXPECT_TRUE(reg.DeleteKey(key_));
    EXPECT_FALSE(reg.KeyExists(key_));
    EXPECT_FALSE(reg.KeyExists(key_ + "\\Child"));
    EXPECT_FALSE(reg.DeleteKey(key_));
}

// The local machine's software keys differ between the views: the 32-bit one lies below
// Wow6432Node, where a 32-bit program's keys go on 64-bit Windows.
TEST(Registry, UsesThe32BitViewOfTheLocalMachine) {
    std::string key = ScratchKey("Machine");
    Registry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString("View", "32");
    reg.CloseKey();
    EXPECT_TRUE(RawKeyExists(HKEY_LOCAL_MACHINE, key, KEY_WOW64_32KEY));
    EXPECT_FALSE(RawKeyExists(HKEY_LOCAL_MACHINE, key, KEY_WOW64_64KEY));
    EXPECT_TRUE(reg.DeleteKey(key));
    EXPECT_FALSE(RawKeyExists(HKEY_LOCAL_MACHINE, key, KEY_WOW64_32KEY));
}

TEST(Registry, WithoutAnOpenKeyReadsNothingAndWritesRaise) {
    Registry reg;
    EXPECT_EQ(reg.ReadString("Anything"), "");
    EXPECT_FALSE(reg.ValueExists("Anything"));
    EXPECT_EQ(ErrorOf([&] { reg.WriteString("Name", "x"); }), "Failed to set data for 'Name'");
    EXPECT_FALSE(reg.DeleteKey(""));
}

// A path with an empty part, or a "." or ".." part, does not name the key it seems to name:
// deletion refuses it and leaves the key, what lies below it and its sibling alone.
TEST_F(RegistryTest, DeleteKeyRefusesPathsWithEmptyOrDotParts) {
    const std::string paths[] = {
        key_ + "\\X\\",
        key_ + "\\\\X",
        "\\" + key_ + "\\X",
        key_ + "\\X\\..",
        key_ + "\\X\\.",
        key_ + "\\.\\X",
        key_ + "\\..\\" + "Framework" + std::to_string(GetCurrentProcessId()) + "\\X",
    };
    for (const std::string& path : paths) {
        bool pathNamesAKey = false;
        {
            Registry reg;
            ASSERT_TRUE(reg.OpenKey(key_ + "\\X\\Child", true));
            reg.WriteString("Value", "x");
            ASSERT_TRUE(reg.OpenKey(key_ + "\\Sibling", true));
            reg.WriteString("Value", "y");
            // Where the registry takes a dot part literally, the path names a key of its own.
            pathNamesAKey = reg.OpenKey(path, true);
        }
        Registry reg;
        EXPECT_FALSE(reg.DeleteKey(path)) << path;
        EXPECT_EQ(reg.KeyExists(path), pathNamesAKey) << path;
        EXPECT_TRUE(reg.KeyExists(key_ + "\\X\\Child")) << path;
        EXPECT_TRUE(reg.KeyExists(key_ + "\\Sibling")) << path;
        ASSERT_TRUE(reg.OpenKey(key_ + "\\Sibling", false));
        EXPECT_EQ(reg.ReadString("Value"), "y") << path;
    }
    Registry reg;
    EXPECT_TRUE(reg.DeleteKey(key_ + "\\X")) << "a plain path is still deleted";
    EXPECT_FALSE(reg.KeyExists(key_ + "\\X"));
    EXPECT_TRUE(reg.KeyExists(key_ + "\\Sibling"));
}
