#pragma once

class ZarvelKernel;

// The 3 x 3 Gaussian that both work modes sharpen with: element (x, y) =
// exp(-((x - 1)^2 + (y - 1)^2) / 2) / (2 pi), normalised to sum 1. Built on
// the first request and kept for the process; null when its storage cannot
// be had.
ZarvelKernel* KVSharpenKernel();
