/*
 * Drives a guided sequence of left-or-right choices, from dynamic range to a summary, in which two
 * images and two variations are compared. NextStep records a choice as one bit, CommitChoice
 * carries the chosen side over as the entered step needs it, and SetStepPreviewValues then derives
 * that step's variations from its key. Going back saves keys and bits so that going forward can
 * replay them, until a new choice or key drops that history. The compressed image may be made in
 * the background, and reading it waits for the work to end.
 */
#include "KVWizardDialogModel.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "KVCastRemoval.h"
#include "KVLookupData.h"
#include "KVSharpenKernel.h"
#include "KVSkinToneMath.h"
#include "KVWizardLookupTree.h"
#include "KVWorkBeside.h"
#include "ZarvelErrors.h"
#include "ZarvelPSImageCache.h"

KVWizardDialogModel::KVWizardDialogModel() : ZarvelModel(nullptr), m_compressor(KVDravikCompressor())
{
    FactoryDefaults();
    m_surroundingKnown = true;
}

KVWizardDialogModel::~KVWizardDialogModel()
{
    // A compression under way reads the unedited image: it ends first.
    CollectCompression();
    clearAll();
    undoList.Clear();
}

// Goes further than FactoryDefaults, which resets the step state and the undo list: the images,
// the compression result and the skip flags are dropped too.
void KVWizardDialogModel::clearAll()
{
    showPreview = true;
    // Collected before m_compressed is emptied; otherwise a later collection would put the old
    // result back.
    CollectCompression();
    m_images = Images{};
    m_compressed = Compressed{};
    skipEpiblendStep = skipColorCastSteps = false;
    leftImageChanged = rightImageChanged = false;
    FactoryDefaults();
}

void KVWizardDialogModel::FactoryDefaults()
{
    ZarvelModel::FactoryDefaults();
    undoList.Clear();
    currentStep = kWizardStepDynamicRange;
    choiceBits = 0;
    furthestStep = 0;
    furthestChoiceBits = 0;
    leftData = rightData = tagWizardData{};
    epiblendValid = false;
    epiblendBrightness = epiblendSaturation = epiblendHueOffset = 0;
    std::fill(std::begin(epiblendAvgColor), std::end(epiblendAvgColor), 0);
    stepKeys.fill(kUnsetKey);
    forwardKeys.fill(kUnsetKey);
}

void KVWizardDialogModel::SetLeftImage(ZarvelPSImageCache* cache)
{
    m_images.leftImage = ZarvelCacheRef::Retain(cache);
    leftImageChanged = true;
}

void KVWizardDialogModel::SetRightImage(ZarvelPSImageCache* cache)
{
    m_images.rightImage = ZarvelCacheRef::Retain(cache);
    rightImageChanged = true;
}

// Returns an empty reference when the copy fails, which callers test for. It must stay callable
// without an object, because the function made by DynamicRangeWork does not capture the model.
ZarvelCacheRef KVWizardDialogModel::CopyOf(const ZarvelPSImageCache* source)
{
    ZarvelCacheRef copy = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
    if (const int status = copy->Create(source, nullptr, 100); status != 0) {
        ZARVEL_LOG_EVENT(status);
        copy.reset();
    }
    return copy;
}

// Both sides start with the unedited image. With background compression, a 0 only means that the
// work was started; a failure shows later in CompressionStatus.
int KVWizardDialogModel::Init(int width, int height, int modeMask)
{
    ZarvelModel::Init(width, height, modeMask);
    ZarvelPSImageCache* unedited = nullptr;
    if (const int status = GetOriginalImage(unedited); status != 0)
        return status;
    m_images.originalImage = ZarvelCacheRef::Retain(unedited);
    SetLeftImage(unedited);
    SetRightImage(unedited);
    if (!m_compressor) {
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        return kZarvelMissingFile;
    }
    return StartCompression(unedited);
}

int KVWizardDialogModel::StartCompression(ZarvelPSImageCache* unedited)
{
    CollectCompression();
    m_compressed = Compressed{};
    // The work holds its own compressor and a reference to the source and touches no member, so it
    // does not depend on later changes to the model. An exception and a success without an image
    // both end as kZarvelOutOfMemory, and a failed result carries no image.
    auto compress = [compressor = m_compressor, source = ZarvelCacheRef::Retain(unedited)]() -> Compressed {
        Compressed made;
        try {
            // Full strength is made once; the slider's share is applied later as an opacity in
            // DynamicRangeWork.
            made.status = compressor(*source, 100, made.image);
        } catch (...) {
            made.status = kZarvelOutOfMemory;
        }
        if (made.status == 0 && !made.image)
            made.status = kZarvelOutOfMemory;
        if (made.status != 0) {
            made.image.reset();
            ZARVEL_LOG_EVENT(made.status);
        }
        return made;
    };
    if (m_compressInBackground) {
        // Shared, because CollectCompression and the function from DynamicRangeWork may both wait
        // for the same result.
        m_pendingCompression = KVStartBeside(std::move(compress)).share();
        return 0;
    }
    m_compressed = compress();
    return m_compressed.status;
}

// Blocks until the pending work ends, and returns at once when nothing is pending.
void KVWizardDialogModel::CollectCompression() const
{
    if (!m_pendingCompression.valid())
        return;
    const Compressed& made = m_pendingCompression.get();
    m_compressed.image = ZarvelCacheRef::Retain(made.image.get());
    m_compressed.status = made.status;
    // Cleared last, because made refers into the future's shared state, which may be freed with
    // it.
    m_pendingCompression = {};
}

// Can block while the compression runs, and gives null after a failed one; CompressionUnderWay
// asks without waiting.
ZarvelPSImageCache* KVWizardDialogModel::dravikImage() const
{
    CollectCompression();
    return m_compressed.image.get();
}

bool KVWizardDialogModel::CompressionUnderWay() const
{
    return m_pendingCompression.valid() &&
           m_pendingCompression.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

int KVWizardDialogModel::CompressionStatus() const
{
    CollectCompression();
    return m_compressed.status;
}

// Carries over the step, choices, keys, sample values and both variations; the images, skip flags
// and skin library are not assigned here.
void KVWizardDialogModel::Copy(const KVWizardDialogModel* other)
{
    if (other == nullptr)
        return;
    ZarvelModel::Copy(other);
    currentStep = other->currentStep;
    choiceBits = other->choiceBits;
    furthestStep = other->furthestStep;
    furthestChoiceBits = other->furthestChoiceBits;
    leftData = other->leftData;
    rightData = other->rightData;
    epiblendValid = other->epiblendValid;
    epiblendBrightness = other->epiblendBrightness;
    epiblendSaturation = other->epiblendSaturation;
    epiblendHueOffset = other->epiblendHueOffset;
    std::copy(std::begin(other->epiblendAvgColor), std::end(other->epiblendAvgColor), epiblendAvgColor);
    stepKeys = other->stepKeys;
    forwardKeys = other->forwardKeys;
}

// --- Step machine ---

WizardStep KVWizardDialogModel::StepAfter(int step) const
{
    int next = step + 1;
    // The tests are chained in step order: leaving the brightness step with both flags set leads
    // first to the skin-tone step and from there to sharpness.
    if (next == kWizardStepCastRemoval1 && skipColorCastSteps)
        next = kWizardStepEpiblend;
    if (next == kWizardStepEpiblend && skipEpiblendStep)
        next = kWizardStepSharpness;
    return static_cast<WizardStep>(std::min<int>(next, kWizardStepSummary));
}

WizardStep KVWizardDialogModel::StepBefore(int step) const
{
    int previous = step - 1;
    // Mirrors StepAfter with the tests in the opposite order: back from sharpness with both flags
    // set ends at the brightness step.
    if (previous == kWizardStepEpiblend && skipEpiblendStep)
        previous = kWizardStepCastRemoval4;
    if (previous == kWizardStepCastRemoval4 && skipColorCastSteps)
        previous = kWizardStepBrightness;
    return static_cast<WizardStep>(std::max(previous, 0));
}

// Loads the tables and the library on first need. A failure sets skipEpiblendStep, so a caller
// that asks StepAfter again is led on to sharpness.
bool KVWizardDialogModel::EnsureSkinLibrary()
{
    if (SkinLibraryLoaded())
        return true;
    bool loaded = false;
    try {
        KVLookupData::LoadLookupTables();
        loaded = skinLibrary.LoadSkinLibrary(kEpiblendLibrary) == 0;
    } catch (const ZarvelException&) {
        loaded = false;
    }
    if (!loaded) {
        ZarvelErrors::LogEntry("KVWizardDialogModel> no skin-tone library: the skin-tone step is skipped\n");
        skipEpiblendStep = true;
    }
    return loaded;
}

// A furthestStep of 0 also makes GoOneStepForward return at once.
void KVWizardDialogModel::ClearForwardHistory()
{
    furthestStep = 0;
    furthestChoiceBits = 0;
    forwardKeys.fill(kUnsetKey);
}

void KVWizardDialogModel::FirstStep(int key)
{
    currentStep = kWizardStepDynamicRange;
    choiceBits = 0;
    SetStepPreviewValues(key);
    // When the start entry was recorded before the first step was built,
    // it would hold variations the user never saw.
    if (undoList.Count() == 1 && undoList.Index() == 0)
        undoList.ReplaceNewest(*this);
}

// The made argument may bring images prepared through DynamicRangeWork. It is used only on
// entering the auto-colour step, and null makes them on the spot.
void KVWizardDialogModel::NextStep(bool leftChosen, int key, DynamicRangeImages* made)
{
    if (currentStep >= kWizardStepSummary)
        return;
    ClearForwardHistory();
    // One bit per step, 0 for left and 1 for right: at step 2 a right choice sets the bit worth 4
    // and a left choice clears it.
    const uint32_t bit = 1u << currentStep;
    choiceBits = leftChosen ? choiceBits & ~bit : choiceBits | bit;
    WizardStep entered = StepAfter(currentStep);
    if (entered == kWizardStepEpiblend && !EnsureSkinLibrary())
        entered = StepAfter(currentStep);
    currentStep = entered;
    // Must come before SetStepPreviewValues, which overwrites the variations of the step being
    // left.
    CommitChoice(entered, leftChosen, made);
    SetStepPreviewValues(key);
}

// Replays the saved choice and key itself, since NextStep would clear the forward history.
void KVWizardDialogModel::GoOneStepForward()
{
    if (currentStep >= furthestStep)
        return;
    const WizardStep left = currentStep;
    WizardStep entered = StepAfter(left);
    if (entered == kWizardStepEpiblend && !EnsureSkinLibrary())
        entered = StepAfter(left);
    currentStep = entered;
    // Restores the saved choices of the steps before the entered one: entering step 3 gives the
    // mask 7, which keeps bits 0 to 2.
    choiceBits = furthestChoiceBits & ((1u << entered) - 1u);
    CommitChoice(entered, (choiceBits & (1u << left)) == 0, nullptr);
    SetStepPreviewValues(static_cast<int>(forwardKeys[static_cast<size_t>(entered)]));
}

void KVWizardDialogModel::GoOneStepBackward()
{
    if (currentStep == kWizardStepDynamicRange)
        return;
    // Saved only at the furthest point reached, so further steps back do not replace the longer
    // history with a shorter one.
    if (currentStep >= furthestStep) {
        furthestStep = currentStep;
        furthestChoiceBits = choiceBits;
        forwardKeys = stepKeys;
    }
    for (size_t step = static_cast<size_t>(currentStep); step < stepKeys.size(); ++step)
        stepKeys[step] = kUnsetKey;
    currentStep = StepBefore(currentStep);
    // Drops the choice of the re-entered step along with the later ones: back at step 2 the mask 3
    // keeps bits 0 and 1.
    choiceBits &= (1u << currentStep) - 1u;
    switch (currentStep) {
    case kWizardStepDynamicRange:
        if (originalImage() != nullptr) {
            SetLeftImage(originalImage());
            SetRightImage(originalImage());
        }
        break;
    case kWizardStepAutoColor:
        SetLeftImage(dravikStepImage());
        SetRightImage(autoColorImage());
        break;
    // The summary had put the unedited image on the left and blanked its variation, so the left
    // side is rebuilt from the right; SetStepPreviewValues then makes the sharpness amounts
    // differ.
    case kWizardStepSharpness:
        SetLeftImage(rightImage());
        leftData = rightData;
        break;
    default:
        break;
    }
    SetStepPreviewValues(static_cast<int>(stepKeys[static_cast<size_t>(currentStep)]));
}

// Gathers what the work needs and returns a function that reads no member, so it can run apart
// from the model. The function yields a blended step image, for a right choice only, and a
// cast-removed copy of the image that goes on.
std::function<KVWizardDialogModel::DynamicRangeImages()> KVWizardDialogModel::DynamicRangeWork(bool leftChosen) const
{
    struct Held {
        std::shared_future<Compressed> pending;
        ZarvelCacheRef compressed;
        ZarvelCacheRef right;
        ZarvelCacheRef left;
    };
    auto held = std::make_shared<Held>();
    held->pending = m_pendingCompression;
    held->compressed = ZarvelCacheRef::Retain(m_compressed.image.get());
    held->right = ZarvelCacheRef::Retain(rightImage());
    held->left = ZarvelCacheRef::Retain(leftImage());
    const int opacity = rightData.dravikOpacity;
    return [held, opacity, leftChosen]() -> DynamicRangeImages {
        DynamicRangeImages made;
        // A pending compression is waited for inside the function, so creating the function does
        // not block.
        if (!leftChosen) {
            const ZarvelPSImageCache* compressed =
                held->pending.valid() ? held->pending.get().image.get() : held->compressed.get();
            made.stepImage = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
            if (const int status = made.stepImage->Create(compressed, held->right.get(), opacity); status != 0) {
                ZARVEL_LOG_EVENT(status);
                made.stepImage.reset();
            }
        }
        const ZarvelPSImageCache* base = made.stepImage ? made.stepImage.get() : held->left.get();
        if (base != nullptr) {
            made.autoColorImage = CopyOf(base);
            if (made.autoColorImage)
                doCastRemoval(made.autoColorImage.get());
        }
        return made;
    };
}

void KVWizardDialogModel::CommitDynamicRange(bool leftChosen, DynamicRangeImages* made)
{
    DynamicRangeImages here;
    if (made == nullptr) {
        here = DynamicRangeWork(leftChosen)();
        made = &here;
    }
    // Without the blend the step goes on with the image it had.
    if (made->stepImage) {
        // The left image is settled before the auto-colour fallback below, which reuses it.
        m_images.dravikStepImage = std::move(made->stepImage);
        SetLeftImage(dravikStepImage());
    } else {
        m_images.dravikStepImage = ZarvelCacheRef::Retain(leftImage());
    }
    if (made->autoColorImage)
        m_images.autoColorImage = std::move(made->autoColorImage);
    else
        m_images.autoColorImage = ZarvelCacheRef::Retain(leftImage());
    SetRightImage(autoColorImage());
}

// Needs the variations of the step being left still in place. Cast steps after the first commit
// nothing here, since their choices live in choiceBits.
void KVWizardDialogModel::CommitChoice(WizardStep entered, bool leftChosen, DynamicRangeImages* made)
{
    tagWizardData& chosen = leftChosen ? leftData : rightData;
    tagWizardData& other = leftChosen ? rightData : leftData;
    switch (entered) {
    case kWizardStepAutoColor:
        CommitDynamicRange(leftChosen, made);
        break;
    case kWizardStepBrightness:
        if (leftChosen)
            SetRightImage(leftImage());
        else
            SetLeftImage(rightImage());
        // The right side was the automatically corrected image; choosing it skips the manual cast
        // steps.
        skipColorCastSteps = !leftChosen;
        break;
    case kWizardStepCastRemoval1:
        other.brightness = chosen.brightness;
        break;
    case kWizardStepEpiblend:
        other = chosen;
        EnsureSkinLibrary();
        break;
    case kWizardStepSharpness:
        other = chosen;
        break;
    // The summary keeps the result on the right and shows the unedited image on the left.
    case kWizardStepSummary:
        if (leftChosen)
            rightData = leftData;
        SetLeftImage(originalImage());
        break;
    default:
        break;
    }
}

void KVWizardDialogModel::SetStepPreviewValues(int key)
{
    // Stored under currentStep, so callers must have moved to the entered step first.
    stepKeys[static_cast<size_t>(currentStep)] = static_cast<uint32_t>(key);
    switch (currentStep) {
    case kWizardStepDynamicRange:
        leftData = rightData = tagWizardData{};
        rightData.dravikOpacity = KVWizardLookupTree::GetOpacityKeyToOpacity(key);
        leftData.bypassColorMaps = rightData.bypassColorMaps = 1;
        break;
    case kWizardStepAutoColor:
        leftData = rightData = tagWizardData{};
        leftData.bypassColorMaps = rightData.bypassColorMaps = 1;
        break;
    case kWizardStepBrightness: {
        leftData = rightData = tagWizardData{};
        const int32_t percent = KVWizardLookupTree::GetBrightnessKeyToPercent(key);
        leftData.brightness = -percent;
        rightData.brightness = percent;
        break;
    }
    case kWizardStepCastRemoval1:
    case kWizardStepCastRemoval2:
    case kWizardStepCastRemoval3:
    case kWizardStepCastRemoval4: {
        const int32_t depth = currentStep - kWizardStepCastRemoval1;
        char first = 0, second = 0;
        // The look-up key holds the cast step in its high half and the earlier cast choices in its
        // low bits. With kWizardStepCastRemoval1 as step 3, the second cast step after a right
        // choice at the first gives 1 << 16 | 1 = 65537.
        KVWizardLookupTree::GetColorType(depth << 16 | static_cast<int32_t>((choiceBits >> 3) & 7u), first, second);
        const int32_t amount = KVWizardLookupTree::GetColorKeyToPercent(key);
        // Brightness is not reset, since it carries the choice made at the brightness step.
        for (tagWizardData* data : {&leftData, &rightData}) {
            data->colorAmount = amount;
            data->rDiff = data->gDiff = data->bDiff = 0;
            data->sharpnessAmount = 0;
        }
        leftData.colorType = first;
        rightData.colorType = second;
        break;
    }
    case kWizardStepEpiblend:
        // The slider key is the saturation itself. Only the right side gets the colour shift; the
        // left stays without it for comparison.
        epiblendSaturation = static_cast<uint8_t>(key);
        SetEpiblendColorDiff();
        leftData.rDiff = leftData.gDiff = leftData.bDiff = 0;
        leftData.sharpnessAmount = rightData.sharpnessAmount = 0;
        break;
    case kWizardStepSharpness:
        leftData.sharpnessAmount = 0;
        rightData.sharpnessAmount = key;
        break;
    case kWizardStepSummary:
        leftData = tagWizardData{};
        leftData.bypassColorMaps = 1;
        break;
    default:
        break;
    }
}

// Setting the same key again keeps the forward history; a different key clears it.
void KVWizardDialogModel::SetCurrentStepKey(int key)
{
    if (static_cast<uint32_t>(key) == stepKeys[static_cast<size_t>(currentStep)])
        return;
    ClearForwardHistory();
    SetStepPreviewValues(key);
}

// The brightness step starts at key 1; otherwise the present step's key is carried over.
int KVWizardDialogModel::GetNextStepKeyDefault() const
{
    if (currentStep < kWizardStepSummary && StepAfter(currentStep) == kWizardStepBrightness)
        return 1;
    return static_cast<int>(stepKeys[static_cast<size_t>(currentStep)]);
}

void KVWizardDialogModel::CurrentStepSliderRange(int& minimum, int& maximum) const
{
    minimum = maximum = 0;
    switch (currentStep) {
    case kWizardStepDynamicRange: maximum = 9; break;
    case kWizardStepBrightness: maximum = 5; break;
    case kWizardStepCastRemoval1:
    case kWizardStepCastRemoval2:
    case kWizardStepCastRemoval3:
    case kWizardStepCastRemoval4: maximum = 4; break;
    case kWizardStepEpiblend: GetEpiblendSliderRange(minimum, maximum); break;
    case kWizardStepSharpness:
        minimum = 1;
        maximum = 300;
        break;
    default: break;
    }
}

// The lower end depends on the group of the current saturation; without a library the range stays
// 0 to 0.
void KVWizardDialogModel::GetEpiblendSliderRange(int& minimum, int& maximum) const
{
    minimum = maximum = 0;
    if (SkinLibraryLoaded())
        KVSkinToneMath::SaturationRange(skinLibrary, epiblendSaturation, minimum, maximum);
}

// Does nothing after a step back, so the history saved at the furthest step survives.
void KVWizardDialogModel::SaveIntoLastUsed()
{
    if (currentStep < furthestStep)
        return;
    furthestStep = currentStep;
    furthestChoiceBits = choiceBits;
    forwardKeys = stepKeys;
}

// --- Skin tone ---

void KVWizardDialogModel::SetEpiblendAvgColor(const uint8_t rgb[3])
{
    if (currentStep != kWizardStepEpiblend || !SkinLibraryLoaded())
        return;
    SkinColorRecord nearest;
    uint8_t brightness = 0;
    // Both results stay in locals until the look-ups that may throw are done, so a refused sample
    // leaves the earlier one in force.
    try {
        nearest = skinLibrary.GetNearestKey(rgb[0], rgb[1], rgb[2], 0);
        brightness = KVSkinToneMath::ClampBrightness(skinLibrary, nearest.saturation, rgb[0], nearest.brightness);
    } catch (const ZarvelException&) {
        return;  // a library that breaks the record order: the sample is not taken
    }
    ClearForwardHistory();
    epiblendValid = true;
    std::copy(rgb, rgb + 3, epiblendAvgColor);
    epiblendSaturation = nearest.saturation;
    stepKeys[kWizardStepEpiblend] = nearest.saturation;
    // Stored relative to the least hue, below which SampleHue does not go: nearest hue 20 and
    // least hue 8 give 15 - 8 = 7, and SetEpiblendColorDiff adds the 8 back.
    epiblendHueOffset = static_cast<uint8_t>(KVSkinToneMath::SampleHue(skinLibrary, nearest.hue) - skinLibrary.m_minHue);
    epiblendBrightness = brightness;
    SetEpiblendColorDiff();
}

// Also runs for each new saturation key, while brightness and hue offset stay those of the sample.
// Without a sample or a library, or when the look-up throws, the old differences remain.
void KVWizardDialogModel::SetEpiblendColorDiff()
{
    if (!epiblendValid || !SkinLibraryLoaded())
        return;
    SkinColorRecord target;
    try {
        target = skinLibrary.FindColorRecord(epiblendSaturation, epiblendBrightness,
                                             static_cast<uint8_t>(skinLibrary.m_minHue + epiblendHueOffset));
    } catch (const ZarvelException&) {
        return;
    }
    rightData.rDiff = static_cast<int8_t>(KVSkinToneMath::GetColorDifference(epiblendAvgColor[0], target.red));
    rightData.gDiff = static_cast<int8_t>(KVSkinToneMath::GetColorDifference(epiblendAvgColor[1], target.green));
    rightData.bDiff = static_cast<int8_t>(KVSkinToneMath::GetColorDifference(epiblendAvgColor[2], target.blue));
}

// --- Undo and the rest ---

const KVWizardDialogModel* KVWizardDialogModel::GetUndoRedoModel(int index) const
{
    // Tested before the cast, which would turn -1 into a huge index.
    return index < 0 ? nullptr : undoList.Entry(static_cast<size_t>(index));
}

// Reads no stored values; it pushes the present state and reports success.
int KVWizardDialogModel::LoadPersistentValues()
{
    PushModel();
    return 0;
}

// The kernel belongs to the process, so the caller must not free it, and it may be null.
ZarvelKernel* KVWizardDialogModel::GetSharpenKernel() const { return KVSharpenKernel(); }
