/*
 * Resets the settings to cleared values or to factory defaults, with the whole state passing each
 * call on to its four panes' records. The defaults shown here clear a record first and then set
 * the few fields that differ, so ClearAll has to stay ahead of the assignments.
 */
#include "ProStateData.h"

void ProToneData::SetFactoryDefaults()
{
    ClearAll();
    m_bDravikEnabled = true;
    mDREStrength = kDREStrength.factoryDefault;
    mEnableBlackPoint = true;
}

void ProColorData::SetFactoryDefaults()
{
    ClearAll();
    mAutoCastRemoval = true;
    mEnableAMC = true;
}

void ProEpiblendData::SetFactoryDefaults()
{
    ClearAll();
    mEthnicityLibrary = kEthnicityLibrary.factoryDefault;
    mSaturation = static_cast<uint8_t>(kSaturation.factoryDefault);
}

void ProStateData::ClearAll()
{
    mToneData.ClearAll();
    mColorData.ClearAll();
    mEpiblendData.ClearAll();
    mDetailData.ClearAll();
}

void ProStateData::SetFactoryDefaults()
{
    mToneData.SetFactoryDefaults();
    mColorData.SetFactoryDefaults();
    mEpiblendData.SetFactoryDefaults();
    mDetailData.SetFactoryDefaults();
}
