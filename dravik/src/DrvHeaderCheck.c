/* The public header must stay plain C: this file compiles it as C. */
#include "dravik.h"

int32_t DrvHeaderCheckVersion(void);
int32_t DrvHeaderCheckVersion(void)
{
    return DRV_SUCCESS;
}
