// The built-in message table: parsing, case-free keys, placeholders left for the dialog, one install.
#include "gui/editor/MessageTable.h"

#include <gtest/gtest.h>

using namespace Tarq;

TEST(MessageTable, BothTablesParseIntoOneCaseFreeMapping)
{
    // The flag true makes key lookup ignore case. Keys that differ only in case share one entry,
    // so the count of 86 also catches a clash between the two sources.
    juce::LocalisedStrings table(getProductMessageTable(), true);
    addFrameworkMessages(table);
    EXPECT_EQ(table.getMappings().size(), 86);
    EXPECT_EQ(table.translate("BUTTON_OK"), "OK");
    EXPECT_EQ(table.translate("button_delete"), "Cancel | Delete");
    // A key without a mapping comes back as it went in, so text that is already translated can
    // pass through a second time unchanged.
    EXPECT_EQ(table.translate("no such key"), "no such key");
    EXPECT_EQ(table.translate("Cancel | Delete"), "Cancel | Delete");
    EXPECT_EQ(table.translate("lib_delete_b"), "Are you sure you want to delete the preset\n*{name}* from *{folder}*?");
    EXPECT_EQ(table.translate("plb_rename_error_b"),
              "Preset names can not be empty and can not contain any of the following characters:\n\n"
              "\" , ; : < > * ^ | ? \\ /");
    for (const auto& key : table.getMappings().getAllKeys())
        EXPECT_FALSE(table.getMappings()[key].isEmpty()) << key;
}

TEST(MessageTable, InstalledOncePerProcess)
{
    // An earlier test in the same process may have installed the tables, so either answer is right
    // here. Only the second call has a known result.
    const bool first = installMessageTables();
    EXPECT_FALSE(installMessageTables()); // a second editor keeps the installed mapping
    juce::ignoreUnused(first);
    EXPECT_EQ(juce::translate("crashreport_button"), "Never | No | Yes | Always");
    EXPECT_EQ(juce::translate("Button_OK"), "OK");
}
