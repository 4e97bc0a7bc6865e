/*
 * Ends a counted object's life; the plain int count needs callers to serialise retain and release.
 */
#include "ZarvelMemoryObject.h"

void ZarvelMemoryObject::release()
{
    if (--m_refCount == 0)
        delete this;
}
