#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <string>

#include "KVSkinLibrary.h"
#include "KVUndoList.h"
#include "KVWizardCompression.h"
#include "ZarvelCacheRef.h"
#include "ZarvelModel.h"
#include "ZarvelPluginInterface.h"
#include "tagWizardData.h"

class ZarvelKernel;

enum WizardStep : int32_t {
    kWizardStepDynamicRange = 0,
    kWizardStepAutoColor = 1,
    kWizardStepBrightness = 2,
    kWizardStepCastRemoval1 = 3,
    kWizardStepCastRemoval2 = 4,
    kWizardStepCastRemoval3 = 5,
    kWizardStepCastRemoval4 = 6,
    kWizardStepEpiblend = 7,
    kWizardStepSharpness = 8,
    kWizardStepSummary = 9,
    kWizardStepCount = 10,
};

// The model of the guided mode: a machine of ten steps, at each of which
// two variations of the image stand side by side and the user clicks the
// better one. It keeps the choices, the slider key of each step, a forward
// history for stepping forward again after stepping back, the two variation
// records, the base images of the two sides, the skin-tone sample and a
// ten-entry undo list.
//
// The images are reference-counted caches, each held by one ZarvelCacheRef;
// replacing one releases the old reference.
class KVWizardDialogModel : public ZarvelModel {
public:
    static constexpr uint32_t kUnsetKey = 9999;
    // The skin-tone step always uses the library of every skin type.
    static constexpr int kEpiblendLibrary = 5;

    using Compressor = KVWizardCompressor;

    KVWizardDialogModel();
    ~KVWizardDialogModel() override;

    void clearAll() override;
    void FactoryDefaults() override;
    using ZarvelModel::Init;
    // Reads the unedited image, shows it on both sides and compresses a copy
    // at strength 100. 0, or the first failure (logged).
    int Init(int width, int height, int modeMask);
    using ZarvelModel::Copy;
    // The step machine, both variations, the skin sample and both key
    // arrays; images, skip flags, library and undo list stay.
    void Copy(const KVWizardDialogModel* other);

    // The compression of the dynamic-range step: the filter bundle's
    // compression library unless another is set; Init fails (1016) without.
    void SetCompressor(Compressor compressor) { m_compressor = std::move(compressor); }
    // With a window to show, Init leaves the compressed copy to a thread of
    // its own: the first frame does not need it. A failure to make it is
    // then logged, and returned by the render that needs it.
    void SetCompressInBackground(bool background) { m_compressInBackground = background; }
    // Where the skin-tone libraries lie; the filter's resources by default.
    void SetSkinLibraryLocation(const std::string& folder) { skinLibrary.SetLibraryLocation(folder); }

    // --- Step machine ---
    void FirstStep(int key);
    // The images the dynamic-range step's choice leads to: the step's image
    // (null: the left base image goes on) and that image after automatic
    // cast removal (null: the step's image goes on).
    struct DynamicRangeImages {
        ZarvelCacheRef stepImage;
        ZarvelCacheRef autoColorImage;
    };
    // The work that makes them for a choice at the dynamic-range step, from
    // the images as they are now (held by the work, the compressed copy
    // waited for inside it); it touches nothing of the model, so it may run
    // on another thread while the window goes on showing this step.
    std::function<DynamicRangeImages()> DynamicRangeWork(bool leftChosen) const;
    // Below the summary step only. At the dynamic-range step `made` holds
    // what DynamicRangeWork made for the same choice, or null to make it
    // here.
    void NextStep(bool leftChosen, int key, DynamicRangeImages* made = nullptr);
    void GoOneStepForward();
    void GoOneStepBackward();
    void SetCurrentStepKey(int key);
    void SetStepPreviewValues(int key);
    bool CanGoBackward() const { return currentStep != kWizardStepDynamicRange; }
    bool CanGoForward() const { return currentStep < furthestStep; }
    int GetNextStepKeyDefault() const;
    void CurrentStepSliderRange(int& minimum, int& maximum) const;
    void GetEpiblendSliderRange(int& minimum, int& maximum) const;
    void SaveIntoLastUsed();
    void ResetLastUsed() { ClearForwardHistory(); }

    // --- Skin tone ---
    void SetEpiblendAvgColor(const uint8_t rgb[3]);
    void SetEpiblendColorDiff();

    // --- Undo ---
    void PushModel() { undoList.Push(*this); }
    bool Undo() { return undoList.Undo(*this); }
    bool Redo() { return undoList.Redo(*this); }
    bool UndoRedo() { return undoList.UndoRedo(*this); }
    size_t undoCount() const { return undoList.Count(); }
    const KVWizardDialogModel* GetUndoRedoModel(int index) const;
    // Records the first undo entry. 0.
    int LoadPersistentValues();
    int StorePersistentValues() { return 0; }

    ZarvelKernel* GetSharpenKernel() const;

    // --- Host data: the accepted variation ---
    [[nodiscard]] int Save(std::string& bytes) const;
    [[nodiscard]] int Load(const std::string& bytes);
    bool IsProScriptParamsData(PIActionDescriptor descriptor) const;
    [[nodiscard]] int ReadScriptParams(PIActionDescriptor descriptor);
    [[nodiscard]] int WriteScriptParams();

    bool showPreview = true;
    bool skipEpiblendStep = false;
    bool skipColorCastSteps = false;
    // The images, borrowed from the model: the unedited host image, a copy
    // of it compressed at strength 100, the image after the dynamic-range
    // choice, that image after automatic cast removal, and the base images
    // of the two sides.
    ZarvelPSImageCache* originalImage() const { return m_images.originalImage.get(); }
    // The compressed copy: dravikImage waits for one made in the background
    // (the first time only); CompressionUnderWay never waits.
    ZarvelPSImageCache* dravikImage() const;
    bool CompressionUnderWay() const;
    // 0, or the code the compression failed with (logged); waits for it.
    [[nodiscard]] int CompressionStatus() const;
    ZarvelPSImageCache* dravikStepImage() const { return m_images.dravikStepImage.get(); }
    ZarvelPSImageCache* autoColorImage() const { return m_images.autoColorImage.get(); }
    ZarvelPSImageCache* leftImage() const { return m_images.leftImage.get(); }
    ZarvelPSImageCache* rightImage() const { return m_images.rightImage.get(); }
    bool leftImageChanged = false;
    bool rightImageChanged = false;
    WizardStep currentStep = kWizardStepDynamicRange;
    uint32_t choiceBits = 0;
    int32_t furthestStep = 0;
    uint32_t furthestChoiceBits = 0;
    tagWizardData leftData;
    tagWizardData rightData;
    KVSkinLibrary skinLibrary;
    bool epiblendValid = false;
    uint8_t epiblendBrightness = 0;
    uint8_t epiblendSaturation = 0;
    uint8_t epiblendHueOffset = 0;
    uint8_t epiblendAvgColor[3] = {};
    std::array<uint32_t, kWizardStepCount> stepKeys{};
    std::array<uint32_t, kWizardStepCount> forwardKeys{};
    KVUndoList<KVWizardDialogModel> undoList;

private:
    // The step after (or before) step, with the skips of the flags.
    WizardStep StepAfter(int step) const;
    WizardStep StepBefore(int step) const;
    // Whether the skin-tone library can be had; a missing library skips the
    // skin-tone step for the rest of the run.
    bool EnsureSkinLibrary();
    bool SkinLibraryLoaded() const { return skinLibrary.LoadedLibrary() == kEpiblendLibrary; }
    void ClearForwardHistory();
    void CommitChoice(WizardStep entered, bool leftChosen, DynamicRangeImages* made);
    void CommitDynamicRange(bool leftChosen, DynamicRangeImages* made);
    void SetLeftImage(ZarvelPSImageCache* cache);
    void SetRightImage(ZarvelPSImageCache* cache);
    // A new cache copying source, or none (logged).
    static ZarvelCacheRef CopyOf(const ZarvelPSImageCache* source);

    struct Images {
        ZarvelCacheRef originalImage;
        ZarvelCacheRef dravikStepImage;
        ZarvelCacheRef autoColorImage;
        ZarvelCacheRef leftImage;
        ZarvelCacheRef rightImage;
    };
    Images m_images;
    Compressor m_compressor;

    struct Compressed {
        ZarvelCacheRef image;
        int status = 0;
    };
    // Starts the compression of the unedited image on a thread of its own
    // (on this one when none can be had).
    [[nodiscard]] int StartCompression(ZarvelPSImageCache* unedited);
    // Waits for a compression under way and keeps what it made.
    void CollectCompression() const;
    bool m_compressInBackground = false;
    // Shared: the dynamic-range work may wait for it on its own thread.
    mutable std::shared_future<Compressed> m_pendingCompression;
    mutable Compressed m_compressed;
};
