// What the host keeps of a reference beyond the element it acts on, and
// the items that carry files and host texts.

#include <gtest/gtest.h>

#include "ActionControlSuite.h"
#include "ActionDescriptor.h"
#include "DescriptorCodec.h"
#include "ZStringSuite.h"
#include "support/SuiteFixtures.h"

namespace {

TEST(ActionReferenceElements, EveryPutIsKeptInOrderWhileTheLastOneActs)
{
    // Three puts go into one reference. desiredClass follows the last of them, classDocument,
    // while GetForm below answers formProperty, the form of the first.
    const PSActionReferenceProcs& r = ActionReferenceSuite::Procs();
    PIActionReference reference = nullptr;
    ASSERT_EQ(r.Make(&reference), kSPNoError);
    EXPECT_EQ(r.PutProperty(reference, classProperty, ZarvelFourCC("LyrI")), kSPNoError);
    EXPECT_EQ(r.PutName(reference, classLayer, "Sky"), kSPNoError);
    EXPECT_EQ(r.PutEnumerated(reference, classDocument, typeOrdinal, enumTarget), kSPNoError);
    ASSERT_EQ(reference->elements.size(), 3u);
    EXPECT_EQ(reference->elements[0], (ActionReferenceElement{classProperty, formProperty, 0, ZarvelFourCC("LyrI"), {}}));
    EXPECT_EQ(reference->elements[1], (ActionReferenceElement{classLayer, formName, 0, 0, "Sky"}));
    EXPECT_EQ(reference->elements[2].form, formEnumerated);
    EXPECT_EQ(reference->desiredClass, classDocument);
    DescriptorFormID form = 0;
    EXPECT_EQ(r.GetForm(reference, &form), kSPNoError);
    EXPECT_EQ(form, formProperty);
    // A null name is refused with kActionFailed instead of being stored as an empty one.
    EXPECT_EQ(r.PutName(reference, classLayer, nullptr), kActionFailed);
    EXPECT_EQ(r.Free(reference), kSPNoError);
}

TEST(ActionReferenceElements, AliasesRoundTripAsCopiesAndThroughTheCodec)
{
    const PSActionDescriptorProcs& d = ActionDescriptorSuite::Procs();
    const std::string path = "/home/someone/Pictures/photo.tif";
    // The alias is a plain handle holding the path's bytes, with no terminating NUL, so the
    // comparison below is by exact length.
    ScopedHandle alias(HostHandles::NewWithBytes(reinterpret_cast<const uint8_t*>(path.data()), path.size()));
    ScopedDescriptor descriptor;
    EXPECT_EQ(d.PutAlias(descriptor.get(), keyPath, alias.get()), kSPNoError);
    ScopedHandle back;
    EXPECT_EQ(d.GetAlias(descriptor.get(), keyPath, back.out()), kSPNoError);
    // GetAlias has to hand out a handle of its own: both ScopedHandles dispose of theirs, and a
    // shared one would be released twice.
    EXPECT_NE(back.get(), alias.get());
    EXPECT_EQ(back.Bytes(), std::vector<uint8_t>(path.begin(), path.end()));

    const std::vector<uint8_t> bytes = DescriptorCodec::Serialise(*descriptor.get());
    std::unique_ptr<ActionDescriptorRecord> parsed;
    ASSERT_EQ(DescriptorCodec::Parse(bytes.data(), bytes.size(), parsed), kSPNoError);
    // Equality after serialising and parsing shows that the codec carries the alias item too, not
    // just the suite's put and get.
    EXPECT_TRUE(parsed->IsEqual(*descriptor.get()));
    EXPECT_EQ(d.PutAlias(descriptor.get(), keyPath, nullptr), kActionFailed);
}

TEST(ActionReferenceElements, ZStringsArePutAsTheirText)
{
    const PSActionDescriptorProcs& d = ActionDescriptorSuite::Procs();
    ASZString text = ZStringSuite::Make("Hintergrund");
    ScopedDescriptor descriptor;
    EXPECT_EQ(d.PutZString(descriptor.get(), ZarvelFourCC("Nm  "), text), kSPNoError);
    char out[32] = {};
    // GetString reads what PutZString stored, so the item is ordinary text under its key and needs
    // no separate getter.
    EXPECT_EQ(d.GetString(descriptor.get(), ZarvelFourCC("Nm  "), out, sizeof out), kSPNoError);
    EXPECT_STREQ(out, "Hintergrund");
    EXPECT_EQ(ZStringSuite::Procs().Release(text), kSPNoError);
}

TEST(ActionReferenceElements, HostStringIDsTurnBackIntoTheirText)
{
    const PSActionControlProcs& c = ActionControlSuite::Procs();
    DescriptorTypeID id = 0;
    ASSERT_EQ(c.StringIDToTypeID("scaleStyles", &id), kSPNoError);
    // An ID made for a string must not collide with an event constant the host already uses.
    EXPECT_NE(id, eventRasterizeLayer);
    char text[32] = {};
    EXPECT_EQ(c.TypeIDToStringID(id, text, sizeof text), kSPNoError);
    EXPECT_STREQ(text, "scaleStyles");
    // The text needs 12 bytes, 11 characters and the NUL; a size of 5 fails rather than returning
    // a shortened text.
    EXPECT_EQ(c.TypeIDToStringID(id, text, 5), kActionFailed);
    // A four-character code that was not made from a string has no text to return.
    EXPECT_EQ(c.TypeIDToStringID(ZarvelFourCC("Lyr "), text, sizeof text), kActionFailed);
}

}  // namespace
