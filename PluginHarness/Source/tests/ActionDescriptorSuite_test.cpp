/*
 * Exercises the descriptor procedures through their record, the way a plug-in reaches them. Tests
 * build descriptors with the put procedures, then read them back through the getters, the type
 * query, the key order and the comparison. The rules they fix are one item for a key, no
 * conversion between types, and copies of objects both in and out. Out variables mostly start at a
 * value the expected answer differs from, so a procedure that succeeds without writing is noticed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "ZStringSuite.h"
#include "support/SuiteFixtures.h"

namespace {

constexpr DescriptorKeyID kKey = ZarvelFourCC("kKey");
constexpr DescriptorKeyID kOther = ZarvelFourCC("othr");

TEST(ActionDescriptorSuite, RecordHasTheProceduresInOrder)
{
    // The sizes fix the number of procedures at compile time. The loop below depends on the first
    // one, as it reads the record as an array of 48 pointers.
    static_assert(sizeof(PSActionDescriptorProcs) == 48 * sizeof(void*));
    static_assert(sizeof(PSActionReferenceProcs) == 19 * sizeof(void*));
    static_assert(sizeof(PSActionControlProcs) == 8 * sizeof(void*));
    for (size_t i = 0; i < 48; ++i)
        EXPECT_NE(reinterpret_cast<void* const*>(&Desc())[i], nullptr) << i;
}

// One put per item type, then the getter of that type, the type code and
// a getter of another type on the same key.
struct TypeCase {
    const char* name;
    DescriptorTypeID type;
    std::function<SPErr(PIActionDescriptor)> put;
    std::function<bool(PIActionDescriptor)> readsBack;
};

TEST(ActionDescriptorSuite, EachTypeReadsBackOnlyThroughItsOwnGetter)
{
    // The reference, the inner descriptor and the bytes are captured by reference in the cases
    // below, so they have to live until the loop is done.
    PIActionReference reference = nullptr;
    ASSERT_EQ(Ref().Make(&reference), kSPNoError);
    ASSERT_EQ(Ref().PutEnumerated(reference, classDocument, typeOrdinal, enumTarget), kSPNoError);
    ScopedDescriptor inner;
    ASSERT_EQ(Desc().PutInteger(inner.get(), kOther, 7), kSPNoError);
    uint8_t bytes[] = {1, 2, 3};

    const TypeCase cases[] = {
        {"long", typeInteger, [](auto d) { return Desc().PutInteger(d, kKey, -5); },
         [](auto d) {
             // Starts at 0, so a getter that answers success without storing -5 fails the case.
             int32_t v = 0;
             return Desc().GetInteger(d, kKey, &v) == 0 && v == -5;
         }},
        {"sing", typeFloat, [](auto d) { return Desc().PutFloat(d, kKey, 2.5); },
         [](auto d) {
             // 2.5, like 10.5 in the next case, is exact in binary, so comparing with == is sound.
             double v = 0;
             return Desc().GetFloat(d, kKey, &v) == 0 && v == 2.5;
         }},
        {"UntF", typeUnitFloat, [](auto d) { return Desc().PutUnitFloat(d, kKey, unitPixels, 10.5); },
         [](auto d) {
             DescriptorUnitID u = 0;
             double v = 0;
             return Desc().GetUnitFloat(d, kKey, &u, &v) == 0 && u == unitPixels && v == 10.5;
         }},
        {"TEXT", typeChar, [](auto d) { return Desc().PutString(d, kKey, "abc"); },
         [](auto d) {
             char text[8];
             uint32_t length = 0;
             // The length leaves out the terminator: 3 for "abc", which takes 4 bytes of the
             // buffer.
             return Desc().GetString(d, kKey, text, sizeof text) == 0 && std::string(text) == "abc" &&
                    Desc().GetStringLength(d, kKey, &length) == 0 && length == 3;
         }},
        {"bool", typeBoolean, [](auto d) { return Desc().PutBoolean(d, kKey, true); },
         [](auto d) {
             Boolean v = 0;
             return Desc().GetBoolean(d, kKey, &v) == 0 && v;
         }},
        {"Objc", typeObject, [&](auto d) { return Desc().PutObject(d, kKey, classRectangle, inner.get()); },
         [](auto d) {
             DescriptorClassID c = 0;
             PIActionDescriptor o = nullptr;
             if (Desc().GetObject(d, kKey, &c, &o) != 0)
                 return false;
             ScopedDescriptor copy(o);
             int32_t v = 0;
             // The class alone would not show that the contents came along, so the 7 put into the
             // inner descriptor is read from the copy as well.
             return c == classRectangle && Desc().GetInteger(o, kOther, &v) == 0 && v == 7;
         }},
        {"GlbO", typeGlobalObject,
         [&](auto d) { return Desc().PutGlobalObject(d, kKey, classRectangle, inner.get()); },
         [](auto d) {
             DescriptorClassID c = 0;
             PIActionDescriptor o = nullptr;
             if (Desc().GetGlobalObject(d, kKey, &c, &o) != 0)
                 return false;
             ScopedDescriptor copy(o);
             return c == classRectangle;
         }},
        {"enum", typeEnumerated, [](auto d) { return Desc().PutEnumerated(d, kKey, typeOrdinal, enumTarget); },
         [](auto d) {
             DescriptorEnumTypeID t = 0;
             DescriptorEnumID v = 0;
             return Desc().GetEnumerated(d, kKey, &t, &v) == 0 && t == typeOrdinal && v == enumTarget;
         }},
        {"#Act", typeReference, [&](auto d) { return Desc().PutReference(d, kKey, reference); },
         [](auto d) {
             PIActionReference r = nullptr;
             DescriptorClassID c = 0;
             return Desc().GetReference(d, kKey, &r) == 0 && Ref().GetDesiredClass(r, &c) == 0 &&
                    c == classDocument;
         }},
        {"type", typeType, [](auto d) { return Desc().PutClass(d, kKey, classLayer); },
         [](auto d) {
             DescriptorClassID c = 0;
             return Desc().GetClass(d, kKey, &c) == 0 && c == classLayer;
         }},
        {"GlbC", typeGlobalClass, [](auto d) { return Desc().PutGlobalClass(d, kKey, classLayer); },
         [](auto d) {
             DescriptorClassID c = 0;
             return Desc().GetGlobalClass(d, kKey, &c) == 0 && c == classLayer;
         }},
        {"tdta", typeRawData, [&](auto d) { return Desc().PutData(d, kKey, sizeof bytes, bytes); },
         [](auto d) {
             int32_t length = 0;
             uint8_t out[3] = {};
             // The length is checked before the bytes are fetched, because GetData is given no
             // size and out holds just 3 bytes.
             return Desc().GetDataLength(d, kKey, &length) == 0 && length == 3 &&
                    Desc().GetData(d, kKey, out) == 0 && out[0] == 1 && out[2] == 3;
         }},
        {"comp", typeLargeInteger, [](auto d) { return Desc().PutInteger64(d, kKey, int64_t{1} << 40); },
         [](auto d) {
             // 1 << 40 needs more than 32 bits; cut to its low 32 bits it would read back as 0.
             int64_t v = 0;
             return Desc().GetInteger64(d, kKey, &v) == 0 && v == int64_t{1} << 40;
         }},
    };

    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh descriptor for each case, so an item of an earlier type cannot answer for a
        // later one.
        ScopedDescriptor d;
        ASSERT_EQ(c.put(d.get()), kSPNoError);
        EXPECT_TRUE(c.readsBack(d.get()));
        DescriptorTypeID type = 0;
        EXPECT_EQ(Desc().GetType(d.get(), kKey, &type), kSPNoError);
        EXPECT_EQ(type, c.type);
        // A getter of another type on the same key finds nothing.
        int32_t i = 0;
        int64_t big = 0;
        // GetInteger is the integer case's own getter, so that case asks the 64-bit one instead.
        // Together with the "comp" case this shows that integers are neither widened nor narrowed
        // between the two types.
        if (c.type == typeInteger)
            EXPECT_EQ(Desc().GetInteger64(d.get(), kKey, &big), kActionFailed);
        else
            EXPECT_EQ(Desc().GetInteger(d.get(), kKey, &i), kActionFailed);
    }
    EXPECT_EQ(Ref().Free(reference), kSPNoError);
}

TEST(ActionDescriptorSuite, PutReplacesTheItemWithTheSameKey)
{
    ScopedDescriptor d;
    ASSERT_EQ(Desc().PutInteger(d.get(), kKey, 1), kSPNoError);
    ASSERT_EQ(Desc().PutInteger(d.get(), kOther, 9), kSPNoError);
    // The second put on kKey overwrites in place: the value goes from 1 to 2, the count stays 2
    // and kKey is still at index 0. Had the item been removed and appended, index 0 would hold
    // kOther.
    ASSERT_EQ(Desc().PutInteger(d.get(), kKey, 2), kSPNoError);

    int32_t value = 0;
    uint32_t count = 0;
    EXPECT_EQ(Desc().GetInteger(d.get(), kKey, &value), kSPNoError);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(Desc().GetCount(d.get(), &count), kSPNoError);
    EXPECT_EQ(count, 2u);
    DescriptorKeyID first = 0;
    EXPECT_EQ(Desc().GetKey(d.get(), 0, &first), kSPNoError);
    EXPECT_EQ(first, kKey) << "the replaced item keeps its place";

    // Erasing the key leaves nothing of it behind.
    EXPECT_EQ(Desc().Erase(d.get(), kKey), kSPNoError);
    // Starts true, so HasKey has to write the false itself.
    Boolean has = 1;
    EXPECT_EQ(Desc().HasKey(d.get(), kKey, &has), kSPNoError);
    EXPECT_FALSE(has);
    EXPECT_EQ(Desc().Erase(d.get(), kKey), kActionFailed);
}

TEST(ActionDescriptorSuite, PutOfAnotherTypeReplacesTheType)
{
    ScopedDescriptor d;
    ASSERT_EQ(Desc().PutInteger(d.get(), kKey, 1), kSPNoError);
    // A key holds one item whatever its type, so the text takes the integer's place and the old
    // value can no longer be read.
    ASSERT_EQ(Desc().PutString(d.get(), kKey, "text"), kSPNoError);
    DescriptorTypeID type = 0;
    int32_t value = 0;
    EXPECT_EQ(Desc().GetType(d.get(), kKey, &type), kSPNoError);
    EXPECT_EQ(type, typeChar);
    EXPECT_EQ(Desc().GetInteger(d.get(), kKey, &value), kActionFailed);
}

TEST(ActionDescriptorSuite, FloatIsNotAUnitFloat)
{
    ScopedDescriptor d;
    ASSERT_EQ(Desc().PutFloat(d.get(), kKey, 1.0), kSPNoError);
    DescriptorUnitID unit = 0;
    double value = 0;
    EXPECT_EQ(Desc().GetUnitFloat(d.get(), kKey, &unit, &value), kActionFailed);
    DescriptorTypeID type = 0;
    EXPECT_EQ(Desc().GetType(d.get(), kKey, &type), kSPNoError);
    // Spelled as its four characters, not as typeFloat, so that the code itself is pinned.
    EXPECT_EQ(type, ZarvelFourCC("sing"));
}

TEST(ActionDescriptorSuite, GetStringIsTerminatedWithinTheCallersSize)
{
    struct Case {
        uint32_t size;
        const char* expected;
    };
    // The size counts the terminator, so a size n yields at most n - 1 characters: 3 gives "ab", 4
    // the whole text, and more changes nothing.
    const Case cases[] = {{1, ""}, {2, "a"}, {3, "ab"}, {4, "abc"}, {5, "abc"}, {64, "abc"}};
    ScopedDescriptor d;
    ASSERT_EQ(Desc().PutString(d.get(), kKey, "abc"), kSPNoError);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[80];
        // The fill makes a stray write visible. The buffer is larger than the largest size tried,
        // 64, so buffer[c.size] is always inside it.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(Desc().GetString(d.get(), kKey, buffer, c.size), kSPNoError);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(buffer[c.size], 'x') << "nothing written past the size";
    }
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // With size 0 there is no room even for the terminator, so the call fails and leaves the
    // buffer alone.
    EXPECT_EQ(Desc().GetString(d.get(), kKey, buffer, 0), kActionFailed);
    EXPECT_EQ(buffer[0], 'x');
    // A missing key also fails, but here the buffer has room and is emptied, so a caller that
    // ignores the code does not read stale text.
    EXPECT_EQ(Desc().GetString(d.get(), kOther, buffer, sizeof buffer), kActionFailed);
    EXPECT_STREQ(buffer, "") << "a missing text reads as empty";
}

TEST(ActionDescriptorSuite, GetKeyPastTheEndLeavesTheKey)
{
    ScopedDescriptor d;
    ASSERT_EQ(Desc().PutInteger(d.get(), kKey, 1), kSPNoError);
    ASSERT_EQ(Desc().PutInteger(d.get(), kOther, 2), kSPNoError);
    DescriptorKeyID key = 1234;
    // Index 5 of two items still answers success, and only the unchanged key tells. Callers have
    // to bound the index by GetCount.
    EXPECT_EQ(Desc().GetKey(d.get(), 5, &key), kSPNoError);
    EXPECT_EQ(key, 1234u);
    EXPECT_EQ(Desc().GetKey(d.get(), 1, &key), kSPNoError);
    EXPECT_EQ(key, kOther);
}

TEST(ActionDescriptorSuite, NullArgumentsAreRefused)
{
    Boolean has = 0;
    DescriptorKeyID key = 0;
    // HasKey and GetKey answer a null descriptor with a code of their own, while a put answers
    // kActionFailed and Free accepts null.
    EXPECT_EQ(Desc().HasKey(nullptr, kKey, &has), 21069);
    EXPECT_EQ(Desc().GetKey(nullptr, 0, &key), 21069);
    EXPECT_EQ(Desc().PutInteger(nullptr, kKey, 1), kActionFailed);
    EXPECT_EQ(Desc().Free(nullptr), kSPNoError);

    ScopedDescriptor d;
    EXPECT_EQ(Desc().PutString(d.get(), kKey, nullptr), kActionFailed);
    uint8_t byte = 0;
    // Each half of the pair is refused by itself: a length of 0 with a good pointer, then a null
    // pointer with a length of 1.
    EXPECT_EQ(Desc().PutData(d.get(), kKey, 0, &byte), kActionFailed);
    EXPECT_EQ(Desc().PutData(d.get(), kKey, 1, nullptr), kActionFailed);
    uint32_t count = 9;
    EXPECT_EQ(Desc().GetCount(d.get(), &count), kSPNoError);
    // The count of 0 shows that the refused puts left no empty item under the key.
    EXPECT_EQ(count, 0u);
}

TEST(ActionDescriptorSuite, UnofferedProceduresAnswerOne)
{
    ScopedDescriptor d;
    EXPECT_EQ(Desc().PutList(d.get(), kKey, nullptr), kActionFailed);
    EXPECT_EQ(Desc().PutAlias(d.get(), kKey, nullptr), kActionFailed);
    EXPECT_EQ(Desc().PutZString(d.get(), kKey, nullptr), kActionFailed);
    int32_t values[2] = {1, 2};
    // The arguments are well formed here, so the refusal does not hang on a null value as it might
    // in the calls above.
    EXPECT_EQ(Desc().PutIntegers(d.get(), kKey, 2, values), kActionFailed);
    uint32_t count = 1;
    EXPECT_EQ(Desc().GetCount(d.get(), &count), kSPNoError);
    EXPECT_EQ(count, 0u) << "nothing was stored";
}

TEST(ActionDescriptorSuite, ObjectsAreCopiedInAndOut)
{
    ScopedDescriptor inner;
    ASSERT_EQ(Desc().PutInteger(inner.get(), kOther, 1), kSPNoError);
    ScopedDescriptor outer;
    ASSERT_EQ(Desc().PutObject(outer.get(), kKey, classRectangle, inner.get()), kSPNoError);
    // Changing the source after the put must not reach the stored object, which keeps 1.
    ASSERT_EQ(Desc().PutInteger(inner.get(), kOther, 2), kSPNoError);  // after the put

    PIActionDescriptor got = nullptr;
    // The class may be left out by passing null when only the object is wanted.
    ASSERT_EQ(Desc().GetObject(outer.get(), kKey, nullptr, &got), kSPNoError);
    ScopedDescriptor copy(got);
    int32_t value = 0;
    EXPECT_EQ(Desc().GetInteger(copy.get(), kOther, &value), kSPNoError);
    EXPECT_EQ(value, 1);
    // The opposite direction: a change to the object handed out must not reach the stored one, so
    // the second GetObject still finds 1 and not 3.
    ASSERT_EQ(Desc().PutInteger(copy.get(), kOther, 3), kSPNoError);

    PIActionDescriptor again = nullptr;
    ASSERT_EQ(Desc().GetObject(outer.get(), kKey, nullptr, &again), kSPNoError);
    ScopedDescriptor second(again);
    EXPECT_EQ(Desc().GetInteger(second.get(), kOther, &value), kSPNoError);
    EXPECT_EQ(value, 1) << "the stored object is the descriptor's own";
}

TEST(ActionDescriptorSuite, IsEqualComparesKeysTypesAndValues)
{
    ScopedDescriptor a, b;
    Boolean equal = 0;
    EXPECT_EQ(Desc().IsEqual(a.get(), a.get(), &equal), kSPNoError);
    EXPECT_TRUE(equal);
    // A null second descriptor is a valid question with the answer false, not an error.
    EXPECT_EQ(Desc().IsEqual(a.get(), nullptr, &equal), kSPNoError);
    EXPECT_FALSE(equal);

    uint8_t bytes[] = {4, 5};
    // Both descriptors get the same three items in the same order, held in separate descriptors,
    // so equality cannot come from comparing handles.
    for (PIActionDescriptor d : {a.get(), b.get()}) {
        ASSERT_EQ(Desc().PutUnitFloat(d, kKey, unitPercent, 50.0), kSPNoError);
        ASSERT_EQ(Desc().PutData(d, kOther, sizeof bytes, bytes), kSPNoError);
        ASSERT_EQ(Desc().PutInteger64(d, keyGetImage, 77), kSPNoError);
    }
    EXPECT_EQ(Desc().IsEqual(a.get(), b.get(), &equal), kSPNoError);
    EXPECT_TRUE(equal) << "raw data and 64-bit integers compare by value";

    // Replaces 77 with 78 under the same key and type, so the value alone makes the two differ.
    ASSERT_EQ(Desc().PutInteger64(b.get(), keyGetImage, 78), kSPNoError);
    EXPECT_EQ(Desc().IsEqual(a.get(), b.get(), &equal), kSPNoError);
    EXPECT_FALSE(equal);
}

TEST(ActionDescriptorSuite, ZStringOfAText)
{
    ScopedDescriptor d;
    ASSERT_EQ(Desc().PutString(d.get(), kKey, "Background"), kSPNoError);
    ASZString z = nullptr;
    // An item stored with PutString can be read as a ZString too, although PutZString is not
    // offered. The caller releases the string it gets.
    ASSERT_EQ(Desc().GetZString(d.get(), kKey, &z), kSPNoError);
    char text[32];
    const ASZStringSuite& zs = ZStringSuite::Procs();
    EXPECT_EQ(zs.AsCString(z, text, sizeof text, true), kSPNoError);
    EXPECT_STREQ(text, "Background");
    EXPECT_EQ(zs.Release(z), kSPNoError);
}

}  // namespace
