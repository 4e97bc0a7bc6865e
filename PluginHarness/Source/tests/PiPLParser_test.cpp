/*
 * Builds property-list resources in memory and checks how they are parsed and how they become
 * entry points. Parse only fills a PiPLProperties; AddEntryPoint also registers an entry under its
 * owner, where it can be found by kind, name, type id or event string. Type ids come from one
 * counter shared by all owners, and a candidate that is turned down still uses one, so the tests
 * compare ids with each other and not with fixed numbers. A malformed resource is refused as a
 * whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PSEntryPoint.h"
#include "PiPLParser.h"
#include "support/SuiteFixtures.h"

namespace {

// Builds a property-list resource the way a bundle carries it.
class PiPLBuilder {
public:
    // Returns the builder so that calls can be chained. Without padding the property must be the
    // last one, because the next would start off the four-byte boundary.
    PiPLBuilder& Property(const char* key, const std::vector<uint8_t>& data, bool pad = true)
    {
        AppendBytes(m_props, "8BIM");
        AppendBytes(m_props, key);
        AppendU32(m_props, 0);
        AppendU32(m_props, static_cast<uint32_t>(data.size()));
        m_props.insert(m_props.end(), data.begin(), data.end());
        // Rounds up to a multiple of four: 21 bytes become (21 + 3) / 4 * 4 = 24. The 8-byte
        // header added later does not change the alignment.
        if (pad)
            m_props.resize((m_props.size() + 3) / 4 * 4, 0xEE);  // padding bytes are never read
        ++m_count;
        return *this;
    }
    PiPLBuilder& Kind(const char* kind) { return Property("kind", Code(kind)); }
    PiPLBuilder& Name(const std::string& s) { return Property("name", Pascal(s)); }
    PiPLBuilder& Symbol(const std::string& s) { return Property("mi64", Pascal(s)); }
    PiPLBuilder& EventString(const std::string& s)
    {
        // The text follows 14 leading bytes, left at zero here, and ends with a NUL.
        std::vector<uint8_t> data(14, 0);
        AppendBytes(data, s);
        data.push_back(0);
        return Property("hstm", data);
    }
    // The count is a parameter so that a test can claim more properties than the resource holds.
    std::vector<uint8_t> Bytes(uint32_t count) const
    {
        std::vector<uint8_t> out;
        AppendU32(out, 0);
        AppendU32(out, count);
        out.insert(out.end(), m_props.begin(), m_props.end());
        return out;
    }
    std::vector<uint8_t> Bytes() const { return Bytes(m_count); }

    // Reads exactly four characters, so the string must be at least that long.
    static std::vector<uint8_t> Code(const char* code) { return {code, code + 4}; }
    static std::vector<uint8_t> Pascal(const std::string& s)
    {
        std::vector<uint8_t> out{static_cast<uint8_t>(s.size())};
        out.insert(out.end(), s.begin(), s.end());
        return out;
    }

private:
    std::vector<uint8_t> m_props;
    uint32_t m_count = 0;
};

PiPLStatus Parse(const std::vector<uint8_t>& bytes, PiPLProperties& p)
{
    return PiPLParser::Parse(bytes.data(), bytes.size(), p);
}

// Each test uses its own owner and drops its entries afterwards.
class PiPL : public ::testing::Test {
protected:
    // Entries live in a store outside the fixture. Left there, they could be found by a later test
    // whose tag happens to get the same address.
    ~PiPL() override { PSEntryPoint::RemoveEntries(owner()); }
    // The address of the tag serves only as a distinct key; there is no PSPlugin behind it.
    PSPlugin* owner() { return reinterpret_cast<PSPlugin*>(&m_ownerTag); }
    bool Add(const std::vector<uint8_t>& bytes) { return PiPLParser::AddEntryPoint(owner(), bytes.data(), bytes.size()); }

    // The id the next entry made will take (made and dropped here).
    static uint32_t PeekNextTypeID() { return PSEntryPoint(nullptr).typeID + 1; }

private:
    int m_ownerTag = 0;
};

TEST_F(PiPL, ReadsTheKeptKeysAndSkipsTheOthers)
{
    // "vers" has 6 bytes of data, so passing over it also has to pass over its 2 bytes of padding.
    const auto bytes = PiPLBuilder()
                           .Kind("8BFM")
                           .Property("vers", {0, 1, 2, 3, 4, 5})
                           .Name("Kalvane 3")
                           .EventString("com.example.kalvane3.filterstub")
                           .Symbol("FilterPluginMain")
                           .Bytes();
    PiPLProperties p;
    ASSERT_EQ(Parse(bytes, p), PiPLStatus::kParsed);
    EXPECT_EQ(p.kind, kPluginKindFilter);
    EXPECT_EQ(p.name, "Kalvane 3");
    EXPECT_EQ(p.eventString, "com.example.kalvane3.filterstub");
    EXPECT_EQ(p.symbol, "FilterPluginMain");
}

TEST_F(PiPL, DataIsPaddedToAMultipleOfFour)
{
    // A property of length 5: the next one starts 16 + 8 bytes after it.
    const auto bytes = PiPLBuilder().Property("junk", {1, 2, 3, 4, 5}).Kind("8LIZ").Bytes();
    // An 8-byte header, then 16 + 8 for "junk" and 16 + 4 for the kind.
    ASSERT_EQ(bytes.size(), 8u + 24 + 20);
    PiPLProperties p;
    ASSERT_EQ(Parse(bytes, p), PiPLStatus::kParsed);
    EXPECT_EQ(p.kind, kPluginKindAutomation);
}

TEST_F(PiPL, LastPropertyMayEndWithoutPadding)
{
    // The name's data is 3 bytes and the resource stops right after it; the missing fourth byte
    // must not count as running out.
    const auto bytes = PiPLBuilder().Kind("8BFM").Property("name", PiPLBuilder::Pascal("ab"), false).Bytes();
    PiPLProperties p;
    ASSERT_EQ(Parse(bytes, p), PiPLStatus::kParsed);
    EXPECT_EQ(p.name, "ab");
}

TEST_F(PiPL, LaterPropertyOfTheSameKeyWins)
{
    const auto bytes = PiPLBuilder().Name("first").Name("second").Bytes();
    PiPLProperties p;
    ASSERT_EQ(Parse(bytes, p), PiPLStatus::kParsed);
    EXPECT_EQ(p.name, "second");
}

TEST_F(PiPL, ShortResourceHasNoProperties)
{
    PiPLProperties p;
    // Seven bytes, one short of the header. This is taken as an empty list and not as a malformed
    // one.
    EXPECT_EQ(Parse({0, 0, 0, 0, 0, 0, 0}, p), PiPLStatus::kParsed);
    EXPECT_EQ(p.kind, 0u);
}

TEST_F(PiPL, EntryWithoutSymbolStillUsesATypeID)
{
    // The refused candidate takes this id, so the filter added after it gets first + 1.
    const uint32_t first = PeekNextTypeID();
    EXPECT_FALSE(Add(PiPLBuilder().Kind("8BFM").Name("no symbol").Bytes()));
    EXPECT_TRUE(Add(PiPLBuilder().Kind("8BFM").Name("filter").Symbol("FilterPluginMain").Bytes()));
    const PSEntryPoint* e = PSEntryPoint::GetEntryPoint(owner(), kPluginKindFilter);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "filter");
    EXPECT_EQ(e->typeID, first + 1);
}

TEST_F(PiPL, OtherKindsAddNoEntry)
{
    // Parsing succeeds and a symbol is present; the kind alone keeps it from becoming an entry.
    EXPECT_FALSE(Add(PiPLBuilder().Kind("8BIM").Symbol("Main").Bytes()));
    EXPECT_EQ(PSEntryPoint::GetEntryPoint(owner(), "Main"), nullptr);
}

TEST_F(PiPL, TwoResourcesGiveConsecutiveIdsInOrder)
{
    ASSERT_TRUE(Add(PiPLBuilder().Kind("8BFM").Name("filter").Symbol("F").EventString("ev.filter").Bytes()));
    ASSERT_TRUE(Add(PiPLBuilder().Kind("8LIZ").Name("auto").Symbol("A").EventString("ev.auto").Bytes()));
    const PSEntryPoint* filter = PSEntryPoint::GetEntryPoint(owner(), kPluginKindFilter);
    const PSEntryPoint* automation = PSEntryPoint::GetEntryPoint(owner(), kPluginKindAutomation);
    ASSERT_TRUE(filter && automation);
    EXPECT_EQ(automation->typeID, filter->typeID + 1);
    // The event string leads to the same type id as the entry, so either can be used to reach it.
    EXPECT_EQ(PSEntryPoint::GetDescriptorTypeID("ev.auto"), automation->typeID);
    EXPECT_EQ(PSEntryPoint::GetEntryPointFromTypeID(filter->typeID), filter);
    EXPECT_EQ(PSEntryPoint::GetEntryPoint(owner(), "auto"), automation);
}

TEST_F(PiPL, StringIdsAreForgottenWithTheirPlugin)
{
    EXPECT_EQ(PSEntryPoint::GetDescriptorTypeID("ev.gone"), 0u);
    ASSERT_TRUE(Add(PiPLBuilder().Kind("8BFM").Symbol("F").EventString("ev.gone").Bytes()));
    EXPECT_NE(PSEntryPoint::GetDescriptorTypeID("ev.gone"), 0u);
    EXPECT_EQ(PSEntryPoint::GetDescriptorTypeID("EV.GONE"), 0u) << "exact and case-sensitive";
    // Removed by hand to look at the state afterwards; the fixture's destructor then repeats the
    // call with nothing left to remove.
    PSEntryPoint::RemoveEntries(owner());
    EXPECT_EQ(PSEntryPoint::GetDescriptorTypeID("ev.gone"), 0u);
    EXPECT_EQ(PSEntryPoint::GetDescriptorTypeID(""), 0u);
}

TEST_F(PiPL, TruncatedAndHostileResourcesAreRefused)
{
    const auto valid = PiPLBuilder().Kind("8BFM").Name("n").EventString("ev").Symbol("Main").Bytes();
    // Every cut of a valid resource past its header and before the end of
    // its last data (5 bytes of "mi64", then 3 of padding) runs out of bytes.
    for (size_t length = 8; length < valid.size() - 3; ++length) {
        PiPLProperties p;
        EXPECT_EQ(PiPLParser::Parse(valid.data(), length, p), PiPLStatus::kMalformed) << length;
        EXPECT_EQ(p.kind, 0u) << "nothing of a refused resource is kept";
    }

    std::vector<uint8_t> hugeLength = PiPLBuilder().Kind("8BFM").Bytes();
    // Skips the 8-byte header, then signature, key and id at 4 bytes each, and so reaches the high
    // byte of the big-endian length.
    hugeLength[8 + 12] = 0xFF;  // data length 0xFF000004
    std::vector<uint8_t> hstmNoNul(14, 'x');
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"count beyond the properties", PiPLBuilder().Kind("8BFM").Symbol("Main").Bytes(0xFFFFFFFF)},
        {"data length beyond the end", hugeLength},
        {"name length byte beyond its data", PiPLBuilder().Property("name", {10, 'a', 'b'}).Bytes()},
        {"empty name data", PiPLBuilder().Property("name", {}).Bytes()},
        {"kind shorter than a code", PiPLBuilder().Property("kind", {'8', 'B'}).Bytes()},
        {"terminology without its scope", PiPLBuilder().Property("hstm", std::vector<uint8_t>(14, 0)).Bytes()},
        {"scope without a NUL", PiPLBuilder().Property("hstm", [&] {
                                                  // Text after the 14 leading bytes but no NUL, so
                                                  // reading on for the end would leave the data.
                                                  std::vector<uint8_t> d(14, 0);
                                                  AppendBytes(d, "ev");
                                                  return d;
                                              }())
                                    .Bytes()},
    };
    // Peeking has its own share in the count: with no ids used between, the second peek returns
    // before + 1. Seven refused cases using one id each bring it to before + 8, which is just
    // above before + 7.
    const uint32_t before = PeekNextTypeID();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PiPLProperties p;
        EXPECT_EQ(Parse(c.bytes, p), PiPLStatus::kMalformed);
        EXPECT_FALSE(Add(c.bytes));
    }
    EXPECT_EQ(PSEntryPoint::GetEntryPoint(owner(), kPluginKindFilter), nullptr);
    EXPECT_GT(PeekNextTypeID(), before + std::size(cases)) << "refused candidates still used their ids";
}

TEST_F(PiPL, AddressesOfEntriesAreStableAndCheckable)
{
    ASSERT_TRUE(Add(PiPLBuilder().Kind("8BFM").Symbol("F").Bytes()));
    const PSEntryPoint* e = PSEntryPoint::GetEntryPoint(owner(), kPluginKindFilter);
    // Fifty more entries would move the first one if the store relocated its elements, and
    // pointers handed out earlier would dangle.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(Add(PiPLBuilder().Kind("8LIZ").Symbol("A").Bytes()));
    EXPECT_EQ(PSEntryPoint::GetEntryPoint(owner(), kPluginKindFilter), e);
    EXPECT_TRUE(PSEntryPoint::IsLive(e));
    // An address that never was an entry must be answered with false, so the check has to compare
    // addresses and not read through the pointer.
    int notAnEntry = 0;
    EXPECT_FALSE(PSEntryPoint::IsLive(&notAnEntry));
}

}  // namespace
