/*
 * Converts a ProStateData to and from a flat XML property list, driven by tables that pair each
 * key with an accessor and, for numbers, a range. Save and ReadState walk the same tables, so one
 * row covers both directions and a new setting needs only a row. Loading parses the bytes, checks
 * that the root is a dictionary, fills a local state and moves it to the caller only when every
 * step has succeeded. Helpers return false on refusal and write the reason through Problems, which
 * the public functions turn into status codes.
 */
#include "KVPresetFile.h"

#include <cstdint>
#include <cstring>

#include "ZarvelFileUtils.h"
#include "ZarvelPlist.h"

namespace KVPresetFile {
namespace {

using Status = ZarvelPlistStatus;

// One row of the number table. The accessor returns a mutable reference, so ReadState can assign
// through it and Save can read through it; the range is applied only when reading.
struct IntField {
    const char* key;
    int32_t& (*field)(ProStateData&);
    KVSettingRange range;
};

struct BoolField {
    const char* key;
    bool& (*field)(ProStateData&);
};

// One-byte skin-tone fields: written as signed 8-bit numbers, read back by
// their low eight bits.
struct ByteField {
    const char* key;
    uint8_t& (*field)(ProStateData&);
    KVSettingRange range;
};

struct CurveField {
    const char* key;
    KVCurvePoints& (*field)(ProStateData&);
};

// Builds a captureless lambda, which converts to the plain function pointer in the row. Returning
// auto& keeps the member's exact type, so a member listed in a table of another type does not
// compile.
#define KV_FIELD(record, member) [](ProStateData& s) -> auto& { return s.record.member; }

// In the order the records are read: tone, colour, skin tone, detail.
const IntField kIntFields[] = {
    {"kToneBrightnessKey", KV_FIELD(mToneData, mBrightness), ProToneData::kBrightness},
    {"kToneContrastKey", KV_FIELD(mToneData, mContrast), ProToneData::kContrast},
    {"kToneDREStrengthKey", KV_FIELD(mToneData, mDREStrength), ProToneData::kDREStrength},
    {"kTToneDREFillLightOffsetKey", KV_FIELD(mToneData, mFillLightAmount), ProToneData::kFillLight},
    {"kToneDRERecoveryOffsetKey", KV_FIELD(mToneData, mRecoveryAmount), ProToneData::kRecovery},
    {"kToneClarityAmountKey", KV_FIELD(mToneData, mClarityAmount), ProToneData::kClarity},
    {"kTonePunchAmountKey", KV_FIELD(mToneData, mPunchAmount), ProToneData::kPunch},
    {"kColorRedAmountKey", KV_FIELD(mColorData, mRedAmount), ProColorData::kRedAmount},
    {"kColorGreenAmountKey", KV_FIELD(mColorData, mGreenAmount), ProColorData::kGreenAmount},
    {"kColorBlueAmountKey", KV_FIELD(mColorData, mBlueAmount), ProColorData::kBlueAmount},
    {"kColorVibranceAmountKey", KV_FIELD(mColorData, mVibranceAmount), ProColorData::kVibrance},
    {"kColorGrayPurityAmountKey", KV_FIELD(mColorData, mGrayPurityAmount), ProColorData::kGrayPurity},
    {"kColorGrayThresholdAmountKey", KV_FIELD(mColorData, mGrayThresholdAmount), ProColorData::kGrayThreshold},
    {"kEpiblendEthnicityLibraryKey", KV_FIELD(mEpiblendData, mEthnicityLibrary), ProEpiblendData::kEthnicityLibrary},
    {"kEpiblendFadeAmountKey", KV_FIELD(mEpiblendData, mFadeAmount), ProEpiblendData::kFade},
    {"kEpiblendRedColorDiffKey", KV_FIELD(mEpiblendData, mRedColorDiff), ProEpiblendData::kColorDiff},
    {"kEpiblendGreenColorDiffKey", KV_FIELD(mEpiblendData, mGreenColorDiff), ProEpiblendData::kColorDiff},
    {"kEpiblendBlueColorDiffKey", KV_FIELD(mEpiblendData, mBlueColorDiff), ProEpiblendData::kColorDiff},
    {"kDetailSharpeningAmountKey", KV_FIELD(mDetailData, mSharpeningAmount), ProDetailData::kSharpening},
    {"kDetailReduceNoiseAmountKey", KV_FIELD(mDetailData, mReduceNoiseAmount), ProDetailData::kReduceNoise},
};

// Each of these flags must be present in a preset. A flag that older files may lack has to be read
// separately with a default, as kAutoCastRemoval is.
const BoolField kBoolFields[] = {
    {"kToneEnableDREKey", KV_FIELD(mToneData, m_bDravikEnabled)},
    {"kToneEnableDREBlackPointKey", KV_FIELD(mToneData, mEnableBlackPoint)},
    {"kColorEnableColorsKey", KV_FIELD(mColorData, mEnableColors)},
    {"kColorEnableAMCKey", KV_FIELD(mColorData, mEnableAMC)},
    {"kEpiblendEnableACKey", KV_FIELD(mEpiblendData, mEnableAC)},
    {"kEpiblendEnableCSOKey", KV_FIELD(mEpiblendData, mEnableCSO)},
    {"kEpiblendValidEpiblendDataKey", KV_FIELD(mEpiblendData, mValidEpiblendData)},
    {"kDetailEnableDetailModeKey", KV_FIELD(mDetailData, mEnableDetailMode)},
    {"kDetailEnableDSShadowsKey", KV_FIELD(mDetailData, mEnableDSShadows)},
    {"kDetailEnableDSHighlightsKey", KV_FIELD(mDetailData, mEnableDSHighlights)},
    {"kDetailEnableDSSkinKey", KV_FIELD(mDetailData, mEnableDSSkin)},
};

// Optional: a preset without it has automatic cast removal on.
const BoolField kAutoCastRemoval{"kColorAutoCastRemovalKey", KV_FIELD(mColorData, mAutoCastRemoval)};

const ByteField kByteFields[] = {
    {"kEpiblendLibBrightnessKey", KV_FIELD(mEpiblendData, mLibBrightness), ProEpiblendData::kByte},
    {"kEpiblendSaturationKey", KV_FIELD(mEpiblendData, mSaturation), ProEpiblendData::kSaturation},
    {"kEpiblendHueKey", KV_FIELD(mEpiblendData, mHue), ProEpiblendData::kByte},
    {"kEpiblendAvgColorKey0", [](ProStateData& s) -> uint8_t& { return s.mEpiblendData.mAvgColor[0]; },
     ProEpiblendData::kByte},
    {"kEpiblendAvgColorKey1", [](ProStateData& s) -> uint8_t& { return s.mEpiblendData.mAvgColor[1]; },
     ProEpiblendData::kByte},
    {"kEpiblendAvgColorKey2", [](ProStateData& s) -> uint8_t& { return s.mEpiblendData.mAvgColor[2]; },
     ProEpiblendData::kByte},
};

// Optional: absent means an empty curve.
const CurveField kCurveFields[] = {
    {"kColorRedCurveKey", KV_FIELD(mColorData, mRedChannelCurvePoint)},
    {"kColorGreenCurveKey", KV_FIELD(mColorData, mGreenChannelCurvePoint)},
    {"kColorBlueCurveKey", KV_FIELD(mColorData, mBlueChannelCurvePoint)},
};

#undef KV_FIELD

const char* KindOf(ZarvelPlistView value)
{
    switch (value.type()) {
    case ZarvelPlistType::kBool:
        return "a boolean";
    case ZarvelPlistType::kInteger:
        return "an integer";
    case ZarvelPlistType::kReal:
        return "a real number";
    case ZarvelPlistType::kString:
        return "a string";
    case ZarvelPlistType::kData:
        return "data";
    case ZarvelPlistType::kDate:
        return "a date";
    case ZarvelPlistType::kArray:
        return "an array";
    case ZarvelPlistType::kDictionary:
        return "a dictionary";
    default:
        return "a value of another kind";
    }
}

// Why a key's value was refused, for the user: "K is missing", "K holds a
// real number, not an integer".
class Problems {
public:
    // The pointer may be null, in which case the text is dropped and the refusal still returns
    // false. The string belongs to the caller and must outlive this object.
    explicit Problems(std::string* problem) : m_problem(problem) {}

    // Returns false in every case, so a reader can refuse and leave in one statement. The key is
    // looked up again here to tell an absent value from one of the wrong type, which keeps that
    // cost off the successful path.
    bool Refuse(const ZarvelPlistView& root, const char* key, const char* wanted) const
    {
        if (m_problem != nullptr) {
            const ZarvelPlistView value = root.item(key);
            *m_problem = std::string(key) +
                         (value.isNull() ? " is missing" : std::string(" holds ") + KindOf(value) + ", not " + wanted);
        }
        return false;
    }
    bool Refuse(std::string text) const
    {
        if (m_problem != nullptr)
            *m_problem = std::move(text);
        return false;
    }

private:
    std::string* m_problem;
};

// Turns a flat array into curve points, two values at a time: [0, 10, 255, 240] sets curve[0] = 10
// and curve[255] = 240. Inputs and outputs are both clamped to kCurveLevel. When two inputs are
// equal after clamping, the later pair wins.
bool ReadCurve(ZarvelPlistView array, const char* key, KVCurvePoints& curve, const Problems& problems)
{
    if (!array.isArray())
        return problems.Refuse(std::string(key) + " holds " + KindOf(array) + ", not an array of integers");
    if (array.count() % 2 != 0)
        return problems.Refuse(std::string(key) + " holds an odd number of values, not input and output pairs");
    // All element types are checked before the first point is stored, so an array with a wrong
    // type adds nothing to the curve.
    for (size_t i = 0; i < array.count(); ++i)
        if (array.element(i).type() != ZarvelPlistType::kInteger)
            return problems.Refuse(std::string(key) + " holds " + KindOf(array.element(i)) + " at " +
                                   std::to_string(i) + ", not an integer");
    for (size_t i = 0; i < array.count(); i += 2) {
        int64_t input = 0, output = 0;
        if (array.element(i).readInt64(input) != Status::kOk || array.element(i + 1).readInt64(output) != Status::kOk)
            return false;
        curve[ProColorData::kCurveLevel.clamp(input)] = ProColorData::kCurveLevel.clamp(output);
    }
    return true;
}

// Writes straight into state and stops at the first refused key, which leaves state partly filled.
// Callers must therefore pass a scratch object, as Load does.
bool ReadState(ZarvelPlistView root, ProStateData& state, const Problems& problems)
{
    // Clearing first matters for the optional curves: an absent key writes nothing, so old points
    // would otherwise remain.
    state.ClearAll();
    for (const IntField& f : kIntFields) {
        int64_t value = 0;
        if (root.getInteger(f.key, value) != Status::kOk)
            return problems.Refuse(root, f.key, "an integer");
        // The value is read as 64 bits and clamped before it is stored, so a large number in the
        // file is brought into range instead of wrapping in the 32-bit field.
        f.field(state) = f.range.clamp(value);
    }
    for (const BoolField& f : kBoolFields)
        if (root.getBool(f.key, f.field(state)) != Status::kOk)
            return problems.Refuse(root, f.key, "a boolean (true or false)");
    // This default survives when the key is missing. A key that is present with another type still
    // fails the load.
    bool autoCast = true;
    const Status castStatus = root.getBool(kAutoCastRemoval.key, autoCast);
    if (castStatus != Status::kOk && castStatus != Status::kMissing)
        return problems.Refuse(root, kAutoCastRemoval.key, "a boolean (true or false)");
    kAutoCastRemoval.field(state) = autoCast;
    for (const ByteField& f : kByteFields) {
        int64_t value = 0;
        if (root.getInteger(f.key, value) != Status::kOk)
            return problems.Refuse(root, f.key, "an integer");
        // The mask undoes the signed form that Save writes: -56 & 0xFF is 200. An unsigned 200 in
        // the file gives the same result. The range is applied after the mask, to the unsigned
        // level.
        f.field(state) = static_cast<uint8_t>(f.range.clamp(static_cast<uint8_t>(value & 0xFF)));
    }
    for (const CurveField& f : kCurveFields) {
        // Only a null view counts as absent; a value of another type goes to ReadCurve and is
        // refused there.
        const ZarvelPlistView curve = root.item(f.key);
        if (!curve.isNull() && !ReadCurve(curve, f.key, f.field(state), problems))
            return false;
    }
    return true;
}

bool Put(ZarvelPlist& dictionary, const char* key, ZarvelPlist&& value)
{
    return dictionary.set(key, std::move(value)) == Status::kOk;
}

// Parses the bytes and insists on a dictionary root, since the later key lookups depend on it. For
// a parse failure the text comes from FromXml, for a wrong root from Problems.
bool ParseDictionary(std::string_view bytes, ZarvelPlist& root, std::string* problem = nullptr)
{
    if (ZarvelPlist::FromXml(bytes, root, problem) != Status::kOk)
        return false;
    if (root.isDictionary())
        return true;
    return Problems(problem).Refuse(std::string("its root holds ") + KindOf(root) + ", not a dictionary of settings");
}

} // namespace

int Save(const ProStateData& state, const std::string* author, const std::string* description, std::string& xml)
{
    // The accessors take a non-const reference, so the tables are read through a copy while the
    // caller's state stays const.
    ProStateData copy = state;
    ZarvelPlist root = ZarvelPlist::Dictionary();
    // ok gathers the result of every step. Once it is false, the && chains skip the remaining
    // insertions, and the single test near the end reports the failure.
    bool ok = !root.isNull();
    if (author != nullptr)
        ok = ok && Put(root, kAuthorKey, ZarvelPlist::String(*author));
    if (description != nullptr)
        ok = ok && Put(root, kDescriptionKey, ZarvelPlist::String(*description));
    for (const IntField& f : kIntFields)
        ok = ok && Put(root, f.key, ZarvelPlist::Int32(f.field(copy)));
    for (const BoolField& f : kBoolFields)
        ok = ok && Put(root, f.key, ZarvelPlist::Bool(f.field(copy)));
    ok = ok && Put(root, kAutoCastRemoval.key, ZarvelPlist::Bool(kAutoCastRemoval.field(copy)));
    // The byte is written as a signed number, so 200 becomes -56 and 100 stays 100. ReadState
    // reverses this with its mask.
    for (const ByteField& f : kByteFields)
        ok = ok && Put(root, f.key, ZarvelPlist::Int32(static_cast<int8_t>(f.field(copy))));
    for (const CurveField& f : kCurveFields) {
        const KVCurvePoints& curve = f.field(copy);
        // An empty curve is left out of the file, and reading treats the absent key as empty, so
        // the round trip holds.
        if (curve.empty())
            continue;
        ZarvelPlist array = ZarvelPlist::Array();
        // Each point adds its input and then its output, which gives the even count and the order
        // that ReadCurve expects.
        for (const auto& [input, output] : curve)
            ok = ok && array.append(ZarvelPlist::Int32(input)) == Status::kOk &&
                 array.append(ZarvelPlist::Int32(output)) == Status::kOk;
        ok = ok && Put(root, f.key, std::move(array));
    }
    std::string text;
    if (!ok || root.toXml(text) != Status::kOk)
        return kCannotCreate;
    // xml is replaced only here, after serialization has succeeded, so the caller's string is
    // unchanged on failure.
    xml = std::move(text);
    return 0;
}

int Load(std::string_view bytes, ProStateData& target, std::string* problem)
{
    ZarvelPlist root;
    ProStateData loaded;
    // The || stops at the first failure, so ReadState sees only a parsed dictionary and problem
    // keeps the text of the step that failed.
    if (!ParseDictionary(bytes, root, problem) || !ReadState(root, loaded, Problems(problem)))
        return kMalformed;
    target = std::move(loaded);
    return 0;
}

int ReadBytes(const std::string& path, std::string& bytes, std::string* problem)
{
    // The cap is the property list parser's own limit, so a file too large to parse is turned away
    // here.
    ZarvelWholeFile file = ReadWholeFile(path, ZarvelPlist::kMaxBytes);
    const Problems problems(problem);
    switch (file.status) {
    case ZarvelWholeFileStatus::kOk:
        bytes = std::move(file.bytes);
        return 0;
    case ZarvelWholeFileStatus::kNoFile:
        problems.Refuse("it does not exist");
        break;
    case ZarvelWholeFileStatus::kNotRegular:
        problems.Refuse("it is " + file.kind + ", not a file");
        break;
    case ZarvelWholeFileStatus::kTooSmall:
    case ZarvelWholeFileStatus::kTooLarge:
        // The shift by 20 divides by 1,048,576 to give megabytes: 8,388,608 bytes would print as 8
        // MB.
        problems.Refuse("it is larger than " + std::to_string(ZarvelPlist::kMaxBytes >> 20) +
                        " MB, far more than a preset holds");
        break;
    case ZarvelWholeFileStatus::kNoMemory:
        problems.Refuse("there is not enough memory to read it");
        break;
    case ZarvelWholeFileStatus::kOpenFailed:
    case ZarvelWholeFileStatus::kReadFailed:
        problems.Refuse(std::string("it cannot be read: ") + std::strerror(file.error));
        break;
    }
    return kMalformed;
}

int GetMetadata(std::string_view bytes, std::string& author, std::string& description)
{
    ZarvelPlist root;
    if (!ParseDictionary(bytes, root))
        return kMalformed;
    // Works on copies so that both strings change together or not at all. If author is a string
    // but description is an integer, the call fails and the caller keeps both old texts. Starting
    // from the old values is also what preserves a string whose key is missing.
    std::string newAuthor = author, newDescription = description;
    for (auto [key, out] : {std::pair{kAuthorKey, &newAuthor}, std::pair{kDescriptionKey, &newDescription}}) {
        const Status status = root.getString(key, *out);
        if (status != Status::kOk && status != Status::kMissing)
            return kMalformed;
    }
    author = std::move(newAuthor);
    description = std::move(newDescription);
    return 0;
}

} // namespace KVPresetFile
