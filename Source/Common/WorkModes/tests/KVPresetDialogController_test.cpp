// The preset and create-category dialogs' logic against a presets folder
// of the test's own, through their headless windows.
#include "KVPresetDialogController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "KVCreateCategoryDialogController.h"
#include "KVEntryName.h"
#include "KVPresetDialogHeadless.h"
#include "KVProDialogModel.h"
#include "ScopedTestHome.h"
#include "ZarvelScriptedDialogPresenter.h"

namespace {

using Step = KVPresetDialogHeadless::Step;
using CategoryStep = KVCreateCategoryDialogHeadless::Step;

// Builds one step of a scripted run: it types the name and ends that modal run with the given
// button, 1 for OK or 2 for cancel. The name is moved into the closure because the step runs
// later, after the argument is gone.
Step Enter(std::string name, int button = 1)
{
    return [name = std::move(name), button](KVPresetDialogHeadless& window) {
        window.fields[kPresetFieldName] = name;
        return button;
    };
}

// The same kind of step for the create-category window, whose only text is its name member.
CategoryStep Name(std::string name, int button = 1)
{
    return [name = std::move(name), button](KVCreateCategoryDialogHeadless& window) {
        window.name = name;
        return button;
    };
}

// Each test starts with one category, "Portraits", holding one preset, "Warm", which has neither
// creator nor description. The dialogs work on the model's own library, so tests can check their
// effect through library().
class PresetDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        library().LoadPresets();
        portraits = library().CreateCategory("Portraits");
        ASSERT_NE(portraits, nullptr);
        ASSERT_EQ(model.SavePreset(portraits, "Warm", nullptr, nullptr), 0);
    }
    KVPresetLibrary& library() { return model.PresetLibrary(); }
    bool Exists(const KVPresetCategory* category, const std::string& name)
    {
        return std::filesystem::exists(library().PresetPath(category, name));
    }
    // Runs the dialog; the window stays readable afterwards.
    void Run(KVPresetDialogMode mode, std::deque<Step> steps, KVPresetCategory* category = nullptr,
             const std::string* name = nullptr, std::deque<std::deque<CategoryStep>> categoryDialogs = {})
    {
        // Init takes ownership of the window, so a raw pointer is kept to reach it afterwards. The
        // copy into initial has to be made between Init and Run: earlier the window is not filled
        // in, and later the steps have changed it. Run is expected to return 1 whether the last
        // step pressed OK or cancelled.
        auto window = std::make_unique<KVPresetDialogHeadless>(std::move(steps));
        window->categoryDialogs = std::move(categoryDialogs);
        shown = window.get();
        controller = std::make_unique<KVPresetDialogController>(model, mode);
        EXPECT_EQ(controller->Init(std::move(window), category, name), 0);
        initial = *shown;
        EXPECT_EQ(controller->Run(), 1);
        shown = nullptr;
    }

    // Declared before the model, so the test home is in place when the model is constructed and
    // outlives it. In the same way the presenter outlives the scope that holds its address.
    ScopedTestHome home;
    ZarvelScriptedDialogPresenter presenter;
    ZarvelDialogPresenterScope scope{&presenter};
    KVProDialogModel model;
    KVPresetCategory* portraits = nullptr;
    std::unique_ptr<KVPresetDialogController> controller;
    // The window as Init left it (the window itself goes with the run).
    KVPresetDialogHeadless initial;
    // Valid only from the creation of the window until the controller's Run ends, then null again;
    // steps use the window reference they are given instead.
    KVPresetDialogHeadless* shown = nullptr;
};

TEST_F(PresetDialogTest, NewPresetStartsAsMyPresetInTheFirstCategoryAndSavesThere)
{
    Run(kPresetDialogAdd, {Enter("Cool")});
    EXPECT_EQ(initial.fields[kPresetFieldName], "My Preset");
    // Categories come first and the two fixed items after them, so an item's index is also its
    // category's index. With one category the items are 0, 1 and 2.
    EXPECT_EQ(initial.items, (std::vector<std::string>{"Portraits", KVPresetDialogHeadless::kNoCategoryItem,
                                                       KVPresetDialogHeadless::kNewCategoryItem}));
    EXPECT_EQ(initial.selected, 0);
    EXPECT_TRUE(initial.okEnabled);
    EXPECT_TRUE(Exists(portraits, "Cool"));
}

TEST_F(PresetDialogTest, RefusedNamesKeepTheDialogOpenWithTheirReason)
{
    // The last name is built with an explicit length of 3, because construction from a plain C
    // string would stop at the zero byte and test "a" instead.
    const std::string refused[] = {"", ".", "..", ".hidden", "a/b", std::string("a\0b", 3)};
    for (const std::string& name : refused) {
        int runs = 0;
        // This second step runs only if the first name was refused and the window was shown again,
        // so modalRuns is 2 here. Had the name been accepted, runs would stay 0 and the check
        // would fail.
        Run(kPresetDialogAdd, {Enter(name), [&](KVPresetDialogHeadless& window) {
                                   runs = window.modalRuns;
                                   return 2;
                               }});
        EXPECT_EQ(runs, 2) << name;
    }
    // The reason is shown while the dialog stays open.
    std::string shownReason;
    Run(kPresetDialogAdd, {Enter(".."), [&](KVPresetDialogHeadless& window) {
                               shownReason = window.errorText;
                               return 2;
                           }});
    EXPECT_EQ(shownReason, KVEntryNameMessage(kEntryNameDotted));
    EXPECT_FALSE(shownReason.empty());
    // "Warm" from the fixture is the one entry expected, so no refused name has left a file
    // behind.
    const auto entries = std::distance(std::filesystem::directory_iterator(library().Folder() + "/Portraits"),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1);
}

TEST_F(PresetDialogTest, AnExistingPresetIsReplacedOnlyAfterConsent)
{
    int runs = 0;
    std::string keptName;
    // The answers are used in order: the alternate answer to the first question returns to the
    // dialog, and the default answer to the second lets the preset be replaced.
    presenter.ScriptAnswer(kZarvelAnswerAlternate);
    presenter.ScriptAnswer(kZarvelAnswerDefault);
    Run(kPresetDialogAdd, {[&](KVPresetDialogHeadless& window) {
                               window.fields[kPresetFieldName] = "Warm";
                               window.fields[kPresetFieldDescription] = "second";
                               return 1;
                           },
                           [&](KVPresetDialogHeadless& window) {
                               ++runs;
                               keptName = window.fields[kPresetFieldName];
                               EXPECT_EQ(window.fields[kPresetFieldDescription], "second");
                               std::string author, description;
                               // Read between the two questions: the stored description is still
                               // empty, so declining has written nothing, while the window keeps
                               // the typed text.
                               EXPECT_EQ(library().GetMetadata(portraits, "Warm", author, description), 0);
                               EXPECT_EQ(description, "");
                               return 1;
                           }});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(keptName, "Warm");
    EXPECT_EQ(presenter.Questions().size(), 2u);
    std::string author, description;
    ASSERT_EQ(library().GetMetadata(portraits, "Warm", author, description), 0);
    EXPECT_EQ(description, "second");
}

TEST_F(PresetDialogTest, RenamingToItsOwnNameChangesNothingAndOntoAnotherAsks)
{
    ASSERT_EQ(model.SavePreset(portraits, "Cool", nullptr, nullptr), 0);
    const std::string warm = "Warm";
    Run(kPresetDialogRename, {Enter("Warm")}, portraits, &warm);
    EXPECT_TRUE(presenter.Questions().empty());
    EXPECT_TRUE(Exists(portraits, "Warm"));
    // Renaming leaves only the name open to change; the category, creator and description are
    // disabled.
    EXPECT_FALSE(initial.categoryEnabled);
    EXPECT_FALSE(initial.fieldsEnabled[kPresetFieldCreator]);
    EXPECT_FALSE(initial.fieldsEnabled[kPresetFieldDescription]);

    // Refused, then the user cancels.
    Run(kPresetDialogRename, {Enter("Cool"), Enter("Cool", 2)}, portraits, &warm);
    // No answer was scripted for this question, and the rename does not go through: the dialog
    // runs again and the second step cancels. "Warm" therefore still exists for the next run to
    // rename to "Hot".
    EXPECT_EQ(presenter.Questions().size(), 1u);
    EXPECT_TRUE(Exists(portraits, "Warm"));

    Run(kPresetDialogRename, {Enter("Hot")}, portraits, &warm);
    EXPECT_FALSE(Exists(portraits, "Warm"));
    EXPECT_TRUE(Exists(portraits, "Hot"));
}

TEST_F(PresetDialogTest, EditShowsTheTextsAndMovesWithTheEditedOnes)
{
    const std::string ann = "Ann";
    ASSERT_EQ(model.SavePreset(portraits, "Cool", &ann, nullptr), 0);
    KVPresetCategory* landscapes = library().CreateCategory("Landscapes");
    ASSERT_NE(landscapes, nullptr);
    const std::string cool = "Cool";
    // The item is looked up by its text, so the test does not depend on where the new category
    // stands in the pop-up. The creator field is left alone, and "Ann" must still survive the
    // move.
    Run(kPresetDialogEdit, {[&](KVPresetDialogHeadless& window) {
            window.Choose(
                int(std::find(window.items.begin(), window.items.end(), "Landscapes") - window.items.begin()));
            window.fields[kPresetFieldDescription] = "evening light";
            return 1;
        }},
        portraits, &cool);
    EXPECT_EQ(initial.fields[kPresetFieldName], "Cool");
    EXPECT_EQ(initial.fields[kPresetFieldCreator], "Ann");
    EXPECT_EQ(initial.items[std::size_t(initial.selected)], "Portraits");
    EXPECT_FALSE(initial.title.empty());
    // Editing with another category chosen moves the preset: it is gone from the old category and
    // found, with both texts, in the new one.
    EXPECT_FALSE(Exists(portraits, "Cool"));
    std::string author, description;
    ASSERT_EQ(library().GetMetadata(landscapes, "Cool", author, description), 0);
    EXPECT_EQ(author, "Ann");
    EXPECT_EQ(description, "evening light");
}

TEST_F(PresetDialogTest, TheCategoryPopUpKeepsToCategoriesAndCreatesNewOnes)
{
    std::vector<std::string> items;
    int selected = -1;
    std::string refusal;
    Run(kPresetDialogAdd, {[&](KVPresetDialogHeadless& window) {
            window.Choose(1); // the non-category item
            EXPECT_EQ(window.selected, 0);
            window.Choose(2); // cancelled
            EXPECT_EQ(window.selected, 0);
            // The last item opens the create dialog again. Scripted category dialogs are used in
            // order, so the cancelled one served the earlier choice and this one gets the second
            // script.
            window.Choose(window.categoryItemCount() - 1); // "Portraits" refused, then "Night"
            items = window.items;
            selected = window.selected;
            window.fields[kPresetFieldName] = "Stars";
            return 1;
        }},
        nullptr, nullptr, {{Name("x", 2)}, {Name("Portraits"), [&](KVCreateCategoryDialogHeadless& window) {
                                                // Runs because "Portraits" already exists; the
                                                // window still shows the reason for that refusal
                                                // when this step reads it.
                                                refusal = window.errorText;
                                                window.name = "Night";
                                                return 1;
                                            }}});
    EXPECT_EQ(items, (std::vector<std::string>{"Portraits", "Night", KVPresetDialogHeadless::kNoCategoryItem,
                                               KVPresetDialogHeadless::kNewCategoryItem}));
    // "Night" is listed after "Portraits" and becomes the selection, so the preset saved by OK
    // goes into it.
    EXPECT_EQ(selected, 1);
    EXPECT_FALSE(refusal.empty());
    KVPresetCategory* night = library().FindCategory("Night");
    ASSERT_NE(night, nullptr);
    EXPECT_TRUE(Exists(night, "Stars"));
}

TEST(CreateCategoryDialog, RefusesBadAndExistingNamesAndTakesAGoodOne)
{
    ScopedTestHome home;
    KVPresetLibrary library;
    library.LoadPresets();
    ASSERT_NE(library.CreateCategory("Portraits"), nullptr);
    const std::string refused[] = {"", ".", "..", ".git", "a/b", "Portraits"};
    std::deque<CategoryStep> steps;
    for (const std::string& name : refused)
        steps.push_back(Name(name));
    // Starts at -1, so a final step that never ran cannot be mistaken for one that saw no
    // refusals.
    int refusals = -1;
    steps.push_back([&](KVCreateCategoryDialogHeadless& window) {
        refusals = window.refusals;
        window.name = "Night";
        return 1;
    });
    auto window = std::make_unique<KVCreateCategoryDialogHeadless>(std::move(steps));
    // Moving the unique_ptr hands over ownership but leaves the window where it is, so this
    // reference still works after Init.
    KVCreateCategoryDialogHeadless& shown = *window;
    KVCreateCategoryDialogController dialog(library);
    ASSERT_EQ(dialog.Init(std::move(window)), 0);
    EXPECT_EQ(shown.refusals, 0);
    // Before Run nothing is answered.
    EXPECT_EQ(dialog.HandleMessage(74, 0, 0), 0);
    EXPECT_EQ(dialog.Run(), KVCreateCategoryDialogController::kCreated);
    EXPECT_EQ(dialog.Name(), "Night");
    // One refusal for each of the six bad names, counted by the extra step before it types a good
    // one.
    EXPECT_EQ(refusals, 6);
}

TEST_F(PresetDialogTest, WithoutCategoriesOKWaitsForANewOne)
{
    ASSERT_EQ(library().DeleteCategory(portraits), 0);
    // Both flags start opposite to the expected values, so the test fails if the step never runs.
    // With the only category deleted, OK stays disabled until choosing the last item has created
    // "Night".
    bool okBefore = true, okAfter = false;
    Run(kPresetDialogAdd, {[&](KVPresetDialogHeadless& window) {
            okBefore = window.okEnabled;
            window.Choose(window.categoryItemCount() - 1);
            okAfter = window.okEnabled;
            return 1;
        }},
        nullptr, nullptr, {{Name("Night")}});
    EXPECT_FALSE(okBefore);
    EXPECT_TRUE(okAfter);
    // The step never touches the name field, so the preset is saved under the default name.
    EXPECT_TRUE(Exists(library().FindCategory("Night"), "My Preset"));
}

// count times 'n', then the tail.
std::string Ns(std::size_t count, std::string_view tail = {})
{
    std::string text(count, 'n');
    text.append(tail);
    return text;
}

// typed and insertion are the field's text and insertion point after a keystroke or paste; kept
// and keptInsertion are what must remain once the limit is applied. The answer is 1 when the text
// was cut and 0 when it stands. All sizes are in bytes.
struct LimitCase {
    const char* what;
    KVPresetField field;
    std::string typed;
    std::size_t insertion;
    std::string kept;
    std::size_t keptInsertion;
    long answer;
};

TEST_F(PresetDialogTest, FieldsAreHeldToTheirByteLimits)
{
    // The name and creator hold 32 bytes, the description 200. Thirty bytes plus ten pasted make
    // 40, of which the first two pasted bytes fit. The "ü" takes two bytes, so after 31 others it
    // would end at 33; it is dropped whole, leaving 31, rather than split.
    const LimitCase cases[] = {
        {"32 bytes of name fit", kPresetFieldName, Ns(32), 32, Ns(32), 32, 0},
        {"33rd byte of the name", kPresetFieldName, Ns(32, "x"), 33, Ns(32), 32, 1},
        {"ten pasted into thirty", kPresetFieldName, Ns(30, "0123456789"), 40, Ns(30, "01"), 32, 1},
        {"multi-byte crossing the creator's limit", kPresetFieldCreator, Ns(31, "ü"), 33, Ns(31), 31, 1},
        {"200 bytes of description fit", kPresetFieldDescription, Ns(200), 200, Ns(200), 200, 0},
        {"201st byte of the description", kPresetFieldDescription, Ns(200, "x"), 201, Ns(200), 200, 1},
    };
    for (const LimitCase& c : cases) {
        Run(kPresetDialogAdd, {[&](KVPresetDialogHeadless& window) {
                EXPECT_EQ(window.Type(c.field, c.typed, c.insertion), c.answer) << c.what;
                EXPECT_EQ(window.fields[c.field], c.kept) << c.what;
                EXPECT_EQ(window.insertions[c.field], c.keptInsertion) << c.what;
                // Cancelling saves nothing, so every case starts from the same library.
                return 2;
            }});
    }
}

} // namespace
