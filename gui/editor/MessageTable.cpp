/*
 * Holds the message texts as two tables in the text format that juce::LocalisedStrings parses, and
 * installs them as the process-wide translation mappings. installMessageTables() parses the
 * product table, merges the framework table into it through addFrameworkMessages() and gives the
 * result to JUCE, where juce::translate finds it. This has to happen before the first lookup:
 * without a mapping, juce::translate returns the key itself, and a dialog would show "no_lib_h" as
 * its heading.
 */
#include "gui/editor/MessageTable.h"

namespace Tarq
{
// Keys come in pairs here, "_h" for the heading and "_b" for the body, so a new message needs
// both. Names in braces, such as {name} or {exp}, are returned as they stand; the code that shows
// the message has to fill them in, so renaming one means changing that code as well.
juce::String getProductMessageTable()
{
    // The literal is raw so that \n and \" reach JUCE's parser as two characters each, and the
    // parser turns them into a line break and a quote. A real line break inside a value would end
    // the entry, because the parser works line by line. Lines that do not start with a quote, like
    // the empty first one, add no entry.
    return R"TXT(
"no_lib_h" = "No library found"
"no_lib_b" = "The library for Orvel isn't installed.\n\nPlease use the *Tarq Cloud* app to install it."
"settings_unreadable_h" = "Settings reset"
"settings_unreadable_b" = "Orvel could not read *{name}* and starts with its default settings.\n\nThe unreadable file was kept as *{kept}*."
"plb_delete_h" = "Delete preset"
"plb_delete_b" = "Are you sure you want to delete the preset\n*{name}*?"
"plb_delete_sample_h" = "Delete sample"
"plb_delete_sample_b" = "Are you sure you want to delete the sample\n*{name}*?"
"plb_rename_error_h" = "Rename preset"
"plb_rename_error_b" = "Preset names can not be empty and can not contain any of the following characters:\n\n\" , ; : < > * ^ | ? \ /"
"plb_rename_exists_h" = "Rename preset"
"plb_rename_exists_b" = "A preset named *{name}* already exists.\n\nPlease choose another name."
"update_needed_h" = "Update needed"
"update_needed_b" = "Orvel must be updated to use the preset *{name}*!\n\nThere will be *no sound*!\n\nPlease use the *Tarq Cloud* app to update Orvel."
"out_of_memory_h" = "Out of memory"
"out_of_memory_b" = "There is not enough free memory to load the preset *{name}*!\n\nThere will be *no sound*!\n\nPlease close all unneccessary apps or upgrade your computer."
"missing_usersample_h" = "Unknown sample"
"missing_usersample_b" = "The user sample for the preset *{name}* is missing!\n\nThere will be *no sound*!\n\nPlease re-import *{smp}*."
"unknown_expansion_h" = "Unknown expansion"
"unknown_expansion_b" = "The expansion for the preset *{name}* is not installed!\n\nThere will be *no sound*!\n\nPlease reinstall third party expansion *{exp}*."
"missing_expansion_h" = "Missing expansion"
"missing_expansion_b" = "The expansion for the preset *{name}* is not installed!\n\nThere will be *no sound*!\n\nPlease use the *Tarq Cloud* app to install *{exp}*."
"file_missing_h" = "File missing"
"file_missing_b" = "A file for the preset *{name}* is missing!\n\nThere will be *no sound*!\n\nPlease use the *Tarq Cloud* app to verify and repair your installed expansions."
"file_missing_exp_h" = "File missing"
"file_missing_exp_b" = "A file for the preset *{name}* is missing!\n\nThere will be *no sound*!\n\nPlease use the *Tarq Cloud* app to verify and repair *{exp}*."
"file_corrupt_h" = "File corrupt"
"file_corrupt_b" = "A file for the preset *{name}* is corrupt!\n\nThere will be *no sound*!\n\nPlease use the *Tarq Cloud* app to verify and repair your installed expansions."
"fx_unknown_format_h" = "Load FX error"
"fx_unknown_format_b" = "The FX preset *{name}* has an unknown or invalid format!"
"fx_load_error_h" = "Load FX error"
"fx_load_error_b" = "The preset *{name}* could not be loaded!"
"fx_save_error_h" = "Save preset error"
"fx_save_error_b" = "The preset could not be saved!"
"tg_old_format_h" = "Load trancegate preset"
"tg_old_format_b" = "The trancegate preset *{name}* was created using an old version of Orvel 2.\n\nPlease re-save using the latest version of Orvel 2 to be able to import it into Orvel 5!"
"tg_unknown_format_h" = "Load preset error"
"tg_unknown_format_b" = "The trancegate preset *{name}* has an unknown or invalid format!"
"tg_load_error_h" = "Load preset error"
"tg_load_error_b" = "The preset *{name}* could not be loaded!"
"tg_save_error_h" = "Save preset error"
"tg_save_error_b" = "The preset could not be saved!"
"arp_old_format_h" = "Load arpeggiator preset"
"arp_old_format_b" = "The arpeggiator preset *{name}* was created using a very old version of Orvel 2.\n\nPlease re-save using the latest version of Orvel 2 to be able to load it into Orvel 5!"
"arp_unknown_format_h" = "Load preset error"
"arp_unknown_format_b" = "The arpeggiator preset *{name}* has an unknown or invalid format!"
"arp_load_error_h" = "Load preset error"
"arp_load_error_b" = "The preset *{name}* could not be loaded!"
"arp_save_error_h" = "Save preset error"
"arp_save_error_b" = "The preset could not be saved!"
"future_format_ver_min_h" = "Future preset"
"future_format_ver_min_b" = "The preset *{name}* requires *{plugin}* *{ver}* or later and can not be loaded!\n\nYou are currently using version *{cur}*, please run the cloud app to download the lastest update."
"future_format_ver_maj_h" = "Future preset"
"future_format_ver_maj_b" = "The preset *{name}* requires *{plugin}* *{ver}* or later and can not be loaded!\n\nYou are currently using *{plugin}* *{majorVer}*, please purchase the upgrade to *{plugin}* *{mostRecent}* to use this preset."
)TXT";
}

// No key of this table occurs in the product table, which lets both share one mapping. Some
// entries hold a set of button labels with bars between them: "Cancel | Delete" names two buttons
// and "crashreport_button" four. The order of the labels is part of the value, so swapping them
// changes which button comes first.
juce::String getFrameworkMessageTable()
{
    return R"TXT(
"button_ok" = "OK"
"button_delete" = "Cancel | Delete"
"menu_delete" = "Delete"
"menu_delete_elip" = "Delete..."
"menu_rename" = "Rename..."
"lib_folder_new_bookmarks" = "Create new bookmark folder"
"lib_folder_rename" = "Rename bookmark folder"
"lib_folder_fav" = "Add to favorites"
"lib_folder_unfav" = "Remove from favorites"
"lib_delete_h" = "Delete preset"
"lib_delete_b" = "Are you sure you want to delete the preset\n*{name}* from *{folder}*?"
"lib_exp_clear" = "Clear History"
"lib_exp_new" = "New Folder"
"lib_exp_new_exp" = "New Expansion"
"lib_exp_import" = "Import Expansion..."
"lib_exp_rename" = "Rename..."
"prs_overwrite_h" = "Overwrite preset"
"prs_overwrite_b" = "Are you sure you want to overwrite the preset\n*{name}*?"
"button_overwrite" = "Cancel | Overwrite"
"plugin_out_of_date_h" = "Plugin install error"
"plugin_out_of_date_b" = "The version of {plugin} found by your DAW is not the latest version installed by Tarq Cloud. Ensure the your DAW is scanning the correct plugin folder."
"corrupted_h" = "Corrupted preset"
"corrupted_b" = "The preset *{name}* contains corrupted data and can not be loaded!"
"future_format_h" = "Future preset"
"future_format_b" = "The preset *{name}* is for a future version of {plugin} and can not be loaded!"
"user_folder_access_h" = "Write error"
"user_folder_access_b" = "{plugin} does not have write access to *{file}*.\n\nPlease fix file permissions and restart {plugin}."
"update_available_h" = "Update available"
"update_available_b" = "There is an update for {plugin} available [ *version {version}* ].\n\nPlease close *{host}* and use the *Tarq Cloud* app to update {plugin}."
"crashreport_h" = "Upload crash report"
"crashreport_b" = "A crash report from your DAW has been found that was potentially caused by {plugin}. Would you like to anonymously share this crash report with Tarq so it can be analyzed?\n\nIf you are experiencing regular crashes, please contact support for assistance."
"crashreport_button" = "Never | No | Yes | Always"
)TXT";
}

// If a key is in both tables, the text added here replaces the one already in the target. Whether
// later lookups ignore case depends on how the target was made, not on the flag given to the
// temporary table below.
void addFrameworkMessages(juce::LocalisedStrings& target)
{
    juce::LocalisedStrings framework(getFrameworkMessageTable(), true);
    // The entries are copied, so the temporary table may go at the end of the function. JUCE
    // expects both sides to name the same language; neither table names one, so they agree.
    target.addStrings(framework);
}

// The first call in a process with no mapping returns true. Later calls find that mapping, return
// false and parse nothing.
bool installMessageTables()
{
    // Created once per process; the framework owns the mapping from then on.
    static juce::CriticalSection lock;
    // Makes the check and the installation one step. Without the lock, two threads could both find
    // no mapping, and the second table would replace and delete the first while it might be in
    // use.
    const juce::ScopedLock guard(lock);
    // A mapping set by other code in the process counts too: it stays, and these texts are not
    // added to it.
    if (juce::LocalisedStrings::getCurrentMappings() != nullptr) return false;
    auto* table = new juce::LocalisedStrings(getProductMessageTable(), true);
    // Merged before the table is handed over, so no lookup can meet a mapping that lacks the
    // framework texts.
    addFrameworkMessages(*table);
    juce::LocalisedStrings::setCurrentMappings(table);
    return true;
}
} // namespace Tarq
