// The undo list both work-mode models share: whole-model copies, newest
// first, at most ten, one step of undo at a time.
#include <gtest/gtest.h>

#include "KVProDialogModel.h"
#include "KVWizardDialogModel.h"
#include "ScopedTestHome.h"

namespace {

// One observable setting of each model, changed the way its controller does.
struct ProTraits {
    using Model = KVProDialogModel;
    static void Set(Model& m, int v) { m.setToneBrightness(v); }
    static int Get(const Model& m) { return m.mCurrentPreviewData.mToneData.mBrightness; }
};

struct WizardTraits {
    using Model = KVWizardDialogModel;
    static void Set(Model& m, int v) { m.SetCurrentStepKey(v); }
    // The tests never change the step, so they rely on SetCurrentStepKey() writing slot 0 of a new
    // model.
    static int Get(const Model& m) { return static_cast<int>(m.stepKeys[0]); }
};

template <class Traits>
class ModelUndo : public ::testing::Test {
protected:
    using Model = typename Traits::Model;
    ScopedTestHome home;
    Model model;
};

using ModelKinds = ::testing::Types<ProTraits, WizardTraits>;
TYPED_TEST_SUITE(ModelUndo, ModelKinds);

TYPED_TEST(ModelUndo, OneStepCanBeUndoneAndRedone)
{
    // The fixture is a template that depends on TypeParam, so its members are only found through
    // this->.
    auto& model = this->model;
    TypeParam::Set(model, 1);
    // Leaves exactly one entry in the list, the state just set, which is why neither direction can
    // move yet.
    model.LoadPersistentValues();
    EXPECT_FALSE(model.Undo()) << "a single entry has nothing before it";
    EXPECT_FALSE(model.Redo());

    TypeParam::Set(model, 2);
    model.PushModel();
    EXPECT_TRUE(model.Undo());
    EXPECT_EQ(TypeParam::Get(model), 1);
    EXPECT_FALSE(model.Undo()) << "only from the newest entry";
    EXPECT_TRUE(model.Redo());
    EXPECT_EQ(TypeParam::Get(model), 2);
    EXPECT_FALSE(model.Redo());
    // Toggles between the two newest states: it undoes when the newest is current and redoes when
    // it has been undone.
    EXPECT_TRUE(model.UndoRedo());
    EXPECT_EQ(TypeParam::Get(model), 1);
    EXPECT_TRUE(model.UndoRedo());
    EXPECT_EQ(TypeParam::Get(model), 2);
}

TYPED_TEST(ModelUndo, APushAfterUndoDropsTheUndoneEntry)
{
    auto& model = this->model;
    TypeParam::Set(model, 1);
    model.PushModel();
    TypeParam::Set(model, 2);
    model.PushModel();
    ASSERT_TRUE(model.Undo());
    TypeParam::Set(model, 3);
    model.PushModel();
    // The list now holds 3 and 1. Had the undone 2 stayed, the count would be 3 and the next undo
    // would bring back 2.
    EXPECT_EQ(model.undoCount(), 2u);
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(TypeParam::Get(model), 1);
}

TYPED_TEST(ModelUndo, ElevenPushesKeepTheTenNewest)
{
    auto& model = this->model;
    for (int n = 1; n <= 11; ++n) {
        TypeParam::Set(model, n);
        model.PushModel();
    }
    EXPECT_EQ(model.undoCount(), 10u);
    ASSERT_NE(model.GetUndoRedoModel(9), nullptr);
    // Index 0 is the newest entry, so after eleven pushes indexes 0 to 9 hold the values 11 down
    // to 2. Indexes outside that range give null.
    EXPECT_EQ(TypeParam::Get(*model.GetUndoRedoModel(9)), 2) << "the first state is gone";
    EXPECT_EQ(TypeParam::Get(*model.GetUndoRedoModel(0)), 11);
    EXPECT_EQ(model.GetUndoRedoModel(10), nullptr);
    EXPECT_EQ(model.GetUndoRedoModel(-1), nullptr);
}

} // namespace
