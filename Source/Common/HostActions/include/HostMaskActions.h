#pragma once

// Host action functions on the masks of the target layer (its user mask, a
// channel, and its vector mask, a path) and its smart-object status. Each
// returns 0, the host's code or -1.

// Adds a user mask revealing or hiding all.
[[nodiscard]] int AddLayerMask(bool revealAll);
[[nodiscard]] int SelectLayerMask();
[[nodiscard]] int DeleteLayerMask();
[[nodiscard]] int DeleteVectorMask();
// Copy the mask of the layer behind the target onto the target.
[[nodiscard]] int CopyLayerMaskBelow();
[[nodiscard]] int CopyVectorMaskBelow();

// Both outputs preset 0; a layer without a user mask is an answer (0, 0, 0).
[[nodiscard]] int GetLayerMaskStatus(unsigned char& hasMask, unsigned char& enabled);
// Written only after every key of the host's answer was looked at.
[[nodiscard]] int IsSmartObject(bool& isSmartObject);
