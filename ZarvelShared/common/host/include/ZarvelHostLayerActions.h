#pragma once

#include "ZarvelExport.h"

// The host actions on layers and documents that the shared foundation
// plays outside a filter record: building the composites of the layers
// around the target layer, and asking for the target's layer mask before a
// read. Each answers 0, the host's code, or -1, plays its events silently,
// presets its outputs and neither logs nor shows anything. A plug-in
// installs its implementation over its own copy of the host action
// functions; without one, the callers answer 1003.
class ZARVEL_EXPORT ZarvelHostLayerActions {
public:
    virtual ~ZarvelHostLayerActions() = default;

    virtual int GetLayerCount(int& count) = 0;
    virtual int GetTargetLayerID(int& id) = 0;
    // Index 0 exists only with a background layer.
    virtual int GetLayerID(int index, int& id) = 0;
    virtual int GetLayerID(const char* name, int& id) = 0;
    virtual int GetLayerVisible(bool& visible, int id) = 0;
    // True for a group start or end marker.
    virtual int GetLayerIsGroup(bool& isGroup, int id) = 0;
    virtual int GetLayerMaskStatus(bool& hasMask, bool& enabled) = 0;
    virtual int SetTargetLayerID(int id, bool show) = 0;
    virtual int SelectLayer(int id, bool add) = 0;
    virtual int NewLayer(const char* name) = 0;
    virtual int MergeLayers() = 0;
    // The copy becomes the current document and keeps the selection.
    virtual int DuplicateDocument() = 0;
    // Closes the current document without saving.
    virtual int CloseDocument() = 0;
    virtual int IsAnySelection(bool& hasSelection) = 0;
    // Duplicates the target layer; the copy becomes the target.
    virtual int DuplicateLayer() = 0;
    virtual int RasterizeLayer() = 0;
    // Deletes the selected pixels of the target layer.
    virtual int PlayEventDelete() = 0;
    virtual int SetLayerVisible(int id, bool visible) = 0;
    virtual int DeleteLayer(int id) = 0;

    // The process's implementation, or null; the caller keeps ownership.
    static void Install(ZarvelHostLayerActions* actions);
    static ZarvelHostLayerActions* Installed();
};
