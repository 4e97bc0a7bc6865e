/*
 * Keeps the installed set of services in one slot and sends DoBatch to the batch command found
 * there.
 */
#include "KVAutomationServices.h"

#include "ZarvelErrors.h"
#include "ZarvelInstallSlot.h"

namespace {

ZarvelInstallSlot<KVAutomationServices> sServices;

} // namespace

void KVAutomationServices::Install(KVAutomationServices services) { sServices.Install(std::move(services)); }

KVAutomationServices KVAutomationServices::Installed() { return sServices.Current(); }

int32_t DoBatch(ProStateData* state)
{
    // Looked up at each call, so a command installed later is found. The state is passed through
    // unchanged.
    KVBatchCommand* batch = KVAutomationServices::Installed().batch;
    if (batch == nullptr) {
        ZarvelErrors::LogEntry("DoBatch> no batch command is installed in this build\n");
        return ZARVEL_LOGGED(kZarvelMissingObject);
    }
    return batch->DoBatch(state);
}
