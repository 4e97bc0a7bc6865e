#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ZarvelHostLayerActions.h"

// A layered document for the shared foundation's tests: layers bottom to
// top (the first one the background when there is one), a target, and a
// journal of every action that changes the host ("duplicate", "select 4",
// "deselect 2", "merge", "new zarvel-temp-layer", "target 2", "close",
// "duplicate layer", "rasterize", "delete pixels", "show 2", "hide 2",
// "delete 2").
class FakeLayerActions : public ZarvelHostLayerActions {
public:
    struct Layer {
        Layer(int layerId, bool isVisible = true, bool isGroup = false, std::string layerName = {})
            : id(layerId), visible(isVisible), group(isGroup), name(std::move(layerName))
        {
        }
        int id;
        bool visible;
        bool group;
        std::string name;
    };
    std::vector<Layer> layers;
    bool background = true;
    int target = 0;
    bool hasMask = false;
    bool maskEnabled = false;
    int failMerge = 0;
    std::vector<std::string> journal;
    int queries = 0;
    bool selection = false;
    // The identifier the next duplicated layer gets.
    int nextID = 100;
    // The action of the journal that fails, and its code.
    std::string failing;
    int failCode = -1;

    int GetLayerCount(int& count) override;
    int GetTargetLayerID(int& id) override;
    int GetLayerID(int index, int& id) override;
    int GetLayerID(const char* name, int& id) override;
    int GetLayerVisible(bool& visible, int id) override;
    int GetLayerIsGroup(bool& isGroup, int id) override;
    int GetLayerMaskStatus(bool& hasMaskOut, bool& enabled) override;
    int SetTargetLayerID(int id, bool show) override;
    int SelectLayer(int id, bool add) override;
    int NewLayer(const char* name) override;
    int MergeLayers() override;
    int DuplicateDocument() override;
    int CloseDocument() override;
    int IsAnySelection(bool& hasSelection) override;
    int DuplicateLayer() override;
    int RasterizeLayer() override;
    int PlayEventDelete() override;
    int SetLayerVisible(int id, bool visible) override;
    int DeleteLayer(int id) override;

private:
    const Layer* Find(int id) const;
    // Journals the action; its code.
    int Act(const std::string& action);
};
