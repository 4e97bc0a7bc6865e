/*
 * Exercises the byte form of action descriptors: writing one to a handle, reading it back, and
 * refusing bytes that do not parse completely. One helper fills a descriptor through the suite
 * procedures, while others assemble raw bytes so that single fields can be made wrong. Sound
 * descriptors must come back equal. Malformed ones must yield an error and no descriptor, both
 * through the suite's handle procedures and through the codec directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "DescriptorCodec.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "support/SuiteFixtures.h"

namespace {

// FillWithEveryType leaves this key unused, so a test can put it into a filled descriptor as a new
// item without replacing one.
constexpr DescriptorKeyID kItemKey = ZarvelFourCC("kKey");

// A descriptor with one item of every type, an object nesting another.
void FillWithEveryType(PIActionDescriptor d)
{
    // The nested descriptor and the reference below are both released when this function ends, so
    // the items put into d must stay valid without them. A failing ASSERT here leaves only this
    // helper, not the calling test.
    ScopedDescriptor inner;
    ASSERT_EQ(Desc().PutString(inner.get(), ZarvelFourCC("Nm  "), "inner"), kSPNoError);
    PIActionReference r = nullptr;
    ASSERT_EQ(Ref().Make(&r), kSPNoError);
    ASSERT_EQ(Ref().PutEnumerated(r, classChannel, typeOrdinal, enumTarget), kSPNoError);
    // Starts with a zero byte, so data treated as a NUL-terminated string would come back short.
    uint8_t bytes[] = {0, 255, 7};

    ASSERT_EQ(Desc().PutInteger(d, ZarvelFourCC("long"), -123456), kSPNoError);
    ASSERT_EQ(Desc().PutFloat(d, ZarvelFourCC("sing"), -0.1), kSPNoError);
    ASSERT_EQ(Desc().PutUnitFloat(d, ZarvelFourCC("UntF"), unitPercent, 12.5), kSPNoError);
    ASSERT_EQ(Desc().PutString(d, ZarvelFourCC("TEXT"), "caf\xC3\xA9"), kSPNoError);
    ASSERT_EQ(Desc().PutBoolean(d, ZarvelFourCC("bool"), true), kSPNoError);
    ASSERT_EQ(Desc().PutObject(d, ZarvelFourCC("Objc"), classRectangle, inner.get()), kSPNoError);
    ASSERT_EQ(Desc().PutGlobalObject(d, ZarvelFourCC("GlbO"), classLayer, inner.get()), kSPNoError);
    ASSERT_EQ(Desc().PutEnumerated(d, ZarvelFourCC("enum"), typeOrdinal, enumTarget), kSPNoError);
    ASSERT_EQ(Desc().PutReference(d, ZarvelFourCC("#Act"), r), kSPNoError);
    ASSERT_EQ(Desc().PutClass(d, ZarvelFourCC("type"), classDocument), kSPNoError);
    ASSERT_EQ(Desc().PutGlobalClass(d, ZarvelFourCC("GlbC"), classChannel), kSPNoError);
    ASSERT_EQ(Desc().PutData(d, ZarvelFourCC("tdta"), sizeof bytes, bytes), kSPNoError);
    // The lowest 64-bit value shows that neither the sign nor the upper half is lost on the way.
    ASSERT_EQ(Desc().PutInteger64(d, ZarvelFourCC("comp"), INT64_MIN), kSPNoError);
    ASSERT_EQ(Ref().Free(r), kSPNoError);
}

TEST(DescriptorHandle, RoundTripKeepsEveryItem)
{
    ScopedDescriptor original;
    FillWithEveryType(original.get());
    // Counted after filling, so the difference below comes from the conversion alone.
    const int64_t handlesBefore = HostHandles::HandleCount();

    {
        ScopedHandle handle;
        ASSERT_EQ(Desc().AsHandle(original.get(), handle.out()), kSPNoError);
        EXPECT_EQ(HostHandles::HandleCount(), handlesBefore + 1);
        ScopedDescriptor back(nullptr);
        ASSERT_EQ(Desc().HandleToDescriptor(handle.get(), back.out()), kSPNoError);

        Boolean equal = 0;
        EXPECT_EQ(Desc().IsEqual(original.get(), back.get(), &equal), kSPNoError);
        EXPECT_TRUE(equal);
        uint32_t count = 0;
        EXPECT_EQ(Desc().GetCount(back.get(), &count), kSPNoError);
        // One for each of the 13 puts in FillWithEveryType; the nested descriptor's own item is
        // not counted.
        EXPECT_EQ(count, 13u);
        // The handle is a copy: changing the descriptor leaves it as it was.
        ASSERT_EQ(Desc().PutInteger(original.get(), kItemKey, 1), kSPNoError);
        // The first result was parsed before the extra item was put and this one after it. Their
        // equality shows that the handle's bytes did not follow the change.
        ScopedDescriptor again(nullptr);
        ASSERT_EQ(Desc().HandleToDescriptor(handle.get(), again.out()), kSPNoError);
        EXPECT_EQ(Desc().IsEqual(back.get(), again.get(), &equal), kSPNoError);
        EXPECT_TRUE(equal);
    }
    EXPECT_EQ(HostHandles::HandleCount(), handlesBefore) << "the caller's dispose releases the handle";
}

// The whole form is 12 bytes: four of magic, a 32-bit format version and a 32-bit item count of
// zero.
TEST(DescriptorHandle, EmptyDescriptorIsHeaderAndCount)
{
    ScopedDescriptor d;
    ScopedHandle handle;
    ASSERT_EQ(Desc().AsHandle(d.get(), handle.out()), kSPNoError);
    std::vector<uint8_t> expected;
    AppendBytes(expected, "KvAD");
    AppendU32(expected, 1);
    AppendU32(expected, 0);
    EXPECT_EQ(handle.Bytes(), expected);
}

// The count is written as given and never checked against what follows, which lets callers promise
// more items than they append.
std::vector<uint8_t> Header(uint32_t count)
{
    std::vector<uint8_t> b;
    AppendBytes(b, "KvAD");
    AppendU32(b, 1);
    AppendU32(b, count);
    return b;
}

// Appends exactly one item, whatever count says: key, four-character type, then the raw value. A
// count of 2 therefore describes a missing second item.
std::vector<uint8_t> WithItem(uint32_t count, uint32_t key, const char* type, const std::vector<uint8_t>& value)
{
    std::vector<uint8_t> b = Header(count);
    AppendU32(b, key);
    AppendBytes(b, type);
    b.insert(b.end(), value.begin(), value.end());
    return b;
}

std::vector<uint8_t> U32Bytes(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> b;
    for (uint32_t v : values)
        AppendU32(b, v);
    return b;
}

// Each level writes a count of 1, a key, the type and a class, 16 bytes in all, and the next
// level's count starts the object's body. Magic and version appear only once, at the front. Depth
// 2 gives 8 + 2 * 16 + 4 = 44 bytes, the last four being the innermost count of zero.
std::vector<uint8_t> DeepObjects(int depth)
{
    std::vector<uint8_t> b;
    AppendBytes(b, "KvAD");
    AppendU32(b, 1);
    for (int i = 0; i < depth; ++i) {
        AppendU32(b, 1);
        AppendU32(b, kItemKey);
        AppendBytes(b, "Objc");
        AppendU32(b, classRectangle);
    }
    AppendU32(b, 0);
    return b;
}

TEST(DescriptorHandle, HostileBytesAreRefusedWhole)
{
    ScopedTestHome home;
    // Cleared first, so the entry looked for at the end can only come from the refusals below.
    ZarvelErrors::ClearErrorLog();
    std::vector<uint8_t> twoSame = Header(2);
    for (int i = 0; i < 2; ++i) {
        AppendU32(twoSame, kItemKey);
        AppendBytes(twoSame, "long");
        AppendU32(twoSame, static_cast<uint32_t>(i));
    }
    // The item itself is complete and valid; only the extra byte after it makes the whole refused.
    std::vector<uint8_t> trailing = WithItem(1, kItemKey, "long", U32Bytes({5}));
    trailing.push_back(0);
    std::vector<uint8_t> badMagic = Header(0);
    badMagic[0] = 'X';
    std::vector<uint8_t> badVersion = Header(0);
    // Numbers are stored with the high byte first, so byte 7 is the low byte of the version, which
    // becomes 2.
    badVersion[7] = 2;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"bad magic", badMagic},
        {"unknown format version", badVersion},
        {"count beyond the bytes", Header(0x40000000)},
        {"count one more than the items", WithItem(2, kItemKey, "long", U32Bytes({5}))},
        {"unknown type", WithItem(1, kItemKey, "abcd", U32Bytes({5}))},
        {"text longer than the bytes", WithItem(1, kItemKey, "TEXT", U32Bytes({0xFFFFFFF0u}))},
        {"text with a NUL", WithItem(1, kItemKey, "TEXT", {0, 0, 0, 2, 'a', 0})},
        {"data longer than the bytes", WithItem(1, kItemKey, "tdta", U32Bytes({9, 0}))},
        {"boolean neither 0 nor 1", WithItem(1, kItemKey, "bool", {2})},
        {"truncated 64-bit integer", WithItem(1, kItemKey, "comp", U32Bytes({1}))},
        {"object body missing", WithItem(1, kItemKey, "Objc", U32Bytes({classRectangle}))},
        {"duplicate keys", twoSame},
        {"trailing byte", trailing},
        {"objects nested too deep", DeepObjects(DescriptorCodec::kMaxDepth + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedHandle handle(HandleWithBytes(c.bytes));
        ASSERT_NE(handle.get(), nullptr);
        // A marker that is never dereferenced: it shows that a refusal leaves the out pointer
        // untouched, which a null start could not tell from a written null.
        PIActionDescriptor d = reinterpret_cast<PIActionDescriptor>(0x1);
        EXPECT_EQ(Desc().HandleToDescriptor(handle.get(), &d), kSPBadParameterError);
        EXPECT_EQ(d, reinterpret_cast<PIActionDescriptor>(0x1)) << "no descriptor handed out";
    }
    EXPECT_NE(ReadFileText(ZarvelErrors::LogPath()).find("Event (1346458189)"), std::string::npos)
        << "refusals are logged";
}

// Together with the refusal at kMaxDepth + 1 this pins the limit exactly. Writing the parsed
// result again must give the same bytes.
TEST(DescriptorHandle, NestingUpToTheLimitParses)
{
    ScopedHandle handle(HandleWithBytes(DeepObjects(DescriptorCodec::kMaxDepth)));
    ScopedDescriptor d(nullptr);
    EXPECT_EQ(Desc().HandleToDescriptor(handle.get(), d.out()), kSPNoError);
    ScopedHandle back;
    ASSERT_EQ(Desc().AsHandle(d.get(), back.out()), kSPNoError);
    EXPECT_EQ(back.Bytes(), DeepObjects(DescriptorCodec::kMaxDepth));
}

TEST(DescriptorHandle, EveryTruncationOfAValidHandleIsRefused)
{
    ScopedDescriptor original;
    FillWithEveryType(original.get());
    ScopedHandle handle;
    ASSERT_EQ(Desc().AsHandle(original.get(), handle.out()), kSPNoError);
    const std::vector<uint8_t> bytes = handle.Bytes();
    // Stops one short of the full size, since the complete bytes are valid. A cut at 12, for
    // instance, leaves a header that promises 13 items and holds none.
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::unique_ptr<ActionDescriptorRecord> parsed;
        EXPECT_EQ(DescriptorCodec::Parse(bytes.data(), length, parsed), kSPBadParameterError) << length;
        EXPECT_EQ(parsed, nullptr);
    }
}

TEST(DescriptorHandle, NullHandleIsRefused)
{
    PIActionDescriptor d = nullptr;
    // A missing handle gives kActionFailed, whereas a handle with malformed bytes gives
    // kSPBadParameterError.
    EXPECT_EQ(Desc().HandleToDescriptor(nullptr, &d), kActionFailed);
    ScopedHandle h;
    EXPECT_EQ(Desc().AsHandle(nullptr, h.out()), kActionFailed);
    EXPECT_EQ(h.get(), nullptr);
}

}  // namespace
