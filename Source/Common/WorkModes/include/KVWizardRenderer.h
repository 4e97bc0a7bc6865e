#pragma once

#include "KVWizardColorMaps.h"
#include "KVWizardSharpener.h"
#include "ZarvelCacheRef.h"
#include "ZarvelGL.h"
#include "ZarvelRenderer.h"
#include "tagWizardData.h"

class KVWizardDialogModel;
class ZarvelImageTile;
class ZarvelScene;

// The guided mode's layers and programs. From the top of the stack: the
// host layers above (0), the compressed image (5, blended over the right
// variation at the dynamic-range step), the exact sharpening (6, shown in
// place of 4 once the worker has finished), the right variation (4), the
// left variation (3), the host layers below (1). Each variation's colour
// maps are applied by GL's pixel transfer while its tiles are uploaded;
// only the tiles of a variation whose maps changed are uploaded again. A
// sharpened variation is drawn through the sharpen program, which
// approximates the worker's exact result until that is in.
//
// Main thread only, in the view's GL context. Programs are made at the
// first Refresh and deleted by Dispose, while the context lives.
class KVWizardRenderer : public ZarvelRenderer {
public:
    enum LayerID : int {
        kWizardLayerAbove = 0,
        kWizardLayerBelow = 1,
        kWizardLayerLeft = 3,
        kWizardLayerRight = 4,
        kWizardLayerCompressed = 5,
        kWizardLayerSharpened = 6,
    };

    KVWizardRenderer() = default;
    // Cancels and joins the worker; GL objects must have gone with Dispose.
    ~KVWizardRenderer();

    // Keeps the model (not owned). 0.
    int Init(KVWizardDialogModel* model);
    // Builds the layers and programs when needed, takes in replaced base
    // images and changed variation records. 0 or the first failure.
    [[nodiscard]] int Refresh(bool withSurroundings);
    // One pass of the visible layers into the current viewport.
    [[nodiscard]] int Draw(const ZarvelScene& scene, int filter);
    // Brings both variations' maps up to date; restarts the worker when the
    // right variation's maps, sharpness or image changed.
    void GenerateMapTables();

    [[nodiscard]] int ReplaceLayerFromImageCache(int id, ZarvelPSImageCache* cache);
    [[nodiscard]] int ReplaceLayerFromImageTile(int id, const ZarvelImageTile* tile);

    // The worker's hand-over: before a right viewport or a final render
    // (layer 6 or 4 shown), on every timer tick (true when a finished
    // result was taken in), and before the final render (waits for it).
    // A tick also takes in the model's compressed copy once it is made.
    [[nodiscard]] int SetupAfterLayer();
    bool UpdateSelf();
    int CompleteAfterLayer();

    // Deletes the layers and both programs; the context must be current.
    // A second call does nothing.
    int Dispose() override;

    void SetCheckerboard(bool on) { m_bCheckerboard = on; }
    bool Checkerboard() const { return m_bCheckerboard; }
    bool NeedsInit() const { return m_bNeedsInit; }
    const KVWizardColorMaps& LeftMaps() const { return m_leftMaps; }
    const KVWizardColorMaps& RightMaps() const { return m_rightMaps; }
    const tagWizardData& LeftData() const { return m_leftData; }
    const tagWizardData& RightData() const { return m_rightData; }
    KVWizardSharpener& Sharpener() { return m_sharpener; }
    bool SharpenSwapped() const { return m_bSharpenSwapped; }
    GLuint DefaultProgram() const { return m_defaultProgram; }
    GLuint SharpenProgram() const { return m_sharpenProgram; }

    // The 3 x 3 offsets (one texel of a 256-pixel tile) and weights of the
    // sharpen program, loaded into its first nine entries.
    [[nodiscard]] int UVarSetSharpenOffset();
    [[nodiscard]] int UVarSetSharpenKernel();
    [[nodiscard]] int UVarSetSharpenAmount(float amount);
    [[nodiscard]] int UVarSetSharpenThreshold(float threshold);

private:
    [[nodiscard]] int InitLayers(bool withSurroundings);
    [[nodiscard]] int InitShaders();
    [[nodiscard]] int LoadSharpenUniforms();
    // Sets up one variation's pixel maps and program before its layer is
    // drawn; true when the sharpen program was made current.
    [[nodiscard]] int PrepareVariation(const KVWizardColorMaps& maps, const tagWizardData& data, bool& sharpened);
    void RestartSharpening();
    bool TakeInCompressedImage();
    void ReleaseResidentTiles(int id);

    KVWizardDialogModel* m_model = nullptr;
    bool m_bNeedsInit = true;
    bool m_bCheckerboard = false;
    ZarvelCacheRef m_aboveCache;
    ZarvelCacheRef m_belowCache;
    GLuint m_defaultProgram = 0;
    GLuint m_sharpenProgram = 0;
    tagWizardData m_leftData;
    tagWizardData m_rightData;
    KVWizardColorMaps m_leftMaps = KVWizardColorMaps::Identity();
    KVWizardColorMaps m_rightMaps = KVWizardColorMaps::Identity();
    KVWizardSharpener m_sharpener;
    bool m_bSharpenSwapped = false;
    // The compressed layer holds a stand-in until the model's copy is made.
    bool m_bCompressedPending = false;
};
