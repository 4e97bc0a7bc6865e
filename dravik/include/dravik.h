/* libdravik: local dynamic range compression of photographs.
 *
 * A client creates an instance with its own memory callbacks, hands the
 * image over in horizontal strips, lets the library compute a gain map over
 * the whole image and renders the corrected pixels strip by strip.
 *
 * Every entry point answers a signed 32-bit result (DRV_SUCCESS or one of
 * the DRV_ERROR_* codes below); records pass by value. The library keeps no
 * global state and never logs. Its memory comes from the callbacks, all of
 * it at set-up but a new tone curve: once DrvInitialise succeeded, no call
 * fails for want of memory but a DrvDRC_PreRender given a tone curve.
 * Each instance works on its caller's thread and on worker threads of its
 * own, as many as the cores the process may use: DrvInitialise starts them
 * (their stacks and start-up records are the system's, not the callbacks')
 * and DrvClose joins them, so none outlives its instance. One instance is
 * driven by one thread at a time; separate instances share nothing.
 *
 * User parameters are integer percents: the library divides them by 101 on
 * the way in and multiplies by 100 on the way out.
 */
#ifndef DRAVIK_H
#define DRAVIK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DRV_API __attribute__((visibility("default")))

enum {
    DRV_SUCCESS = 1,
    DRV_ERROR_SETUP = -1,           /* the set-up record's enable word is 0 */
    DRV_ERROR_ALLOCATION = -3,      /* an allocate callback returned null */
    DRV_ERROR_NOT_INITIALISED = -4, /* no instance, no callbacks, or a step called out of order */
    DRV_ERROR_PARAMETER = -5,       /* null handle or a value out of range */
    DRV_ERROR_FRAME = -6,           /* unsupported pixel format or image size */
    DRV_ERROR_BLOCK_SIZE = -7       /* a render block wider than the work buffers */
};

typedef struct drv_state_t drv_state_t;
typedef drv_state_t* drv_handle_t;

typedef void* (*drv_allocate_t)(uint64_t bytes);
typedef void (*drv_release_t)(void* memory); /* must accept null */

typedef struct drv_setup_parameters_t {
    uint32_t enable;
    uint64_t width;  /* largest image width the instance serves */
    uint64_t height; /* largest image height, at most 16384 */
    uint64_t reserved;
    drv_allocate_t allocate;
    drv_release_t release;
} drv_setup_parameters_t;

/* Pixel layouts accepted (layout, unused_sample, depth): (0,0,0) RGB8,
 * (2,2,0) RGBx8, (2,1,0) xRGB8, (0,0,2) RGB16, (2,2,2) RGBx16, (2,1,2) xRGB16,
 * (3,1,0) xYCbCr8. fixed_1, fixed_0 and fixed_2 must hold 1, 0 and 2.
 * transfer 2 means sRGB-encoded samples, anything else linear samples.
 * Sixteen-bit samples use the full range 0 to 65535. */
typedef struct drv_frame_properties_t {
    uint32_t layout;
    uint32_t fixed_1;
    uint32_t unused_sample;
    uint32_t fixed_0;
    uint32_t fixed_2;
    uint32_t depth;
    uint32_t transfer;
} drv_frame_properties_t;

typedef struct drv_preanalysis_parameters_t {
    uint64_t width;
    uint64_t height;
    drv_frame_properties_t frame;
} drv_preanalysis_parameters_t;

/* One block of whole image rows in the client's memory. */
typedef struct drv_analysis_parameters_t {
    uint64_t width;     /* pixels in each row */
    uint64_t rows;      /* rows in the block */
    uint64_t row_bytes; /* distance between two rows */
    uint64_t unused_a[3];
    uint64_t x; /* first column of the block in the image */
    uint64_t y; /* first row of the block in the image */
    uint64_t unused_b;
    void* pixels; /* first pixel of the block */
    uint64_t unused_c[3];
} drv_analysis_parameters_t;

typedef struct drv_DRC_parameters_t {
    int32_t localContrast;
    int32_t globalContrast;
    int32_t contrast1;
    int32_t contrast2;
    int32_t highlightControl; /* not used by the library */
    int32_t highlightBrightness;
    int32_t shadowBrightness;
    int32_t haloRemoval;
    int32_t bestQuality;
    int32_t blackPoint;
} drv_DRC_parameters_t;

typedef drv_DRC_parameters_t drv_processing_parameters_t;

typedef int32_t drv_parameter_profile_t;
enum { DRV_PROFILE_MINIMUM = 0, DRV_PROFILE_DEFAULT = 1, DRV_PROFILE_MAXIMUM = 2 };

typedef struct drv_postanalysis_parameters_t {
    drv_DRC_parameters_t* parameters; /* receives recommended values; may be null */
    int32_t compute_snr;              /* non-zero: measure the noise figure */
    int32_t snr;                      /* the figure to use when compute_snr is 0 */
} drv_postanalysis_parameters_t;

/* Output levels in [0, 1] at equally spaced input levels; at least 3 points,
 * the last one above 0. */
typedef struct drv_tone_curve_t {
    uint64_t count;
    const float* values;
} drv_tone_curve_t;

typedef struct drv_prerendering_parameters_t {
    uint64_t width;
    uint64_t height;
    drv_frame_properties_t frame;
    const drv_tone_curve_t* tone_curve; /* may be null: keep the current curve */
    int32_t strength;                   /* percent, 0 to 101 */
} drv_prerendering_parameters_t;

typedef struct drv_rendering_parameters_t {
    drv_analysis_parameters_t input;
    drv_analysis_parameters_t output; /* may address the input's memory */
} drv_rendering_parameters_t;

typedef struct drv_postrendering_parameters_t {
    uint64_t reserved;
} drv_postrendering_parameters_t;

/* Calling order for one image: DrvInitialise (or DrvDrcInitialise), DrvDRC_DefaultParameters,
 * DrvDRC_PreAnalyze, DrvDRC_AnalyzeBlock for every strip, DrvDRC_PostAnalyze,
 * DrvDRC_Process, then any number of (DrvDRC_PreRender, DrvDRC_RenderBlock
 * for every strip, DrvDRC_PostRender), and DrvClose at the end.
 * A step out of order answers DRV_ERROR_NOT_INITIALISED: processing needs
 * every row analysed (in blocks of whole rows) since the image was framed,
 * and consumes that analysis; rendering needs a processed image. Blocks in
 * any partition and order give the same result, on any number of threads. */
DRV_API int32_t DrvGetVersion(void);
DRV_API int32_t DrvInitialise(drv_handle_t* handle, drv_setup_parameters_t setup);
/* DrvInitialise without the enable test. */
DRV_API int32_t DrvDrcInitialise(drv_handle_t* handle, drv_setup_parameters_t setup);
/* The set-up of a white-balance workflow this library does not carry: does
 * nothing and answers DRV_SUCCESS. */
DRV_API int32_t DrvWbInitialise(void);
DRV_API int32_t DrvClose(drv_handle_t handle);
DRV_API int32_t DrvDRC_DefaultParameters(drv_DRC_parameters_t* parameters, drv_parameter_profile_t profile);
DRV_API int32_t DrvDRC_PreAnalyze(drv_handle_t handle, drv_preanalysis_parameters_t parameters);
DRV_API int32_t DrvDRC_AnalyzeBlock(drv_handle_t handle, drv_analysis_parameters_t block);
DRV_API int32_t DrvDRC_PostAnalyze(drv_handle_t handle, drv_postanalysis_parameters_t parameters);
DRV_API int32_t DrvDRC_Process(drv_handle_t handle, drv_processing_parameters_t parameters);
DRV_API int32_t DrvDRC_PreRender(drv_handle_t handle, drv_prerendering_parameters_t parameters);
DRV_API int32_t DrvDRC_RenderBlock(drv_handle_t handle, drv_rendering_parameters_t blocks);
DRV_API int32_t DrvDRC_PostRender(drv_handle_t handle, drv_postrendering_parameters_t parameters);

#ifdef __cplusplus
}
#endif

#endif /* DRAVIK_H */
