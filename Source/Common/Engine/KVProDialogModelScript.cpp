// The full-control model's exchange with the host's action system.
#include "KVProDialogModel.h"
#include "KVScriptParams.h"
#include "ZarvelErrors.h"

bool KVProDialogModel::IsProScriptParamsData(PIActionDescriptor descriptor) const
{
    return KVScriptParams(m_filterRecord).HasKey(descriptor, keyProSettings);
}

int KVProDialogModel::ReadScriptParams(PIActionDescriptor descriptor)
{
    // The recorded bytes go through Load with hover off, so they land in the current settings, and
    // its status goes back to the reader. The key is the one WriteScriptParams records under.
    return KVScriptParams(m_filterRecord).ReadRecorded(descriptor, keyProSettings, [this](const std::string& bytes) {
        return Load(bytes, false);
    });
}

int KVProDialogModel::WriteScriptParams()
{
    return KVScriptParams(m_filterRecord).WriteRecorded(keyProSettings, [this](std::string& bytes) {
        return Save(bytes);
    });
}

int KVProDialogModel::WriteBatchParams()
{
    try {
        // Declared outside the callback so that the copy can still be reached after Write returns.
        ProStateData* handed = nullptr;
        const int status = KVScriptParams(m_filterRecord)
                               .Write(
                                   [&](const PSActionDescriptorProcs& suite, PIActionDescriptor descriptor) -> SPErr {
                                       handed = KVSettingsHandOver::Create(mCurrentPreviewData);
                                       // The descriptor carries the address of the copy, not the
                                       // settings themselves, so the value means something only
                                       // inside this process. Once stored, the copy is left for
                                       // the receiver.
                                       return suite.PutInteger64(descriptor, keyBatchSettings,
                                                                 static_cast<int64_t>(reinterpret_cast<uintptr_t>(handed)));
                                   },
                                   kRecordOptionBatchHandOver);
        // Nobody receives the copy when the descriptor was not stored.
        if (status != 0)
            KVSettingsHandOver::Delete(handed);
        return status;
    } catch (...) {
        // Exceptions end here as a status code, so none reaches the caller.
        return kZarvelErrParm;
    }
}
