// The guided model's recorded result and its exchange with the host.
#include "KVScriptParams.h"
#include "KVWizardData.h"
#include "KVWizardDialogModel.h"
#include "ZarvelErrors.h"

// Only rightData goes through Save and Load, so no other state of the model is carried in the
// bytes.
int KVWizardDialogModel::Save(std::string& bytes) const { return KVWizardData::Save(rightData, bytes); }

int KVWizardDialogModel::Load(const std::string& bytes) { return KVWizardData::Load(bytes, rightData); }

bool KVWizardDialogModel::IsProScriptParamsData(PIActionDescriptor descriptor) const
{
    return KVScriptParams(m_filterRecord).HasKey(descriptor, keyWizardSettings);
}

int KVWizardDialogModel::ReadScriptParams(PIActionDescriptor descriptor)
{
    // The key has to stay the one WriteScriptParams writes and IsProScriptParamsData tests, or a
    // recorded result is not found again. Load's status is returned from the lambda to
    // ReadRecorded.
    return KVScriptParams(m_filterRecord).ReadRecorded(descriptor, keyWizardSettings, [this](const std::string& bytes) {
        return Load(bytes);
    });
}

int KVWizardDialogModel::WriteScriptParams()
{
    return KVScriptParams(m_filterRecord).WriteRecorded(keyWizardSettings, [this](std::string& bytes) {
        return Save(bytes);
    });
}
