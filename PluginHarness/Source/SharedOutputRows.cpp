/*
 * Lets an output image borrow its source's rows until they are written: reads go to the source
 * while a row is shared, and the first Write copies pixels and mask across and marks the row
 * owned.
 */
#include "SharedOutputRows.h"

#include <cstring>

#include "ZarvelPSImageCache.h"

void SharedOutputRows::Attach(const ZarvelPSImageCache* source, ZarvelPSImageCache* output, bool owned)
{
    m_source = source;
    m_output = output;
    m_owned.assign(source && output ? static_cast<size_t>(output->m_height) : 0, owned ? 1 : 0);
}

const uint8_t* SharedOutputRows::Read(int32_t y) const
{
    return (IsShared(y) ? m_source : m_output)->GetData(y);
}

const uint8_t* SharedOutputRows::ReadMask(int32_t y) const
{
    return (IsShared(y) ? m_source : m_output)->GetMask(y);
}

uint8_t* SharedOutputRows::Write(int32_t y)
{
    uint8_t* row = m_output->GetData(y);
    if (!IsShared(y))
        return row;
    // The output's sizes govern both copies, so source rows must be at least as long.
    std::memcpy(row, m_source->GetData(y), static_cast<size_t>(m_output->m_rowBytes));
    if (uint8_t* mask = m_output->GetMask(y))
        std::memcpy(mask, m_source->GetMask(y), static_cast<size_t>(m_output->m_width));
    m_owned[static_cast<size_t>(y)] = 1;
    return row;
}

void SharedOutputRows::OwnAll()
{
    // Rows already owned keep their edits.
    for (int32_t y = 0; y < static_cast<int32_t>(m_owned.size()); ++y)
        Write(y);
}
