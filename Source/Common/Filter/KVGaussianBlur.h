#pragma once

class ZarvelImageTile;

// The host's own Gaussian blur applied to an image tile through the
// channel-ports suite: the tile's planes go into host pixel maps in bands
// of 256 rows, the host blurs them, and they come back. Only inside a host
// call (the suites come from its basic suite). Failures are logged.

// 0 when the host supports the operation, 1003 when not, or the suite's
// code.
[[nodiscard]] int CanApplyGaussianBlurEffect();
// Blurs the first three planes of an 8- or 16-bit tile in place at the
// tile's depth. 0 for a tile without rows.
[[nodiscard]] int ApplyPSGaussianBlurEffect(int radius, ZarvelImageTile& tile);
// The same for any depth: 16-bit tiles go through an 8-bit copy converted
// by the host's colour-space suite.
[[nodiscard]] int ApplyGaussianBlurEffect(int radius, ZarvelImageTile& tile);
