// The guided model's recorded result and its exchange with the host.
#include "KVScriptParams.h"
#include "KVWizardData.h"
#include "KVWizardDialogModel.h"
#include "ZarvelErrors.h"

int KVWizardDialogModel::Save(std::string& bytes) const { return KVWizardData::Save(rightData, bytes); }

int KVWizardDialogModel::Load(const std::string& bytes) { return KVWizardData::Load(bytes, rightData); }

bool KVWizardDialogModel::IsProScriptParamsData(PIActionDescriptor descriptor) const
{
    return KVScriptParams(m_filterRecord).HasKey(descriptor, keyWizardSettings);
}

int KVWizardDialogModel::ReadScriptParams(PIActionDescriptor descriptor)
{
    try {
        std::string bytes;
        if (const int status = KVScriptParams(m_filterRecord).ReadData(descriptor, keyWizardSettings, bytes);
            status != 0)
            return status;
        return Load(bytes);
    } catch (...) {
        return kZarvelErrParm;
    }
}

int KVWizardDialogModel::WriteScriptParams()
{
    std::string bytes;
    int status = kZarvelErrParm;
    try {
        status = Save(bytes);
    } catch (...) {
    }
    if (status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    return KVScriptParams(m_filterRecord).WriteRecorded(keyWizardSettings, bytes);
}
