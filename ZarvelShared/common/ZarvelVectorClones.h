#pragma once

// Builds a hot loop twice, for AVX2 and for the baseline, and picks one at
// load time. ThreadSanitizer instruments the load-time resolver, which then
// runs before its runtime exists, so sanitizer builds keep one version.
#if !defined(__x86_64__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define ZARVEL_VECTOR_CLONES
#else
#define ZARVEL_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
