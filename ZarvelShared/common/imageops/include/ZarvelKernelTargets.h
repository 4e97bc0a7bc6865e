#pragma once

// Hot pixel kernels are built for AVX2 as well as the baseline, and the
// loader picks one (an ifunc); both give the same bits, as the kernels use
// no fast-math and no contraction. Under the thread sanitizer the picker
// would run before the sanitizer is ready, so those builds keep the
// baseline only, and so do clang builds (the fuzz programs), whose
// multiversioning of member functions does not link.
#if !defined(__x86_64__) || defined(__SANITIZE_THREAD__) || defined(__clang__)
#define ZARVEL_KERNEL_TARGETS
#else
#define ZARVEL_KERNEL_TARGETS __attribute__((target_clones("avx2", "default")))
#endif
