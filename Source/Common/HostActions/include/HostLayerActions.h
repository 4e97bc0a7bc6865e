#pragma once

#include <string>
#include <vector>

// Host action functions on the layers of the active document. A layer
// argument names the layer as PutLayerID does: below 0 the target layer,
// 0 or 1 the background layer, 2 and above the layer with that identifier.
// Each returns 0, the host's code or -1; outputs with a preset hold it
// after a failure, the others are written only by the last, successful read.

// Queries.
[[nodiscard]] int GetTargetLayerID(int& id);                           // preset 0
[[nodiscard]] int GetLayerName(std::string& name, int layer);          // appended
[[nodiscard]] int GetLayerIsGroup(unsigned char& isGroup, int layer);  // preset 0
[[nodiscard]] int GetLayerOpacity(double& opacity, int layer);         // 0.0 to 1.0
[[nodiscard]] int GetLayerVisible(unsigned char& visible, int layer);
[[nodiscard]] int GetLayerIsBackground(unsigned char& isBackground, int layer);
// The background layer counts as locked.
[[nodiscard]] int GetLayerTransparencyProtected(unsigned char& locked, int layer);
[[nodiscard]] int GetLayerID(const char* name, int& id);  // preset -1
[[nodiscard]] int GetLayerID(int index, int& id);         // preset -1; index passed on unchanged
[[nodiscard]] int GetLayerCount(int& count);              // preset 0
// Identifiers of indexes 1 to the count; stops at the first failure, whose
// -1 is appended.
[[nodiscard]] int GetLayerIDs(std::vector<int>& ids);

// Operations.
[[nodiscard]] int SetLayerName(const char* name, int layer);
[[nodiscard]] int SetLayerOpacity(double opacity, int layer);  // 1.0 is 100 percent
[[nodiscard]] int SetLayerVisible(unsigned char visible, int layer);
// Selects the layer; with show, a hidden layer is shown too.
[[nodiscard]] int SetTargetLayerID(int layer, bool show);
[[nodiscard]] int SelectSingleLayer(int layer);
[[nodiscard]] int SelectLayer(int layer, bool add);
[[nodiscard]] int NewLayer(const char* name = nullptr);
[[nodiscard]] int DuplicateLayer(const char* name = nullptr);
[[nodiscard]] int DeleteLayer(int layer);
[[nodiscard]] int DeleteCurrentLayer();
[[nodiscard]] int RasterizeLayer();
[[nodiscard]] int BringToFront(int layer);
[[nodiscard]] int MoveLayer(int dx, int dy);
[[nodiscard]] int GroupLayers(const char* name);
// A new layer "jfdljaf" of the merged visible image.
[[nodiscard]] int StampVisible();
[[nodiscard]] int LayerFromBackground();

// The same operations that make a layer, answering the new layer's
// identifier as the host reports the target layer right after making it.
// A caller that looked the new layer up by its name could find a user's
// own layer of the same name instead.
[[nodiscard]] int NewLayer(const char* name, int& newLayerID);
[[nodiscard]] int DuplicateLayer(const char* name, int& newLayerID);
[[nodiscard]] int StampVisible(int& newLayerID);
