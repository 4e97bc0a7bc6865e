#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dravik.h"

class ZarvelImageTile;
class ZarvelPSImageCache;

// The filter's client of the compression library: loads libdravik.so from
// the filter bundle's executable folder by absolute path, binds its eleven
// entry points, analyses one image in strips of up to 256 rows and renders
// the result back into the same pixels, or into a target of the same
// layout, at a strength in percent.
//
// One binding serves one image: the first Init analyses it, later renders
// reuse the analysis. 16-bit strips are handed over in the full range: the
// analysis reads a widened copy, the render widens the pixels it writes and
// always gives them back in the host's range, failures included.
//
// Results: 0; 1016 library, entry point or rows missing; 1005 a pixel layout
// the library does not take; 1001 an exception; library codes otherwise.
class KVDravik {
public:
    static constexpr const char* kLibraryName = "libdravik.so";
    static constexpr int kDefaultStrength = 70;
    static constexpr int kStripRows = 256;
    static constexpr int kSetUpMargin = 200;

    // The library of the filter bundle.
    KVDravik();
    // A library at an absolute path (tools and tests).
    explicit KVDravik(std::string libraryPath);
    ~KVDravik();
    KVDravik(const KVDravik&) = delete;
    KVDravik& operator=(const KVDravik&) = delete;

    [[nodiscard]] int LoadLibrary();
    [[nodiscard]] int Init(ZarvelPSImageCache* image);
    [[nodiscard]] int Init(ZarvelImageTile* image);
    [[nodiscard]] int ProcessImage(ZarvelPSImageCache* image);
    [[nodiscard]] int ProcessImage(ZarvelImageTile* image);
    // The compression of source into target, a tile of its size and layout
    // whose rows may be untouched: source is analysed (once) and only read,
    // and each target strip is first written when it is rendered.
    [[nodiscard]] int ProcessImage(ZarvelImageTile* source, ZarvelImageTile* target);
    // The compression of an image in place whose pixels may be away while
    // the library works out its gain map (the largest use of its memory):
    // away is called once a new analysis has read them, back before the
    // render reads them again (0, or a code that ends the compression).
    [[nodiscard]] int ProcessImage(ZarvelImageTile* image, const std::function<void()>& away,
                                   const std::function<int()>& back);
    // Whether an image may stay while the library works out its gain map:
    // when the memory the system has available holds the planes the gain
    // map fills and the image once more. Only where it does not is the
    // lower peak of sending the pixels away worth reading them again.
    [[nodiscard]] static bool RoomToKeepImage(const ZarvelImageTile& image);
    // What the gain map's work fills per pixel: the analysis plane, the
    // gain map and the pool of the reduced planes, in floats.
    static constexpr int64_t kGainMapBytesPerPixel = 12;
    // A one-shot compression with a binding of its own.
    [[nodiscard]] static int ApplyDravikToImage(ZarvelPSImageCache* image, int strength);
    [[nodiscard]] static int ApplyDravikToImage(ZarvelImageTile* image, int strength);

    void SetStrength(int strength) { m_strength = strength; }
    int Strength() const { return m_strength; }
    bool IsAnalysed() const { return m_codecHandle != nullptr; }
    // Frees the analysis and the library's planes (several times the
    // image); the next Init or ProcessImage analyses again.
    void ForgetAnalysis();
    const drv_DRC_parameters_t& Parameters() const { return m_processingParams; }
    // Whether the library of the filter bundle could be bound; false after
    // a failed load (which is logged once per process).
    static bool LibraryAvailable();

    // The allocation callbacks of the set-up record.
    static void* Alloc(uint64_t size);
    static void Free(void* memory);

    // Each forwards to its entry point; an unbound one logs 1016 and gives -1.
    int32_t DrvGetVersion_Thunk();
    int32_t DrvInitialise_Thunk(drv_setup_parameters_t setup);
    int32_t DrvClose_Thunk(drv_handle_t handle);
    void DrvDRC_DefaultParameters_Thunk(drv_parameter_profile_t profile);
    int32_t DrvDRC_PreAnalyze_Thunk(drv_preanalysis_parameters_t parameters);
    int32_t DrvDRC_AnalyzeBlock_Thunk(drv_analysis_parameters_t block);
    int32_t DrvDRC_PostAnalyze_Thunk(drv_postanalysis_parameters_t parameters);
    int32_t DrvDRC_Process_Thunk(drv_processing_parameters_t parameters);
    int32_t DrvDRC_PreRender_Thunk(drv_prerendering_parameters_t parameters);
    int32_t DrvDRC_RenderBlock_Thunk(drv_rendering_parameters_t blocks);
    int32_t DrvDRC_PostRender_Thunk(drv_postrendering_parameters_t parameters);

    // What the binding needs of an image, whatever holds it.
    struct Image {
        int width = 0, height = 0;
        int64_t rowBytes = 0;
        int bytesPerSample = 0;
        int samplesPerPixel = 0;
        bool hasTransparency = false;
        std::function<unsigned char*(int row)> row;
    };
    // analysed, when given, is called after a new analysis has read the
    // image and before the library processes it.
    [[nodiscard]] int Init(const Image& image, const std::function<void()>& analysed = nullptr);
    // Target may be source itself (in place). analysed as for Init; framed,
    // when given, is called once the render is framed, before a row is
    // read, and its failure ends the render.
    [[nodiscard]] int ProcessImage(const Image& source, const Image& target,
                                   const std::function<void()>& analysed = nullptr,
                                   const std::function<int()>& framed = nullptr);

private:
    struct EntryPoints {
        decltype(&::DrvGetVersion) getVersion = nullptr;
        decltype(&::DrvInitialise) initialise = nullptr;
        decltype(&::DrvClose) close = nullptr;
        decltype(&::DrvDRC_DefaultParameters) defaultParameters = nullptr;
        decltype(&::DrvDRC_PreAnalyze) preAnalyze = nullptr;
        decltype(&::DrvDRC_AnalyzeBlock) analyzeBlock = nullptr;
        decltype(&::DrvDRC_PostAnalyze) postAnalyze = nullptr;
        decltype(&::DrvDRC_Process) process = nullptr;
        decltype(&::DrvDRC_PreRender) preRender = nullptr;
        decltype(&::DrvDRC_RenderBlock) renderBlock = nullptr;
        decltype(&::DrvDRC_PostRender) postRender = nullptr;
    };

    std::string LibraryPath() const;
    [[nodiscard]] int Analyse(const Image& image, const std::function<void()>& analysed);
    // framed, when given, is called once the render is framed, before a
    // block is read; its failure ends the render.
    [[nodiscard]] int Render(const Image& source, const Image& target, const std::function<int()>& framed = nullptr);
    static bool SameLayout(const Image& a, const Image& b);
    // Calls block(y, rows, first row, second's first row) for each run of
    // rows contiguous in image (and in second, when given: then null
    // otherwise) of at most one strip; 1016 for a missing row.
    using StripBlock = std::function<int32_t(int y, int rows, unsigned char* first, unsigned char* secondFirst)>;
    [[nodiscard]] static int ForEachStrip(const Image& image, const Image* second, const StripBlock& block);

    EntryPoints m_entry;
    void* m_dylibHandle = nullptr;
    drv_handle_t m_codecHandle = nullptr;
    drv_DRC_parameters_t m_processingParams{};
    int m_strength = kDefaultStrength;
    std::string m_explicitPath;
};
