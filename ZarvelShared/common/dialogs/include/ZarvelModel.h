#pragma once

#include <functional>

#include "ZarvelCacheRef.h"
#include "ZarvelExport.h"
#include "ZarvelScene.h"

struct FilterRecord;

// The base of the work modes' models: the image scene, the preview's view
// state that the views read and the controllers set, the image mode, the
// host's filter record and four counted image caches (the original host
// image, its selection mask, and the composites of the visible layers above
// and below the target layer).
//
// The model owns one reference on each cache it keeps; caches handed out
// through the getters are borrowed.
//
// The original image is read on first request through ZarvelPSImageIO
// (or a reader installed in its place).
class ZARVEL_EXPORT ZarvelModel {
public:
    static constexpr int kToolZoom = 0;
    static constexpr int kToolPan = 1;
    static constexpr int kDefaultTool = kToolPan;
    static constexpr int kDefaultZoomStop = 0;  // fit
    static constexpr int kDefaultViewMode = 1;

    // Fills a new cache with the host image; 0 or the transfer's code.
    using ImageReader = std::function<int(ZarvelPSImageCache& cache, FilterRecord* record)>;

    explicit ZarvelModel(FilterRecord* record = nullptr);
    virtual ~ZarvelModel();
    ZarvelModel(const ZarvelModel&) = delete;
    ZarvelModel& operator=(const ZarvelModel&) = delete;

    // Resets the scene, the view state and the known flag, drops the
    // caches' references and forgets the filter record.
    virtual void clearAll();
    // Scene of the whole image at magnification 1.
    virtual void Init(long width, long height, int modeMask);
    // Tool pan, zoom stop fit, view mode 1.
    virtual void FactoryDefaults();
    // The known flag and the filter record; caches and view state stay.
    virtual void Copy(const ZarvelModel* other);
    // Takes a reference on each non-null cache, releases the ones held
    // before and marks the surrounding layers known. Null is valid.
    virtual int SetSurroundingLayers(ZarvelPSImageCache* above, ZarvelPSImageCache* below);
    // The kept caches (either may be null) once they are known. Otherwise
    // builds the composites of the visible layers above and below the
    // target layer on a copy of the document (ZarvelHostLayerActions),
    // reads them through the filter stub's event and closes the copy. 0, or
    // the first failure (logged; the copy is closed and nothing kept); 1003
    // without host actions.
    virtual int GetSurroundingLayers(ZarvelPSImageCache*& above, ZarvelPSImageCache*& below);
    // The name of the layer added when one layer lies above the target, so
    // that a merge always has two.
    static constexpr const char* kTempLayerName = "zarvel-temp-layer";
    // The kept original image, read on first request. 0; the reader's code
    // (logged); 1003 when the host cannot be reached (logged); 1002 when
    // the cache holds no pixels (logged).
    virtual int GetOriginalImage(ZarvelPSImageCache*& cache);
    // Lets the kept original image go (its pixels with the last reference);
    // the next request reads it again.
    void ForgetOriginalImage() { m_originalImage.reset(); }
    // Whether the next request can read it: a reader is installed or the
    // host's record is at hand.
    bool CanReadOriginalImage() const;

    // A one-channel 8-bit copy of the original's selection mask, kept; null
    // with 0 when the image has no selection (the next call looks again).
    // GetOriginalImage's failure, or the cache's (logged).
    virtual int GetSelectionMask(ZarvelPSImageCache*& mask);

    // When the document has a selection: duplicates the target layer,
    // rasterises the copy, deletes its selected pixels and shows it, so that
    // only the unselected part of the image lies over the target. layerID
    // is the copy's identifier; created says a copy was made (also when a
    // later step failed, so that the caller can delete it). 0 with nothing
    // made without a selection; the first failing step's code (logged);
    // 1003 without host actions (logged).
    int CreateSelectionLayerMask(int& layerID, bool& created);
    // Deletes the layer CreateSelectionLayerMask made. 0 or the host's code
    // (logged); 1003 without host actions (logged).
    int DeleteSelectionLayerMask(int layerID);

    // The reader every model of the process uses for its original image.
    static void SetImageReader(ImageReader reader);
    // Hands the model its original image: one reference is taken.
    void SetOriginalImage(ZarvelPSImageCache* cache);

    ZarvelScene m_imageScene;
    int m_tool = kDefaultTool;
    int m_zoomStop = kDefaultZoomStop;
    int m_imageModeMask = 0;
    int m_viewMode = kDefaultViewMode;
    bool m_surroundingKnown = false;
    ZarvelCacheRef m_originalImage;
    ZarvelCacheRef m_selectionMask;
    ZarvelCacheRef m_layersAbove;
    ZarvelCacheRef m_layersBelow;
    FilterRecord* m_filterRecord = nullptr;

protected:
    // Reads the host image into a new cache kept as the original image.
    int ReadOriginalImage(ZarvelPSImageCache*& cache);
    // The composites built on a copy of the document; nothing kept on
    // failure.
    int BuildSurroundingLayers(ZarvelCacheRef& above, ZarvelCacheRef& below);
};
