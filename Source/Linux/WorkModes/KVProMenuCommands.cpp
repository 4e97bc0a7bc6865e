/*
 * Ties each short menu code to a kind of work and, where it has one, a message number. kEdit rows
 * carry -1 in place of a message and name their edit action in the fourth value; kModePane rows
 * use that value for a number from 0 to 3. KVProMenuCommandOf searches this table, and
 * KVProMenuFile separately picks the menu to load from the host version.
 */
#include "KVProMenuCommands.h"

#include "KVProMessages.h"

namespace {

using W = KVProMenuWork;

// clang-format off
const KVProMenuCommand kCommands[] = {
    {"abou", W::kPost, kMsgAbout}, {"pref", W::kPost, kMsgPreferences},
    {"ok", W::kApply, kMsgOK}, {"clos", W::kCancel},
    {"undo", W::kUndoRedo, kMsgUndoRedo}, {"save", W::kSavePreset, kMsgSavePreset},
    {"cut", W::kEdit, -1, kEditCut}, {"copy", W::kEdit, -1, kEditCopy},
    {"past", W::kEdit, -1, kEditPaste}, {"clea", W::kEdit, -1, kEditDelete},
    {"sall", W::kEdit, -1, kEditSelectAll}, {"ahlp", W::kPost, kMsgHelp},
    {"Bach", W::kBatch, kMsgBatch}, {"ShPF", W::kPost, kMsgShowPresetsFolder},
    {"Fpol", W::kPost, kMsgFindPresetOnline}, {"RstA", W::kPost, kMsgResetAll},
    {"Zin", W::kPost, kMsgZoomIn}, {"Zout", W::kPost, kMsgZoomOut},
    {"Fit", W::kPost, kMsgFitToScreen}, {"APix", W::kPost, kMsgActualPixels},
    {"SMRg", W::kPost, 34}, {"SMBk", W::kPost, 35}, {"SMWt", W::kPost, 36}, {"SMGr", W::kPost, 37},
    {"1img", W::kPost, kMsgSingleImageMode}, {"SbSH", W::kPost, kMsgSideBySideHorizMode},
    {"SbSV", W::kPost, kMsgSideBySideVertMode}, {"SplH", W::kPost, kMsgSplitHorizMode},
    {"SplV", W::kPost, kMsgSplitVertMode}, {"Prvw", W::kPost, kMsgTogglePreview},
    {"Pnel", W::kNavigator}, {"Pres", W::kPresetsPane},
    {"Inst", W::kInstructions, 45}, {"Tone", W::kModePane, 46, 0},
    {"Colo", W::kModePane, 47, 1}, {"Skin", W::kModePane, 48, 2},
    {"Deta", W::kModePane, 49, 3}, {"Wizd", W::kWizard, kMsgWizardMode},
    {"Pro", W::kPost, 88}, {"Mode", W::kPost, 88}, {"ViMd", W::kPost, 88},
    {"Welc", W::kPost, kMsgShowWelcome}, {"GStr", W::kPost, kMsgGettingStarted},
    {"Advc", W::kPost, kMsgAdvancedTechniques}, {"VATu", W::kPost, kMsgAllTutorials},
    {"DsIn", W::kPost, kMsgDescriptionInspector}, {"Cupd", W::kPost, kMsgCheckForUpdates},
    {"Lakv", W::kPost, 51}, {"UsWz", W::kPost, 52}, {"UsTC", W::kPost, 53}, {"UsCC", W::kPost, 54},
    {"UsSC", W::kPost, 55}, {"UsDC", W::kPost, 56}, {"BcPr", W::kPost, 57}, {"UsPr", W::kPost, 58},
    {"UKvS", W::kPost, 59}, {"LrUs", W::kPost, 60}, {"ApUs", W::kPost, 61},
};
// clang-format on

std::string_view Trimmed(std::string_view code)
{
    // Codes may come padded with blanks: "cut " becomes "cut". Table codes must therefore not end
    // in a blank, or no lookup would find them.
    while (!code.empty() && code.back() == ' ')
        code.remove_suffix(1);
    return code;
}

} // namespace

std::optional<KVProMenuCommand> KVProMenuCommandOf(std::string_view code)
{
    const std::string_view wanted = Trimmed(code);
    // The comparison is exact, so "pro" does not find "Pro". An empty or blank code matches no row
    // and gives nullopt.
    for (const KVProMenuCommand& command : kCommands)
        if (command.code == wanted)
            return command;
    return std::nullopt;
}

const char* KVProMenuFile(int packedHostVersion)
{
    // The limit itself belongs to the second menu: 0xBFF gives "KVProCarbonMenu", 0xC00 gives
    // "KVProCocoaMenu".
    return packedHostVersion < 0xC00 ? "KVProCarbonMenu" : "KVProCocoaMenu";
}
