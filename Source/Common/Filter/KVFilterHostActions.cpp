/*
 * Answers the foundation's layer, document and selection requests by passing each to the global
 * function of the same name, after pointing those functions at the basic suite of the running
 * call. Install offers one shared object to the registry and takes the slot only when it is empty.
 * Status codes come back unchanged, with 0 as success.
 */
#include "KVFilterHostActions.h"

#include "HostActions.h"
#include "ZarvelHostLayerActions.h"
#include "ZarvelHostSuite.h"

namespace {

// The interface may be called outside the filter's own call (another
// plug-in reading the host image): the functions then speak through the
// basic suite of the call that is running.
void FollowRunningCall() { HostActionSuites::SetBasicSuite(ZarvelHostBasicSuite::Get()); }

// Writes flag only when status is 0, so a failed query leaves the caller's value as it was, and
// hands the status on so that calls can be chained.
int ReadFlag(bool& flag, int status, unsigned char value)
{
    if (status == 0)
        flag = value != 0;
    return status;
}

// The leading :: in the calls is needed: a bare name would find the member of this class instead
// of the global function.
class LayerActions final : public ZarvelHostLayerActions {
public:
    // The registry outlives the filter's module: never leave it pointing
    // into an unloaded one.
    ~LayerActions() override
    {
        // Clears the slot only while it still holds this object, so functions installed by another
        // plug-in stay in place.
        if (ZarvelHostLayerActions::Installed() == this)
            ZarvelHostLayerActions::Install(nullptr);
    }

    // The comma operator runs FollowRunningCall first and yields the status of the second call; in
    // the other order the query would go through the suite set earlier.
    int GetLayerCount(int& count) override { return FollowRunningCall(), ::GetLayerCount(count); }
    int GetTargetLayerID(int& id) override { return FollowRunningCall(), ::GetTargetLayerID(id); }
    int GetLayerID(int index, int& id) override { return FollowRunningCall(), ::GetLayerID(index, id); }
    int GetLayerID(const char* name, int& id) override { return FollowRunningCall(), ::GetLayerID(name, id); }
    int GetLayerVisible(bool& visible, int id) override
    {
        FollowRunningCall();
        unsigned char value = 0;
        const int status = ::GetLayerVisible(value, id);
        return ReadFlag(visible, status, value);
    }
    int GetLayerIsGroup(bool& isGroup, int id) override
    {
        FollowRunningCall();
        unsigned char value = 0;
        const int status = ::GetLayerIsGroup(value, id);
        return ReadFlag(isGroup, status, value);
    }
    int GetLayerMaskStatus(bool& hasMask, bool& enabled) override
    {
        FollowRunningCall();
        unsigned char mask = 0;
        unsigned char on = 0;
        const int status = ::GetLayerMaskStatus(mask, on);
        // The inner call sets hasMask and returns the status that the outer one tests for enabled,
        // so both flags are written or neither is: status 0 with mask 1 and on 0 gives true and
        // false.
        return ReadFlag(enabled, ReadFlag(hasMask, status, mask), on);
    }
    int SetTargetLayerID(int id, bool show) override { return FollowRunningCall(), ::SetTargetLayerID(id, show); }
    int SelectLayer(int id, bool add) override { return FollowRunningCall(), ::SelectLayer(id, add); }
    int NewLayer(const char* name) override { return FollowRunningCall(), ::NewLayer(name); }
    int MergeLayers() override { return FollowRunningCall(), ::MergeLayers(); }
    int DuplicateDocument() override { return FollowRunningCall(), ::DuplicateDocument(); }
    int CloseDocument() override { return FollowRunningCall(), ::CloseDocument(); }
    int IsAnySelection(bool& hasSelection) override
    {
        FollowRunningCall();
        unsigned char value = 0;
        const int status = ::IsAnySelection(value);
        return ReadFlag(hasSelection, status, value);
    }
    int DuplicateLayer() override { return FollowRunningCall(), ::DuplicateLayer(); }
    int RasterizeLayer() override { return FollowRunningCall(), ::RasterizeLayer(); }
    int PlayEventDelete() override { return FollowRunningCall(), ::PlayEventDelete(); }
    int SetLayerVisible(int id, bool visible) override
    {
        // The global function takes the flag before the id, the reverse of this method: (7, true)
        // is passed on as (1, 7).
        return FollowRunningCall(), ::SetLayerVisible(visible ? 1 : 0, id);
    }
    int DeleteLayer(int id) override { return FollowRunningCall(), ::DeleteLayer(id); }
};

}  // namespace

#ifndef KV_APERTURE_BUILD
// Has to be declared at global scope; inside the namespace below it would name a different
// function.
void InstallConduitDocumentActions();
#endif

namespace KVFilterHostActions {

// Sets the suite for the action functions alone. A request through LayerActions replaces it with
// the one in ZarvelHostBasicSuite, so the entry point sets both to the same suite.
void SetBasicSuite(SPBasicSuite* basic) { HostActionSuites::SetBasicSuite(basic); }

void Install()
{
    // Built on the first call and reused by later ones, so Install can run at every entry of the
    // filter.
    static LayerActions sLayerActions;
    if (ZarvelHostLayerActions::Installed() == nullptr)
        ZarvelHostLayerActions::Install(&sLayerActions);
#ifndef KV_APERTURE_BUILD
    InstallConduitDocumentActions();
#endif
}

}  // namespace KVFilterHostActions
